#pragma once
// The view fixture with the board behind the HUD: the box classes, the level data, a player at level
// 1 with lives, and entries into a level as the level-start popup makes them (the HUD opens and
// starts the level).
#include "src/board/BoxComponents.h"
#include "src/board/GameController.h"
#include "src/board/fill/FillRandom.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/ids/view/Game.h"
#include "src/levels/EntityCatalog.h"
#include "src/levels/Install.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/startup/StrategyVariables.h"
#include "src/ui/level/UIGameView.h"
#include "tests/src/view/ViewTestSupport.h"

class HudTest : public ViewTest {
 protected:
  explicit HudTest(engine::testing::HarnessOptions options = {}) : ViewTest(options) {}

  void SetUp() override {
    ViewTest::SetUp();
    RegisterFxComponents(ComponentRegistry::Instance());
    RegisterBoxComponents(ComponentRegistry::Instance());
    UserSegmentCounters::Init();
    levels::InstallLookup();
    StrategyVariables::Register();
    FillRandom::Seed(11);
    gc = &GameController::Instance();
    PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 1);
    PlayerDataStore::SetInt(PlayerDataKey::Life, 5);
    // The UI manager joins the update manager's ticks and the view root gets its size.
    mgr();
    Step(2);
  }
  void TearDown() override {
    if (mgr().IsViewOpen(ViewIds::Game)) mgr().CloseViewImmediate(ViewIds::Game);
    gc->DestroyScene();
    ViewTest::TearDown();
  }

  // Enters the level as the level-start popup does: the HUD opens and starts it.
  bool Enter(int level) {
    if (!gc->EnterLevel(true, level, nullptr, nullptr, ItemId::None)) return false;
    SettleView(ViewIds::Game);
    return true;
  }
  UIGameView* hud() { return mgr().GetView<UIGameView>(ViewIds::Game); }
  engine::RichText* Text(int element) { return hud()->elements().Get<engine::RichText>(element); }
  bool Shown(int element) {
    engine::GameObject* go = hud()->elements().Object(element);
    return go && go->activeInHierarchy();
  }

  GameController* gc = nullptr;
};
