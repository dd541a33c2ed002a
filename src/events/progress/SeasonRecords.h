#pragma once
// The season pass's claims (SeasonClaimState): one element per stage, bit 1 for the free reward
// and bit 2 for the paid one. One lives in the current GameContext; the progress events' Install
// puts it behind the player layer's SeasonRecordsPort, so UserDataMgr's season operations (the
// order restore marks stage 0's paid reward through them) reach the same list.
#include "src/player/records/FeatureRecordPorts.h"
#include "src/player/records/StoredList.h"

class SeasonRecords : public SeasonRecordsPort {
 public:
  static SeasonRecords& Get();

  // The stage's bit; false for a stage below 0 or past the list.
  bool IsSeasonRewardClaimed(int stage, bool free) override;
  // Sets the stage's bit, growing the list with zeros; an already claimed reward changes nothing.
  void SetSeasonRewardClaimed(int stage, bool free) override;
  void ResetSeasonClaims() override;
  void Forget() override;

 private:
  StoredList<int> claims_{PlayerDataKey::SeasonClaimState};
};
