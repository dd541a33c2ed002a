#pragma once
// The gift-offer pages of the in-level offer carousels (the time-up and no-move popups). The
// monetisation subsystem, which keeps the offer queue, installs the maker
// (Port<GiftOfferPages>::Install); the inert default makes none, so the carousel shows no gift.
//
//   for (int slot = 0; slot < 2; ++slot)
//     if (IHorizonScrollNode* page = Port<GiftOfferPages>::Get().MakeGiftPage(main_rect, PaySource::BottomBannerSlotFull))
//       nodes.push_back(page);
#include "engine/core/GameObject.h"
#include "platform/IapProduct.h"
#include "src/core/Port.h"
#include "src/ui/widgets/UIHorizonScrollWidget.h"

class GiftOfferPages {
 public:
  virtual ~GiftOfferPages() = default;
  // A page of the next due offer, made under `parent` and sold with `source`; none when no offer
  // is due. The page's object belongs to the carousel once it is handed to it.
  virtual IHorizonScrollNode* MakeGiftPage(engine::GameObject* parent, PaySource source) { return nullptr; }
};
