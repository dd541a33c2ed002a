/*
 * Keeps a stored flag in step with a fixed UTC window and sends events when it flips. CheckWindow
 * is the only writer of the flag here, and IsActive reads the stored value, so it can lag behind
 * the clock until the next CheckWindow.
 */
#include "src/ui/home/FestivalActivity.h"

#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnFestvalActivityStateChange.h"
#include "src/core/ids/event/OnRefreshFestvalGift.h"
#include "src/player/PlayerDataStore.h"

namespace {
engine::DateTime UtcDate(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  return sys_days(year(y) / month(m) / day(d));
}
}  // namespace

engine::DateTime FestivalActivity::StartTime() { return UtcDate(2023, 12, 21); }
engine::DateTime FestivalActivity::EndTime() { return UtcDate(2024, 1, 5); }

bool FestivalActivity::IsActive() const { return PlayerDataStore::GetBool(PlayerDataKey::ChristmasActivityState); }

void FestivalActivity::CheckWindow() {
  const engine::DateTime now = engine::Time::UtcNow();
  const bool inWindow = StartTime() <= now && now < EndTime();
  // An unchanged state returns here, so repeated calls send no events.
  if (IsActive() == inWindow) return;
  // Stored before the events go out, so a listener that calls IsActive gets the new state.
  PlayerDataStore::SetBool(PlayerDataKey::ChristmasActivityState, inWindow);
  ZEventSystem::DispatchEvent(GameEventIds::OnFestvalActivityStateChange);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshFestvalGift);
}

std::chrono::duration<double> FestivalActivity::GetTimeLeft() const { return engine::TimeBetween(engine::Time::UtcNow(), EndTime()); }

void FestivalActivity::ShowTimeLeft(engine::RichText* label) const {
  GameUtil::SetCountdownText(label, static_cast<float>(GetTimeLeft().count()));
}
