/*
 * Day and chest records go through stored lists, while the two shown counts are plain members:
 * CaptureShown copies the stored totals into them, and Forget sets them back to 0.
 */
#include "src/teams/TeamRecords.h"

#include "src/core/GameContext.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

TeamRecords& TeamRecords::Get() { return GameContext::Current().Get<TeamRecords>(); }

bool TeamRecords::HasTeamTreasureRecord(int y, int m, int d) { return treasureDays_.Has(DatedText(y, m, d)); }
// The day is matched by its text, so adding and looking up must both build it with DatedText; a
// repeated day adds no second entry.
void TeamRecords::AddTeamTreasureRecord(int y, int m, int d) { treasureDays_.AddUnique(DatedText(y, m, d)); }
int TeamRecords::GetTeamTreasureClaimState(int chestIndex) { return chestStates_.At(chestIndex); }
void TeamRecords::SetTeamTreasureClaimState(int chestIndex, int state) { chestStates_.SetAt(chestIndex, state); }

bool TeamRecords::HasClaimedAnyTeamTreasure() {
  for (int i = 0; i < 3; ++i)
    if (GetTeamTreasureClaimState(i) > 0) return true;
  return false;
}

void TeamRecords::ResetTeamTreasureClaims() { chestStates_.Clear(); }

void TeamRecords::CaptureShown() {
  shownBattle_ = PDS::GetInt(K::TotalBattleCnt);
  shownTreasure_ = PDS::GetInt(K::TotalTeamTreasureCnt);
}

void TeamRecords::Forget() {
  treasureDays_.Forget();
  chestStates_.Forget();
  shownBattle_ = shownTreasure_ = 0;
}
