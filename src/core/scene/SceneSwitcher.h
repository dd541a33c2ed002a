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
#include "src/core/PlayerLink.h"
#include "src/core/Port.h"
#include "src/core/scene/SceneId.h"
#include "src/core/ViewId.h"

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
  static SceneId GetCurrentScene() { return currentScene; }
  static bool IsSwitching() { return switching; }

  static inline SceneId currentScene = SceneId::Init;
  static inline bool switching = false;
  static inline bool bannerShown = false;
  static inline std::vector<ViewId> alwaysOpenViews = {ViewId::DebugInfo, ViewId::ShowFly};
  // Real seconds a scene load may take before the switch gives it up.
  static inline float sceneLoadTimeLimit = 30.f;

  // Starts the single load of a scene by name; empty: the engine's scene manager (tests replace it).
  static inline std::function<std::shared_ptr<engine::AsyncOperation>(const std::string& name)> loadScene;

  // Tests: back to the start state (the ports are kept; loadScene is emptied).
  static void ResetForTests();

 private:
  static engine::Routine SwitchRoutine(SceneId target, engine::Args args);
  static void OpenSceneViews(SceneId target, const engine::Args& args);
};
