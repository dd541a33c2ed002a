/*
 * Answers which race days and win streak stages are on record, and holds copies of five stored
 * counters. CaptureShown takes the copies, and they stay as they are until the next capture, a
 * write through the header's references, or Forget.
 */
#include "src/events/races/RaceRecords.h"

#include "src/core/GameContext.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

RaceRecords& RaceRecords::Get() { return GameContext::Current().Get<RaceRecords>(); }

// Has and Add build their key with the same DatedText call, so an added day is found again.
bool RaceRecords::HasCupRaceRecord(int y, int m, int d) { return cupDays_.Has(DatedText(y, m, d)); }
void RaceRecords::AddCupRaceRecord(int y, int m, int d) { cupDays_.AddUnique(DatedText(y, m, d)); }
bool RaceRecords::HasWinStreakTimeRecord(int y, int m, int d) { return winStreakDays_.Has(DatedText(y, m, d)); }
bool RaceRecords::IsWinStreakStageClaimed(int stage) { return winStreakClaims_.Has(stage); }

void RaceRecords::CaptureShown() {
  shownCup_ = PDS::GetInt(K::CupCnt);
  shownCupMultiple_ = PDS::GetInt(K::CupMultipleIndex);
  shownSkyRace_ = PDS::GetInt(K::SkyRaceCnt);
  shownSpaceMission_ = PDS::GetInt(K::SpaceMissionCnt);
  shownWinStreak_ = PDS::GetInt(K::WinStreakStage);
}

void RaceRecords::Forget() {
  cupDays_.Forget();
  winStreakDays_.Forget();
  winStreakClaims_.Forget();
  shownCup_ = shownCupMultiple_ = shownSkyRace_ = shownSpaceMission_ = shownWinStreak_ = 0;
}
