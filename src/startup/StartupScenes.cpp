#include "src/startup/StartupScenes.h"

#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "platform/AdSDKListener.h"
#include "platform/FBSDKManager.h"
#include "src/core/Log.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/SpriteName/UI_SPLASH_BG.h"
#include "src/core/res/names/SpriteName/UI_SPLASH_MAKER.h"
#include "src/core/res/names/SpriteName/UI_SPLASH_TITLE.h"
#include "src/core/scene/SceneId.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/LoadingScreen.h"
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

engine::RectTransform* SceneRectOf(engine::GameObject* go) { return dynamic_cast<engine::RectTransform*>(&go->transform()); }

std::shared_ptr<engine::Sprite> Art(SpriteName name) { return ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetSprite(name) : nullptr; }

// The splash: the game's name over its backdrop and the maker's mark at the foot. The canvas
// covers the window whatever its shape: the backdrop is cut to cover it, the name stays centred
// and the mark stays at the bottom edge.
void BuildInit(engine::Scene&) {
  // The catalogue is loaded here, before the start-up scene, so the splash has its art; it
  // survives every scene load.
  if (!ResMgr::InstanceIfAlive()) engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
  engine::GameObject* root = engine::UISystem::CreateRootCanvas("InitScreen", -1000);
  if (auto* scaler = root->GetComponent<engine::CanvasScaler>())
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  engine::GameObject* bg = engine::UISystem::CreateUIObject("bg_normal", root);
  SceneRectOf(bg)->SetSizeDelta({1080.f, 1920.f});
  auto* bgImage = bg->AddComponent<engine::UIImage>();
  bgImage->SetSprite(Art(SpriteNames::UI_SPLASH_BG));
  if (!bgImage->sprite()) bgImage->SetColor(engine::Color(0.98f, 0.80f, 0.36f, 1.f));
  ScreenImage("title", root, Art(SpriteNames::UI_SPLASH_TITLE), {0.5f, 0.5f}, {0.f, 200.f});
  // Three goods of the board under the name.
  const char* goods[] = {"apple", "rubber_duck", "cola_can"};
  for (int i = 0; i < 3; ++i)
    ScreenImage(goods[i], root, ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetEntitySprite(goods[i]) : nullptr, {0.5f, 0.5f},
                {(i - 1) * 230.f, i == 1 ? -150.f : -120.f}, 210.f);
  ScreenImage("maker_mark", root, Art(SpriteNames::UI_SPLASH_MAKER), {0.5f, 0.f}, {0.f, 230.f}, 150.f);
  ScreenLabel("maker_name", root, {0.5f, 0.f}, {0.f, 110.f}, {800.f, 70.f}, 44.f, engine::Color(0.23f, 0.15f, 0.28f, 1.f),
              "Boxlight Games");
  auto* screen = root->AddComponent<InitScreen>();
  screen->mBg_Normal = bg->ref();
}

void BuildStart(engine::Scene&) {
  // The resource catalogue lives on its own object in the start-up scene and survives every load.
  if (!ResMgr::InstanceIfAlive()) engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
  if (!UIViewRoot::InstanceIfAlive()) {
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
// board draws over it and the interface over both. On desktop the background view draws the shop
// wall under the scene, before every camera; the backdrop then clears depth only, so the wall
// shows around the board.
void BuildGame(engine::Scene&) {
  engine::GameObject* backdrop = engine::GameObject::Create("GameScene");
  auto* camera = backdrop->AddComponent<engine::Camera>();
  camera->clearFlags = ScreenUtil::IsDesktop() ? engine::CameraClearFlags::Depth : engine::CameraClearFlags::SolidColor;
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
