#include "src/startup/StartupScenes.h"

#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/res/ResMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/startup/PlayerStartup.h"
#include "src/startup/Entry.h"
#include "src/startup/HookWiring.h"
#include "src/startup/InitScreen.h"

namespace {

engine::Routine Nothing() { co_return; }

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
  engine::GameObject::Create("Entry")->AddComponent<Entry>();
}

void BuildMain(engine::Scene&) { Backdrop("MainScene", engine::Color(0.36f, 0.62f, 0.93f, 1.f), -1000); }
void BuildGame(engine::Scene&) { Backdrop("GameScene", engine::Color(0.45f, 0.78f, 0.47f, 1.f), -1000); }

// Install attribution: each value once, from the platform when it has one.
void StoreAttribution() {
  std::string stored;
  auto one = [&](bool (*tryGet)(std::string&), std::string (*report)(), void (*set)(std::string_view)) {
    if (tryGet(stored)) return;
    std::string value = report();
    if (!value.empty()) set(value);
  };
  one(&UserDataMgr::TryGetCampaign, &SDKInterface::GetCampaignInfo, &UserDataMgr::SetCampaign);
  one(&UserDataMgr::TryGetChannel, &SDKInterface::GetChannelInfo, &UserDataMgr::SetChannel);
  one(&UserDataMgr::TryGetAdGroup, &SDKInterface::GetAdGroupInfo, &UserDataMgr::SetAdGroup);
  one(&UserDataMgr::TryGetCreative, &SDKInterface::GetCreativeInfo, &UserDataMgr::SetCreative);
}

}  // namespace

namespace StartupScenes {

void RegisterAll(engine::SceneManager& scenes) {
  scenes.RegisterScene(static_cast<int>(SceneId::Init), "Init", &BuildInit);
  scenes.RegisterScene(static_cast<int>(SceneId::Start), "Start", &BuildStart);
  scenes.RegisterScene(static_cast<int>(SceneId::Main), "Main", &BuildMain);
  scenes.RegisterScene(static_cast<int>(SceneId::Game), "Game", &BuildGame);
}

void InstallServices() {
  HookWiring::InstallAll();
  SceneSwitcher::Services& s = SceneSwitcher::services;
  s.hideCommonPop = [] {
    if (UIViewRoot* r = UIViewRoot::Instance()) r->HideCommonPop();
  };
  s.blockInput = [] {
    if (UIViewRoot* r = UIViewRoot::Instance()) r->BlockInput();
  };
  s.unblockInput = [] {
    if (UIViewRoot* r = UIViewRoot::Instance()) r->UnblockInput();
  };
  s.fadeGameLoading = [](bool show) {
    if (UIViewRoot* r = UIViewRoot::Instance()) return r->FadeGameLoading(show);
    return Nothing();
  };
  s.hideLoading = [] {
    if (UIViewRoot* r = UIViewRoot::Instance()) r->HideLoading();
  };
  s.closeAllTask = [] { return UIMgr::Instance().CloseAllTask(); };
  s.openView = [](ViewId id, const engine::Args& args) { UIMgr::Instance().OpenView(id, args); };
  s.closeView = [](ViewId id) { UIMgr::Instance().CloseView(id); };
  s.isDesktop = [] { return ScreenUtil::IsDesktop(); };
  s.loadBannerHeight = [](bool force) { ScreenUtil::LoadBannerHeight(force); };
  // The banner layout of the ads facade; this build shows no banner.
  s.updateBannerLayout = [] { return SceneSwitcher::BannerLayout{}; };
  s.storeAttribution = &StoreAttribution;
  s.currentLevel = [] { return PlayerDataStore::GetInt(PlayerDataKey::CurLevel); };
  s.musicPlaying = [] { return SoundMgr::Instance().GetCurrentMusic() != nullptr; };
  s.playGameMusic = [] { SoundMgr::Instance().PlayMusic(AudioName::SOUND_GAME_BG); };

  UIViewRoot::hooks.trackHotLaunch = [] { PlayerStartup::TrackLaunch(false); };
  UIViewRoot::hooks.currentLevel = [] { return PlayerDataStore::GetInt(PlayerDataKey::CurLevel); };
  UIViewRoot::hooks.currentScene = [] { return std::string(SceneIdName(SceneSwitcher::GetCurrentScene())); };
}

}  // namespace StartupScenes
