// What a won level brings the season pass: the difficulty's points, kept as the season's pending
// collect until the home page books them into the pass.
#include "src/events/progress/Install.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/events/LevelResultBook.h"

namespace events_progress {
namespace {

class SeasonPassResult final : public BookedLevelResultHandler<LevelResultOrder::SeasonPass> {
 public:
  std::optional<LevelStake> Stake(const GameEvents::LevelResult& level) const override {
    const SeasonPassMgrPort& season = Port<SeasonPassMgrPort>::Get();
    if (!EarnsEventPoints(level) || !season.IsRunning() || !season.HasTimeLeft()) return std::nullopt;
    return LevelStake{CollectShowKind::Season, PointsOfDifficulty(level.difficulty)};
  }
  void OnLevelResult(const GameEvents::LevelResult& r, GameEvents::LevelResultReply&) override {
    if (!r.won || !CountsForEvents(r)) return;
    if (const std::optional<LevelStake> s = Stake(r); s && s->points > 0) AddToCount(PlayerDataKey::SeasonCollectTmp, s->points);
  }
};

}  // namespace

void InstallLevelResults(GameContext& game) { game.Get<SeasonPassResult>(); }

}  // namespace events_progress
