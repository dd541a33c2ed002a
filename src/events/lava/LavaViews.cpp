/*
 * Passes one registry through the registration function of each view group. RegisterAwardsView,
 * for one, also registers its controller in ViewRegistry, so this has to run before the UI manager
 * is first used.
 */
#include "src/events/lava/LavaViews.h"

#include "engine/routine/Routine.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/UIAwardsView.h"
#include "src/events/lava/UIChestInfoViews.h"
#include "src/events/lava/UILavaActivityView.h"
#include "src/events/lava/UILavaViews.h"
#include "src/events/lava/UIOpenBoxView.h"
#include "src/events/lava/UIWheelView.h"

void RegisterLavaViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterAwardsView(registry);
  RegisterOpenBoxView(registry);
  RegisterChestInfoViews(registry);
  RegisterWheelView(registry);
  RegisterLavaPopupViews(registry);
  RegisterLavaActivityView(registry);
}
