/*
 * Runs the lava climb as a small state machine whose state sits in PlayerDataStore. Join opens a
 * run and has SimulatePlayers write the whole field in advance; level results then move the stage
 * on, pay the pot or close the run, and Tick closes it when its time is up. LavaActivityOpenState
 * tells whether a run exists, while LavaActivityHasOpened and LavaActivityCd decide whether a new
 * one is offered. GetCoinShare divides the pot by the last entry of the simulated list.
 */
#include "src/events/lava/LavaActivityMgr.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/Random.h"
#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnRefreshLava.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/events/lava/LavaRecords.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using std::chrono::hours;
using std::chrono::minutes;

engine::DateTime UtcNow() { return engine::Time::UtcNow(); }

}  // namespace

const std::array<int, 15> LavaActivityMgr::SurvivorCounts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Weights pair with SurvivorCounts by index. They add up to 1006, so 11 and 12 survivors each come
// up in 250 of 1006 draws.
const std::array<int, 15> LavaActivityMgr::SurvivorWeights = {13, 13, 13, 13, 13, 13, 63, 63, 63, 125, 250, 250, 63, 38, 13};

int LavaDraws::Range(int minInclusive, int maxExclusive) { return engine::Random::Range(minInclusive, maxExclusive); }
float LavaDraws::Range(float minInclusive, float maxInclusive) { return engine::Random::Range(minInclusive, maxInclusive); }

bool LavaActivityMgr::IsRunning() const { return PDS::GetBool(K::LavaActivityOpenState); }

// An open run is reported before the table row is checked, so it stays visible without one.
// Compare the result with false: an optional that holds false still tests as true in a condition.
std::optional<bool> LavaActivityMgr::GetEntryState() const {
  if (IsRunning()) return true;
  if (HasActivityRow("task_cycle_lava", "LavaActivityMgr") && UtcNow() >= PDS::GetDateTime(K::LavaActivityCd) &&
      !PDS::GetBool(K::LavaActivityHasOpened))
    return false;
  return std::nullopt;
}

engine::DateTime::duration LavaActivityMgr::GetTimeLeft() const {
  return GameUtil::TimeUntil(PDS::GetDateTime(K::LavaActivityEndTime), UtcNow());
}

engine::DateTime::duration LavaActivityMgr::GetCooldownLeft() const {
  return GameUtil::TimeUntil(PDS::GetDateTime(K::LavaActivityCd), UtcNow());
}

engine::DateTime::duration LavaActivityMgr::GetTimeToDailyReset() const {
  // Moving the clock back 8 hours puts the window's edge at midnight. At 07:30 the shifted time is
  // 23:30 of the day before, leaving 30 minutes; at exactly 08:00 it is 00:00, leaving a full 24
  // hours.
  const engine::DateTime shifted = UtcNow() - hours(kDailyResetHourUtc);
  return UIUtil::DateOnly(shifted) + std::chrono::days(1) - shifted;
}

void LavaActivityMgr::ShowTimeLeft(engine::RichText* label) const {
  engine::DateTime::duration left = GetCooldownLeft();
  if (left <= engine::DateTime::duration::zero()) left = IsRunning() ? GetTimeLeft() : GetTimeToDailyReset();
  GameUtil::SetCountdownText(label, static_cast<float>(std::chrono::duration_cast<std::chrono::seconds>(left).count()));
}

int LavaActivityMgr::GetCoinShare() const {
  // A list that no simulation wrote (damaged in the store) shares the pot among the largest field.
  const std::vector<int>& m = LavaRecords::Get().GetLavaStageMembers();
  bool readable = m.size() == static_cast<size_t>(kStages + 1) && m[0] == kPlayers;
  for (size_t s = 1; readable && s < m.size(); ++s) readable = m[s] >= 0 && m[s] <= m[s - 1];
  int survivors = readable ? m[kStages] : 0;
  if (survivors < SurvivorCounts.front() || survivors > SurvivorCounts.back()) {
    Log::ErrorFormat("LavaActivityMgr: stage member list unreadable, raw:{0}", {PDS::GetString(K::LavaActivityStageMember)});
    survivors = SurvivorCounts.back();
  }
  // Integer division drops the remainder: 7 survivors get 1428 coins each.
  return kCoinPot / survivors;
}

// Tests the open run and the cooldown but not LavaActivityHasOpened, so a caller keeps the daily
// limit by asking GetEntryState first.
bool LavaActivityMgr::Join() {
  if (IsRunning()) return false;
  if (GetCooldownLeft() > engine::DateTime::duration::zero()) return false;
  PDS::SetBool(K::LavaActivityOpenState, true);
  PDS::SetDateTime(K::LavaActivityEndTime, UtcNow() + hours(kRunHours));
  PDS::SetBool(K::LavaActivityHasOpened, true);
  PDS::SetInt(K::LavaActivityStage, 0);
  LavaRecords::Get().shownLavaStage() = 0;
  SimulatePlayers();
  LavaRecords::Get().ResetLavaShowData();
  const int joins = PDS::GetInt(K::LavaJoinCount) + 1;
  PDS::SetInt(K::LavaJoinCount, joins);
  const int level = PDS::GetInt(K::CurLevel);
  SDKInterface::TrackTA("join_lava", [level, joins](TaProperties& p) {
    p.Add("level_id", level);
    p.Add("join_count", joins);
  });
  return true;
}

void LavaActivityMgr::SimulatePlayers() {
  LavaDraws& draw = draws_ ? *draws_ : shared_;
  int total = 0;
  for (int w : SurvivorWeights) total += w;
  // Weighted pick: each weight is taken off r until it turns negative. With r = 300 the first nine
  // weights leave 33, and the tenth, 125, takes it to -92, which gives 10 survivors.
  int r = draw.Range(0, total);
  int survivors = SurvivorCounts.back();
  for (size_t i = 0; i < SurvivorWeights.size(); ++i) {
    r -= SurvivorWeights[i];
    if (r < 0) {
      survivors = SurvivorCounts[i];
      break;
    }
  }
  const int falling = std::max(0, kPlayers - survivors);
  // Each pair of shares has a fixed sum, 0.15, 0.15 and 0.25, so about 55% of the falling players
  // are spread over six steps and the rest fall at the first stage.
  std::array<float, 6> f{};
  f[0] = draw.Range(0.07f, 0.1f);
  f[1] = 0.15f - f[0];
  f[2] = draw.Range(0.07f, 0.1f);
  f[3] = 0.15f - f[2];
  f[4] = draw.Range(0.15f, 0.2f);
  f[5] = 0.25f - f[4];
  std::array<int, 8> c{};
  c[0] = survivors;
  // Counts build up from the last stage to the first, with fractions cut off. For 10 survivors and
  // f[0] = 0.08, 90 players fall, so c[1] = 10 + 7 = 17 and c[2] = 17 + 6 = 23. The shares sum to
  // less than 1, so c[6] stays below 100.
  for (int k = 1; k <= 6; ++k) c[k] = c[k - 1] + static_cast<int>(f[k - 1] * static_cast<float>(falling));
  c[7] = kPlayers;

  std::vector<int>& members = LavaRecords::Get().GetLavaStageMembers();
  members.clear();
  for (int s = 0; s <= kStages; ++s) members.push_back(c[kStages - s]);
  std::string text = "[";
  for (size_t i = 0; i < members.size(); ++i) text += (i ? ", " : "") + std::to_string(members[i]);
  Log::InfoFormat("LavaMember {0}", {text + "]"});
  LavaRecords::Get().SaveLavaStageMembers();
}

void LavaActivityMgr::OnLevelWin() {
  if (!IsRunning()) return;
  int stage = PDS::GetInt(K::LavaActivityStage);
  // A stored 6 becomes 7 and goes on to the payout; a lower stage is stored and the run stays
  // open.
  if (stage <= kStages - 1) ++stage;
  if (stage < kStages) {
    PDS::SetInt(K::LavaActivityStage, stage);
    return;
  }
  // The last stage, the closed pot and its share are one write.
  RewardGrant::Pay("lava_pot", {PropConfig(ItemId::Coin, GetCoinShare())}, ItemChangeReason::LavaActivity,
                   [stage] {
                     PDS::SetInt(K::LavaActivityStage, stage);
                     PDS::SetBool(K::LavaActivityOpenState, false);
                   },
                   {.noEvent = true});
  const int level = PDS::GetInt(K::CurLevel);
  const int survivors = LavaRecords::Get().GetLavaStageMember(kStages);
  SDKInterface::TrackTA("complete_lava", [level, stage, survivors](TaProperties& p) {
    p.Add("level_id", level);
    p.Add("lava_stage", stage);
    p.Add("complete_user_count", survivors);
  });
}

void LavaActivityMgr::OnLevelFail() {
  if (!IsRunning()) return;
  PDS::SetBool(K::LavaActivityOpenState, false);
  // The flag is read before it is cleared: if the daily reset cleared it during the run, the loss
  // starts no cooldown. Clearing it lets GetEntryState offer another run once the cooldown is
  // over.
  if (PDS::GetBool(K::LavaActivityHasOpened)) PDS::SetDateTime(K::LavaActivityCd, UtcNow() + minutes(kCooldownMinutes));
  PDS::SetBool(K::LavaActivityHasOpened, false);
  const int level = PDS::GetInt(K::CurLevel);
  const int stage = PDS::GetInt(K::LavaActivityStage);
  SDKInterface::TrackTA("complete_lava", [level, stage](TaProperties& p) {
    p.Add("level_id", level);
    p.Add("lava_stage", stage);
    p.Add("complete_user_count", 0);
  });
}

void LavaActivityMgr::ResetDailyFlags() {
  PDS::SetBool(K::LavaActivityHasOpened, false);
  PDS::SetBool(K::LavaHasPopped, false);
}

void LavaActivityMgr::Tick() { CheckExpired(); }

void LavaActivityMgr::CheckExpired() {
  if (!IsRunning() || UtcNow() < PDS::GetDateTime(K::LavaActivityEndTime)) return;
  // The end time takes effect here, since IsRunning reads the flag alone. The run is closed before
  // the event goes out, so that listeners see it closed; no cooldown is set.
  PDS::SetBool(K::LavaActivityOpenState, false);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshLava);
}
