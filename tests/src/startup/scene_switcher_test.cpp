/*
 * Drives scene switches frame by frame through the test engine and checks which steps run, in
 * which order, and which do not. A recording view port turns each step into a string in one list,
 * so order and absence can both be checked. SwitchScene returns with the switch still running, so
 * the tests step the engine until IsSwitching is false before they look at the outcome of a
 * completed switch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "src/core/FrameTask.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/view/Background.h"
#include "src/core/ids/view/DebugInfo.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/LevelEditor.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/ShowFly.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "startup_fixture.h"

namespace {

std::string Open(ViewId id) { return "open " + std::to_string(static_cast<int>(id)); }

// Records the view layer's steps of a switch.
struct RecordingViews : SceneSwitchViews {
  std::vector<std::string>* calls;
  explicit RecordingViews(std::vector<std::string>* c) : calls(c) {}
  void BlockInput() override { calls->push_back("block"); }
  void UnblockInput() override { calls->push_back("unblock"); }
  void HideLoading() override { calls->push_back("hideLoading"); }
  // Hands back a default Routine, so there is no fade to play; only the direction is recorded.
  engine::Routine FadeGameLoading(bool show) override {
    calls->push_back(show ? "coverIn" : "coverOut");
    return engine::Routine();
  }
  // The arguments are not recorded. The hook runs after the entry is added and lets a test do what
  // a view would do on opening.
  void OpenView(ViewId id, const engine::Args&) override {
    calls->push_back(Open(id));
    if (onOpen) onOpen(id);
  }
  std::function<void(ViewId)> onOpen;
};

struct SceneSwitcherTest : ::testing::Test, StartupFixture {
  engine::testing::Harness h;
  std::vector<std::string> calls;
  // Needs calls declared above it, since it takes that member's address.
  RecordingViews views{&calls};
  std::optional<LogCapture> logs;

  void SetUp() override {
    for (int i = 0; i < 4; ++i)
      h.scenes().RegisterScene(i, std::string(SceneIdName(static_cast<SceneId>(i))), [](engine::Scene&) {});
    h.scenes().LoadScene(1);
    // The switcher's current scene is state apart from the engine's loaded scene. Start leads to
    // the loading screen path; tests of the cover set Main instead.
    SceneSwitcher::currentScene() = SceneId::Start;
    Port<SceneSwitchViews>::Install(&views);  // the inert screen port reads "desktop"
    logs.emplace();
  }
  void TearDown() override {
    logs.reset();
    // The port must not keep the address of views, which is destroyed with the fixture.
    Port<SceneSwitchViews>::Install(nullptr);
  }
  bool Called(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

TEST_F(SceneSwitcherTest, FirstSwitchLoadsTheSceneOpensItsViewsAndLiftsTheLoadingScreen) {
  SceneSwitcher::SwitchScene(SceneId::Main, {});
  SceneSwitcher::SwitchScene(SceneId::Game, {});  // dropped: a switch is running
  EXPECT_TRUE(SceneSwitcher::IsSwitching());
  ASSERT_TRUE(h.StepUntil([] { return !SceneSwitcher::IsSwitching(); }, 60));
  EXPECT_EQ(SceneSwitcher::GetCurrentScene(), SceneId::Main);
  EXPECT_EQ(h.scenes().GetActiveScene()->name(), "Main");
  // Input is blocked first and released last, and no cover step appears, as the switch out of
  // Start ends by hiding the loading screen.
  const std::vector<std::string> expected = {
      "block", Open(ViewIds::Main), Open(ViewIds::DebugInfo), Open(ViewIds::ShowFly), "hideLoading", "unblock"};
  EXPECT_EQ(calls, expected);
}

// The templates that only the closed scene looked up go once the new scene is up; those the new
// scene's views looked up stay.
TEST_F(SceneSwitcherTest, TemplatesOnlyTheLastSceneUsedGoOnceTheNewSceneIsUp) {
  const std::filesystem::path dir = std::filesystem::path(h.dataDir()) / "switch_assets";
  std::filesystem::create_directories(dir / "templates");
  for (const char* name : {"old", "kept"})
    std::ofstream(dir / "templates" / (std::string(name) + ".json"))
        << R"({"format":1,"class":"Transform","root":{"name":"T","components":[{"class":"Transform"}]}})";
  ComponentRegistry::Instance().RegisterFactory("Transform", [](engine::GameObject& g) { return &g.transform(); });
  ResMgr* res = engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
  res->SetAssetsDir(dir);
  for (const char* name : {"old", "kept"}) {
    ResInfo<PrefabTemplate> e;
    e.Name = name;
    e.Source = "templates/" + std::string(name) + ".json";
    res->AllEntityPrefabs.push_back(e);
  }
  // Weak pointers, so the test keeps neither template alive; that both are still there after this
  // line shows that ResMgr holds them.
  std::weak_ptr<PrefabTemplate> old = res->GetEntityPrefab("old"), kept = res->GetEntityPrefab("kept");
  ASSERT_FALSE(old.expired() || kept.expired());
  views.onOpen = [&](ViewId id) {
    // The result is dropped: the lookup during the switch is itself what keeps the template.
    if (id == ViewIds::Main) res->GetEntityPrefab("kept");
  };
  SceneSwitcher::SwitchScene(SceneId::Main, {});
  ASSERT_TRUE(h.StepUntil([] { return !SceneSwitcher::IsSwitching(); }, 60));
  EXPECT_TRUE(old.expired());
  EXPECT_FALSE(kept.expired());
  EXPECT_TRUE(res->GetEntityPrefab("old")) << "parsed again when asked for";
}

TEST_F(SceneSwitcherTest, LaterSwitchesUseTheCoverAndTheEditorArguments) {
  SceneSwitcher::currentScene() = SceneId::Main;
  // Args{true, false} asks for the level editor, which is refused without developer mode.
  DeveloperMode::Set(true);
  SceneSwitcher::SwitchScene(SceneId::Game, engine::Args{true, false});
  ASSERT_TRUE(h.StepUntil([] { return !SceneSwitcher::IsSwitching(); }, 120));
  EXPECT_TRUE(Called("coverIn"));
  EXPECT_TRUE(Called("coverOut"));
  EXPECT_FALSE(Called("hideLoading"));
  EXPECT_TRUE(Called(Open(ViewIds::Background)));
  EXPECT_TRUE(Called(Open(ViewIds::LevelEditor)));
  EXPECT_FALSE(Called(Open(ViewIds::Game)));
}

TEST_F(SceneSwitcherTest, ToolsModesAreRefusedOutsideDeveloperMode) {
  SceneSwitcher::currentScene() = SceneId::Main;
  for (const engine::Args& args : {engine::Args{true, true, 3}, engine::Args{true, false}, engine::Args{true}}) {
    SceneSwitcher::SwitchScene(SceneId::Game, args);
    EXPECT_FALSE(SceneSwitcher::IsSwitching());
  }
  h.Step(5);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(SceneSwitcher::GetCurrentScene(), SceneId::Main);
  SceneSwitcher::SwitchScene(SceneId::Game, {});  // a level is no tool
  EXPECT_TRUE(SceneSwitcher::IsSwitching());
}

TEST_F(SceneSwitcherTest, SceneTaskRoutinesEndAtASwitchAndAppTasksSurvive) {
  static int sceneTicks, appTicks;
  sceneTicks = appTicks = 0;
  // Captures nothing and takes app as a parameter, because a coroutine's frame copies its
  // parameters but not a lambda's captures, which would dangle once the lambda is gone. The
  // counters are static for the same reason.
  auto forever = [](bool app) -> engine::Routine {
    for (;;) {
      ++(app ? appTicks : sceneTicks);
      co_yield engine::NextFrame{};
    }
  };
  FrameTask::Start(forever(false), false);
  FrameTaskRef appTask = FrameTask::Start(forever(true), true);
  SceneSwitcher::SwitchScene(SceneId::Main, {});
  h.StepUntil([] { return !SceneSwitcher::IsSwitching(); }, 60);
  // Read after the switch: five more frames add nothing to the scene count and exactly 5 to the
  // app count.
  const int scene = sceneTicks, app = appTicks;
  h.Step(5);
  EXPECT_EQ(sceneTicks, scene);
  EXPECT_EQ(appTicks, app + 5);
  appTask.Stop();
}

TEST_F(SceneSwitcherTest, ALoadThatNeverFinishesIsGivenUpAndTheCoverLifted) {
  // Nothing ever completes this operation, so only the time limit of 2 seconds can end the switch;
  // the 60 steps of 1/60 second reach 1.
  auto never = std::make_shared<engine::AsyncOperation>();
  SceneSwitcher::loadScene() = [never](const std::string&) { return never; };
  SceneSwitcher::sceneLoadTimeLimit() = 2.f;
  SceneSwitcher::currentScene() = SceneId::Main;
  SceneSwitcher::SwitchScene(SceneId::Game, {});
  h.Step(60, 1.f / 60.f);  // one second: still waiting
  EXPECT_TRUE(SceneSwitcher::IsSwitching());
  ASSERT_TRUE(h.StepUntil([] { return !SceneSwitcher::IsSwitching(); }, 120));
  SceneSwitcher::sceneLoadTimeLimit() = 30.f;
  EXPECT_EQ(SceneSwitcher::GetCurrentScene(), SceneId::Main);
  EXPECT_TRUE(Called("coverOut"));
  // Input has to be released on the failed path too, or the player could do nothing in the old
  // scene.
  EXPECT_EQ(calls.back(), "unblock");
  EXPECT_FALSE(Called(Open(ViewIds::Game)));
  EXPECT_TRUE(logs->Contains("scene Game did not load"));
}

}  // namespace
