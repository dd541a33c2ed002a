/*
 * Puts the frame rate on screen and keeps the label in step with the stored switch.
 * RefreshVisibility combines developer mode and the switch into shown_, by force on opening and
 * later when OnFpsStateChange reaches the controller. OnTick rewrites the number only while shown_
 * is true.
 */
#include "src/tools/UIDebugInfoView.h"

#include "engine/core/Time.h"
#include "platform/SDKInterface.h"
#include "src/core/ZEventSystem.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/event/OnFpsStateChange.h"
#include "src/core/ids/view/DebugInfo.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/tools/FpsCounter.h"

void UIDebugInfoView::OnInit() {
  fps_tmpu();
  if (engine::RectTransform* r = main_rect()) offsetMin_ = r->offsetMin();
}

void UIDebugInfoView::OnOpen() {
  // Added to the offset saved by OnInit, not to the current one, so reopening does not add the
  // banner height twice.
  if (engine::RectTransform* r = main_rect())
    r->SetOffsetMin(offsetMin_ + glm::vec2(0.f, SDKInterface::State().bottomBannerHeight));
  RefreshVisibility(true);
}

void UIDebugInfoView::OnTick() {
  const double now = engine::Time::timeAsDouble();
  // lastText_ starts at -1, so the first tick passes; after an update at 5.0 s the next comes at
  // 5.1 s or later.
  if (lastText_ >= 0.0 && now - lastText_ < 0.1) return;
  lastText_ = now;
  if (!shown_) return;
  if (engine::RichText* t = fps_tmpu()) t->SetText(std::to_string(FpsCounter::Instance().GetRoundedFps()));
}

void UIDebugInfoView::RefreshVisibility(bool force) {
  // The overlay is a makers' tool: players never see it, whatever the stored switch says.
  const bool value = DeveloperMode::IsOn() && PlayerDataStore::GetBool(PlayerDataKey::ShowFpsState);
  // OnOpen forces its way past this: shown_ starts false, and a label active in the template would
  // otherwise stay visible.
  if (value == shown_ && !force) return;
  shown_ = value;
  if (engine::RichText* t = fps_tmpu()) {
    t->gameObject()->SetActive(value);
    if (value) t->SetText(std::to_string(FpsCounter::Instance().GetRoundedFps()));
  }
}

void DebugInfoViewController::OnVisibleChanged(bool visible) {
  if (!visible) {
    ZEventSystem::Unregister(GameEventIds::OnFpsStateChange, this);
    return;
  }
  ZEventSystem::Register(GameEventIds::OnFpsStateChange, this, ZeventHandler(this, [this](const engine::Args&) {
                           if (UIDebugInfoView* v = view()) v->RefreshVisibility(false);
                         }));
}

void RegisterDebugInfoView(ComponentRegistry& registry) {
  registry.Register<UIDebugInfoView>("UIDebugInfoView");
  ViewRegistry::Register<DebugInfoViewController>(ViewIds::DebugInfo);
}
