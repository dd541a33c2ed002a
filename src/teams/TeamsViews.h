#pragma once
// The views of this subsystem: the team page, the team info, edit and confirmation views, the
// battle and treasure screens, the badge picker and the join-team hint.
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInMainPage.h"
#include "src/core/view/StandInView.h"

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterTeamsViews(ComponentRegistry& registry = ComponentRegistry::Instance());
