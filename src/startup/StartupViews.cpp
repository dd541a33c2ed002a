/*
 * Runs the registration function of each module compiled into this build, so that its views and
 * components are known to the shared ComponentRegistry. Basics, effects, main UI and monetisation
 * are unconditional; the other modules depend on a GAME_HAS_ macro. Each macro guards both an
 * include above and a call below, so adding an optional module takes two matching blocks.
 */
#include "src/startup/StartupScenes.h"

#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/ui/main/UiMainViews.h"
#if defined(GAME_HAS_BOARD)
#include "src/board/GameController.h"
#endif
#if defined(GAME_HAS_TEAMS)
#include "src/teams/TeamsViews.h"
#endif
#if defined(GAME_HAS_UI_LEVEL)
#include "src/ui/level/UiLevelViews.h"
#endif
#if defined(GAME_HAS_UI_HOME)
#include "src/ui/home/UiHomeViews.h"
#endif
#if defined(GAME_HAS_EVENTS_PROGRESS)
#include "src/events/progress/ProgressViews.h"
#endif
#if defined(GAME_HAS_EVENTS_LAVA)
#include "src/events/lava/LavaViews.h"
#endif
#if defined(GAME_HAS_EVENTS_RACES)
#include "src/events/races/RacesViews.h"
#endif
#if defined(GAME_HAS_TOOLS)
#include "src/tools/ToolsViews.h"
#endif

namespace StartupScenes {

void RegisterViews() {
  // The flag is set before the first registration, so a second call, even one made from within a
  // registration, returns without registering anything twice.
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry& registry = ComponentRegistry::Instance();
  RegisterViewBasics(registry);
  RegisterFxComponents(registry);
  RegisterUiMainViews(registry);
  RegisterMonetisationViews(registry);
#if defined(GAME_HAS_BOARD)
  // Takes no registry argument, unlike the neighbouring calls.
  RegisterBoard();
#endif
#if defined(GAME_HAS_TEAMS)
  RegisterTeamsViews(registry);
#endif
#if defined(GAME_HAS_UI_LEVEL)
  RegisterUiLevelViews(registry);
#endif
#if defined(GAME_HAS_UI_HOME)
  RegisterUiHomeViews(registry);
#endif
#if defined(GAME_HAS_EVENTS_PROGRESS)
  RegisterProgressViews(registry);
#endif
#if defined(GAME_HAS_EVENTS_LAVA)
  RegisterLavaViews(registry);
#endif
#if defined(GAME_HAS_EVENTS_RACES)
  RegisterRacesViews(registry);
#endif
#if defined(GAME_HAS_TOOLS)
  RegisterToolsViews(registry);
#endif
}

}  // namespace StartupScenes
