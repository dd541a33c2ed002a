/*
 * Moves the game from one scene to another as a coroutine spread over several frames. SwitchScene
 * filters the request and stops running work, SwitchRoutine closes the old views, loads the scene
 * and restores the screen, and OpenSceneViews picks the views for the target. The steps share
 * State(), whose switching flag holds off further requests until the routine nears its end. Views,
 * screen and player data are reached through ports, so this code depends only on their interfaces.
 */
#include "src/core/scene/SceneSwitcher.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/EngineStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "platform/SDKInterface.h"
#include "src/core/FrameTask.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/view/AdjustEntity.h"
#include "src/core/ids/view/Background.h"
#include "src/core/ids/view/DebugInfo.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/LevelEditor.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/MapEditor.h"
#include "src/core/ids/view/ShowFly.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_GAME_BG.h"
#include "src/core/sound/SoundMgr.h"

namespace {

SceneSwitchViews& Views() { return Port<SceneSwitchViews>::Get(); }
SceneSwitchScreen& Screen() { return Port<SceneSwitchScreen>::Get(); }
PlayerLink& Player() { return Port<PlayerLink>::Get(); }

}  // namespace

// Fallback that only logs the id, so a switch can run without a view manager installed.
void SceneSwitchViews::OpenView(ViewId id, const engine::Args&) {
  Log::InfoFormat("SceneSwitcher: open view {0} (no view manager)", static_cast<int>(id));
}

void SceneSwitcher::SwitchScene(SceneId target, const engine::Args& args) {
  if (State().switching) return;
  // The tools modes of the game scene are the makers' own: refused in a player's build.
  if (target == SceneId::Game && engine::ArgAt<bool>(args, 0, false) && !DeveloperMode::IsOn()) {
    Log::Error("SceneSwitcher: the developer tools open only in developer mode; switch refused");
    return;
  }
  Views().HideCommonPop();
  // Host tasks and tweens end before the routine starts, so the routine's own fades are not cut
  // short by them.
  if (SceneTaskHost* host = SceneTaskHost::InstanceIfAlive()) host->StopAll();
  engine::TweenManager::Default().CompleteAll();
  FrameTask::Start(SwitchRoutine(target, args), false);
}

engine::Routine SceneSwitcher::SwitchRoutine(SceneId target, engine::Args args) {
  State().switching = true;
  Views().BlockInput();
  // Must be read before currentScene is overwritten below. Leaving Init or Start uses no fade; the
  // loading screen is hidden at the end instead.
  const bool showCover = State().currentScene != SceneId::Init && State().currentScene != SceneId::Start;
  const SceneId previous = State().currentScene;
  State().currentScene = target;
  Log::InfoFormat("SceneSwitcher: {0} -> {1}", std::string(SceneIdName(previous)), std::string(SceneIdName(target)));
  // The templates the new scene looks up from here on are kept; the others go once it is up.
  const uint32_t templateRound = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->BeginTemplateRound() : 0;

  Screen().LoadBannerHeight(false);
  // The platform's layout of the new scene: whether it shows a banner, and how high.
  SDKInterface::UpdateBannerLayout();
  // Read after the layout update, since the new scene may have no banner: one that is shown but
  // has height 0 is hidden.
  const bool keepBanner = SDKInterface::State().bannerShown && SDKInterface::State().bottomBannerHeight > 0.f;
  if (!keepBanner) {
    SDKInterface::HideBanner();
    State().bannerShown = false;
  }

  if (showCover) co_yield Views().FadeGameLoading(true);

  // Taken after the fade-in, so the minimum cover time below counts closing and loading but not
  // the fade.
  const double t0 = engine::Time::unscaledTimeAsDouble();
  co_yield Views().CloseAllTask();
  co_yield engine::NextFrame{};

  if (previous == SceneId::Game && Screen().IsDesktop()) Views().CloseView(ViewIds::Background);

  bool loaded = false;
  {
    const std::string name(SceneIdName(target));
    std::shared_ptr<engine::AsyncOperation> op =
        State().loadScene ? State().loadScene(name)
                          : engine::Engine::Current().scenes().LoadSceneAsync(name, engine::LoadSceneMode::Single);
    const double started = engine::Time::unscaledTimeAsDouble();
    if (op) {
      // Polls once per frame until the load is done or the limit passes. A null operation skips
      // the loop and counts as a failed load.
      while (!op->isDone && engine::Time::unscaledTimeAsDouble() - started < State().sceneLoadTimeLimit)
        co_yield engine::NextFrame{};
      loaded = op->isDone;
    }
    // A load of a scene the build does not have ends at once without a scene.
    if (loaded && !State().loadScene && !engine::Engine::Current().scenes().GetSceneByName(name)) loaded = false;
    if (!loaded) {
      Log::ErrorFormat("SceneSwitcher: scene {0} did not load (time limit {1} s); switch given up", name,
                       State().sceneLoadTimeLimit);
      // Undoes the early assignment, so a failed switch still reports the scene it came from. The
      // routine carries on, because cover, banner and input must be restored either way.
      State().currentScene = previous;
    }
  }

  if (loaded) {
    Player().StoreAttribution();
    OpenSceneViews(target, args);
  }
  co_yield engine::NextFrame{};

  // Keeps the cover up for at least 0.2 s: if closing and loading took 0.05 s, this waits about
  // 0.15 s more.
  if (showCover) {
    while (engine::Time::unscaledTimeAsDouble() - t0 < 0.2) co_yield engine::NextFrame{};
    co_yield Views().FadeGameLoading(false);
  } else {
    Views().HideLoading();
  }

  // Music already playing carries on across the switch; the background track starts only when
  // there is none.
  if (!SoundMgr::Instance().GetCurrentMusic()) SoundMgr::Instance().PlayMusic(AudioNames::SOUND_GAME_BG);
  if (keepBanner) {
    SDKInterface::ShowBanner();
    State().bannerShown = true;
  }
  State().switching = false;
  Views().UnblockInput();
  if (loaded) Log::InfoFormat("SceneSwitcher: in scene {0}", std::string(SceneIdName(target)));
  // Runs after the new views have opened, so templates they looked up belong to the current round
  // and stay. Round 0 means there was no ResMgr at the start, and a failed load releases nothing.
  if (ResMgr* res = ResMgr::InstanceIfAlive(); loaded && res && templateRound > 0)
    Log::InfoFormat("SceneSwitcher: {0} templates of the last scene released", res->ReleaseTemplatesBefore(templateRound));
}

void SceneSwitcher::OpenSceneViews(SceneId target, const engine::Args& args) {
  if (target == SceneId::Game) {
    if (Screen().IsDesktop()) Views().OpenView(ViewIds::Background, {});
    // The first argument selects the tools mode, the second the tool: {true, true, 7} opens
    // MapEditor with 7, {true, false} opens LevelEditor, and {true} alone opens AdjustEntity. A
    // second argument that is not a bool also ends in AdjustEntity, as any_cast then gives null.
    if (engine::ArgAt<bool>(args, 0, false)) {
      const std::any* which = args.size() > 1 ? &args[1] : nullptr;
      const bool* mapEditor = which ? std::any_cast<bool>(which) : nullptr;
      if (mapEditor && *mapEditor)
        Views().OpenView(ViewIds::MapEditor, ViewParams::Pack(UIViews::MapEditor::Params{engine::ArgAt<int>(args, 2, 0), ViewIds::None}));
      else if (mapEditor) Views().OpenView(ViewIds::LevelEditor, {});
      else Views().OpenView(ViewIds::AdjustEntity, {});
    } else {
      Views().OpenView(ViewIds::Game, {});
      // Sent after the Game view is opened, and not in tools mode.
      GameEvents::Send(GameEvents::OnStartGame{});
    }
  } else if (target == SceneId::Main) {
    Views().OpenView(ViewIds::Main, {});
  }
  // Opened for every target, after the scene's own views.
  for (ViewId id : State().alwaysOpenViews) Views().OpenView(id, {});
}

std::vector<ViewId> SceneSwitcher::DefaultAlwaysOpenViews() { return {ViewIds::DebugInfo, ViewIds::ShowFly}; }
