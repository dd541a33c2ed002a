// The game started on a data folder whose player is at level 5 reaches the main screen: the real
// executable's capture shows the home page with the top bar and the tab bar at two window shapes,
// and in the test process a window resize re-lays the main view.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "BuildPaths.h"
#include "engine/core/Window.h"
#include "engine/input/Input.h"
#include "engine/storage/EngineStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "engine/text/RichText.h"
#include "engine/ui/UITesting.h"
#include "platform/PlatformServices.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameContext.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/Quit.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/startup/GameSubsystems.h"
#include "src/startup/OnlineBackend.h"
#include "src/startup/StartupScenes.h"
#include "src/ui/home/UIMainHomePageWidget.h"
#include "src/ui/main/UIMainView.h"
#include "src/ui/main/dialogs/UIQuitView.h"
#include "src/ui/main/rank/UIMainRankPage.h"
#include "tests/app/KeptCapture.h"
#include "tests/src/startup/startup_fixture.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

int RunGame(const std::string& args) {
  const std::string cmd = std::string(GOODS_SORT_EXE) + " " + args + " > /dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A data folder of a player who reached level 5.
void PlayerAtLevelFive(const fs::path& dir) {
  fs::create_directories(dir);
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
  ASSERT_TRUE(store);
  store->SetInt("HasInit", 1);
  store->SetInt("CurLevel", 5);
  store->SetInt("Coin", 840);
  store->SetInt("Life", 5);
  // The starter pack bought: its popup, which the home page offers a level-5 player, stays away.
  store->SetInt("HasBuyNewbieGift", 1);
  store->Save();
}

std::string ArtifactDir() {
  const std::string dir = std::string(GAME_BINARY_DIR) + "/test-artifacts";
  fs::create_directories(dir);
  return dir;
}

// The tab bar's dark blue fills much of the row just above the bottom edge of the design rectangle.
bool TabBarAtTheBottom(const engine::Image& img, int x0, int x1, int designBottom) {
  int navy = 0;
  for (int x = x0; x < x1; ++x) {
    const glm::u8vec4 p = img.At(x, designBottom - 3);
    if (p.b > 60 && p.r < 90 && p.g < 110) ++navy;
  }
  return navy > (x1 - x0) / 3;
}

}  // namespace

TEST(MainScreenApp, LevelFivePlayerReachesTheMainScreenAtTwoWindowShapes) {
  engine::testing::Harness h;
  for (auto [w, hgt] : {std::pair{540, 960}, std::pair{1280, 720}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(hgt);
    SCOPED_TRACE(size);
    const fs::path data = fs::path(h.dataDir()) / ("level5_" + size);
    PlayerAtLevelFive(data);
    const std::string png = h.dataDir() + "/app_main_level5_" + size + ".png";
    ASSERT_EQ(RunGame("--headless --frames 600 --window " + size + " --capture " + png + " --data-dir " + data.string()), 0);
    const engine::Image img = engine::Image::LoadPng(png);
    apptest::KeepCapture(png, "app_main_level5_" + size + ".png");
    ASSERT_EQ(img.width, w);
    const float scale = std::min(w / 1080.f, hgt / 1920.f);
    const int x0 = static_cast<int>((w - 1080 * scale) / 2), y0 = static_cast<int>((hgt - 1920 * scale) / 2);
    EXPECT_TRUE(TabBarAtTheBottom(img, x0, w - x0, hgt - y0)) << "no tab bar at the bottom of the view";
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
    EXPECT_EQ(store->GetInt("CurLevel"), 5);  // no level was entered
  }
}

// The whole game booted in the test process for a level-5 player, up to the main screen at rest.
// `beforeInstall` runs where the game chooses its backend.
UIMainView* BootToMainScreen(engine::testing::Harness& h, const std::function<void()>& beforeInstall = {}) {
  PlatformServices::InstallLocal();
  GameContext& game = GameContext::Current().WithEngine(&h.engine());
  if (beforeInstall) beforeInstall();
  GameSubsystems::InstallAll(game);
  StartupScenes::RegisterAll(h.scenes());
  engine::StoreOf(h.engine());
  PlayerDataStore::SetInt(PlayerDataKey::HasInit, 1);
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 5);
  // The starter pack bought: its popup, which the home page offers a level-5 player, stays away.
  PlayerDataStore::SetBool(PlayerDataKey::HasBuyNewbieGift, true);
  h.scenes().LoadScene(static_cast<int>(SceneId::Init));
  UIMgr& ui = UIMgr::Instance();
  if (!h.StepUntil([&] { return ui.IsViewOpen(ViewIds::Main) && !ui.GetController(ViewIds::Main)->IsBusy; }, 1200, 0.05f))
    return nullptr;
  // The home page's queue first plays its entry animation, holding the input block (an Esc or a
  // tap then reaches no view), then offers its popups: each is closed as a player would, once the
  // input is free again, until the queue has ended with only the base views open.
  auto* main = ui.GetView<UIMainView>(ViewIds::Main);
  auto* home = dynamic_cast<UIMainHomePageWidget*>(main->GetPage(IMainView::kHomePage));
  auto inputFree = [] {
    UIViewRoot* root = UIViewRoot::InstanceIfAlive();
    return !root || root->GetBlockCount() == 0;
  };
  for (int frame = 0; frame < 3000; ++frame) {
    const bool queueOver = !home || !home->queueRun().queue.IsRunning();
    const bool onlyBase = ui.AreOnlyViewsOpen(ui.BaseViews);
    if (queueOver && onlyBase && inputFree()) break;
    if (!onlyBase && inputFree()) {
      engine::Input::Current().InjectKey(engine::KeyCode::Escape, true);
      h.Step();
      engine::Input::Current().InjectKey(engine::KeyCode::Escape, false);
    }
    h.Step(1, 0.05f);
  }
  h.Step(10);
  if (!ui.AreOnlyViewsOpen(ui.BaseViews) || !inputFree()) return nullptr;
  return ui.GetView<UIMainView>(ViewIds::Main);
}

TEST(MainScreenApp, TheHomePagesGearOpensTheSettingsPage) {
  StartupFixture fixture;
  engine::testing::Harness h({.graphics = true, .width = 540, .height = 960});
  ASSERT_TRUE(h.hasGraphics());
  UIMainView* main = BootToMainScreen(h);
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->CurrentPage(), IMainView::kHomePage);
  LogCapture log;
  // The gear of the home page's top bar, wherever the page puts it.
  engine::GameObject* gear = nullptr;
  std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* go) {
    if (gear) return;
    if (go->name == "home_top_rect") gear = go->Find("setting_btn");
    for (engine::Transform* c : go->transform().children()) walk(c->gameObject());
  };
  walk(main->gameObject());
  ASSERT_NE(gear, nullptr);
  const auto centre = engine::uitest::CenterOf(gear);
  ASSERT_TRUE(centre);
  engine::uitest::MoveTo(*centre, [&] { h.Step(); });
  engine::uitest::Tap(*centre, [&] { h.Step(); });
  h.Step(60);
  EXPECT_EQ(main->CurrentPage(), IMainView::kSettingPage);
  EXPECT_FALSE(log.Contains("has no ctrl"));
}

// Esc on the main screen asks before leaving: no keeps playing, yes leaves as a window close does.
TEST(MainScreenApp, EscapeOpensTheQuitDialogWhoseAnswersStayOrLeave) {
  StartupFixture fixture;
  engine::testing::Harness h({.graphics = true, .width = 540, .height = 960});
  ASSERT_TRUE(h.hasGraphics());
  ASSERT_NE(BootToMainScreen(h), nullptr);
  UIMgr& ui = UIMgr::Instance();
  auto escape = [&] {
    engine::Input::Current().InjectKey(engine::KeyCode::Escape, true);
    h.Step();
    engine::Input::Current().InjectKey(engine::KeyCode::Escape, false);
    h.Step(40);
  };
  auto tap = [&](const char* path) {
    auto* view = ui.GetView<UIQuitView>(ViewIds::Quit);
    ASSERT_NE(view, nullptr);
    const auto centre = engine::uitest::CenterOf(view->BindObject(path));
    ASSERT_TRUE(centre);
    engine::uitest::MoveTo(*centre, [&] { h.Step(); });
    engine::uitest::Tap(*centre, [&] { h.Step(); });
    h.Step(40);
  };
  escape();
  ASSERT_TRUE(ui.IsViewOpen(ViewIds::Quit));
  auto* view = ui.GetView<UIQuitView>(ViewIds::Quit);
  EXPECT_EQ(view->Bind<engine::RichText>("main_rect/desc_rect/desc_tmpu")->text(), "Quit the game?");
  ASSERT_TRUE(h.CapturePng(ArtifactDir() + "/app_quit_dialog.png"));
  tap("main_rect/stay_btn");
  EXPECT_FALSE(ui.IsViewOpen(ViewIds::Quit));
  EXPECT_FALSE(h.engine().quitRequested());
  escape();
  ASSERT_TRUE(ui.IsViewOpen(ViewIds::Quit));
  tap("main_rect/quit_btn");
  EXPECT_TRUE(h.engine().quitRequested());
}

TEST(MainScreenApp, WindowResizeReLaysTheMainScreen) {
  StartupFixture fixture;
  engine::testing::Harness h({.graphics = true, .width = 540, .height = 960});
  ASSERT_TRUE(h.hasGraphics());
  UIMainView* main = BootToMainScreen(h);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->CurrentPage(), 2);
  ASSERT_TRUE(h.CapturePng(ArtifactDir() + "/app_main_resize_before.png"));
  const float widthBefore = main->viewWidth();

  SDL_SetWindowSize(h.engine().window()->sdlWindow(), 960, 540);
  h.engine().window()->RefreshSize();
  h.Step(5);
  ASSERT_TRUE(h.CapturePng(ArtifactDir() + "/app_main_resize_after.png"));
  EXPECT_EQ(h.lastFrame().width, 960);
  // The desktop keeps the whole design rectangle in view: the tabs still share its width, the
  // pages are as wide as the view, and the tab bar is on the bottom edge of the picture.
  EXPECT_NEAR(main->normalTabWidth() * 5.5f, main->viewWidth(), 0.01f);
  EXPECT_NEAR(main->pageSize().x, main->viewWidth(), 0.01f);
  EXPECT_GT(widthBefore, 0.f);
  // The offscreen surface keeps its first size, so the picture is checked where it was drawn; the
  // tab bar's rect lies on the bottom edge of the new design rectangle, centred in the window.
  auto* bar = main->Bind<engine::RectTransform>("main_rect/bottom_rect");
  glm::vec3 corners[4];
  bar->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].y, 0.f, 0.5f);
  EXPECT_NEAR((corners[0].x + corners[2].x) / 2.f, 480.f, 0.5f);
  EXPECT_NEAR(corners[2].x - corners[0].x, 1080.f * 540.f / 1920.f, 0.5f);
  EXPECT_FALSE(main->IsSwitching());
}

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// bin/local_backend started on a free port, its output in a file; stopped by SIGTERM.
struct LocalBackendProcess {
  pid_t pid = -1;
  int port = 0;
  fs::path out;
  explicit LocalBackendProcess(const fs::path& dir) : out(dir / "local_backend.out") {
    const std::string bin = (fs::path(GOODS_SORT_EXE).parent_path() / "local_backend").string();
    const std::string db = (dir / "outside.db").string();
    pid = ::fork();
    if (pid == 0) {
      std::freopen(out.c_str(), "w", stdout);
      std::freopen((dir / "local_backend.err").c_str(), "w", stderr);
      ::execl(bin.c_str(), bin.c_str(), "--port", "0", "--db", db.c_str(), nullptr);
      std::_Exit(127);
    }
    static const std::regex banner(R"(local backend on http://127\.0\.0\.1:(\d+)/velmoraServer/)");
    for (int i = 0; i < 400 && port == 0; ++i) {
      std::smatch m;
      const std::string text = ReadText(out);
      if (std::regex_search(text, m, banner)) port = std::stoi(m[1]);
      else std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  ~LocalBackendProcess() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
};

}  // namespace

// A player new to the backend logs in at start, saves, and finds their own row on the rank page
// reached by its tab: against the backend inside the game, or against bin/local_backend named by
// --backend's address.
void NewPlayerOnTheRankPage(bool external) {
  {
    StartupFixture fixture;
    engine::testing::Harness h({.graphics = true, .width = 540, .height = 960});
    ASSERT_TRUE(h.hasGraphics());
    std::unique_ptr<LocalBackendProcess> process;
    std::string url;
    if (external) {
      process = std::make_unique<LocalBackendProcess>(h.dataDir());
      ASSERT_GT(process->port, 0) << ReadText(process->out);
      url = "http://127.0.0.1:" + std::to_string(process->port);
    }
    OnlineBackend online;
    UIMainView* main = BootToMainScreen(h, [&] { online.Choose(url, h.dataDir()); });
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(online.Embedded(), !external);
    VelmoraBase& services = VelmoraHelper::GetInstance();
    auto runUntil = [&](const std::function<bool()>& pred) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!pred() && std::chrono::steady_clock::now() < deadline) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return pred();
    };
    ASSERT_TRUE(runUntil([&] { return services.HasLogin(); }));

    // A player who has chosen a name (the rank page asks a player without one first).
    PlayerDataStore::SetBool(PlayerDataKey::HasInputName, true);
    // The rank tab, tapped.
    auto* tab = main->Bind<engine::RectTransform>(UIMainViewBinder::TabNodePath(IMainView::kRankPage));
    ASSERT_NE(tab, nullptr);
    const auto centre = engine::uitest::CenterOf(tab->gameObject());
    ASSERT_TRUE(centre);
    engine::uitest::MoveTo(*centre, [&] { h.Step(); });
    engine::uitest::Tap(*centre, [&] { h.Step(); });
    auto* page = dynamic_cast<UIMainRankPageWidget*>(main->GetPage(IMainView::kRankPage));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return main->CurrentPage() == IMainView::kRankPage && page->ownPlayerSlot() != nullptr; }));
    h.Step(30);
    EXPECT_TRUE(page->ownPlayerSlot()->isMe);
    // The board the backend sent lists the player.
    const auto& rows = page->playerSlots();
    EXPECT_TRUE(
        std::any_of(rows.begin(), rows.end(), [&](const PlayerRankRow* r) { return r->encryptUserId == services.UserIdMD5(); }));
    ASSERT_TRUE(h.CapturePng(ArtifactDir() + (external ? "/app_rank_page_outside.png" : "/app_rank_page_inside.png")));

    if (external) {
      // The start's saves reached the named backend; nothing was kept in the data folder.
      ASSERT_TRUE(runUntil([&] { return ReadText(process->out).find("v2/userSaveData 100") != std::string::npos; }));
      EXPECT_FALSE(fs::exists(h.dataDir() + "/local_backend.db"));
    } else {
      EXPECT_TRUE(fs::exists(h.dataDir() + "/local_backend.db"));
    }
    GameContext::Current().Clear();
    velmora::HttpTools::CloseIdleConnections();
  }
}

TEST(MainScreenApp, APlayerNewToTheBackendInsideTheGameIsOnTheRankPage) { NewPlayerOnTheRankPage(false); }

TEST(MainScreenApp, APlayerNewToAnotherLocalBackendIsOnTheRankPage) { NewPlayerOnTheRankPage(true); }
