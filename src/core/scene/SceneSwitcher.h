#pragma once
// The only way from one scene to another after start-up: covers the switch, closes every view,
// loads the new scene, opens its views and keeps the banner across the switch.
//
//   SceneSwitcher::SwitchScene(SceneId::Main, {});
//   SceneSwitcher::SwitchScene(SceneId::Game, engine::Args{true, false});   // the level editor
//
// The view, loading-cover, banner and attribution steps belong to layers above this one; they are
// reached through `services`, which the start-up library fills in. An empty service is skipped.
// A scene load that has not finished after `sceneLoadTimeLimit` real seconds is given up with a
// log line: the cover is lifted, input unblocked and the switch ends with the old scene current.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Args.h"
#include "engine/core/Scene.h"
#include "engine/routine/Routine.h"
#include "src/core/scene/SceneId.h"
#include "src/core/ViewId.h"

class SceneSwitcher {
 public:
  SceneSwitcher() = delete;

  // Ignored while a switch runs.
  static void SwitchScene(SceneId target, const engine::Args& args);
  static SceneId GetCurrentScene() { return currentScene; }
  static bool IsSwitching() { return switching; }

  static inline SceneId currentScene = SceneId::Init;
  static inline bool switching = false;
  static inline bool bannerShown = false;
  static inline std::vector<ViewId> alwaysOpenViews = {ViewId::DebugInfo, ViewId::ShowFly};
  // Real seconds a scene load may take before the switch gives it up.
  static inline float sceneLoadTimeLimit = 30.f;

  struct BannerLayout {
    bool show = false;
    int height = 0;
  };
  struct Services {
    std::function<void()> hideCommonPop;                       // UIViewRoot.HideCommonPop
    std::function<void()> blockInput, unblockInput;             // UIViewRoot.BlockInput / UnblockInput
    std::function<engine::Routine(bool show)> fadeGameLoading;  // the game-loading cover, 0.2 s
    std::function<void()> hideLoading;                          // the start-up loading screen
    std::function<engine::Routine()> closeAllTask;              // UIMgr.CloseAllTask
    std::function<void(ViewId, const engine::Args&)> openView;  // UIMgr.OpenView
    std::function<void(ViewId)> closeView;                      // UIMgr.CloseView
    std::function<bool()> isDesktop;                            // ScreenUtil.IsDesktop
    std::function<void(bool force)> loadBannerHeight;           // ScreenUtil.LoadBannerHeight
    std::function<BannerLayout()> updateBannerLayout;           // SDKInterface.UpdateBannerLayout
    std::function<void()> hideBanner, showBanner;               // SDKInterface.HideBanner / ShowBanner
    std::function<void()> storeAttribution;                     // campaign, channel, ad group, creative
    std::function<int()> currentLevel;                          // stored CurLevel
    // Starts the single load of a scene by name (default: the engine's scene manager).
    std::function<std::shared_ptr<engine::AsyncOperation>(const std::string& name)> loadScene;
  };
  static inline Services services{};

  // Tests: back to the start state (services are kept).
  static void ResetForTests();

 private:
  static engine::Routine SwitchRoutine(SceneId target, engine::Args args);
  static void OpenSceneViews(SceneId target, const engine::Args& args);
};
