/*
 * Runs the win streak on top of saved player data: run state, start and end time and stage are
 * read from PlayerDataStore on each call, so no copy here can go stale. Claimed stages and the
 * last shown stage live in RaceRecords, and rewards come from a fixed table. A lost level resets
 * the stage but leaves the run open; TryEnd closes the run and tells listeners through an event.
 */
#include "src/events/races/WinStreakMgr.h"

#include "platform/SDKInterface.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnRefreshWinStreak.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "src/events/races/RaceRecords.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;

namespace {

struct StageRow {
  int stage;
  int sprite;
  std::vector<PropConfig> rewards;
};

const std::vector<StageRow>& Table() {
  using I = ItemId;
  // Built on the first call and kept for the life of the program. The last row has to stay in step
  // with kLastStage, since TryEnd waits for that stage to be claimed.
  static const std::vector<StageRow> kRows = {
      {2, -1, {{I::InfinityLife, 1200}, {I::PreProp1, 1}}},
      {5, -1, {{I::Coin, 30}, {I::PreProp1, 1}, {I::PreProp2, 1}}},
      {8, -1, {{I::Coin, 30}, {I::Prop1, 1}, {I::PreProp1, 1}}},
      {11, -1, {{I::Coin, 30}, {I::Prop2, 1}, {I::PreProp1, 1}, {I::PreProp2, 1}}},
      {14, -1, {{I::Coin, 50}, {I::Prop2, 1}, {I::Prop3, 1}, {I::PreProp2, 1}}},
      {17, -1, {{I::Coin, 50}, {I::Prop2, 1}, {I::Prop1, 1}, {I::PreProp1, 2}}},
      {20, -1, {{I::Coin, 60}, {I::Prop3, 1}, {I::PreProp1, 1}, {I::PreProp2, 1}}},
      {25, -1, {{I::Coin, 80}, {I::Prop2, 2}, {I::PreProp2, 3}}},
      {30, -1, {{I::Coin, 80}, {I::Prop2, 2}, {I::Prop3, 1}, {I::PreProp1, 3}}},
      {35, -1, {{I::Coin, 100}, {I::Prop1, 1}, {I::PreProp1, 3}, {I::PreProp2, 1}}},
      {40, -1, {{I::Coin, 100}, {I::Prop2, 2}, {I::Prop3, 3}, {I::PreProp2, 3}}},
      {45, -1, {{I::Coin, 200}, {I::Prop2, 2}, {I::Prop3, 2}, {I::Prop1, 1}, {I::PreProp1, 3}}},
      {50, -1, {{I::Coin, 500}, {I::Prop2, 5}, {I::Prop3, 5}, {I::Prop1, 5}, {I::PreProp1, 5}, {I::PreProp2, 5}}},
  };
  return kRows;
}

}  // namespace

bool WinStreakMgr::IsRunning() const { return PDS::GetInt(K::WinStreakActivityState) > 0; }

// A streak that is not running does not count as expired, and the end time itself already does.
bool WinStreakMgr::IsExpired() const { return IsRunning() && engine::Time::UtcNow() >= GetEndTime(); }

engine::DateTime WinStreakMgr::GetStartTime() const { return PDS::GetDateTime(K::WinStreakActivityStartTime); }

engine::DateTime WinStreakMgr::GetEndTime() const { return PDS::GetDateTime(K::WinStreakActivityEndTime); }

std::chrono::seconds WinStreakMgr::GetTimeLeft() const {
  // Not clamped here, so this method does not hold the result at zero once the end time has
  // passed.
  return engine::SecondsBetween(engine::Time::UtcNow(), GetEndTime());
}

void WinStreakMgr::ShowTimeLeft(engine::RichText* label) const {
  GameUtil::SetCountdownText(label, static_cast<float>(GetTimeLeft().count()));
}

std::optional<std::vector<PropConfig>> WinStreakMgr::GetStageEntry(int stage, int& sprite) const {
  // Set before the search, so a stage without a row does not leave the caller's old sprite in
  // place.
  sprite = -1;
  for (const StageRow& row : Table())
    if (row.stage == stage) {
      sprite = row.sprite;
      return row.rewards;
    }
  return std::nullopt;
}

std::optional<std::vector<PropConfig>> WinStreakMgr::GetStageReward(int stage) const {
  int sprite = -1;
  return GetStageEntry(stage, sprite);
}

bool WinStreakMgr::TryGetStageReward(int stage, std::optional<std::vector<PropConfig>>& rewards) const {
  // Emptied first, so a claimed stage cannot hand back a list left from an earlier call.
  rewards.reset();
  if (RaceRecords::Get().IsWinStreakStageClaimed(stage)) return false;
  rewards = GetStageReward(stage);
  return rewards.has_value();
}

void WinStreakMgr::TrackEnd(const char* endType) const {
  SDKInterface::TrackTA("end_win_streak", [endType](TaProperties& p) {
    p.Add("level_id", PDS::GetInt(K::CurLevel));
    p.Add("end_type", endType);
    p.Add("rank_num", PDS::GetInt(K::WinStreakStage));
  });
}

void WinStreakMgr::OnLevelFail() {
  // At stage 50 the streak is complete, and a later loss must not take the stage away before its
  // reward is claimed.
  if (PDS::GetInt(K::WinStreakStage) >= kLastStage) return;
  // Has to come before the reset, because TrackEnd reads the stage from player data: a loss at
  // stage 7 should report 7, not 0.
  TrackEnd("fail");
  PDS::SetInt(K::WinStreakStage, 0);
  // Reset along with the real stage, so the shown one does not stay ahead of it.
  RaceRecords::Get().shownWinStreakStage() = 0;
}

void WinStreakMgr::TryEnd() {
  const int stage = PDS::GetInt(K::WinStreakStage);
  if (!IsRunning()) return;
  // Ends on time running out, or early once stage 50 is claimed. Stage 50 with its reward
  // unclaimed keeps running until the end time.
  if (!IsExpired() && !(stage >= kLastStage && RaceRecords::Get().IsWinStreakStageClaimed(stage))) return;
  TrackEnd("end");
  // Cleared before the event goes out, so a listener that asks IsRunning() already gets false.
  PDS::SetInt(K::WinStreakActivityState, 0);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshWinStreak);
}
