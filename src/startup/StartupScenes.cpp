#include "src/startup/StartupScenes.h"

#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "platform/AdSDKListener.h"
#include "platform/FBSDKManager.h"
#include "src/core/Log.h"
#include "src/core/res/ResMgr.h"
#include "src/core/scene/SceneId.h"
#include "src/core/view/UIViewRoot.h"
#include "src/startup/Entry.h"
#include "src/startup/InitScreen.h"

namespace {

// A full-screen coloured backdrop on its own canvas, behind every view.
engine::GameObject* Backdrop(const std::string& name, engine::Color color, int sortingOrder) {
  engine::GameObject* canvas = engine::UISystem::CreateRootCanvas(name, sortingOrder);
  engine::GameObject* bg = engine::UISystem::CreateUIObject("bg", canvas);
  if (auto* rt = dynamic_cast<engine::RectTransform*>(&bg->transform())) rt->StretchToParent();
  bg->AddComponent<engine::UIImage>()->SetColor(color);
  return canvas;
}

void BuildInit(engine::Scene&) {
  engine::GameObject* root = engine::UISystem::CreateRootCanvas("InitScreen", -1000);
  engine::GameObject* bg = engine::UISystem::CreateUIObject("bg_normal", root);
  if (auto* rt = dynamic_cast<engine::RectTransform*>(&bg->transform())) rt->SetSizeDelta({1080.f, 1920.f});
  bg->AddComponent<engine::UIImage>()->SetColor(engine::Color(0.98f, 0.80f, 0.36f, 1.f));
  auto* screen = root->AddComponent<InitScreen>();
  screen->mBg_Normal = bg->ref();
}

void BuildStart(engine::Scene&) {
  // The resource catalogue lives on its own object in the start-up scene and survives every load.
  if (!ResMgr::Instance) engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
  if (!UIViewRoot::Instance()) {
    try {
      UIViewRoot::Build();
    } catch (const std::exception& e) {
      Log::ErrorFormat("[Boot] view root could not be built: {0}", std::string(e.what()));
    }
  }
  if (!FBSDKManager::Instance()) engine::GameObject::Create("FBSDKManager")->AddComponent<FBSDKManager>();
  if (!AdSDKListener::Instance()) engine::GameObject::Create("AdSDKListener")->AddComponent<AdSDKListener>();
  engine::GameObject::Create("Entry")->AddComponent<Entry>();
}

void BuildMain(engine::Scene&) { Backdrop("MainScene", engine::Color(0.36f, 0.62f, 0.93f, 1.f), -1000); }
// The game scene's backdrop is a camera that only clears, drawn before the board's camera: the
// board draws over it and the interface over both.
void BuildGame(engine::Scene&) {
  engine::GameObject* backdrop = engine::GameObject::Create("GameScene");
  auto* camera = backdrop->AddComponent<engine::Camera>();
  camera->clearFlags = engine::CameraClearFlags::SolidColor;
  camera->backgroundColor = engine::Color(0.45f, 0.78f, 0.47f, 1.f);
  camera->cullingMask = 0;
  camera->depth = -10.f;
}

}  // namespace

namespace StartupScenes {

void RegisterAll(engine::SceneManager& scenes) {
  scenes.RegisterScene(static_cast<int>(SceneId::Init), "Init", &BuildInit);
  scenes.RegisterScene(static_cast<int>(SceneId::Start), "Start", &BuildStart);
  scenes.RegisterScene(static_cast<int>(SceneId::Main), "Main", &BuildMain);
  scenes.RegisterScene(static_cast<int>(SceneId::Game), "Game", &BuildGame);
}

}  // namespace StartupScenes
