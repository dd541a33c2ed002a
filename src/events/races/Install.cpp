/*
 * Puts each race manager and helper object behind its port, adds the level-result handlers,
 * registers the views and finally reports this folder as installed.
 */
#include "src/events/races/Install.h"

#include "src/events/races/CupRaceMgr.h"
#include "src/events/races/CupRaceViews.h"
#include "src/events/races/GraduateMgr.h"
#include "src/events/races/RacesViews.h"
#include "src/events/races/SkyRaceMgr.h"
#include "src/events/races/SpaceMissionMgr.h"
#include "src/events/races/WinStreakMgr.h"
#include "src/events/races/RaceRecords.h"

namespace events_races {

void Install(GameContext& game) {
  Port<SkyRaceMgrPort>::Install(&SkyRaceMgr::Instance());
  Port<SpaceMissionMgrPort>::Install(&SpaceMissionMgr::Instance());
  Port<CupRaceMgrPort>::Install(&CupRaceMgr::Instance());
  // Taken from the game context, as the race records are below, while the managers come from their
  // own Instance().
  Port<CupMultiplierSlot>::Install(&game.Get<CupMultiplierSlotImpl>());
  Port<GraduateMgrPort>::Install(&GraduateMgr::Instance());
  Port<WinStreakMgrPort>::Install(&WinStreakMgr::Instance());
  InstallLevelResults(game);
  Port<RaceRecordsPort>::Install(&game.Get<RaceRecords>());
  RegisterRacesViews(game.components());
  game.Installed("src/events/races");
}

}  // namespace events_races
