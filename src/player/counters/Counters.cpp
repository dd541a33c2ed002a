/*
 * Drives three per-tick services: play-time accounting, daily resets and the ticking of timed
 * activities. Each keeps its own last-run time and acts about once per second of engine time.
 * Progress is written to PlayerDataStore, so play time and reset checks carry on across starts.
 * The daily reset also reaches into the play-time tracker and the event records, which lets daily
 * milestones start afresh.
 */
#include <chrono>
#include <cmath>

#include "engine/core/Engine.h"
#include "platform/SDKInterface.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/ids/event/OnRefreshSign.h"
#include "src/core/ids/event/OnRefreshVideoCoin.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/ActivityTicker.h"
#include "src/player/counters/OnlineTimeTracker.h"
#include "src/player/counters/TimeResetScheduler.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/timed/PrivilegeRegistry.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {
double EngineTime() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->clock().time() : 0.0;
}
engine::DateTime UtcNow() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->clock().UtcNow() : std::chrono::system_clock::now();
}
// The series holds seconds per day; the sum is floored to whole minutes, so 150 seconds give 2.
int OnlineMinutes(int days) {
  return static_cast<int>(std::floor(UserSegmentCounters::FloatCounter().Sum("u_lv_time_online_d3", days) / 60.f));
}
}  // namespace

// ---------------- OnlineTimeTracker ----------------

void OnlineTimeTracker::Init() {
  UpdatableSingleton::Init();
  total_ = PDS::GetFloat(K::GameTime);
  today_ = PDS::GetFloat(K::GameTimeDaily);
}

void OnlineTimeTracker::OnTick() {
  const double clock = EngineTime();
  // The real elapsed time is added, not a fixed second, so a long frame is counted in full.
  const float elapsed = static_cast<float>(clock - lastAccumulation_);
  if (elapsed < 1.f) return;
  total_ += elapsed;
  PDS::SetFloat(K::GameTime, total_);
  today_ += elapsed;
  PDS::SetFloat(K::GameTimeDaily, today_);
  run_ += elapsed;
  PDS::SetFloat(K::GameTimeLogin, run_);
  // The minutes are taken before and after the addition so that a property goes out only when its
  // whole minute changes: 119.5 plus 1 second turns 1 into 2 and sends, 121 plus 1 stays at 2 and
  // does not.
  const int d1 = OnlineMinutes(1), d3 = OnlineMinutes(3);
  UserSegmentCounters::FloatCounter().AddToday("u_lv_time_online_d3", elapsed);
  const int n1 = OnlineMinutes(1), n3 = OnlineMinutes(3);
  if (n1 != d1) SDKInterface::SetTa([&](TaProperties& p) { p.Add("u_lv_time_online_d1", n1); });
  if (n3 != d3) SDKInterface::SetTa([&](TaProperties& p) { p.Add("u_lv_time_online_d3", n3); });
  lastAccumulation_ = clock;
}

// Adds the time not yet booked by OnTick, so a reading between two accumulations is current.
float OnlineTimeTracker::GetTotalOnlineTime() const {
  return total_ + static_cast<float>(EngineTime() - lastAccumulation_);
}
float OnlineTimeTracker::GetTodayOnlineTime() const {
  return today_ + static_cast<float>(EngineTime() - lastAccumulation_);
}

// The accumulation mark is left alone, so the seconds not yet booked count toward the new day.
void OnlineTimeTracker::ResetToday() {
  today_ = 0;
  PDS::SetFloat(K::GameTimeDaily, 0.f);
}

// ---------------- TimeResetScheduler ----------------

void TimeResetScheduler::Init() {
  UpdatableSingleton::Init();
  // A second Init must not add the entries again, or each reset would run twice; SignInReset would
  // then advance the sign-in day by two.
  if (entriesAdded_) return;
  entriesAdded_ = true;
  AddEntry(&TimeResetScheduler::SignInReset, false, 0, 0, 0);
  AddEntry(&TimeResetScheduler::DaySeriesRoll, false, 0, 0, 0);
  AddEntry(&TimeResetScheduler::DailyCounters, false, 0, 0, 0);
  // Unlike the three local-midnight entries, this one fires at 08:00 UTC.
  AddEntry(&TimeResetScheduler::LavaFlags, true, 8, 0, 0);
}

void TimeResetScheduler::AddEntry(std::function<void()> action, bool utc, int hour, int minute, int second) {
  entries_.push_back(Entry{std::move(action), utc, hour, minute, second});
}

void TimeResetScheduler::OnTick() {
  const double clock = EngineTime();
  if (!(clock - lastCheck_ > 1.0)) return;
  // Both previous check times are stored ones, so a reset time that passed while the game was
  // closed is found at the first check after the start. They are read once, so every entry is
  // judged against the same span.
  const auto lastLocal = PDS::GetDateTime(K::TimeResetCheckTime, true);
  const auto lastUtc = PDS::GetDateTime(K::TimeResetCheckTimeUtc, true);
  const auto nowLocal = GameUtil::Now();
  const auto nowUtc = UtcNow();
  // Copy: an action may add entries.
  const auto entries = entries_;
  for (const Entry& e : entries) {
    const bool crossed = e.utc ? GameUtil::HasCrossedDailyTime(lastUtc, nowUtc, e.hour, e.minute, e.second)
                               : GameUtil::HasCrossedDailyTime(lastLocal, nowLocal, e.hour, e.minute, e.second);
    if (crossed && e.action) e.action();
  }
  // Written after the actions ran: if one throws, the old times remain stored and the crossing is
  // seen again.
  PDS::SetDateTime(K::TimeResetCheckTime, nowLocal);
  PDS::SetDateTime(K::TimeResetCheckTimeUtc, nowUtc);
  lastCheck_ = clock;
}

void TimeResetScheduler::SignInReset() {
  PDS::SetBool(K::HasSigned, false);
  const int gap = UIUtil::DaysBetween(GameUtil::Now(), PDS::GetDateTime(K::SignTime, true));
  const int cur = PDS::GetInt(K::CurSign);
  // The sign-in day runs from 1 to 7. Day 3 signed yesterday becomes 4; after day 7, or with a gap
  // of more than one day, it starts again at 1.
  PDS::SetInt(K::CurSign, (gap > 1 || cur >= 7) ? 1 : cur + 1);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSign);
}

void TimeResetScheduler::DaySeriesRoll() {
  const auto now = GameUtil::Now();
  // Without a recorded time, now stands in for it, so a first run measures no gap and only sets
  // the starting point.
  const auto previous = PDS::HasKey(K::PlayerDataRecentRecordTime)
                            ? PDS::GetDateTime(K::PlayerDataRecentRecordTime, true)
                            : now;
  UserSegmentCounters::RollDays(UIUtil::DaysBetween(now, previous));
  PDS::SetDateTime(K::PlayerDataRecentRecordTime, now);
}

// Clearing the sent daily events and today's play time belongs together: with only the records
// cleared, play time would go on from yesterday's total and not pass the early milestones again.
void TimeResetScheduler::DailyCounters() {
  PDS::SetInt(K::DailyVideoTimes, 0);
  PDS::SetInt(K::DailyInterstitialTimes, 0);
  UserDataMgr::ClearDailyEvents();
  OnlineTimeTracker::Instance().ResetToday();
  PDS::SetInt(K::DailyAccVictoryBeyond24, 0);
  PDS::SetInt(K::VideoCoinStage, 0);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshVideoCoin);
  for (K key : {K::DailyUseCoin, K::DailyUseItem, K::SkyRaceCycleDay, K::SpaceMissionCycleDay,
                K::EnterLevelCountDaily, K::WinCountDaily, K::PayCountDaily, K::OpenTimesDaily})
    PDS::SetInt(key, 0);
  UserDataMgr::ClearVideoPlayRecord();
  PDS::SetInt(K::ShopFreeCoinCount, 0);
  PDS::DeleteKey(K::ShopFreeCoinTime);
}

// The reset goes through the port, so an installed LavaDailyFlags decides what is cleared.
void TimeResetScheduler::LavaFlags() { Port<LavaDailyFlags>::Get().Reset(); }

void LavaDailyFlags::Reset() {
  PDS::SetBool(K::LavaActivityHasOpened, false);
  PDS::SetBool(K::LavaHasPopped, false);
}

// ---------------- ActivityTicker ----------------

void ActivityTicker::Init() {
  UpdatableSingleton::Init();
  if (added_) return;
  added_ = true;
  // The ports are asked once and the pointers kept, so the managers must outlive the ticker's use
  // of them.
  Add(Port<EndlessTreasureSource>::Get().Activity());
  Add(Port<SeasonPassSource>::Get().Activity());
  Add(Port<WeekendGiftSource>::Get().Activity());
  Add(Port<LavaActivitySource>::Get().Activity());
  Add(&PrivilegeRegistry::LifePrivilege());
  Add(&PrivilegeRegistry::GoldPortraitPrivilege());
}

void ActivityTicker::Add(IActivity* activity) {
  // Dropping null here is what lets OnTick call each entry without a check.
  if (activity) list_.push_back(activity);
}

void ActivityTicker::OnTick() {
  const double clock = EngineTime();
  if (clock - lastRound_ < 1.0) return;
  // The mark jumps to the current time instead of advancing by one second, so a long pause leads
  // to one round, not a burst of missed ones.
  lastRound_ = clock;
  for (IActivity* a : list_) a->Tick();
}
