/*
 * Answers the home page's questions about offers by forwarding to the shop catalogue and the
 * weekend gift, holding no state itself.
 */
#include "src/monetisation/HomeOffers.h"

#include "src/monetisation/BannerGiftMgr.h"
#include "src/monetisation/ShopCatalog.h"

bool HomeOffers::IsNewbieGiftAvailable() const { return ShopCatalog::IsNewbieGiftAvailable(); }

bool HomeOffers::HasWeekendGift() const { return WeekendGiftMgr::Instance().GetCurrentGift() != nullptr; }

void HomeOffers::ShowWeekendGiftTimeLeft(engine::RichText* label) const { WeekendGiftMgr::Instance().ShowRemainingTime(label); }

int HomeOffers::WeekendGiftDiscount(bool paid) const {
  return (paid ? WeekendGiftOffer::Paid() : WeekendGiftOffer::Free()).discount;
}

std::string HomeOffers::NewbieGiftNameKey() const {
  // A catalogue row without a name key gives an empty string.
  return ShopCatalog::GetProductConfig(IapProductId::NewbieGift).nameKey.value_or(std::string());
}
