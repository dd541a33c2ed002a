// What a won level brings the team events the player takes part in: the difficulty's points,
// added to the event's total first, then to the count whose save carries that total as its
// sequence number.
#include "src/player/backend/PlayerBackend.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/events/LevelResultBook.h"
#include "src/teams/Install.h"

namespace teams {
namespace {

using K = PlayerDataKey;

template <class Manager, int Order>
class TeamEventResult : public BookedLevelResultHandler<Order> {
 public:
  TeamEventResult(CollectShowKind kind, K total, K count, const char* field)
      : kind_(kind), total_(total), count_(count), field_(field) {}
  std::optional<LevelStake> Stake(const GameEvents::LevelResult& level) const override {
    if (!EarnsEventPoints(level) || Port<Manager>::Get().GetJoinStatus() != 0) return std::nullopt;
    return LevelStake{kind_, PointsOfDifficulty(level.difficulty)};
  }
  void OnLevelResult(const GameEvents::LevelResult& r, GameEvents::LevelResultReply&) override {
    if (!r.won || !CountsForEvents(r)) return;
    const std::optional<LevelStake> s = Stake(r);
    if (!s || s->points <= 0) return;
    AddToCount(total_, s->points);
    Port<PlayerBackend>::Get().SaveDataWithCallback({VelmoraDefine::IntDataField{field_, AddToCount(count_, s->points)}});
  }

 private:
  CollectShowKind kind_;
  K total_, count_;
  const char* field_;
};

class TeamBattleResult final : public TeamEventResult<TeamBattleManagerPort, LevelResultOrder::TeamBattle> {
 public:
  TeamBattleResult() : TeamEventResult(CollectShowKind::BattleCnt, K::TotalBattleCnt, K::BattleCnt, "BattleCnt") {}
};
class TeamTreasureResult final : public TeamEventResult<TeamTreasureManagerPort, LevelResultOrder::TeamTreasure> {
 public:
  TeamTreasureResult()
      : TeamEventResult(CollectShowKind::TreasureCnt, K::TotalTeamTreasureCnt, K::TeamTreasureCnt, "TeamTreasureCnt") {}
};

}  // namespace

void InstallLevelResults(GameContext& game) {
  game.Get<TeamBattleResult>();
  game.Get<TeamTreasureResult>();
}

}  // namespace teams
