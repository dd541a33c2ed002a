#pragma once
// The views and controllers of the rank races.
#include "src/core/res/ComponentRegistry.h"

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterRacesViews(ComponentRegistry& registry = ComponentRegistry::Instance());
