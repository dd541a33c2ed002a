/*
 * Puts a purchase request from the simulated store to the player as a dialog and sends the choice
 * back through a callback. InstallStoreConfirm sets the store's presenter, which calls Open for an
 * order. Open creates the dialog, keeps the callback and fills in the texts. Awake ties each
 * button to Answer, which closes the dialog and then passes the choice on.
 */
#include "src/monetisation/UIStoreConfirmView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "platform/PlatformContext.h"
#include "platform/SimulatedStore.h"
#include "src/core/Log.h"
#include "src/monetisation/TopOverlay.h"

void UIStoreConfirmView::Register(ComponentRegistry& registry) {
  // A repeated call leaves the first registration in place.
  if (!registry.Has("UIStoreConfirmView")) registry.Register<UIStoreConfirmView>("UIStoreConfirmView");
}

UIStoreConfirmView* UIStoreConfirmView::Open(const std::string& product, const std::string& price, std::function<void(bool)> decide) {
  engine::GameObject* go = InstantiateTopOverlay(kTemplate, kSortingOrder);
  UIStoreConfirmView* view = go ? go->GetComponent<UIStoreConfirmView>() : nullptr;
  if (!view) {
    Log::Error("UIStoreConfirmView: no dialog, the purchase is declined");
    // An overlay that came up without this component has no buttons wired, so it is removed before
    // the purchase is declined.
    if (go) engine::GameObject::Destroy(go);
    if (decide) decide(false);
    return nullptr;
  }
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
    // The handler keeps a Ref and checks it on each click, so a click arriving after the view is
    // gone does nothing.
    trigger->triggers.push_back({engine::EventKind::PointerClick, [self, accepted = accepted](engine::PointerEventData&) {
                                   if (UIStoreConfirmView* v = self.GetAlive()) v->Answer(accepted);
                                 }});
  }
}

void UIStoreConfirmView::Answer(bool accepted) {
  // Two quick clicks can both arrive; the second is dropped, so the callback runs at most once.
  if (answered_) return;
  answered_ = true;
  // Moved to a local so that the call after Destroy does not depend on this view's members.
  auto decide = std::move(decide_);
  engine::GameObject::Destroy(gameObject());
  if (decide) decide(accepted);
}

void InstallStoreConfirm(ComponentRegistry& registry) {
  UIStoreConfirmView::Register(registry);
  PlatformContext::Current().Get<SimulatedStore>().presenter = [](const SimulatedStore::Order& order,
                                                                  std::function<void(bool)> decide) {
    UIStoreConfirmView::Open(order.storeId, order.priceText, std::move(decide));
  };
}
