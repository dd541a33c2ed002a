#include "src/monetisation/Install.h"

#include "src/monetisation/AdsMgr.h"
#include "src/monetisation/BannerGiftMgr.h"
#include "src/player/counters/ActivityTicker.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/monetisation/OrderRestore.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/monetisation/UIShopWidget.h"
#include "src/monetisation/RemoteConfigLoader.h"
#include "src/monetisation/UIAdOverlayView.h"
#include "src/monetisation/UIStoreConfirmView.h"

namespace monetisation {
namespace {

// The activity ticker ticks the weekend gift once a second.
class WeekendGift : public WeekendGiftSource {
 public:
  IActivity* Activity() override { return &WeekendGiftMgr::Instance(); }
};

}  // namespace

void Install(GameContext& game) {
  InstallRemoteConfig();
  InstallAds();
  InstallPurchases();
  Port<ShopCatalogPort>::Install(&ShopCatalogService::Instance());
  Port<OrderGrants>::Install(&ShopOrderGrants::Instance());
  Port<GiftOfferPages>::Install(&GiftPageMaker::Instance());
  static WeekendGift weekendGift;
  Port<WeekendGiftSource>::Install(&weekendGift);
  InstallAdOverlay(game.components);
  InstallStoreConfirm(game.components);
  RegisterMonetisationViews(game.components);
  game.Installed("src/monetisation");
}

}  // namespace monetisation
