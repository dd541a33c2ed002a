#include "src/events/progress/Install.h"

#include "src/core/GameEvents.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/events/progress/CollectActivityMgr.h"
#include "src/events/progress/EndlessTreasureMgr.h"
#include "src/events/progress/ProgressViews.h"
#include "src/events/progress/SeasonPassMgr.h"
#include "src/events/progress/UIBuyPassScrollNode.h"
#include "src/player/counters/ActivityTicker.h"
#include "src/events/progress/SeasonRecords.h"

namespace events_progress {
namespace {

// The activity ticker ticks the endless treasure (first of its managers) and the season pass.
class EndlessTreasureTicks : public EndlessTreasureSource {
 public:
  IActivity* Activity() override { return &EndlessTreasureMgr::Instance(); }
};
class SeasonPassTicks : public SeasonPassSource {
 public:
  IActivity* Activity() override { return &SeasonPassMgr::Instance(); }
};

// Books a season pass the store completed whoever sold it, also while no selling view is shown
// (a purchase finished after its view closed, an order the store reports after a restart); the
// booking acts once while the pass is not booked.
class SeasonPassBooking {
 public:
  SeasonPassBooking() {
    GameEvents::On<GameEvents::OnPaySuccess>(this, [](const GameEvents::OnPaySuccess& e) {
      if (static_cast<IapProductId>(e.product) == IapProductId::SeasonPass) SeasonPassMgr::Instance().BookPass();
    });
  }
  ~SeasonPassBooking() { ZEventSystem::Unregister(GameEventIds::OnPaySuccess, this); }
};

}  // namespace

void Install(GameContext& game) {
  Port<SeasonPassMgrPort>::Install(&game.Get<SeasonPassMgrBinding>());
  Port<SeasonRecordsPort>::Install(&game.Get<SeasonRecords>());
  Port<SeasonPassSource>::Install(&game.Get<SeasonPassTicks>());
  Port<SeasonPassBookingPort>::Install(&game.Get<SeasonPassBookingBinding>());
  Port<EndlessTreasureMgrPort>::Install(&game.Get<EndlessTreasureMgrBinding>());
  Port<EndlessTreasureSource>::Install(&game.Get<EndlessTreasureTicks>());
  Port<CollectActivityMgrPort>::Install(&game.Get<CollectActivityMgrBinding>());
  game.Get<SeasonPassBooking>();
  InstallLevelResults(game);
  Port<PassOfferPages>::Install(&game.Get<PassPageMaker>());
  RegisterProgressViews(game.components());
  game.Installed("src/events/progress");
}

}  // namespace events_progress
