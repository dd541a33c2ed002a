/*
 * Packs both claims of a stage into one stored number: claiming the free award (1) and then the
 * paid one (2) leaves 3, so neither claim overwrites the other.
 */
#include "src/events/progress/SeasonRecords.h"

#include "src/core/GameContext.h"

SeasonRecords& SeasonRecords::Get() { return GameContext::Current().Get<SeasonRecords>(); }

bool SeasonRecords::IsSeasonRewardClaimed(int stage, bool free) { return (claims_.At(stage) & (free ? 1 : 2)) != 0; }

void SeasonRecords::SetSeasonRewardClaimed(int stage, bool free) {
  if (stage < 0 || IsSeasonRewardClaimed(stage, free)) return;
  claims_.SetAt(stage, claims_.At(stage) | (free ? 1 : 2));
}

void SeasonRecords::ResetSeasonClaims() { claims_.Clear(); }
void SeasonRecords::Forget() { claims_.Forget(); }
