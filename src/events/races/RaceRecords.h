#pragma once
// The races' records: the days a cup race was started (CupRaceTimeRecord), the win streak's days
// (WinStreakTimeRecord) and claimed stages (WinStreakClaimRecord), and the counts last shown on the
// home page for the cup, the sky race, the space mission and the win streak. One lives in the
// current GameContext; the races' Install puts it behind the player layer's RaceRecordsPort, so
// UserDataMgr's operations of the same names reach the same values.
#include "src/player/records/FeatureRecordPorts.h"
#include "src/player/records/StoredList.h"

class RaceRecords : public RaceRecordsPort {
 public:
  static RaceRecords& Get();

  bool HasCupRaceRecord(int year, int month, int day) override;
  void AddCupRaceRecord(int year, int month, int day) override;
  bool HasWinStreakTimeRecord(int year, int month, int day) override;
  bool IsWinStreakStageClaimed(int stage) override;

  int& shownCupCnt() override { return shownCup_; }
  int& shownCupMultipleIndex() override { return shownCupMultiple_; }
  int& shownSkyRaceCnt() override { return shownSkyRace_; }
  int& shownSpaceMissionCnt() override { return shownSpaceMission_; }
  int& shownWinStreakStage() override { return shownWinStreak_; }
  void CaptureShown() override;
  void Forget() override;

 private:
  StoredList<std::string> cupDays_{PlayerDataKey::CupRaceTimeRecord};
  StoredList<std::string> winStreakDays_{PlayerDataKey::WinStreakTimeRecord};
  StoredList<int> winStreakClaims_{PlayerDataKey::WinStreakClaimRecord};
  int shownCup_ = 0, shownCupMultiple_ = 0, shownSkyRace_ = 0, shownSpaceMission_ = 0, shownWinStreak_ = 0;
};
