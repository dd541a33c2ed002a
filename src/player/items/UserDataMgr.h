#pragma once
// The only way to grant and spend the player's items, and the keeper of the player's own records
// (level records, install attribution, seven-day usage, event lists, frames), the shown level and stars,
// and the backend profile fields. Each feature's records and shown values live with the feature;
// the operations of those that the game calls by these names forward to it. Its operations are static and
// main-thread only; values live in the player data store, list records are read on first use and
// kept in memory for the run (in the current GameContext), and every change is stored at once.
//
//   UserDataMgr::AddItem(ItemId::Coin, 80, ItemChangeReason::Shop, false, true);
//   if (!UserDataMgr::AddItem(ItemId::Prop1, -1, ItemChangeReason::UseProp)) { /* not enough */ }
//   int coins = UserDataMgr::GetItemCount(ItemId::Coin);
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/Port.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/PlayerDataKey.h"
#include "src/player/items/ItemChangeReason.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/FeatureRecordPorts.h"
#include "src/player/records/LevelKind.h"
#include "src/player/records/RecordTypes.h"

// Seven-day usage lists, indexed by the day since install.
enum class DailyUsageKind : int32_t { Victory = 0, PlayTime = 1, UseItem = 2, UseCoin = 3 };

// The values of one AddItem call, read when the analytics event is filled.
struct ResourceChangeRecord {
  ItemId item = ItemId::None;
  int32_t count = 0;
  ItemChangeReason reason = ItemChangeReason::None;
  int32_t before = 0;
  int32_t after = 0;
};

// What the records need of the portrait catalogue (the main screen installs it; the inert default
// answers portrait 0).
class PortraitSource {
 public:
  virtual ~PortraitSource() = default;
  virtual int RandomPortraitId() { return 0; }
};

class UserDataMgr {
 public:
  UserDataMgr() = delete;

  // ---------------- inventory ----------------
  // Adds `count` (negative spends). Refused (false, nothing stored, sent or dispatched) when the
  // item has no key, or the result would be below 0 or above the int32 range. Timed items add
  // seconds and return false. `silent` skips analytics, item-use events and the backend copy;
  // `noEvent` skips OnAddProp.
  static bool AddItem(ItemId item, int32_t count, ItemChangeReason reason, bool silent = false, bool noEvent = false);
  static bool AddReward(const PropConfig& reward, ItemChangeReason reason, bool silent = false, bool noEvent = false);
  static int32_t GetItemCount(ItemId item);
  static PlayerDataKey GetItemKey(ItemId item);
  // The item's user property ("u_coin", ...) and backend field ("Coin", ...), empty when none.
  static std::string_view GetItemUserProperty(ItemId item);
  static std::string_view GetItemBackendField(ItemId item);
  static void SetPrePropSelected(int prePropIndex, bool selected) {}
  static bool IsPrePropSelected(int prePropIndex) { return false; }

  // ---------------- install attribution ----------------
  static bool TryGetCampaign(std::string& out);
  static bool TryGetChannel(std::string& out);
  static bool TryGetAdGroup(std::string& out);
  static bool TryGetCreative(std::string& out);
  static void SetCampaign(std::string_view value);
  static void SetChannel(std::string_view value);
  static void SetAdGroup(std::string_view value);
  static void SetCreative(std::string_view value);

  // Remote ad value by campaign: ad kind 0 banner, 1 interstitial, any other video.
  static bool GetCampaignAdValue(int adKind, int32_t& value);

  // ---------------- seven-day usage ----------------
  static int GetDailyUsage(DailyUsageKind kind, int day);
  static void AddDailyUsage(DailyUsageKind kind, int day, int amount);
  static std::vector<int>& GetDailyUsageList(DailyUsageKind kind);
  static void SaveDailyUsage(DailyUsageKind kind);
  static PlayerDataKey GetDailyUsageKey(DailyUsageKind kind);

  // ---------------- level records ----------------
  static int GetNextLevelChestLevel();
  static void GetLevelChestProgress(int& progress, int& target);
  static int GetStarBoxTarget();
  static void AddStarBoxClaim();
  static PlayerDataKey GetLevelFailKey(LevelKind kind);
  static int GetLevelFailTimes(LevelKind kind);
  static void AddLevelFailTimes(LevelKind kind);
  static void ResetLevelFailTimes(LevelKind kind);
  static int GetLevelVariant(LevelKind kind);
  static void SetLevelVariant(LevelKind kind, int value);
  static int GetLevelVariantSum(LevelKind kind);
  static void SetLevelVariantSum(LevelKind kind, int value);
  static int GetGlobalLevelWinTimes(LevelKind kind);
  static int GetGlobalLevelFailTimes(LevelKind kind);
  static void AddGlobalLevelResult(LevelKind kind, bool won);

  // ---------------- event lists, names, debug values ----------------
  static bool IsOnceEventSent(std::string_view name);
  static void MarkOnceEventSent(std::string_view name);
  static bool IsDailyEventSent(std::string_view name);
  static void MarkDailyEventSent(std::string_view name);
  static void ClearDailyEvents();
  static std::string GetRankFakeName(std::string_view playerId);
  // Keeps at most 50 pairs. An id or name holding the list separator "," is not stored (it would
  // split into extra pieces and shift every later pair).
  static void AddRankFakeName(std::string_view playerId, std::string_view name);
  static std::string GetOnlineParamTestValue(std::string_view key);
  static void SetOnlineParamTestValue(std::string_view key, std::string_view value);

  // ---------------- event and reward records ----------------
  static bool HasChallengeRecord(int year, int month, int day);
  static void AddChallengeRecord(int year, int month, int day);
  static int GetChallengeBindingLevel(int year, int month, int day);
  static bool IsLevelGiftClaimed(int giftId);
  static void MarkLevelGiftClaimed(int giftId);
  static bool IsLevelGiftPopped(int giftId);
  static void MarkLevelGiftPopped(int giftId);
  static bool HasOrderId(std::string_view orderId);
  static void AddOrderId(std::string_view orderId);
  static int GetNewFrameCount();
  static bool IsNewFrame(int frameId);
  static void AddNewFrame(int frameId);
  static void ClearNewFrames();

  // ---------------- other ----------------
  static void Init();
  static void CaptureShownProgress();
  static int GetUserLevelPolicy();
  static int GetHomePopFlag() { return 0; }

  // What a run of the app remembers since it started (none of it is stored). Each is a reference
  // to the value kept in the current GameContext: `UserDataMgr::shownLevel() = 12;`.
  // Result of the last level: 0 none yet (a level start sets 0), 1 won, 2 lost.
  static int& LastLevelResult();
  // Shown progress.
  static int& shownLevel();
  static int& shownStar();
  static int& shownRoundCompCnt();
  // The features' shown values: forwarders below.
  // Run flags.
  static int& shownCrownLv();
  static bool& endlessPopShown();
  static bool& newbieGiftPopShown();
  static int& weekendGiftPopCount();
  static int& festivalGiftPopCount();
  static bool& removeAdsPopShown();
  // Interstitials shown since the remove-ads popup last opened (or since the app started).
  static int& interstitialsSinceRemoveAdsPop();

  // ---------------- the features' records, kept by each feature ----------------
  // Forwarders to the record type of the feature that owns them (src/events/lava/LavaRecords.h,
  // src/events/races/RaceRecords.h, src/teams/TeamRecords.h, src/events/progress/SeasonRecords.h,
  // src/monetisation/AdRecords.h),
  // through the ports of src/player/records/FeatureRecordPorts.h. The feature's own code calls its
  // record type; these are for the rest (the home page, the level popups, the order restore).
  static bool IsSeasonRewardClaimed(int stage, bool free) {
    return Port<SeasonRecordsPort>::Get().IsSeasonRewardClaimed(stage, free);
  }
  static void SetSeasonRewardClaimed(int stage, bool free) { Port<SeasonRecordsPort>::Get().SetSeasonRewardClaimed(stage, free); }
  static void ResetSeasonClaims() { Port<SeasonRecordsPort>::Get().ResetSeasonClaims(); }
  static bool HasCupRaceRecord(int year, int month, int day) {
    return Port<RaceRecordsPort>::Get().HasCupRaceRecord(year, month, day);
  }
  static void AddCupRaceRecord(int year, int month, int day) { Port<RaceRecordsPort>::Get().AddCupRaceRecord(year, month, day); }
  static bool HasWinStreakTimeRecord(int year, int month, int day) {
    return Port<RaceRecordsPort>::Get().HasWinStreakTimeRecord(year, month, day);
  }
  static bool IsWinStreakStageClaimed(int stage) { return Port<RaceRecordsPort>::Get().IsWinStreakStageClaimed(stage); }
  static int& shownCupCnt() { return Port<RaceRecordsPort>::Get().shownCupCnt(); }
  static int& shownCupMultipleIndex() { return Port<RaceRecordsPort>::Get().shownCupMultipleIndex(); }
  static int& shownSkyRaceCnt() { return Port<RaceRecordsPort>::Get().shownSkyRaceCnt(); }
  static int& shownSpaceMissionCnt() { return Port<RaceRecordsPort>::Get().shownSpaceMissionCnt(); }
  static int& shownWinStreakStage() { return Port<RaceRecordsPort>::Get().shownWinStreakStage(); }
  static bool HasTeamTreasureRecord(int year, int month, int day) {
    return Port<TeamRecordsPort>::Get().HasTeamTreasureRecord(year, month, day);
  }
  static void AddTeamTreasureRecord(int year, int month, int day) {
    Port<TeamRecordsPort>::Get().AddTeamTreasureRecord(year, month, day);
  }
  static int GetTeamTreasureClaimState(int chestIndex) {
    return Port<TeamRecordsPort>::Get().GetTeamTreasureClaimState(chestIndex);
  }
  static void SetTeamTreasureClaimState(int chestIndex, int state) {
    Port<TeamRecordsPort>::Get().SetTeamTreasureClaimState(chestIndex, state);
  }
  static bool HasClaimedAnyTeamTreasure() { return Port<TeamRecordsPort>::Get().HasClaimedAnyTeamTreasure(); }
  static void ResetTeamTreasureClaims() { Port<TeamRecordsPort>::Get().ResetTeamTreasureClaims(); }
  static int& shownTotalBattleCnt() { return Port<TeamRecordsPort>::Get().shownTotalBattleCnt(); }
  static int& shownTotalTeamTreasureCnt() { return Port<TeamRecordsPort>::Get().shownTotalTeamTreasureCnt(); }
  static int GetLavaStageMember(int stage) { return Port<LavaRecordsPort>::Get().GetLavaStageMember(stage); }
  static std::vector<int>& GetLavaStageMembers() { return Port<LavaRecordsPort>::Get().GetLavaStageMembers(); }
  static void SaveLavaStageMembers() { Port<LavaRecordsPort>::Get().SaveLavaStageMembers(); }
  static std::shared_ptr<LavaActivityShowData> GetLavaShowData(int index) {
    return Port<LavaRecordsPort>::Get().GetLavaShowData(index);
  }
  static void ResetLavaShowData() { Port<LavaRecordsPort>::Get().ResetLavaShowData(); }
  static std::shared_ptr<LavaActivityShowData> NewLavaShowData(bool isPlayer) {
    return Port<LavaRecordsPort>::Get().NewLavaShowData(isPlayer);
  }
  static void RemoveLavaShowData(const std::shared_ptr<LavaActivityShowData>& record) {
    Port<LavaRecordsPort>::Get().RemoveLavaShowData(record);
  }
  static void FillLavaShowData(int count) { Port<LavaRecordsPort>::Get().FillLavaShowData(count); }
  static int& shownLavaStage() { return Port<LavaRecordsPort>::Get().shownLavaStage(); }
  // Rewarded-video plays and ad revenues (the first three of each kind).
  static int GetVideoPlayCount(std::string_view placement) { return Port<AdRecordsPort>::Get().GetVideoPlayCount(placement); }
  static void RecordVideoPlay(std::string_view placement) { Port<AdRecordsPort>::Get().RecordVideoPlay(placement); }
  static void ClearVideoPlayRecord() { Port<AdRecordsPort>::Get().ClearVideoPlayRecord(); }
  static int AddInterstitialAdAmount(float revenue) { return Port<AdRecordsPort>::Get().AddInterstitialAdAmount(revenue); }
  static float GetInterstitialAdAmount(int index) { return Port<AdRecordsPort>::Get().GetInterstitialAdAmount(index); }
  static int AddVideoAdAmount(float revenue) { return Port<AdRecordsPort>::Get().AddVideoAdAmount(revenue); }
  static float GetVideoAdAmount(int index) { return Port<AdRecordsPort>::Get().GetVideoAdAmount(index); }

  // ---------------- backend profile and rank-show fields ----------------
  static VelmoraDataFields BuildProfileFields();
  static VelmoraDataFields BuildTeamBattleShowFields();
  static VelmoraDataFields BuildRoundRankShowFields();
  static VelmoraDataFields BuildCupRankShowFields();
  static VelmoraDataFields BuildSkyRaceShowFields();
  static VelmoraDataFields BuildSpaceMissionShowFields();

  // Deletes every stored value and forgets what the run kept in memory (the cached lists and the
  // values above), so the next use reads the empty store.
  static void DeleteAll();
};
