#pragma once
// The views of this subsystem: the team page, the team info, edit and confirmation views, the
// battle and treasure screens, the badge picker and the join-team hint.
#include "engine/routine/Routine.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterTeamsViews(ComponentRegistry& registry = ComponentRegistry::Instance());
