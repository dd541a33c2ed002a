#pragma once
// The in-app products and the places a purchase starts from, shared by every layer that sells or
// books a purchase. Value names are the texts the product table, the purchase payload and
// analytics use ("BuyCoin1", "FestvalGift1", "Main", "RevieveTime").
#include <cstdint>
#include <optional>
#include <string_view>

#define IAP_PRODUCT_IDS(X)                                                                                  \
  X(None) X(BuyCoin1) X(BuyCoin2) X(BuyCoin3) X(BuyCoin4) X(BuyCoin5) X(BuyCoin6) X(GiftPackage1)            \
  X(GiftPackage2) X(GiftPackage3) X(GiftPackage4) X(GiftPackage5) X(GiftPackage6) X(NewbieGift) X(RemoveAds) \
  X(RemoveAdsAward) X(EndlessTreasure1) X(EndlessTreasure2) X(EndlessTreasure3) X(EndlessTreasure4)          \
  X(EndlessTreasure5) X(PayLife) X(PayLife2) X(PayLife3) X(LevelGift1) X(LevelGift2) X(LevelGift3)           \
  X(LevelGift4) X(LevelGift5) X(LevelGift6) X(SeasonPass) X(WeekendGiftFree) X(WeekendGift)                  \
  X(FestvalGift1Free) X(FestvalGift1) X(FestvalGift2) X(FestvalGift3) X(ChristmasGift)

#define PAY_SOURCES(X)                                                                                     \
  X(UnKnown) X(AddLife) X(Main) X(PreProp) X(GameProp) X(ReviveShuffle) X(RevieveTime) X(Endless)          \
  X(BottomBanner) X(BottomBannerSlotFull) X(BottomBannerTimeUp) X(RemoveAdsUI) X(LevelGift) X(BuyPass)     \
  X(WeekendGift) X(PickOneGift) X(NewbieGift)

#define IAP_ENUM_MEMBER(name) name,
enum class IapProductId : int32_t { IAP_PRODUCT_IDS(IAP_ENUM_MEMBER) };
enum class PaySource : int32_t { PAY_SOURCES(IAP_ENUM_MEMBER) };
#undef IAP_ENUM_MEMBER

inline constexpr int kIapProductCount = 38;
inline constexpr int kPaySourceCount = 17;

// The value's name; the decimal number for a value outside the enumeration.
std::string_view IapProductIdName(IapProductId id);
std::string_view PaySourceName(PaySource source);
// The value of that exact name (case-sensitive); none for any other text.
std::optional<IapProductId> ParseIapProductId(std::string_view name);
std::optional<PaySource> ParsePaySource(std::string_view name);
