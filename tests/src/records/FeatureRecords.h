#pragma once
// Puts every feature's record type behind its port in the current context, as the features'
// Installs do at boot, so UserDataMgr's forwarders reach them.
#include "src/core/GameContext.h"
#include "src/core/Port.h"
#include "src/events/lava/LavaRecords.h"
#include "src/events/progress/SeasonRecords.h"
#include "src/events/races/RaceRecords.h"
#include "src/monetisation/AdRecords.h"
#include "src/teams/TeamRecords.h"

inline void InstallFeatureRecords() {
  GameContext& game = GameContext::Current();
  Port<LavaRecordsPort>::Install(&game.Get<LavaRecords>());
  Port<RaceRecordsPort>::Install(&game.Get<RaceRecords>());
  Port<TeamRecordsPort>::Install(&game.Get<TeamRecords>());
  Port<SeasonRecordsPort>::Install(&game.Get<SeasonRecords>());
  Port<AdRecordsPort>::Install(&game.Get<AdRecords>());
}
