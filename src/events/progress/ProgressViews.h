#pragma once
// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
#include "src/core/res/ComponentRegistry.h"

void RegisterProgressViews(ComponentRegistry& registry = ComponentRegistry::Instance());
