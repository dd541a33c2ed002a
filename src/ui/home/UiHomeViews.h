#pragma once
// This subsystem's views and controllers, so that each of its views opens by id.
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"
#include "src/ui/home/UIMainEntryBubbleView.h"

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterUiHomeViews(ComponentRegistry& registry = ComponentRegistry::Instance());
