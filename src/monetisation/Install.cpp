/*
 * Connects this subsystem to the rest of the game: objects obtained from the game context are
 * installed behind ports or the platform facade, and the view classes are then registered. Code
 * elsewhere reaches the shop, order, gift and home offers through the port interfaces, without
 * naming the classes chosen here.
 */
#include "src/monetisation/Install.h"

#include "src/monetisation/AdsMgr.h"
#include "src/monetisation/BannerGiftMgr.h"
#include "src/monetisation/HomeOffers.h"
#include "src/player/counters/ActivityTicker.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/monetisation/OrderRestore.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/monetisation/RemoteConfigLoader.h"
#include "src/monetisation/UIGiftPackageScrollNode.h"
#include "src/monetisation/UIShopWidget.h"
#include "src/monetisation/UIAdOverlayView.h"
#include "src/monetisation/UIStoreConfirmView.h"

namespace monetisation {
namespace {

// The activity ticker ticks the weekend gift once a second.
class WeekendGift : public WeekendGiftSource {
 public:
  // The wrapper holds no state: it forwards to the manager's single instance.
  IActivity* Activity() override { return &WeekendGiftMgr::Instance(); }
};

}  // namespace

void Install(GameContext& game) {
  InstallRemoteConfig(game);
  InstallAds(game);
  InstallPurchases(game);
  // The ports receive plain addresses, so these objects have to stay alive for as long as the
  // ports are used.
  Port<ShopCatalogPort>::Install(&game.Get<ShopCatalogService>());
  Port<OrderGrants>::Install(&game.Get<ShopOrderGrants>());
  Port<GiftOfferPages>::Install(&game.Get<GiftPageMaker>());
  Port<HomeOffersPort>::Install(&game.Get<HomeOffers>());
  Port<WeekendGiftSource>::Install(&game.Get<WeekendGift>());
  InstallAdOverlay(game.components());
  InstallStoreConfirm(game.components());
  RegisterMonetisationViews(game.components());
  game.Installed("src/monetisation");
}

}  // namespace monetisation
