// What a level's end does to the races: the cup race's points and multiplier, the sky race's and
// the space mission's win counts, the win streak's stage. Each reads its manager through its port,
// as the rest of the game sees it.
#include <algorithm>

#include "engine/core/Time.h"
#include "src/events/races/Install.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/events/LevelResultBook.h"

namespace events_races {
namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using GameEvents::LevelResult;
using GameEvents::LevelResultReply;
using VelmoraDefine::DataTimeDataField;
using VelmoraDefine::IntDataField;

PlayerBackend& Backend() { return Port<PlayerBackend>::Get(); }

// A win earns the difficulty's points times the current multiplier; the multiplier steps on once
// the victory popup has shown the one this win was booked with. A loss resets it.
class CupRaceResult final : public BookedLevelResultHandler<LevelResultOrder::CupRace> {
 public:
  std::optional<LevelStake> Stake(const LevelResult& level) const override {
    const CupRaceMgrPort& cup = Port<CupRaceMgrPort>::Get();
    if (!EarnsEventPoints(level) || !cup.IsRunning() || cup.IsExpired()) return std::nullopt;
    return LevelStake{CollectShowKind::Cup, cup.GetMultiplier(-1) * PointsOfDifficulty(level.difficulty)};
  }
  void OnLevelResult(const LevelResult& r, LevelResultReply& reply) override {
    if (!CountsForEvents(r)) return;
    CupRaceMgrPort& cup = Port<CupRaceMgrPort>::Get();
    if (!r.won) {
      if (cup.IsRunning()) cup.ResetMultiplier();
      return;
    }
    const std::optional<LevelStake> s = Stake(r);
    if (!s || s->points <= 0) return;
    const int cups = AddToCount(K::CupCnt, s->points);
    if (cup.IsRunning() && cup.HasGroupId()) Backend().SaveGroupData(1, {IntDataField{"CupCnt", cups}});
    reply.afterVictoryOpened.push_back([] { Port<CupRaceMgrPort>::Get().StepMultiplier(); });
  }
};

// Counts a won level for a group race up to `limit` wins (the count and its time), saved to the
// race's group with a ranking refresh.
struct GroupRaceCount {
  K count, time;
  const char* countField;
  const char* timeField;
  int slot;
};
void CountWin(const LevelResult& r, GroupRaceMgrPort& race, const GroupRaceCount& c, int limit) {
  if (!r.won || !CountsForEvents(r) || !EarnsEventPoints(r) || !race.IsRunning() || race.IsExpired() || !race.HasGroupId())
    return;
  if (PDS::GetInt(c.count) >= limit) return;
  const int count = std::min(limit, PDS::GetInt(c.count) + 1);
  const engine::DateTime now = engine::Time::UtcNow();
  PDS::SetInt(c.count, count);
  PDS::SetDateTime(c.time, now);
  if (race.IsRunning() && race.HasGroupId()) {
    Backend().SaveGroupData(c.slot, {IntDataField{c.countField, count}, DataTimeDataField{c.timeField, now}});
    race.RefreshRank(false);
  }
}

// The sky race stops at 15 wins.
class SkyRaceResult final : public BookedLevelResultHandler<LevelResultOrder::SkyRace> {
 public:
  void OnLevelResult(const LevelResult& r, LevelResultReply&) override {
    CountWin(r, Port<SkyRaceMgrPort>::Get(), {K::SkyRaceCnt, K::SkyRaceTime, "SkyRaceCnt", "SkyRaceTime", 2}, 15);
  }
};

// The space mission stops at its stage's target; a loss sets its count back (the manager keeps a
// decided stage).
class SpaceMissionResult final : public BookedLevelResultHandler<LevelResultOrder::SpaceMission> {
 public:
  void OnLevelResult(const LevelResult& r, LevelResultReply&) override {
    SpaceMissionMgrPort& mission = Port<SpaceMissionMgrPort>::Get();
    if (!r.won) {
      if (CountsForEvents(r) && mission.IsRunning()) mission.ResetCount();
      return;
    }
    CountWin(r, mission, {K::SpaceMissionCnt, K::SpaceMissionTime, "SpaceMissionCnt", "SpaceMissionTime", 3},
             mission.GetStageTarget());
  }
};

// A win climbs one stage up to 50 (the first stage of a new streak forgets the last streak's
// stage); a loss ends the streak below stage 50.
class WinStreakResult final : public BookedLevelResultHandler<LevelResultOrder::WinStreak> {
 public:
  void OnLevelResult(const LevelResult& r, LevelResultReply&) override {
    WinStreakMgrPort& streak = Port<WinStreakMgrPort>::Get();
    if (!CountsForEvents(r) || !streak.IsRunning()) return;
    if (!r.won) {
      streak.OnLevelFail();
      return;
    }
    const int stage = PDS::GetInt(K::WinStreakStage);
    if (stage == 0 && PDS::GetInt(K::LastWinStreakStage) > 0) PDS::SetInt(K::LastWinStreakStage, 0);
    const int next = std::min(stage + 1, 50);
    if (next != stage) PDS::SetInt(K::WinStreakStage, next);
  }
};

}  // namespace

void InstallLevelResults(GameContext& game) {
  game.Get<CupRaceResult>();
  game.Get<SkyRaceResult>();
  game.Get<SpaceMissionResult>();
  game.Get<WinStreakResult>();
}

}  // namespace events_races
