#include "src/ui/level/UiLevelViews.h"

void RegisterUiLevelViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterStandIn<UIGameView, GameViewController>(registry, ViewId::Game, "UIGameView");
  RegisterStandIn<UIPauseView, PauseViewController>(registry, ViewId::Pause, "UIPauseView");
  RegisterStandIn<UIVictoryView, VictoryViewController>(registry, ViewId::Victory, "UIVictoryView");
  RegisterRevivePopups(registry);
  RegisterStandIn<UIFailView, FailViewController>(registry, ViewId::Fail, "UIFailView");
  RegisterStandIn<UILevelView, LevelViewController>(registry, ViewId::Level, "UILevelView");
  RegisterStandIn<UIBuyPropView, BuyPropViewController>(registry, ViewId::BuyProp, "UIBuyPropView");
  RegisterStandIn<UIGuideEntityView, GuideEntityViewController>(registry, ViewId::GuideEntity, "UIGuideEntityView");
  RegisterStandIn<UIGuideTimeView, GuideTimeViewController>(registry, ViewId::GuideTime, "UIGuideTimeView");
  RegisterStandIn<UIGuidePropView, GuidePropViewController>(registry, ViewId::GuideProp, "UIGuidePropView");
  RegisterStandIn<UIGuidePrePropView, GuidePrePropViewController>(registry, ViewId::GuidePreProp, "UIGuidePrePropView");
  RegisterStandIn<UIUnlockPropView, UnlockPropViewController>(registry, ViewId::UnlockProp, "UIUnlockPropView");
}
