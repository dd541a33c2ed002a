#pragma once
// The world a board benchmark plays in: fresh singletons, the board's components, the resource
// catalogue, the player's counters and strategy variables, and level 1 as the current level.
#include "src/board/Install.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/startup/StrategyVariables.h"

inline void PrepareBoardWorld() {
  GameContext::Current().Clear();
  Log::enabled() = false;
  RegisterFxComponents(ComponentRegistry::Instance());
  GameContext& game = GameContext::Current().WithEngine(nullptr);
  board::Install(game);
  engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
  UserSegmentCounters::Init();
  StrategyVariables::Register();
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 1);
}
