#pragma once
// The views of the developer tools: the map editor, its dialog, map selection and the level editor
// are real; the others are stand-ins until they are built (same view class names in the templates, same ViewIds).
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"

GAME_STAND_IN_VIEW(UIAdjustEntityView)
GAME_STAND_IN_CONTROLLER(AdjustEntityViewController, UIAdjustEntityView)

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterToolsViews(ComponentRegistry& registry = ComponentRegistry::Instance());
