#pragma once
// Stand-in views and controllers of this subsystem, so that each of its views opens by id. The
// subsystem's real views replace them (same view class names in the templates, same ViewIds).
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"

GAME_STAND_IN_VIEW(UIMainEntryBubbleView)
GAME_STAND_IN_CONTROLLER(MainEntryBubbleViewController, UIMainEntryBubbleView)

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterUiHomeViews(ComponentRegistry& registry = ComponentRegistry::Instance());
