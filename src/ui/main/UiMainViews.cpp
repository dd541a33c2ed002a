/*
 * Passes the one registry it is given to each register function of the main screen's subsystem in
 * turn; a view or widget with its own register function needs its call added to this list.
 */
#include "src/ui/main/UiMainViews.h"

void RegisterUiMainViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  UICommonPop::Register(registry);
  RegisterShowFly(registry);
  RegisterBubbleViews(registry);
  RegisterMainView(registry);
  RegisterBackgroundView(registry);
  RegisterMainShopPage(registry);
  RegisterTopWidget(registry);
  RegisterPortraits(registry);
  RegisterMainRankPage(registry);
  RegisterProfileShort(registry);
  RegisterProfileViews(registry);
  RegisterChangeNameView(registry);
  RegisterRateAndUpdate(registry);
  RegisterSettingsViews(registry);
  RegisterCheckOrders(registry);
  RegisterShowLogo(registry);
  RegisterQuitView(registry);
}
