// The first levels' tutorials played from a fresh install, headless with offscreen GL: the boot
// starts level 1 under its entity guide, the scripted player's first drop completes the guided match
// and closes it; a tap on the victory popup goes on to level 2, which opens the time guide, which the player's first press closes; level 3 opens
// the unlock popup of Prop1, whose claim flies the icons to the HUD and opens the prop guide, and the
// tap on the lifted button ends it and uses the magnifier. Every step goes through injected mouse input; the screens are
// kept under <build>/test-artifacts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "engine/input/Input.h"
#include "engine/storage/EngineStore.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITesting.h"
#include "local_backend/LocalBackend.h"
#include "platform/PlatformServices.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/GameController.h"
#include "src/core/GameContext.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/GuideEntity.h"
#include "src/core/ids/view/GuideProp.h"
#include "src/core/ids/view/GuideTime.h"
#include "src/core/ids/view/ShowFly.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/UnlockProp.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "src/startup/GameSubsystems.h"
#include "src/startup/StartupScenes.h"
#include "src/ui/level/UIGameView.h"
#include "src/ui/level/guide/UIGuideViews.h"
#include "src/ui/level/guide/UIUnlockPropView.h"
#include "src/ui/level/popups/UIVictoryView.h"
#include "tests/app/GameBoot.h"
#include "tests/src/startup/startup_fixture.h"
#include "tests/support/ScriptedPlayer.h"

namespace fs = std::filesystem;

namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

glm::vec2 ScreenPoint(engine::RectTransform* rt) {
  engine::Canvas* canvas = rt->gameObject()->GetComponentInParent<engine::Canvas>();
  return engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->worldCamera() : nullptr, rt->position());
}

void Click(engine::testing::Harness& h, engine::RectTransform* rt) {
  ASSERT_NE(rt, nullptr);
  engine::Input& in = engine::Input::Current();
  in.InjectMouseMove(ScreenPoint(rt));
  h.Step();
  in.InjectMouseButton(0, true);
  h.Step();
  in.InjectMouseButton(0, false);
  h.Step();
}

// A picture of the screen as it is, and whether it shows anything (not one flat colour).
void Capture(engine::testing::Harness& h, const std::string& name) {
  h.Step();
  ASSERT_TRUE(h.CapturePng(kArtifacts + "/" + name)) << name;
  const glm::u8vec4 a = h.ReadPixel(10, 10), b = h.ReadPixel(270, 480);
  EXPECT_NE(a, b) << name << " is one flat colour";
}

engine::RectTransform* RectOf(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
}


// The won level's logo (closed by hand: it is a stand-in), then a tap on the victory popup, which
// goes straight into the next level.
void TapVictoryIntoTheNextLevel(engine::testing::Harness& h) {
  UIMgr& ui = UIMgr::Instance();
  ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewIds::ShowLogo); }, 600));
  h.Step(30);
  ui.CloseView(ViewIds::ShowLogo);
  ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewIds::Victory); }, 600));
  auto* victory = ui.GetView<UIVictoryView>(ViewIds::Victory);
  ASSERT_TRUE(victory);
  ASSERT_TRUE(h.StepUntil(
      [&] { return !ui.GetController(ViewIds::Victory)->IsBusy && UIViewRoot::InstanceIfAlive()->GetBlockCount() == 0; }, 600));
  const std::optional<glm::vec2> centre = engine::uitest::CenterOf(victory->continue_tmpu()->gameObject());
  ASSERT_TRUE(centre);
  engine::uitest::Tap(*centre, [&] { h.Step(); });
  ASSERT_TRUE(h.StepUntil([&] { return !ui.IsViewOpen(ViewIds::Victory); }, 600));
}

}  // namespace

TEST(GuidesPlay, FromAFreshInstallThroughTheEntityAndTimeGuidesToLevelThreesUnlockPopup) {
  fs::create_directories(kArtifacts);
  StartupFixture fixture;
  local_backend::LocalBackend server;
  {
    engine::testing::Harness h({.graphics = true, .width = 540, .height = 960});  // a new data folder
    const int port = server.Start("127.0.0.1", 0);
    ASSERT_TRUE(testapp::BootAgainstLocalBackend(h, port));

    GameController& gc = GameController::Instance();
    UIMgr& ui = UIMgr::Instance();
    auto settled = [&](ViewId id) { return ui.IsViewOpen(id) && !ui.GetController(id)->IsBusy; };

    // ---- level 1: the entity guide ----
    ASSERT_TRUE(
        h.StepUntil([&] { return gc.Session().LevelId == 1 && gc.State == GameState::Play && settled(ViewIds::GuideEntity); }, 60 * 60))
        << "the first start goes straight into level 1 and its guide";
    Goods* guided = gc.GuideGoods;
    ASSERT_NE(guided, nullptr);
    EXPECT_EQ(guided, gc.Boxes[1]->GetGoods(0, 1));
    h.Step(40);  // the hand on its way from the goods to the slot
    ASSERT_NO_FATAL_FAILURE(Capture(h, "guides_level1_entity.png"));
    {
      testplay::ScriptedPlayer player(h, gc);
      int drops = 0;
      bool firstLiftWasGuided = false, openAfterFirstClear = true;
      player.onMoment = [&](testplay::Moment m) {
        if (m == testplay::Moment::Lifted && drops == 0) firstLiftWasGuided = gc.GuideGoods == guided && gc.IsDragging();
        if (m == testplay::Moment::Dropped) ++drops;
        if (m == testplay::Moment::Cleared && drops == 1) openAfterFirstClear = ui.IsViewOpen(ViewIds::GuideEntity);
      };
      const testplay::PlayResult r = player.PlayLevel();
      ASSERT_TRUE(r.won) << r.log;
      EXPECT_TRUE(firstLiftWasGuided);
      EXPECT_FALSE(openAfterFirstClear) << "the drop that completed the match closed the guide";
      EXPECT_EQ(gc.GuideGoods, nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(TapVictoryIntoTheNextLevel(h));

    // ---- level 2: the time guide ----
    ASSERT_TRUE(h.StepUntil([&] { return gc.Session().LevelId == 2 && settled(ViewIds::GuideTime); }, 600));
    auto* hud = ui.GetView<UIGameView>(ViewIds::Game);
    auto* timeGuide = ui.GetView<UIGuideTimeView>(ViewIds::GuideTime);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetTimeRect()->parent(), timeGuide->guide_ui_rect()) << "the timer is lifted above the dimming";
    const float clock = gc.TimeLeft;
    h.Step(60);
    EXPECT_EQ(gc.TimeLeft, clock) << "the clock waits for the guide";
    ASSERT_NO_FATAL_FAILURE(Capture(h, "guides_level2_time.png"));
    {
      testplay::ScriptedPlayer player(h, gc);
      bool openAfterFirstDrop = true;
      int drops = 0;
      player.onMoment = [&](testplay::Moment m) {
        if (m == testplay::Moment::Dropped && drops++ == 0) openAfterFirstDrop = ui.IsViewOpen(ViewIds::GuideTime);
      };
      const testplay::PlayResult r = player.PlayLevel();
      ASSERT_TRUE(r.won) << r.log;
      EXPECT_FALSE(openAfterFirstDrop) << "the first press closed the time guide";
      EXPECT_NE(hud->GetTimeRect()->parent(), timeGuide->guide_ui_rect());
    }
    EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::CurLevel), 3);
    ASSERT_NO_FATAL_FAILURE(TapVictoryIntoTheNextLevel(h));

    // ---- level 3: the unlock popup, its flight and the prop guide ----
    ASSERT_TRUE(h.StepUntil([&] { return gc.Session().LevelId == 3 && settled(ViewIds::UnlockProp); }, 600));
    auto* unlock = ui.GetView<UIUnlockPropView>(ViewIds::UnlockProp);
    EXPECT_EQ(unlock->item(), ItemId::Prop1);
    EXPECT_TRUE(gc.IsPaused());
    EXPECT_TRUE(PlayerDataStore::GetBool(PlayerDataKey::UnlockProp1));
    ASSERT_NO_FATAL_FAILURE(Capture(h, "guides_level3_unlock.png"));
    Click(h, RectOf(unlock->continue_btn()));
    ASSERT_TRUE(h.StepUntil([&] { return settled(ViewIds::GuideProp); }, 600))
        << "unlock open " << ui.IsViewOpen(ViewIds::UnlockProp) << ", flying " << unlock->flying() << ", fly view "
        << ui.IsViewOpen(ViewIds::ShowFly) << ", guide prop open " << ui.IsViewOpen(ViewIds::GuideProp) << ", paused "
        << gc.PauseCount << ", guide active " << gc.GuideActive;
    auto* propGuide = ui.GetView<UIGuidePropView>(ViewIds::GuideProp);
    ASSERT_TRUE(propGuide->button().lifted());
    EXPECT_TRUE(gc.IsPaused());
    h.Step(30);  // the dimming fades in
    ASSERT_NO_FATAL_FAILURE(Capture(h, "guides_level3_prop.png"));
    const int goods = gc.CountGoods();
    Click(h, propGuide->hand_pos_rect());
    ASSERT_TRUE(h.StepUntil([&] { return !ui.IsViewOpen(ViewIds::GuideProp); }, 120));
    // The same tap used the magnifier: a triple leaves the board, and the tutorial's use is free.
    EXPECT_TRUE(h.StepUntil([&] { return gc.CountGoods() == goods - 3; }, 600)) << gc.CountGoods() << " of " << goods;
    EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 3);
    h.Step(5);
    EXPECT_FALSE(gc.IsPaused());
    EXPECT_FALSE(gc.GuideActive);
    EXPECT_EQ(gc.State, GameState::Play);
    ASSERT_NO_FATAL_FAILURE(Capture(h, "guides_level3_play.png"));

    testapp::ShutDownBootedGame();
  }
  server.Stop();
}
