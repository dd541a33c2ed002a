/*
 * Fills the component registry with this subsystem's view classes and ties the shop's controller
 * to its view id.
 */
#include "src/monetisation/MonetisationViews.h"

#include "src/core/ids/view/Shop.h"

void RegisterMonetisationViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  UIAdOverlayView::Register(registry);
  // The check keeps a class that is already registered under this name.
  if (!registry.Has("UIBannerStrip")) registry.Register<UIBannerStrip>("UIBannerStrip");
  UIStoreConfirmView::Register(registry);
  RegisterShopWidget(registry);
  if (!registry.Has("UIShopView")) registry.Register<UIShopView>("UIShopView");
  ViewRegistry::Register<ShopViewController>(ViewIds::Shop);
  RegisterLivesViews(registry);
  RegisterGiftViews(registry);
  RegisterGiftPageViews(registry);
  RegisterPrivacyPolocyView(registry);
}
