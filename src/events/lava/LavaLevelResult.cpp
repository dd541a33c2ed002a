// What a level's end does to the lava climb: a win climbs a stage and the victory popup hands the
// exit to the lava view; a loss ends the climb and the lava view shows it before the fail popup.
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/view/ViewParams.h"
#include "src/events/lava/Install.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/events/LevelResultBook.h"

namespace events_lava {
namespace {

// The lava view's open modes: Normal 0, Win 1, Fail 2.
constexpr int kFailMode = 2;

class LavaResult final : public BookedLevelResultHandler<LevelResultOrder::Lava> {
 public:
  void OnLevelResult(const GameEvents::LevelResult& r, GameEvents::LevelResultReply& reply) override {
    LavaActivityMgrPort& lava = Port<LavaActivityMgrPort>::Get();
    if (!CountsForEvents(r) || !lava.IsRunning()) return;
    if (r.won) {
      lava.OnLevelWin();
      reply.victoryClimb = true;
    } else {
      lava.OnLevelFail();
      reply.beforeFail.emplace_back(UIViews::LavaActivity::kId, ViewParams::Pack(UIViews::LavaActivity::Params{kFailMode}));
    }
  }
};

}  // namespace

void InstallLevelResults(GameContext& game) { game.Get<LavaResult>(); }

}  // namespace events_lava
