#include "src/events/lava/LavaViews.h"
#include "src/core/ViewId.h"

#include "src/events/lava/UIAwardsView.h"
#include "src/events/lava/UIChestInfoViews.h"
#include "src/events/lava/UIOpenBoxView.h"
#include "src/events/lava/UIWheelView.h"

void RegisterLavaViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterAwardsView(registry);
  RegisterOpenBoxView(registry);
  RegisterChestInfoViews(registry);
  RegisterWheelView(registry);
  RegisterStandIn<UILavaView, LavaViewController>(registry, ViewId::Lava, "UILavaView");
  RegisterStandIn<UILavaStartView, LavaStartViewController>(registry, ViewId::LavaStart, "UILavaStartView");
  RegisterStandIn<UILavaActivityView, LavaActivityViewController>(registry, ViewId::LavaActivity, "UILavaActivityView");
  RegisterStandIn<UILavaCompleteView, LavaCompleteViewController>(registry, ViewId::LavaComplete, "UILavaCompleteView");
  RegisterStandIn<UILavaIntroView, LavaIntroViewController>(registry, ViewId::LavaIntro, "UILavaIntroView");
}
