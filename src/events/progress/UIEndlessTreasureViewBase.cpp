/*
 * Carries the open, tick and close steps of the treasure views: BeginOpen sets the last refresh to
 * -1000 so that OnTick writes the countdown on its first call, and OnClose ends the motion before
 * restoring the banner.
 */
#include "src/events/progress/UIEndlessTreasureViewBase.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "platform/SDKInterface.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/events/progress/EndlessTreasureMgr.h"

void UIEndlessTreasureViewBase::BeginOpen() {
  lastTimeRefresh_ = -1000.f;
  seller_ = SDKInterface::NewSellerId();
}

void UIEndlessTreasureViewBase::OnClose() {
  EndMotion();
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
}

void UIEndlessTreasureViewBase::OnTick() {
  const float now = engine::Time::time();
  if (now - lastTimeRefresh_ < 1.f) return;
  lastTimeRefresh_ = now;
  EndlessTreasureMgr::Instance().ShowTimeLeft(Bind<engine::RichText>(timeLeftPath_));
}
