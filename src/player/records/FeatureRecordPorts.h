#pragma once
// The records and shown values that each feature keeps for itself, as the player layer reaches
// them: UserDataMgr's forwarders (UserDataMgr::GetLavaStageMember, UserDataMgr::shownCupCnt, ...)
// and its shown-progress capture call these ports. Each feature implements its port with its own
// record type (src/events/lava/LavaRecords.h, src/events/races/RaceRecords.h,
// src/teams/TeamRecords.h, src/events/progress/SeasonRecords.h, src/monetisation/AdRecords.h), which its Install puts in place.
//
// Every port here holds the same meaning of the stored keys as before the records moved; the inert
// defaults answer "nothing recorded" and keep the shown values in a field of their own.
#include <memory>
#include <string_view>
#include <vector>

#include "src/player/records/RecordTypes.h"

// A feature's shown values: copied from the store when the shown progress is captured, and
// forgotten with the rest of the run's memory by UserDataMgr::DeleteAll.
class ShownRecords {
 public:
  virtual ~ShownRecords() = default;
  virtual void CaptureShown() {}
  // Drops the cached lists and the shown values, so the next use reads the store.
  virtual void Forget() {}
};

// The lava climb: the members standing at each stage and the players shown on the climb.
class LavaRecordsPort : public ShownRecords {
 public:
  virtual int GetLavaStageMember(int stage) { return 0; }
  virtual std::vector<int>& GetLavaStageMembers() { return inertMembers_; }
  virtual void SaveLavaStageMembers() {}
  virtual std::shared_ptr<LavaActivityShowData> GetLavaShowData(int index) { return nullptr; }
  virtual void ResetLavaShowData() {}
  virtual std::shared_ptr<LavaActivityShowData> NewLavaShowData(bool isPlayer) {
    return std::make_shared<LavaActivityShowData>();
  }
  virtual void RemoveLavaShowData(const std::shared_ptr<LavaActivityShowData>& record) {}
  virtual void FillLavaShowData(int count) {}
  virtual int& shownLavaStage() { return inertShown_; }

 private:
  std::vector<int> inertMembers_;
  int inertShown_ = 0;
};

// The races: the cup race's start dates, the win streak's records, and the shown counts of the cup,
// sky race, space mission and win streak.
class RaceRecordsPort : public ShownRecords {
 public:
  virtual bool HasCupRaceRecord(int year, int month, int day) { return false; }
  virtual void AddCupRaceRecord(int year, int month, int day) {}
  virtual bool HasWinStreakTimeRecord(int year, int month, int day) { return false; }
  virtual bool IsWinStreakStageClaimed(int stage) { return false; }
  virtual int& shownCupCnt() { return inert_[0]; }
  virtual int& shownCupMultipleIndex() { return inert_[1]; }
  virtual int& shownSkyRaceCnt() { return inert_[2]; }
  virtual int& shownSpaceMissionCnt() { return inert_[3]; }
  virtual int& shownWinStreakStage() { return inert_[4]; }

 private:
  int inert_[5] = {};
};

// The team events: the treasure's start dates and chest claims, and the shown battle and treasure counts.
class TeamRecordsPort : public ShownRecords {
 public:
  virtual bool HasTeamTreasureRecord(int year, int month, int day) { return false; }
  virtual void AddTeamTreasureRecord(int year, int month, int day) {}
  virtual int GetTeamTreasureClaimState(int chestIndex) { return 0; }
  virtual void SetTeamTreasureClaimState(int chestIndex, int state) {}
  virtual bool HasClaimedAnyTeamTreasure() { return false; }
  virtual void ResetTeamTreasureClaims() {}
  virtual int& shownTotalBattleCnt() { return inert_[0]; }
  virtual int& shownTotalTeamTreasureCnt() { return inert_[1]; }

 private:
  int inert_[2] = {};
};

// The season pass: which stage rewards were claimed, free and paid.
class SeasonRecordsPort : public ShownRecords {
 public:
  virtual bool IsSeasonRewardClaimed(int stage, bool free) { return false; }
  virtual void SetSeasonRewardClaimed(int stage, bool free) {}
  virtual void ResetSeasonClaims() {}
};

// The ads: rewarded-video plays by placement (cleared by the daily reset) and the revenues of the
// first three interstitials and videos.
class AdRecordsPort : public ShownRecords {
 public:
  virtual int GetVideoPlayCount(std::string_view placement) { return 0; }
  virtual void RecordVideoPlay(std::string_view placement) {}
  virtual void ClearVideoPlayRecord() {}
  virtual int AddInterstitialAdAmount(float revenue) { return 0; }
  virtual float GetInterstitialAdAmount(int index) { return 0.f; }
  virtual int AddVideoAdAmount(float revenue) { return 0; }
  virtual float GetVideoAdAmount(int index) { return 0.f; }
};
