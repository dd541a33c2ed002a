/*
 * Keeps the time-limited benefits in the player data store: privileges that end at a fixed date,
 * and item timers that hold the seconds left. A privilege's end time and flag are written by
 * Start, reached through SetEndTime or Extend, and Tick later clears the flag; the gold portrait
 * hangs its announcements and saves on those two moments. The item timers have no end date, so
 * OnTick measures the wall-clock span since the stored last update and hands it to RecoverLives
 * and CountDown.
 */
#include <algorithm>
#include <chrono>

#include "engine/core/Engine.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnFrameChange.h"
#include "src/core/ids/event/OnGoldPortraitChange.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "src/player/timed/PrivilegeRegistry.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {
double EngineNow() {
  // Without an engine the clock reads 0, so the one-second gate in OnTick never opens.
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->clock().time() : 0.0;
}
}  // namespace

// ---------------- TimedPrivilege ----------------

bool TimedPrivilege::IsActive() const { return stateKey_ != K::None && PDS::GetInt(stateKey_) > 0; }

engine::DateTime TimedPrivilege::GetEndTime() const { return PDS::GetDateTime(endTimeKey_, true); }

void TimedPrivilege::Start(engine::DateTime end, bool wasRunning) {
  // Both keys are stored before the hook runs, because the gold portrait's OnActivate reads the
  // new end back through GetEndTime.
  PDS::SetDateTime(endTimeKey_, end);
  PDS::SetInt(stateKey_, 1);
  OnActivate(wasRunning);
}

void TimedPrivilege::SetEndTime(engine::DateTime end) {
  const engine::DateTime now = engine::Time::UtcNow();
  if (!(end > now)) return;
  // The argument is worked out before Start overwrites the stored end, so it still describes the
  // old period.
  Start(end, !(now > GetEndTime()));
}

void TimedPrivilege::Extend(int days, int hours, int minutes, int seconds) {
  const engine::DateTime now = engine::Time::UtcNow();
  const engine::DateTime old = GetEndTime();
  const bool running = !(now > old);
  // With one hour added at 9:00, an old end of 10:00 becomes 11:00; at 12:00 that end has passed
  // and the new one is 13:00.
  const engine::DateTime base = running ? old : now;
  const auto span = std::chrono::hours(24LL * days + hours) + std::chrono::minutes(minutes) + std::chrono::seconds(seconds);
  Start(base + std::chrono::duration_cast<engine::DateTime::duration>(span), running);
}

bool TimedPrivilege::IsBeforeEnd(engine::DateTime time) const { return time < GetEndTime(); }

double TimedPrivilege::GetRemainingSeconds() const {
  return engine::TimeBetween(engine::Time::UtcNow(), GetEndTime()).count();
}

void TimedPrivilege::ShowRemaining(engine::RichText* label) const {
  GameUtil::SetCountdownText(label, static_cast<float>(GetRemainingSeconds()));
}

void TimedPrivilege::Tick() {
  if (!IsActive()) return;
  if (engine::Time::UtcNow() >= GetEndTime()) {
    // With the flag at 0 the next tick returns early, so OnExpire runs once per expiry.
    PDS::SetInt(stateKey_, 0);
    OnExpire();
  }
}

void GoldPortraitPrivilege::OnActivate(bool) {
  ZEventSystem::DispatchEvent(GameEventIds::OnGoldPortraitChange);
  const VelmoraDataFields fields{VelmoraDefine::DataTimeDataField{"GoldPortrait", GetEndTime()}};
  Port<PlayerBackend>::Get().SaveData(fields);
  if (!PDS::GetBool(K::HasBoughtPass)) PDS::SetBool(K::HasBoughtPass, true);
  if (Port<GraduateMgrPort>::Get().IsRunning()) Port<PlayerBackend>::Get().SaveGroupData(0, fields);
  if (const CupRaceMgrPort& cup = Port<CupRaceMgrPort>::Get(); cup.IsRunning() && cup.HasGroupId())
    Port<PlayerBackend>::Get().SaveGroupData(1, fields);
}

void GoldPortraitPrivilege::OnExpire() {
  // Only frame 6 is replaced; with another frame chosen, no frame change is announced.
  if (PDS::GetInt(K::FrameId) == 6) {
    PDS::SetInt(K::FrameId, 1);
    ZEventSystem::DispatchEvent(GameEventIds::OnFrameChange);
  }
  ZEventSystem::DispatchEvent(GameEventIds::OnGoldPortraitChange);
}

// ---------------- PrivilegeRegistry ----------------

PrivilegeRegistry::PrivilegeRegistry() {
  life_.Init(K::LifePrivilegeEndTime, K::LifePrivilegeState);
  goldPortrait_.Init(K::GoldProtraitPrivilegeEndTime, K::GoldProtraitPrivilegeState);
}

void PrivilegeRegistry::SetAllEndTime(engine::DateTime end) {
  LifePrivilege().SetEndTime(end);
  GoldPortraitPrivilege().SetEndTime(end);
}

void PrivilegeRegistry::Init() {
  // A filled list marks Init as done; without this test a second call would list both privileges
  // twice.
  if (!list_.empty()) return;
  LifePrivilege().Init(K::LifePrivilegeEndTime, K::LifePrivilegeState);
  list_.push_back(&LifePrivilege());
  GoldPortraitPrivilege().Init(K::GoldProtraitPrivilegeEndTime, K::GoldProtraitPrivilegeState);
  list_.push_back(&GoldPortraitPrivilege());
}

// ---------------- InfiniteItemTimer ----------------

bool InfiniteItemTimer::IsTimedItem(ItemId item) {
  return std::find(kTimedItems.begin(), kTimedItems.end(), item) != kTimedItems.end();
}

PlayerDataKey InfiniteItemTimer::ItemKey(ItemId item) {
  // A plain item and its infinite twin share one key, so Prop4 and InfinityProp4 read the same
  // seconds.
  switch (item) {
    case ItemId::Life: case ItemId::InfinityLife: return K::InfinityLife;
    case ItemId::PreProp1: case ItemId::InfinityPreProp1: return K::InfinityPreProp1;
    case ItemId::PreProp2: case ItemId::InfinityPreProp2: return K::InfinityPreProp2;
    case ItemId::PreProp3: case ItemId::InfinityPreProp3: return K::InfinityPreProp3;
    case ItemId::Prop1: case ItemId::InfinityProp1: return K::InfinityProp1;
    case ItemId::Prop2: case ItemId::InfinityProp2: return K::InfinityProp2;
    case ItemId::Prop3: case ItemId::InfinityProp3: return K::InfinityProp3;
    case ItemId::Prop4: case ItemId::InfinityProp4: return K::InfinityProp4;
    default: return K::None;
  }
}

bool InfiniteItemTimer::IsActive(ItemId item) {
  const K key = ItemKey(item);
  return key != K::None && PDS::GetFloat(key) > 0.f;
}

float InfiniteItemTimer::GetRemaining(ItemId item) {
  const K key = ItemKey(item);
  if (key == K::None) return 0.f;
  return std::max(0.f, PDS::GetFloat(key));
}

float InfiniteItemTimer::GetLifeRecoverTime() { return PDS::GetFloat(K::LifeRecoverTime); }

void InfiniteItemTimer::OnTick() {
  const double clock = EngineNow();
  // The engine clock only sets the pace; the time charged comes from the wall clock, so hours with
  // the app closed count in one step.
  if (!(clock - lastStep_ > 1.0)) return;
  const auto now = GameUtil::Now();
  // Missing, or in the future (the clock was set back): no time passes in this step.
  auto last = PDS::HasKey(K::LifeMgrLastUpdate) ? PDS::GetDateTime(K::LifeMgrLastUpdate, true) : now;
  // The minimum date counts as missing too; a span measured from it would empty every item timer
  // at once.
  if (last == PlayerDataStore::MinDateTime() || last > now) last = now;
  const double seconds = std::chrono::duration<double>(now - last).count();
  RecoverLives(seconds);
  for (ItemId item : kTimedItems) CountDown(item, seconds);
  // Stored even when no time passed, so after a clock set back the next step counts from the new
  // time.
  PDS::SetDateTime(K::LifeMgrLastUpdate, now);
  lastStep_ = clock;
}

void InfiniteItemTimer::CountDown(ItemId item, double seconds) {
  const K key = ItemKey(item);
  if (!(seconds > 0) || key == K::None) return;
  const float remaining = PDS::GetFloat(key);
  const float next = static_cast<float>(std::max(0.0, static_cast<double>(remaining) - seconds));
  if (next != remaining) PDS::SetFloat(key, next);
}

void InfiniteItemTimer::RecoverLives(double seconds) {
  const int lives = UserDataMgr::GetItemCount(ItemId::Life);
  double t = PDS::GetFloat(K::LifeRecoverTime);
  const int max = GameUtil::GetMaxLives();
  if (lives < max && t <= 0) {
    t = kLifeRecoverSeconds;
    PDS::SetFloat(K::LifeRecoverTime, static_cast<float>(t));
  } else if (lives >= max && t > 0) {
    // Lives were filled some other way while the timer ran; -1 marks it as stopped and keeps the
    // loop below from running.
    t = -1;
    PDS::SetFloat(K::LifeRecoverTime, -1.f);
  }
  int gained = 0;
  // Example: 3 of 5 lives, t = 600 and 4000 s passed. The first 600 s give one life, the next 1800
  // s a second; lives are then full and the other 1600 s are dropped.
  while (t > 0 && seconds > 0) {
    const double step = std::min(seconds, t);
    t -= step;
    seconds -= step;
    if (t <= 0) {
      ++gained;
      t = kLifeRecoverSeconds;
      if (lives + gained >= max) break;
    }
  }
  if (gained > 0) UserDataMgr::AddItem(ItemId::Life, gained, ItemChangeReason::LifeRecover);
  // Keeps the unfinished part of a life for the next step. After a refill to the maximum this is a
  // full 1800, which the next step turns into -1.
  PDS::SetFloat(K::LifeRecoverTime, static_cast<float>(t));
}
