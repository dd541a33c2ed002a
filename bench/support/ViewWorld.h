#pragma once
// The world a view benchmark runs in: a fresh game context, the log off, every subsystem's view and
// widget classes registered, the player's counters and strategy variables (as the boot registers
// them: the views' offers read their conditions), the resource manager and the view root built.
#include "engine/core/GameObject.h"
#include "src/board/GameController.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/LavaViews.h"
#include "src/events/progress/ProgressViews.h"
#include "src/events/races/RacesViews.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/startup/StrategyVariables.h"
#include "src/teams/TeamsViews.h"
#include "src/tools/ToolsViews.h"
#include "src/ui/home/UiHomeViews.h"
#include "src/ui/level/UiLevelViews.h"
#include "src/ui/main/UiMainViews.h"
#include "src/ui/widgets/SharedWidgets.h"

namespace bench {

inline void BuildViews() {
  GameContext::Current().Clear();
  Log::enabled() = false;
  ViewRegistry::Clear();
  ComponentRegistry& r = ComponentRegistry::Instance();
  GameController::InstallLinks();
  RegisterSharedWidgets(r);
  RegisterFxComponents(r);
  RegisterUiLevelViews(r);
  RegisterMonetisationViews(r);
  RegisterUiMainViews(r);
  RegisterUiHomeViews(r);
  RegisterTeamsViews(r);
  RegisterRacesViews(r);
  RegisterProgressViews(r);
  RegisterLavaViews(r);
  RegisterToolsViews(r);
  UserSegmentCounters::Init();
  StrategyVariables::Register();
  engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
  UIViewRoot::Build();
}

// A returning player on `level` whose level chests are claimed and who has seen the team hint: the
// home page's arrival flows open no popup over the view a benchmark measures.
inline void SetPlayerLevel(int level) {
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, level);
  PlayerDataStore::SetInt(PlayerDataKey::LvChestClaimLv, level);
  PlayerDataStore::SetBool(PlayerDataKey::UnlockTeam, true);
}

}  // namespace bench
