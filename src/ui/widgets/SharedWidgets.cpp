/*
 * Registers this folder's widget classes in the given registry, each under its own class name, so
 * that templates can find them by that string. The view basics go in through the same call, and
 * the group rank widget and the portraits add their classes through their own functions.
 */
#include "src/ui/widgets/SharedWidgets.h"

#include "engine/routine/Routine.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/ui/widgets/CollectActivityWidgets.h"
#include "src/ui/widgets/Portraits.h"
#include "src/ui/widgets/UICoinDisplays.h"
#include "src/ui/widgets/UICommonGroupRankWidget.h"
#include "src/ui/widgets/UIHorizonScrollWidget.h"
#include "src/ui/widgets/UISmallWidgets.h"

// A new widget class needs a line here, under exactly the name its template uses.
void RegisterSharedWidgets(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  registry.Register<UIHorizonScrollWidget>("UIHorizonScrollWidget");
  registry.Register<UIHorizonScrollSelectNode>("UIHorizonScrollSelectNode");
  registry.Register<UICommonShowCoin>("UICommonShowCoin");
  registry.Register<UIShowCoinNode>("UIShowCoinNode");
  registry.Register<UIShowCoinTxtNode>("UIShowCoinTxtNode");
  registry.Register<UICommonCoinGroup>("UICommonCoinGroup");
  registry.Register<UICommonAdPreprop>("UICommonAdPreprop");
  registry.Register<UICommonShakeLockWidget>("UICommonShakeLockWidget");
  registry.Register<UICollectActivityAward>("UICollectActivityAward");
  registry.Register<CollectActivityItem>("CollectActivityItem");
  RegisterGroupRankWidget(registry);
  RegisterPortraits(registry);
}
