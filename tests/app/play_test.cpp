// The game played headless from a fresh data folder: the boot starts level 1, the scripted player
// wins it through injected input, taps the victory popup straight into level 2 and wins that too;
// the results are booked and saved to a local backend, and the program started again on that data
// folder finds the player at level 3.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/storage/EngineStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UITesting.h"
#include "local_backend/LocalBackend.h"
#include "platform/PlatformServices.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/GameController.h"
#include "src/core/GameContext.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/view/DebugInfo.h"
#include "src/core/ids/view/GuideEntity.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/startup/GameSubsystems.h"
#include "src/startup/StartupScenes.h"
#include "src/ui/level/popups/UIVictoryView.h"
#include "tests/app/GameBoot.h"
#include "tests/src/startup/startup_fixture.h"
#include "tests/support/ScriptedPlayer.h"

namespace fs = std::filesystem;

namespace {

int RunGame(const std::string& args) {
  const std::string cmd = std::string(GOODS_SORT_EXE) + " " + args + " > /dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

TEST(HeadlessPlay, TheScriptedPlayerWinsLevelsOneAndTwoAndTheNextStartIsAtLevelThree) {
  StartupFixture fixture;
  const fs::path kept = fs::temp_directory_path() / ("levelend-play-" + std::to_string(::getpid()));
  fs::remove_all(kept);
  local_backend::LocalBackend server;
  {
    engine::testing::Harness h;  // its data folder is new: a first start
    const int port = server.Start("127.0.0.1", 0);
    ASSERT_TRUE(testapp::BootAgainstLocalBackend(h, port));

    GameController& gc = GameController::Instance();
    UIMgr& ui = UIMgr::Instance();
    ASSERT_TRUE(h.StepUntil([&] { return gc.HasSession() && gc.Session().LevelId == 1 && gc.State == GameState::Play; }, 60 * 60))
        << "the first start goes straight into level 1";
    for (int level : {1, 2}) {
      testplay::ScriptedPlayer player(h, gc);
      const testplay::PlayResult r = player.PlayLevel();
      ASSERT_TRUE(r.won) << "level " << level << "\n" << r.log;
      EXPECT_EQ(gc.State, GameState::End);
      EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::CurLevel), level + 1);
      // The victory flow: the logo (which ends itself in the real game), then the victory popup.
      ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewIds::ShowLogo); }, 600)) << level;
      h.Step(30);
      ui.CloseView(ViewIds::ShowLogo);
      ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewIds::Victory); }, 600)) << level;
      if (level == 2) break;
      // A tap on the popup goes straight into the next level: the player is below "victory_quit_lv".
      auto* victory = ui.GetView<UIVictoryView>(ViewIds::Victory);
      ASSERT_TRUE(victory);
      ASSERT_TRUE(h.StepUntil(
          [&] { return !ui.GetController(ViewIds::Victory)->IsBusy && UIViewRoot::InstanceIfAlive()->GetBlockCount() == 0; },
          600));
      // The stand-ins of the debug info and entity guide views cover the whole screen and would take
      // the tap; the real views do not stay in front of the popup.
      ui.CloseView(ViewIds::DebugInfo);
      ui.CloseView(ViewIds::GuideEntity);
      ASSERT_TRUE(h.StepUntil([&] { return !ui.IsViewOpen(ViewIds::DebugInfo) && !ui.IsViewOpen(ViewIds::GuideEntity); }, 300));
      // On the "Tap to continue" line, which lets the tap through to the popup's tap catcher.
      const std::optional<glm::vec2> centre = engine::uitest::CenterOf(victory->continue_tmpu()->gameObject());
      ASSERT_TRUE(centre);
      engine::uitest::Tap(*centre, [&] { h.Step(); });
      ASSERT_TRUE(h.StepUntil([&] { return !ui.IsViewOpen(ViewIds::Victory); }, 600));
      ASSERT_TRUE(h.StepUntil([&] { return gc.Session().LevelId == 2 && gc.State == GameState::Play; }, 600));
    }
    EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::WinCount), 2);
    EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::ContinuosWinningTimes), 2);
    // The saves reach the backend.
    ASSERT_TRUE(h.StepUntil(
        [&] {
          for (const auto& r : server.Requests())
            if (r.path == "v2/userSaveData" && r.values[2].get<std::string>().find("\"CurLevel\":3") != std::string::npos)
              return true;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          return false;
        },
        3000))
        << [&] {
             std::string paths;
             for (const auto& r : server.Requests()) paths += r.path + " ";
             return paths;
           }();
    engine::StoreOf(h.engine()).Save();
    fs::copy(h.dataDir(), kept, fs::copy_options::recursive);
    testapp::ShutDownBootedGame();
  }
  server.Stop();

  // The program again, on the same data folder.
  EXPECT_EQ(RunGame("--headless --frames 240 --data-dir " + kept.string()), 0);
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open((kept / "prefs.sqlite").string());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("CurLevel"), 3);
  EXPECT_EQ(store->GetInt("WinCount"), 2);
  store.reset();
  fs::remove_all(kept);
}
