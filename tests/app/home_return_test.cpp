// Back home after a won level: the game booted headless from a fresh data folder starts level 1,
// the scripted player wins it through injected input, the main scene opens, and once the home
// page's popup queue has played its return animations the page shows the next level on its button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "engine/storage/EngineStore.h"
#include "engine/testing/Harness.h"
#include "local_backend/LocalBackend.h"
#include "platform/PlatformServices.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/GameController.h"
#include "src/core/GameContext.h"
#include "src/core/ZEventSystem.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "src/startup/GameSubsystems.h"
#include "src/startup/StartupScenes.h"
#include "src/ui/home/UIMainHomePageWidget.h"
#include "src/ui/main/UIMainView.h"
#include "tests/app/GameBoot.h"
#include "tests/src/startup/startup_fixture.h"
#include "tests/support/ScriptedPlayer.h"

TEST(HeadlessHome, WinningLevelOneAndReturningHomeShowsLevelTwoAfterTheAnimations) {
  StartupFixture fixture;
  local_backend::LocalBackend server;
  {
    engine::testing::Harness h({.graphics = true, .width = 540, .height = 960});
    const int port = server.Start("127.0.0.1", 0);
    ASSERT_TRUE(testapp::BootAgainstLocalBackend(h, port));

    GameController& gc = GameController::Instance();
    UIMgr& ui = UIMgr::Instance();
    ASSERT_TRUE(h.StepUntil([&] { return gc.HasSession() && gc.Session().LevelId == 1 && gc.State == GameState::Play; }, 60 * 60));
    testplay::ScriptedPlayer player(h, gc);
    const testplay::PlayResult r = player.PlayLevel();
    ASSERT_TRUE(r.won) << r.log;
    ASSERT_EQ(PlayerDataStore::GetInt(PlayerDataKey::CurLevel), 2);
    const int stars = PlayerDataStore::GetInt(PlayerDataKey::CurStar);
    ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewIds::ShowLogo); }, 600));
    h.Step(30);
    ui.CloseView(ViewIds::ShowLogo);
    ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewIds::Victory); }, 600));
    h.Step(30);
    ui.CloseView(ViewIds::Victory);

    // Home: the main scene, its main view on the home page, the popup queue's run.
    SceneSwitcher::SwitchScene(SceneId::Main, {});
    UIMainHomePageWidget* home = nullptr;
    ASSERT_TRUE(h.StepUntil(
        [&] {
          auto* main = ui.GetView<UIMainView>(ViewIds::Main);
          home = main && ui.IsViewOpen(ViewIds::Main) ? dynamic_cast<UIMainHomePageWidget*>(main->GetPage(2)) : nullptr;
          return home != nullptr;
        },
        60 * 30));
    ASSERT_TRUE(h.StepUntil([&] { return home->queueRun().enterFlags != nullptr; }, 600)) << "the queue reaches its animations";
    ASSERT_TRUE(h.StepUntil([&] { return UIViewRoot::InstanceIfAlive()->GetBlockCount() == 0; }, 600)) << "and gives input back";
    h.Step(10);
    // The animations moved the shown progress to the stored one: the stars flew, the level counted.
    EXPECT_EQ(UserDataMgr::shownStar(), stars);
    EXPECT_EQ(UserDataMgr::shownLevel(), 2);
    EXPECT_EQ(home->binder().Get<engine::RichText>(UIMainHomePageWidgetBinder::kLevel)->text(), "2");
    const std::string button = home->binder().Get<engine::RichText>(UIMainHomePageWidgetBinder::kPlayBigText)->text();
    EXPECT_NE(button.find("Level 2"), std::string::npos) << button;
    const std::string dir = std::string(GAME_BINARY_DIR) + "/test-artifacts";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(h.CapturePng(dir + "/home_after_level1.png"));

    testapp::ShutDownBootedGame();
  }
  server.Stop();
}

// The season pass over a whole game: a season runs, the scripted player wins level 1 (difficulty
// 0: one ticket), and the return home books the ticket into the season's stages.
TEST(HeadlessHome, AWonLevelsSeasonTicketsAreBookedOnTheReturnHome) {
  StartupFixture fixture;
  local_backend::LocalBackend server;
  {
    engine::testing::Harness h({.graphics = false, .width = 540, .height = 960});
    const int port = server.Start("127.0.0.1", 0);
    ASSERT_TRUE(testapp::BootAgainstLocalBackend(h, port));

    GameController& gc = GameController::Instance();
    UIMgr& ui = UIMgr::Instance();
    ASSERT_TRUE(h.StepUntil([&] { return gc.HasSession() && gc.Session().LevelId == 1 && gc.State == GameState::Play; }, 60 * 60));
    using PDS = PlayerDataStore;
    using K = PlayerDataKey;
    PDS::SetInt(K::SeasonState, 1);
    PDS::SetInt(K::SeasonStage, 1);
    PDS::SetInt(K::SeasonShowStage, 1);
    PDS::SetInt(K::SeasonCollect, 0);
    PDS::SetDateTime(K::SeasonEndTime, engine::Time::UtcNow() + std::chrono::hours(24 * 10));
    testplay::ScriptedPlayer player(h, gc);
    const testplay::PlayResult r = player.PlayLevel();
    ASSERT_TRUE(r.won) << r.log;
    EXPECT_EQ(PDS::GetInt(K::SeasonCollectTmp), 1);
    EXPECT_EQ(PDS::GetInt(K::SeasonStage), 1);  // booked at home, not in the level
    ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewIds::ShowLogo); }, 600));
    h.Step(30);
    ui.CloseView(ViewIds::ShowLogo);
    ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewIds::Victory); }, 600));
    h.Step(30);
    ui.CloseView(ViewIds::Victory);

    SceneSwitcher::SwitchScene(SceneId::Main, {});
    ASSERT_TRUE(h.StepUntil([&] { return PDS::GetInt(K::SeasonCollectTmp) == 0; }, 60 * 60)) << "the return books the tickets";
    EXPECT_EQ(PDS::GetInt(K::SeasonStage), 2);
    EXPECT_EQ(PDS::GetInt(K::SeasonCollect), 0);
    testapp::ShutDownBootedGame();
  }
  server.Stop();
}
