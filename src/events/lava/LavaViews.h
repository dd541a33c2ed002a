#pragma once
// Stand-in views and controllers of this subsystem, so that each of its views opens by id. The
// subsystem's real views replace them (same view class names in the templates, same ViewIds).
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"

GAME_STAND_IN_VIEW(UILavaView)
GAME_STAND_IN_CONTROLLER(LavaViewController, UILavaView)
GAME_STAND_IN_VIEW(UILavaStartView)
GAME_STAND_IN_CONTROLLER(LavaStartViewController, UILavaStartView)
GAME_STAND_IN_VIEW(UILavaActivityView)
// The view decides about the back key while it exists.
class LavaActivityViewController : public ViewAskingController<UILavaActivityView> {};
GAME_STAND_IN_VIEW(UILavaCompleteView)
GAME_STAND_IN_CONTROLLER(LavaCompleteViewController, UILavaCompleteView)
GAME_STAND_IN_VIEW(UILavaIntroView)
GAME_STAND_IN_CONTROLLER(LavaIntroViewController, UILavaIntroView)

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem, the
// awards popup among them.
void RegisterLavaViews(ComponentRegistry& registry = ComponentRegistry::Instance());
