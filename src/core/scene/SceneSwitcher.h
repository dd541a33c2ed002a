#pragma once
// The only way from one scene to another after start-up: covers the switch, closes every view,
// loads the new scene, opens its views and keeps the banner across the switch.
//
//   SceneSwitcher::SwitchScene(SceneId::Main, {});
//   SceneSwitcher::SwitchScene(SceneId::Game, engine::Args{true, false});   // the level editor
//
// The banner is the platform's (SDKInterface, called directly). The view, loading-cover, screen and
// player steps belong to layers above this one and are reached through three ports
// (src/core/Port.h): SceneSwitchViews (the view root and the UI manager), SceneSwitchScreen (the
// screen set-up) and PlayerLink (the player's data); until a layer installs its port, its steps do
// nothing (the inert PlayerLink reads "CurLevel" from the engine's store).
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
#include "src/core/GameContext.h"
#include "src/core/PlayerLink.h"
#include "src/core/Port.h"
#include "src/core/scene/SceneId.h"
#include "src/core/ViewIdFwd.h"

// The view layer's steps of a switch.
class SceneSwitchViews {
 public:
  virtual ~SceneSwitchViews() = default;
  virtual void HideCommonPop() {}                               // UIViewRoot::HideCommonPop
  virtual void BlockInput() {}                                  // UIViewRoot::BlockInput
  virtual void UnblockInput() {}                                // UIViewRoot::UnblockInput
  virtual engine::Routine FadeGameLoading(bool) { return {}; }  // the game-loading cover, 0.2 s
  virtual void HideLoading() {}                                 // the start-up loading screen
  virtual engine::Routine CloseAllTask() { return {}; }         // UIMgr::CloseAllTask
  virtual void OpenView(ViewId id, const engine::Args& args);   // UIMgr::OpenView (inert: a log line)
  virtual void CloseView(ViewId) {}                             // UIMgr::CloseView
};

// The screen set-up's steps of a switch.
class SceneSwitchScreen {
 public:
  virtual ~SceneSwitchScreen() = default;
  virtual bool IsDesktop() { return true; }  // ScreenUtil::IsDesktop
  virtual void LoadBannerHeight(bool) {}     // ScreenUtil::LoadBannerHeight
};

class SceneSwitcher {
 public:
  SceneSwitcher() = delete;

  // Ignored while a switch runs.
  static void SwitchScene(SceneId target, const engine::Args& args);
  static SceneId GetCurrentScene() { return State().currentScene; }
  static bool IsSwitching() { return State().switching; }

  // The switcher's state, kept in the current GameContext.
  static SceneId& currentScene() { return State().currentScene; }
  static bool& switching() { return State().switching; }
  static bool& bannerShown() { return State().bannerShown; }
  static std::vector<ViewId>& alwaysOpenViews() { return State().alwaysOpenViews; }
  // Real seconds a scene load may take before the switch gives it up.
  static float& sceneLoadTimeLimit() { return State().sceneLoadTimeLimit; }
  // Starts the single load of a scene by name; empty: the engine's scene manager (tests replace it).
  using SceneLoader = std::function<std::shared_ptr<engine::AsyncOperation>(const std::string& name)>;
  static SceneLoader& loadScene() { return State().loadScene; }

 private:
  // DebugInfo and ShowFly.
  static std::vector<ViewId> DefaultAlwaysOpenViews();
  struct SwitchState {
    SceneId currentScene = SceneId::Init;
    bool switching = false;
    bool bannerShown = false;
    std::vector<ViewId> alwaysOpenViews = DefaultAlwaysOpenViews();
    float sceneLoadTimeLimit = 30.f;
    SceneLoader loadScene;
  };
  static SwitchState& State() { return GameContext::Current().Get<SwitchState>(); }
  static engine::Routine SwitchRoutine(SceneId target, engine::Args args);
  static void OpenSceneViews(SceneId target, const engine::Args& args);
};
