#pragma once
// This subsystem's views and controllers, so that each of its views opens by id.
#include "engine/routine/Routine.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/ui/home/UIMainEntryBubbleView.h"

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterUiHomeViews(ComponentRegistry& registry = ComponentRegistry::Instance());
