#pragma once
// Registers the view classes (templates) and the controllers (UI manager) of this subsystem: the
// lava climb's views, the awards popup and the reward popups.
#include "src/core/res/ComponentRegistry.h"
#include "src/events/lava/UILavaActivityView.h"
#include "src/events/lava/UILavaViews.h"

void RegisterLavaViews(ComponentRegistry& registry = ComponentRegistry::Instance());
