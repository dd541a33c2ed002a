/*
 * Puts the lava event's objects, obtained from the given GameContext, behind the ports through
 * which the rest of the program reaches them, then adds the level result handler and the views.
 */
#include "src/events/lava/Install.h"

#include "src/events/lava/LavaActivityMgr.h"
#include "src/events/lava/LavaRecords.h"
#include "src/events/lava/LavaViews.h"
#include "src/player/counters/ActivityTicker.h"
#include "src/player/counters/TimeResetScheduler.h"

namespace events_lava {
namespace {

class LavaTicks : public LavaActivitySource {
 public:
  // The manager is looked up at each call, so the source holds no pointer to it.
  IActivity* Activity() override { return &LavaActivityMgr::Instance(); }
};

// The 08:00 UTC reset of the daily window.
class LavaDailyReset : public LavaDailyFlags {
 public:
  void Reset() override { LavaActivityMgr::Instance().ResetDailyFlags(); }
};

}  // namespace

void Install(GameContext& game) {
  Port<LavaActivityMgrPort>::Install(&game.Get<LavaActivityMgrBinding>());
  Port<LavaRecordsPort>::Install(&game.Get<LavaRecords>());
  Port<LavaActivitySource>::Install(&game.Get<LavaTicks>());
  Port<LavaDailyFlags>::Install(&game.Get<LavaDailyReset>());
  InstallLevelResults(game);
  RegisterLavaViews(game.components());
  game.Installed("src/events/lava");
}

}  // namespace events_lava
