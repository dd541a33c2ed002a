#pragma once
// The team events' records: the days a team treasure was started (TeamTreasureRecord), the state of
// each treasure chest (TeamTreasureClaimState), and the battle and treasure counts last shown on the
// home page. One lives in the current GameContext; the teams' Install puts it behind the player
// layer's TeamRecordsPort, so UserDataMgr's operations of the same names reach the same values.
#include "src/player/records/FeatureRecordPorts.h"
#include "src/player/records/StoredList.h"

class TeamRecords : public TeamRecordsPort {
 public:
  static TeamRecords& Get();

  bool HasTeamTreasureRecord(int year, int month, int day) override;
  void AddTeamTreasureRecord(int year, int month, int day) override;
  // The chest's state; 0 for an index below 0 or past the list.
  int GetTeamTreasureClaimState(int chestIndex) override;
  // Grows the list with zeros up to the index, sets the state and stores.
  void SetTeamTreasureClaimState(int chestIndex, int state) override;
  // Whether chest 0, 1 or 2 has a state above 0.
  bool HasClaimedAnyTeamTreasure() override;
  void ResetTeamTreasureClaims() override;

  int& shownTotalBattleCnt() override { return shownBattle_; }
  int& shownTotalTeamTreasureCnt() override { return shownTreasure_; }
  void CaptureShown() override;
  void Forget() override;

 private:
  StoredList<std::string> treasureDays_{PlayerDataKey::TeamTreasureRecord};
  StoredList<int> chestStates_{PlayerDataKey::TeamTreasureClaimState};
  int shownBattle_ = 0, shownTreasure_ = 0;
};
