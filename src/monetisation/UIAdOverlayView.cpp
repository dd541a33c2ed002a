#include "src/monetisation/UIAdOverlayView.h"

#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "platform/SimulatedAdNetwork.h"
#include "src/core/Log.h"
#include "src/core/res/PrefabTemplate.h"

void UIAdOverlayView::Register(ComponentRegistry& registry) {
  if (!registry.Has("UIAdOverlayView")) registry.Register<UIAdOverlayView>("UIAdOverlayView");
}

UIAdOverlayView* UIAdOverlayView::Open(int seconds, const std::string& subtitle, std::function<void(bool)> done) {
  const std::filesystem::path path = std::filesystem::path(engine::Paths::AssetsDir()) / "templates" / kTemplate;
  std::shared_ptr<PrefabTemplate> prefab = std::filesystem::exists(path) ? PrefabTemplate::LoadFile(path) : nullptr;
  engine::GameObject* go = prefab ? prefab->Instantiate(nullptr, &ComponentRegistry::Instance()) : nullptr;
  UIAdOverlayView* view = go ? go->GetComponent<UIAdOverlayView>() : nullptr;
  if (!view) {
    Log::Error("UIAdOverlayView: no template " + path.string() + ", the ad counts as watched");
    if (go) engine::GameObject::Destroy(go);
    if (done) done(true);
    return nullptr;
  }
  if (auto* canvas = go->GetComponent<engine::Canvas>()) {
    // Above every view, like the phone's ad activity above the game.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kSortingOrder);
    // Laid out for 1080 x 1920 like every view.
    if (!go->GetComponent<engine::CanvasScaler>())
      go->AddComponent<engine::CanvasScaler>()->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    // Takes the taps: nothing under the ad is reachable while it plays.
    if (!go->GetComponent<engine::GraphicRaycaster>()) go->AddComponent<engine::GraphicRaycaster>();
  }
  view->done_ = std::move(done);
  view->remaining = static_cast<float>(seconds);
  if (engine::GameObject* t = go->Find(kSubtitlePath))
    if (auto* text = t->GetComponent<engine::Text>()) text->SetText(subtitle);
  view->ShowCountdown();
  return view;
}

void UIAdOverlayView::Awake() {
  if (engine::GameObject* c = gameObject()->Find(kCountdownPath))
    if (auto* text = c->GetComponent<engine::Text>()) countdown_ = text->ref<engine::Text>();
  if (engine::GameObject* skip = gameObject()->Find(kSkipPath)) {
    auto* trigger = skip->AddComponent<engine::EventTrigger>();
    engine::Ref<UIAdOverlayView> self = ref<UIAdOverlayView>();
    trigger->triggers.push_back({engine::EventKind::PointerClick, [self](engine::PointerEventData&) {
                                   if (UIAdOverlayView* v = self.GetAlive()) v->Skip();
                                 }});
  }
}

void UIAdOverlayView::ShowCountdown() {
  const int whole = static_cast<int>(std::ceil(std::max(0.f, remaining)));
  if (whole == shown_) return;
  shown_ = whole;
  if (engine::Text* t = countdown_.GetAlive()) t->SetText(std::to_string(whole));
}

void UIAdOverlayView::Update() {
  if (finished_) return;
  remaining -= engine::Time::unscaledDeltaTime();
  ShowCountdown();
  if (remaining <= 0.f) Finish(true);
}

void UIAdOverlayView::Finish(bool watched) {
  if (finished_) return;
  finished_ = true;
  auto done = std::move(done_);
  engine::GameObject::Destroy(gameObject());
  if (done) done(watched);
}

void InstallAdOverlay(ComponentRegistry& registry) {
  UIAdOverlayView::Register(registry);
  SimulatedAdNetwork::Instance().presenter = [](AdFormatKind kind, const AdInfo&, int seconds,
                                                std::function<void(bool)> done) {
    UIAdOverlayView::Open(seconds, kind == AdFormatKind::RewardedVideo ? "Reward when the countdown ends" : "The game goes on after the ad",
                          std::move(done));
  };
}
