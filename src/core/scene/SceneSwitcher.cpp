#include "src/core/scene/SceneSwitcher.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "src/core/FrameTask.h"
#include "src/core/GameEventId.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/sound/SoundMgr.h"
#include "engine/storage/EngineStore.h"

namespace {

template <typename F, typename... A>
void Call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

int CurrentLevel() {
  if (SceneSwitcher::services.currentLevel) return SceneSwitcher::services.currentLevel();
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? engine::StoreOf(*e).GetInt("CurLevel", 0) : 0;
}

bool IsDesktop() {
  if (SceneSwitcher::services.isDesktop) return SceneSwitcher::services.isDesktop();
  return true;
}

void OpenView(ViewId id, const engine::Args& args) {
  if (SceneSwitcher::services.openView) SceneSwitcher::services.openView(id, args);
  else Log::InfoFormat("SceneSwitcher: open view {0} (no view manager)", static_cast<int>(id));
}

}  // namespace

void SceneSwitcher::SwitchScene(SceneId target, const engine::Args& args) {
  if (switching) return;
  Call(services.hideCommonPop);
  if (SceneTaskHost* host = SceneTaskHost::InstanceIfAlive()) host->StopAll();
  engine::TweenManager::Default().CompleteAll();
  FrameTask::Start(SwitchRoutine(target, args), false);
}

engine::Routine SceneSwitcher::SwitchRoutine(SceneId target, engine::Args args) {
  switching = true;
  Call(services.blockInput);
  const bool showCover = currentScene != SceneId::Init && currentScene != SceneId::Start;
  const SceneId previous = currentScene;
  currentScene = target;
  Log::InfoFormat("SceneSwitcher: {0} -> {1}", std::string(SceneIdName(previous)), std::string(SceneIdName(target)));

  Call(services.loadBannerHeight, false);
  BannerLayout layout = services.updateBannerLayout ? services.updateBannerLayout() : BannerLayout{};
  const bool keepBanner = layout.show && layout.height > 0;
  if (!keepBanner) {
    Call(services.hideBanner);
    bannerShown = false;
  }

  if (showCover && services.fadeGameLoading) co_yield services.fadeGameLoading(true);

  const double t0 = engine::Time::unscaledTimeAsDouble();
  if (services.closeAllTask) co_yield services.closeAllTask();
  co_yield engine::NextFrame{};

  if (previous == SceneId::Game && IsDesktop() && services.closeView) services.closeView(ViewId::Background);

  bool loaded = false;
  {
    const std::string name(SceneIdName(target));
    std::shared_ptr<engine::AsyncOperation> op =
        services.loadScene ? services.loadScene(name)
                           : engine::Engine::Current().scenes().LoadSceneAsync(name, engine::LoadSceneMode::Single);
    const double started = engine::Time::unscaledTimeAsDouble();
    if (op) {
      while (!op->isDone && engine::Time::unscaledTimeAsDouble() - started < sceneLoadTimeLimit)
        co_yield engine::NextFrame{};
      loaded = op->isDone;
    }
    // A load of a scene the build does not have ends at once without a scene.
    if (loaded && !services.loadScene && !engine::Engine::Current().scenes().GetSceneByName(name)) loaded = false;
    if (!loaded) {
      Log::ErrorFormat("SceneSwitcher: scene {0} did not load (time limit {1} s); switch given up", name,
                       sceneLoadTimeLimit);
      currentScene = previous;
    }
  }

  if (loaded) {
    Call(services.storeAttribution);
    OpenSceneViews(target, args);
  }
  co_yield engine::NextFrame{};

  if (showCover) {
    while (engine::Time::unscaledTimeAsDouble() - t0 < 0.2) co_yield engine::NextFrame{};
    if (services.fadeGameLoading) co_yield services.fadeGameLoading(false);
  } else {
    Call(services.hideLoading);
  }

  if (!SoundMgr::Instance().GetCurrentMusic()) SoundMgr::Instance().PlayMusic(AudioName::SOUND_GAME_BG);
  if (keepBanner) {
    Call(services.showBanner);
    bannerShown = true;
  }
  switching = false;
  Call(services.unblockInput);
  if (loaded) Log::InfoFormat("SceneSwitcher: in scene {0}", std::string(SceneIdName(target)));
}

void SceneSwitcher::OpenSceneViews(SceneId target, const engine::Args& args) {
  if (target == SceneId::Game) {
    if (IsDesktop()) OpenView(ViewId::Background, {});
    if (engine::ArgAt<bool>(args, 0, false)) {
      const std::any* which = args.size() > 1 ? &args[1] : nullptr;
      const bool* mapEditor = which ? std::any_cast<bool>(which) : nullptr;
      if (mapEditor && *mapEditor)
        OpenView(ViewId::MapEditor, engine::Args{engine::ArgAt<int>(args, 2, 0), ViewId::None});
      else if (mapEditor)
        OpenView(ViewId::LevelEditor, {});
      else
        OpenView(ViewId::AdjustEntity, {});
    } else {
      OpenView(ViewId::Game, {});
      ZEventSystem::DispatchEvent(GameEventId::OnStartGame, engine::Args{CurrentLevel()});
    }
  } else if (target == SceneId::Main) {
    OpenView(ViewId::Main, {});
  }
  for (ViewId id : alwaysOpenViews) OpenView(id, {});
}

void SceneSwitcher::ResetForTests() {
  currentScene = SceneId::Init;
  switching = false;
  bannerShown = false;
}
