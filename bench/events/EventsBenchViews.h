#pragma once
// The benchmarks' game: every subsystem's views registered over a fresh context, the resource
// catalogue and the view root, offscreen GL at 1080 x 1920.
#include "bench/support/ViewWorld.h"
#include "engine/testing/Harness.h"
#include "src/board/GameController.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/LavaViews.h"
#include "src/events/progress/ProgressViews.h"
#include "src/events/races/RacesViews.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/teams/TeamsViews.h"
#include "src/tools/ToolsViews.h"
#include "src/ui/home/UiHomeViews.h"
#include "src/ui/level/UiLevelViews.h"
#include "src/ui/main/UiMainViews.h"
#include "src/ui/widgets/SharedWidgets.h"

namespace eventsbench {

struct Game {
  engine::testing::Harness harness{
      {.graphics = true, .width = 1080, .height = 1920, .keepLastFrame = false, .finishGpuEachFrame = true}};

  Game() {
    bench::BuildViews();
    UIMgr::Instance();
    harness.Step(2);
  }
};

}  // namespace eventsbench
