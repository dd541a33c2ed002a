/*
 * Runs one group race from start to settlement on top of persisted player keys, which the setup
 * names so that several races can share this code. StartIfWindowOpen() writes a fresh run,
 * JoinBody() puts the player in a group, Refresh() queries that group, and EndIfExpired(),
 * PayRankReward() and LeaveGroup() close the run in separate steps. Group rows come from
 * RaceGroups; Rebuild() turns them into rows_, which the rank lookup and the saved snapshot both
 * read. Whether the player has joined is judged by the stored group id alone, not by the rows.
 */
#include "src/events/races/GroupRace.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/strategy/StrategyTables.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;

namespace RaceCalendar {

engine::DateTime WindowStart(engine::DateTime utcNow, int weekdaySundayZero) {
  return UIUtil::WeekdayStart(utcNow, weekdaySundayZero, 8, 0, 0) + std::chrono::hours(8);
}

bool IsOddWeek(engine::DateTime start) { return UIUtil::IsOddWeek(start); }

}  // namespace RaceCalendar

bool GroupRace::IsRunningState() const { return PDS::GetInt(setup_.state) > 0; }

// An expired race still counts as running: the state stays positive until EndIfExpired() clears
// it. The end time itself already counts as expired.
bool GroupRace::IsExpiredState() const { return IsRunningState() && engine::Time::UtcNow() >= GetEndTime(); }

bool GroupRace::CanJoinNow() const {
  // Newcomers are shut out for the last hour, members are not. With an end at Monday 08:00, a
  // player without a group can join at 06:59 but no longer at 07:00, while a member passes until
  // the state is cleared.
  return IsRunningState() && (engine::Time::UtcNow() + kJoinsCloseBefore < GetEndTime() || HasGroup());
}

bool GroupRace::HasGroup() const { return !RaceGroups::Current().GroupId(setup_.slot).empty(); }

engine::DateTime GroupRace::GetStartTime() const { return PDS::GetDateTime(setup_.startTime); }

engine::DateTime GroupRace::GetEndTime() const { return PDS::GetDateTime(setup_.endTime); }

std::chrono::seconds GroupRace::GetTimeLeft() const {
  return engine::SecondsBetween(engine::Time::UtcNow(), GetEndTime());
}

void GroupRace::WriteTimeLeft(engine::RichText* label) const {
  GameUtil::SetCountdownText(label, static_cast<float>(GetTimeLeft().count()));
}

int GroupRace::MyRank() const {
  if (!HasGroup()) return 0;
  for (const RankRow& r : rows_)
    if (r.first.IsMe) return r.second;
  return 0;
}

bool GroupRace::CompareRows(const RankField& a, const RankField& b) const {
  if (a.HasData != b.HasData) return a.HasData;  // rows with data first
  // Past the first test both flags are equal, so checking a is enough to know that b has data too.
  // The setup's member pointers choose which count and time are compared.
  if (a.HasData) {
    const int ca = a.Data.*setup_.countField, cb = b.Data.*setup_.countField;
    if (ca != cb) return ca > cb;
    const engine::DateTime ta = VelmoraDefine::VelmoraData::Str2Dt(a.Data.*setup_.timeField);
    const engine::DateTime tb = VelmoraDefine::VelmoraData::Str2Dt(b.Data.*setup_.timeField);
    if (ta != tb) return ta < tb;
  }
  return a.EncryptUserId < b.EncryptUserId;
}

// The rows keep the order RaceGroups gave them; only the rank comes from the sorted copy. Counts
// of 3, 7 and 5 stay in that order and get the ranks 3, 1 and 2.
void GroupRace::Rebuild() {
  std::vector<RankField> rows = RaceGroups::Current().Rows(setup_.slot);
  if (rows.empty()) return;
  std::vector<RankField> sorted = rows;
  std::sort(sorted.begin(), sorted.end(), [this](const RankField& a, const RankField& b) { return CompareRows(a, b); });
  rows_.clear();
  rows_.reserve(rows.size());
  for (RankField& row : rows) {
    // Looks the row up by id before it is moved from. The sorted vector is a copy of its own, so
    // moving the row does not disturb later searches.
    auto it = std::find_if(sorted.begin(), sorted.end(),
                           [&](const RankField& s) { return s.EncryptUserId == row.EncryptUserId; });
    const int rank = it == sorted.end() ? 0 : static_cast<int>(it - sorted.begin()) + 1;
    rows_.emplace_back(std::move(row), rank);
  }
}

engine::Routine GroupRace::QueryBody(GroupRace* race, int slot) {
  co_yield RaceGroups::Current().Query(slot);
  // The handle is dropped before the hook runs, so code reached from the hook sees no query in
  // progress.
  race->queryTask_.Reset();
  race->OnRankQueried();  // also after a failed query: the cached rows are rebuilt
}

void GroupRace::Refresh(bool force) {
  const float now = engine::Time::time();
  // The next allowed time is set when a query starts, not when it succeeds. A query at 100 s
  // blocks unforced calls until 130 s; a forced one at 115 s moves that to 145 s and replaces a
  // query still in flight.
  if (now < nextQueryTime_ && !force) return;
  nextQueryTime_ = now + kQueryInterval;
  queryTask_.Stop();
  queryTask_ = FrameTask::Start(QueryBody(this, setup_.slot), true);
}

engine::Routine GroupRace::JoinBody(GroupRace* race, bool showWaiting) {
  const Setup& s = race->setup_;
  if (race->HasGroup()) co_return;
  // Written before the arguments of Join are built, so ShowFields() runs with the new time already
  // stored.
  PDS::SetDateTime(s.time, engine::Time::UtcNow());
  co_yield RaceGroups::Current().Join(s.slot, race->GetStartTime(), race->GetEndTime(), true, race->JoinLevel(),
                                      showWaiting, race->ShowFields());
  if (!race->HasGroup()) co_return;  // the join failed: nothing changes
  race->OnRankQueried();
  // Counted only once the group id is there, and before the event is tracked, so the first join of
  // a run reports a cycle count of 1.
  PDS::SetInt(s.cycle, PDS::GetInt(s.cycle) + 1);
  PDS::SetInt(s.cycleDay, PDS::GetInt(s.cycleDay) + 1);
  race->Track("join", [race](TaProperties& p) {
    p.Add("join_count_cycle", PDS::GetInt(race->setup_.cycle));
    p.Add("join_count_day", PDS::GetInt(race->setup_.cycleDay));
  });
}

engine::Routine GroupRace::JoinTask(bool showWaiting) {
  return WaitSharedTask(&joinTask_, [this, showWaiting] { return JoinBody(this, showWaiting); });
}

// Rows are saved in the order of rows_, with a count of 0 for members without data. With no rows
// it still stores an object holding an empty list, which loads as an empty vector and not as
// nullopt.
void GroupRace::SaveLocalData() {
  Log::Info("SaveLocalData");
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const RankRow& r : rows_)
    list.push_back({{"UserIDMd5", r.first.EncryptUserId}, {"Rank", r.second}, {"Count", CountOf(r.first)}});
  PDS::SetString(setup_.localData, nlohmann::ordered_json{{"List", list}}.dump());
}

std::optional<std::vector<RaceLocalData>> GroupRace::LoadLocalData() const {
  const std::string text = PDS::GetString(setup_.localData);
  if (text.empty()) return std::nullopt;
  // Parsing without exceptions gives a discarded value on bad text. That is not an object, so the
  // check below catches it together with JSON of another shape.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    Log::WarningFormat("LoadLocalData, the stored rank list does not read: {0}", setup_.analyticsName);
    return std::nullopt;
  }
  std::vector<RaceLocalData> out;
  const auto list = doc.find("List");
  if (list == doc.end() || !list->is_array()) return out;
  // Entries that are not objects are skipped, and a field that is absent or of the wrong type
  // keeps its default, so one odd entry does not cost the rest of the list.
  for (const nlohmann::json& e : *list) {
    if (!e.is_object()) continue;
    RaceLocalData d;
    if (auto it = e.find("UserIDMd5"); it != e.end() && it->is_string()) d.UserIDMd5 = it->get<std::string>();
    if (auto it = e.find("Rank"); it != e.end() && it->is_number_integer()) d.Rank = it->get<int>();
    if (auto it = e.find("Count"); it != e.end() && it->is_number_integer()) d.Count = it->get<int>();
    out.push_back(std::move(d));
  }
  return out;
}

void GroupRace::ClearLocalData() {
  Log::Info("ClearLocalData");
  PDS::SetString(setup_.localData, "");
}

// The callback may be null, in which case the event carries only the level.
void GroupRace::Track(const char* what, const std::function<void(TaProperties&)>& more) const {
  SDKInterface::TrackTA(std::string(what) + "_" + setup_.analyticsName, [&](TaProperties& p) {
    p.Add("level_id", PDS::GetInt(K::CurLevel));
    if (more) more(p);
  });
}

// Every check comes before the first write, so a refused start changes nothing. It does not ask
// whether a run is already going on: called during one in an open window, it would reset the
// counts and the group, so the caller has to rule that out first.
bool GroupRace::StartIfWindowOpen() {
  const engine::DateTime now = engine::Time::UtcNow();
  const engine::DateTime start = RaceCalendar::WindowStart(now, kStartWeekday);
  const engine::DateTime end = start + kLength;
  if (RaceCalendar::IsOddWeek(start) != setup_.oddWeeks) return false;
  if (now < start || now >= end) return false;
  if (ActivityStrategy::Instance().GetNode(setup_.switchRow) == nullptr) return false;
  RaceGroups::Current().ClearGroupId(setup_.slot);
  PDS::SetInt(setup_.state, 1);
  PDS::SetInt(setup_.cycle, 0);
  PDS::SetInt(setup_.cycleDay, 0);
  PDS::SetDateTime(setup_.startTime, start);
  PDS::SetDateTime(setup_.endTime, end);
  PDS::SetInt(setup_.count, 0);
  PDS::SetDateTime(setup_.time, now);
  PDS::SetBool(setup_.claimed, false);
  // The race's own writes come before the refresh event, so listeners see the complete new run.
  OnStarted();
  ClearLocalData();
  ZEventSystem::DispatchEvent(setup_.onRefresh);
  Track("start", nullptr);
  return true;
}

bool GroupRace::EndIfExpired() {
  if (!IsExpiredState()) return false;
  // Only the state changes here. The group id, rows and snapshot stay, so MyRank() can still
  // answer while the result is settled; LeaveGroup() drops them later.
  PDS::SetInt(setup_.state, 0);
  ZEventSystem::DispatchEvent(setup_.onRefresh);
  return true;
}

bool GroupRace::PayRankReward(const std::optional<std::vector<PropConfig>>& list, ItemChangeReason reason) {
  if (!list || PDS::GetBool(setup_.claimed)) return false;
  // The key is copied into a local so that the callback captures a value and not this race.
  const PlayerDataKey claimed = setup_.claimed;
  RewardGrant::Pay(setup_.analyticsName, *list, reason, [claimed] { PDS::SetBool(claimed, true); });
  return true;
}

void GroupRace::LeaveGroup() {
  // Has to be done explicitly, because Rebuild() keeps the old rows when the group has none.
  ForgetRows();
  RaceGroups::Current().ClearGroupId(setup_.slot);
  ClearLocalData();
}
