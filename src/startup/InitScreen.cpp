/*
 * Runs the splash in two parts: Start sizes the background at once, then a routine waits and
 * requests the following scene, leaving this one loaded.
 */
#include "src/startup/InitScreen.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "src/core/Log.h"

namespace {
engine::RectTransform* RectOf(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
}
}  // namespace

void InitScreen::Start() {
  FitBackground();
  StartRoutine(LoadNext());
}

void InitScreen::FitBackground() {
  engine::RectTransform* bg = RectOf(mBg_Normal.Get());
  engine::RectTransform* self = RectOf(gameObject());
  if (!bg || !self) return;
  // The size is read once, before the first scaling overwrites it, so repeated calls work from the
  // original dimensions.
  if (!captured_) {
    captured_ = true;
    bgWidth_ = bg->rect().width;
    bgHeight_ = bg->rect().height;
  }
  if (bgWidth_ <= 0.f || bgHeight_ <= 0.f) return;
  const engine::Rect r = self->rect();
  // The larger ratio covers both axes: 1080 x 1920 art in a 1200 x 1920 rectangle scales by 1.11
  // to 1200 x 2133 and overflows vertically.
  const float s = std::max(r.width / bgWidth_, r.height / bgHeight_);
  bg->SetSizeDelta({s * bgWidth_, s * bgHeight_});
  bg->SetAnchoredPosition({0.f, 0.f});
}

engine::Routine InitScreen::LoadNext() {
  co_yield engine::WaitSeconds{kSplashSeconds};
  engine::SceneManager& scenes = engine::Engine::Current().scenes();
  engine::Scene* active = scenes.GetActiveScene();
  // Without an active scene the target is scene 1; after the last scene nothing is loaded.
  const int next = (active ? active->buildIndex() : 0) + 1;
  if (next < scenes.sceneCountInBuildSettings()) {
    Log::InfoFormat("[Boot] InitScreen: loading scene {0}", next);
    scenes.LoadSceneAsync(next, engine::LoadSceneMode::Additive);
  }
}
