/*
 * Keeps a fixed list of activities in memory and everything that changes in player data, so the
 * getters look the current activity up again on each call. TryStart does nothing until the stored
 * end time has passed; it then ends an activity whose state is still set, which moves the index on
 * and clears stage and progress, and opens a new window. Those four integers are written through
 * Mirror.
 */
#include "src/events/progress/CollectActivityMgr.h"

#include <algorithm>
#include <chrono>

#include "platform/SDKInterface.h"
#include "src/core/gameutil/Calendar.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/strategy/StrategyTables.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using I = ItemId;

// Stores the value and mirrors it as the backend field of the key's name, one save per write.
void Mirror(K key, const char* field, int value) {
  PDS::SetInt(key, value);
  Port<PlayerBackend>::Get().SaveData({VelmoraDefine::IntDataField{field, value}});
}

}  // namespace

CollectActivityMgr::CollectActivityMgr() {
  CollectActivityData a;
  a.titleKey = "CollectActivity1";
  a.descKey = "CollectActivityDesc1";
  a.itemKey = "AdorableItems_key";
  const std::vector<std::pair<int, PropConfig>> rows = {
      {1, {I::PreProp2, 1}},           {2, {I::Coin, 50}},
      {3, {I::InfinityLife, 900}},     {4, {I::Prop1, 1}},
      {5, {I::InfinityPreProp3, 900}}, {10, {I::Coin, 100}},
      {6, {I::Prop1, 1}},              {8, {I::PreProp3, 1}},
      {10, {I::InfinityLife, 1200}},   {15, {I::Coin, 150}},
      {8, {I::InfinityPreProp2, 900}}, {10, {I::Prop1, 1}},
      {12, {I::Prop2, 1}},             {15, {I::InfinityPreProp3, 1800}},
      {20, {I::Coin, 300}},            {15, {I::InfinityLife, 1800}},
      {20, {I::Prop4, 1}},             {40, {I::Coin, 200}},
      {20, {I::Prop1, 1}},             {25, {I::InfinityPreProp3, 1800}},
      {30, {I::Prop2, 1}},             {50, {I::Prop1, 1}},
      {25, {I::InfinityLife, 3600}},   {50, {I::Prop3, 1}},
      {100, {I::Coin, 10000}},
  };
  for (const auto& [need, reward] : rows) a.tasks.push_back(CollectActivityTaskData{need, reward});
  activities_.push_back(std::move(a));
}

CollectActivityData CollectActivityMgr::GetActivityData(int index) const {
  if (index < 0 || index >= static_cast<int>(activities_.size())) return {};
  return activities_[index];
}

const CollectActivityData& CollectActivityMgr::GetCurrentActivity() const {
  const int last = static_cast<int>(activities_.size()) - 1;
  // The inner max keeps the clamp bounds in order. With one activity a stored index of 5 reads as
  // 0, and since the constructor adds an entry the reference is valid.
  return activities_[std::clamp(PDS::GetInt(K::CollectActivityIdx), 0, std::max(0, last))];
}

bool CollectActivityMgr::IsEnabled() const { return HasActivityRow("task_cycle_gold_collection", "CollectActivityMgr"); }

bool CollectActivityMgr::IsRunning() const {
  // Stage 25, one past the last of the 25 tasks, counts as not running although the state is still
  // 1.
  const int stage = PDS::GetInt(K::CollectStage);
  return PDS::GetInt(K::CollectActivityState) == 1 && stage >= 0 && stage < static_cast<int>(GetTasks().size());
}

bool CollectActivityMgr::TryStart() {
  if (!IsEnabled()) return false;
  const engine::DateTime now = GameUtil::Now();
  if (now < PDS::GetDateTime(K::CollectEndTime, true)) return false;
  // Must come before the state is set to 1, because it writes 0.
  if (PDS::GetInt(K::CollectActivityState) != 0) EndAndAdvance();
  Mirror(K::CollectActivityState, "CollectActivityState", 1);
  // Cutting to the date ends the window at midnight: a start on Monday 18:00 ends on Thursday
  // 00:00, after 54 hours.
  PDS::SetDateTime(K::CollectEndTime, UIUtil::DateOnly(now + std::chrono::days(3)));
  SendCollectEvent(0);
  return true;
}

void CollectActivityMgr::EndAndAdvance() {
  Mirror(K::CollectActivityState, "CollectActivityState", 0);
  // Wraps to the first activity after the last; with a single entry 0 + 1 becomes 0 again.
  int next = PDS::GetInt(K::CollectActivityIdx) + 1;
  if (next < 0 || next >= static_cast<int>(activities_.size())) next = 0;
  Mirror(K::CollectActivityIdx, "CollectActivityIdx", next);
  Mirror(K::CollectStage, "CollectStage", 0);
  Mirror(K::CollectPro, "CollectPro", 0);
  SendCollectEvent(999);
}

void CollectActivityMgr::SendCollectEvent(int level) const {
  SDKInterface::TrackTA("collection_activities", [level](TaProperties& p) { p.Add("activities_level", level); });
}
