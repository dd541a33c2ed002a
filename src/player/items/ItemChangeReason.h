#pragma once
// Why an item count changed; the value names are sent to analytics as "change_reason".
#include <cstdint>
#include <string_view>

#define ITEM_CHANGE_REASON_LIST(X)                                                                 \
  X(None) X(VideoAddLife) X(AddLife) X(BuyPreProp) X(BuyProp) X(UseProp) X(UsePreProp) X(OpenBox)  \
  X(RemoveAdsAward) X(Sign) X(ReviveShuffle) X(ReviveAddTime) X(Shop) X(EnterLv) X(VictoryAddLife) \
  X(LifeRecover) X(Challenge) X(CollectActivity) X(LevelEntryAd) X(VictoryAward) X(VideoCoin)      \
  X(EndlessTresure) X(BottomBannerGift) X(BottomBannerLife) X(Wheel) X(LevelGift) X(Season)        \
  X(Graduate) X(RestoreOrder) X(CreateTeam) X(TeamGiveLife) X(TeamHelp) X(WeekendGift)             \
  X(CupRaceStart) X(CupRace) X(TeamBattle) X(TeamTreasure) X(SkyRace) X(SpaceMission)              \
  X(LavaActivity) X(PickOneGift) X(WinStreak) X(ChristmasGift)

enum class ItemChangeReason : int32_t {
#define ITEM_CHANGE_REASON_VALUE(name) name,
  ITEM_CHANGE_REASON_LIST(ITEM_CHANGE_REASON_VALUE)
#undef ITEM_CHANGE_REASON_VALUE
};

inline constexpr int kItemChangeReasonCount = 43;

// "Shop", "UseProp", ...; the decimal value for a number that names no reason.
std::string_view ItemChangeReasonName(ItemChangeReason reason);
