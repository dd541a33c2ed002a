#pragma once
// The pages of the in-level offer carousels (the time-up and no-move popups): the gift offers and
// the season pass. The monetisation subsystem, which keeps the offer queue, installs the gift maker
// (Port<GiftOfferPages>::Install); the season subsystem installs the pass maker
// (Port<PassOfferPages>::Install). The inert defaults make none, so the carousel shows neither.
//
//   IHorizonScrollNode* pass = Port<PassOfferPages>::Get().MakePassPage(main_rect, PaySource::BottomBannerSlotFull, false);
//   if (pass) nodes.push_back(pass);                     // the pass page goes first
//   for (int slot = pass ? 1 : 0; slot < 2; ++slot)      // and takes one of the two gift slots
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

class PassOfferPages {
 public:
  virtual ~PassOfferPages() = default;
  // The season pass page, made under `parent` and sold with `source`, in the shuffle look (the
  // no-move popup) or the time look (the time-up popup); none while the season does not run or the
  // pass is bought. The page removes itself from its carousel once the pass is bought.
  virtual IHorizonScrollNode* MakePassPage(engine::GameObject* parent, PaySource source, bool sweepLook) { return nullptr; }
};
