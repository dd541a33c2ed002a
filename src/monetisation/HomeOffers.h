#pragma once
// The offers of the home page, as the shop's catalogue and the weekend gift answer them: the newbie
// gift's entry and popup while the gift is on offer (ShopCatalog::IsNewbieGiftAvailable) with its
// product name as the caption, and the weekend gift's entry, timer and discount badge.
//
//   Port<HomeOffersPort>::Install(&game.Get<HomeOffers>());  // monetisation's Install
#include <string>

#include "src/player/events/EventManagerPorts.h"

class HomeOffers : public HomeOffersPort {
 public:
  bool IsNewbieGiftAvailable() const override;
  bool HasWeekendGift() const override;
  void ShowWeekendGiftTimeLeft(engine::RichText* label) const override;
  int WeekendGiftDiscount(bool paid) const override;
  std::string NewbieGiftNameKey() const override;
};
