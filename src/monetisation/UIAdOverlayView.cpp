/*
 * Puts the simulated ad network's ads on screen. InstallAdOverlay hands the network two callbacks:
 * one opens a countdown overlay for full-screen ads, the other shows or hides the banner strip and
 * then tells AdsMgr. The overlay counts down in Update and ends through Finish, which passes the
 * outcome to the callback given to Open. The strip on screen is held in a slot of the current game
 * context, so Show reuses a living strip instead of stacking a second one.
 */
#include "src/monetisation/UIAdOverlayView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Window.h"
#include "engine/core/Time.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "platform/PlatformContext.h"
#include "platform/SimulatedAdNetwork.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/monetisation/AdsMgr.h"
#include "src/monetisation/TopOverlay.h"

void UIAdOverlayView::Register(ComponentRegistry& registry) {
  if (!registry.Has("UIAdOverlayView")) registry.Register<UIAdOverlayView>("UIAdOverlayView");
}

UIAdOverlayView* UIAdOverlayView::Open(int seconds, const std::string& subtitle, std::function<void(bool)> done) {
  engine::GameObject* go = InstantiateTopOverlay(kTemplate, kSortingOrder);
  UIAdOverlayView* view = go ? go->GetComponent<UIAdOverlayView>() : nullptr;
  // A template that loads but lacks the component lands here too, so the half-made object is
  // destroyed before the callback runs.
  if (!view) {
    Log::Error("UIAdOverlayView: no overlay, the ad counts as watched");
    if (go) engine::GameObject::Destroy(go);
    if (done) done(true);
    return nullptr;
  }
  view->done_ = std::move(done);
  view->remaining = static_cast<float>(seconds);
  if (engine::GameObject* t = go->Find(kSubtitlePath))
    if (auto* text = t->GetComponent<engine::Text>()) text->SetText(subtitle);
  // Shows the starting number at once instead of waiting for the first Update. With seconds at 0
  // the view shows 0 and finishes as watched on its next Update.
  view->ShowCountdown();
  return view;
}

void UIAdOverlayView::Awake() {
  if (engine::GameObject* c = gameObject()->Find(kCountdownPath))
    if (auto* text = c->GetComponent<engine::Text>()) countdown_ = text->ref<engine::Text>();
  if (engine::GameObject* skip = gameObject()->Find(kSkipPath)) {
    auto* trigger = skip->AddComponent<engine::EventTrigger>();
    // The click handler holds a Ref and asks GetAlive, so a tap that arrives after the view is
    // gone does nothing.
    engine::Ref<UIAdOverlayView> self = ref<UIAdOverlayView>();
    trigger->triggers.push_back({engine::EventKind::PointerClick, [self](engine::PointerEventData&) {
                                   if (UIAdOverlayView* v = self.GetAlive()) v->Skip();
                                 }});
  }
}

void UIAdOverlayView::ShowCountdown() {
  // Rounds up, so 4.2 seconds left reads 5 and 0 appears just when the time is used up. Negative
  // remainders are clamped to 0.
  const int whole = static_cast<int>(std::ceil(std::max(0.f, remaining)));
  // Update calls this each frame, so the text is set only when the whole number changes. shown_
  // starts at -1, which no clamped value equals, so the first call gets through.
  if (whole == shown_) return;
  shown_ = whole;
  if (engine::Text* t = countdown_.GetAlive()) t->SetText(std::to_string(whole));
}

void UIAdOverlayView::Update() {
  if (finished_) return;
  // Unscaled time keeps the countdown running while the game's time scale is slowed or zero.
  remaining -= engine::Time::unscaledDeltaTime();
  ShowCountdown();
  if (remaining <= 0.f) Finish(true);
}

void UIAdOverlayView::Finish(bool watched) {
  if (finished_) return;
  // Set before anything else happens, so a skip and an expiring countdown cannot both report.
  finished_ = true;
  // The callback is moved to a local first, because it is called after Destroy and must not depend
  // on the view's own member.
  auto done = std::move(done_);
  engine::GameObject::Destroy(gameObject());
  if (done) done(watched);
}

namespace {
// The strip on screen, in the game context.
struct BannerStripSlot {
  engine::Ref<UIBannerStrip> strip;
};
engine::Ref<UIBannerStrip>& StripSlot() { return GameContext::Current().Get<BannerStripSlot>().strip; }
}  // namespace

UIBannerStrip* UIBannerStrip::Current() { return StripSlot().GetAlive(); }

void UIBannerStrip::Show(float heightPixels) {
  UIBannerStrip* strip = Current();
  if (!strip) {
    engine::GameObject* go = InstantiateTopOverlay(kTemplate, kSortingOrder);
    strip = go ? go->GetComponent<UIBannerStrip>() : nullptr;
    if (!strip) {
      if (go) engine::GameObject::Destroy(go);
      return;
    }
    // Stored only once the component is found, so a failed attempt leaves the slot empty and the
    // next Show tries again.
    StripSlot() = strip->ref<UIBannerStrip>();
  }
  strip->heightPixels = heightPixels;
  strip->ApplyHeight();
}

void UIBannerStrip::Hide() {
  if (UIBannerStrip* strip = Current()) engine::GameObject::Destroy(strip->gameObject());
  // Clearing the slot makes Current() return null right away, whenever the destroyed object
  // actually goes, and a following Show builds a new strip.
  StripSlot().Reset();
}

void UIBannerStrip::ApplyHeight() {
  // Screen pixels to the canvas's units: the root spans the whole window.
  engine::GameObject* s = gameObject()->Find(kStripPath);
  auto* strip = s ? s->GetComponent<engine::RectTransform>() : nullptr;
  auto* root = gameObject()->GetComponent<engine::RectTransform>();
  engine::Engine* e = engine::Engine::CurrentOrNull();
  const int windowHeight = e && e->window() ? e->window()->height() : 0;
  if (!strip || !root || windowHeight <= 0) return;
  // With a 150 pixel banner, a 1280 pixel window and a root 1920 units high, the strip becomes 150
  // * 1920 / 1280 = 225 units.
  const float units = heightPixels * root->rect().height / static_cast<float>(windowHeight);
  if (strip->sizeDelta().y != units) strip->SetSizeDelta({strip->sizeDelta().x, units});
}

// Repeated each frame so the strip follows a resized window; ApplyHeight writes the size only when
// it differs.
void UIBannerStrip::Update() { ApplyHeight(); }

void InstallAdOverlay(ComponentRegistry& registry) {
  UIAdOverlayView::Register(registry);
  if (!registry.Has("UIBannerStrip")) registry.Register<UIBannerStrip>("UIBannerStrip");
  PlatformContext::Current().Get<SimulatedAdNetwork>().bannerPresenter = [](bool shown, float heightPixels) {
    if (shown) UIBannerStrip::Show(heightPixels);
    else UIBannerStrip::Hide();
    AdsMgr::OnBannerShownOrHidden(shown);
  };
  PlatformContext::Current().Get<SimulatedAdNetwork>().presenter = [](AdFormatKind kind, const AdInfo&, int seconds,
                                                                      std::function<void(bool)> done) {
    UIAdOverlayView::Open(seconds, kind == AdFormatKind::RewardedVideo ? "Reward when the countdown ends" : "The game goes on after the ad",
                          std::move(done));
  };
}
