#pragma once
// The views of the developer tools: the map and level editors with their dialogs and pickers, the
// entity-adjustment tool, the debug panel and the frame-rate overlay.
#include "src/core/res/ComponentRegistry.h"

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterToolsViews(ComponentRegistry& registry = ComponentRegistry::Instance());
