#include "src/monetisation/UIStoreConfirmView.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "platform/SimulatedStore.h"
#include "src/core/Log.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIViewRoot.h"

void UIStoreConfirmView::Register(ComponentRegistry& registry) {
  if (!registry.Has("UIStoreConfirmView")) registry.Register<UIStoreConfirmView>("UIStoreConfirmView");
}

UIStoreConfirmView* UIStoreConfirmView::Open(const std::string& product, const std::string& price, std::function<void(bool)> decide) {
  const std::filesystem::path path = std::filesystem::path(engine::Paths::AssetsDir()) / "templates" / kTemplate;
  std::shared_ptr<PrefabTemplate> prefab = std::filesystem::exists(path) ? PrefabTemplate::LoadFile(path) : nullptr;
  // Above every view of the view root when there is one, else a canvas of its own.
  UIViewRoot* root = UIViewRoot::Instance();
  engine::RectTransform* top = root ? root->RootTransform.GetAlive() : nullptr;
  engine::GameObject* go = prefab ? prefab->Instantiate(top ? top->gameObject() : nullptr, &ComponentRegistry::Instance()) : nullptr;
  UIStoreConfirmView* view = go ? go->GetComponent<UIStoreConfirmView>() : nullptr;
  if (!view) {
    Log::Error("UIStoreConfirmView: no template " + path.string() + ", the purchase is declined");
    if (go) engine::GameObject::Destroy(go);
    if (decide) decide(false);
    return nullptr;
  }
  if (auto* canvas = go->GetComponent<engine::Canvas>()) {
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kSortingOrder);
    const std::vector<int>& ids = SortingLayers::GetUILayerIds();
    if (!ids.empty()) canvas->SetSortingLayerID(ids.back());
    if (!top && !go->GetComponent<engine::CanvasScaler>())
      go->AddComponent<engine::CanvasScaler>()->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    if (!go->GetComponent<engine::GraphicRaycaster>()) go->AddComponent<engine::GraphicRaycaster>();
  }
  if (Layers::UILayer() >= 0) UIUtil::SetLayerRecursive(&go->transform(), Layers::UILayer());
  view->decide_ = std::move(decide);
  auto set = [go](const char* p, const std::string& text) {
    if (engine::GameObject* t = go->Find(p))
      if (auto* label = t->GetComponent<engine::Text>()) label->SetText(text);
  };
  set(kProductPath, product);
  set(kPricePath, price);
  return view;
}

void UIStoreConfirmView::Awake() {
  engine::Ref<UIStoreConfirmView> self = ref<UIStoreConfirmView>();
  for (auto [path, accepted] : {std::pair{kBuyPath, true}, std::pair{kCancelPath, false}}) {
    engine::GameObject* button = gameObject()->Find(path);
    if (!button) continue;
    auto* trigger = button->AddComponent<engine::EventTrigger>();
    trigger->triggers.push_back({engine::EventKind::PointerClick, [self, accepted = accepted](engine::PointerEventData&) {
                                   if (UIStoreConfirmView* v = self.GetAlive()) v->Answer(accepted);
                                 }});
  }
}

void UIStoreConfirmView::Answer(bool accepted) {
  if (answered_) return;
  answered_ = true;
  auto decide = std::move(decide_);
  engine::GameObject::Destroy(gameObject());
  if (decide) decide(accepted);
}

void InstallStoreConfirm(ComponentRegistry& registry) {
  UIStoreConfirmView::Register(registry);
  SimulatedStore::Instance().presenter = [](const SimulatedStore::Order& order, std::function<void(bool)> decide) {
    UIStoreConfirmView::Open(order.storeId, order.priceText, std::move(decide));
  };
}
