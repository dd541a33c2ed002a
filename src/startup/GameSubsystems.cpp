#include "src/startup/GameSubsystems.h"

#include <functional>
#include <utility>

#include "platform/FirebaseMgr.h"
#include "platform/PlatformLog.h"
#include "platform/SDKInterface.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/util/GameUtilTextures.h"
#include "src/core/view/GameControllerLink.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/board/GameController.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"

namespace {

// The ports a running game needs implemented, by name.
std::vector<std::pair<const char*, bool>> RequiredPorts() {
  const SceneSwitcher::Services& s = SceneSwitcher::services;
  const GameUtil::ItemFlowHooks& flow = GameUtil::itemFlowHooks;
  auto set = [](const auto& f) { return static_cast<bool>(f); };
  return {
      {"PlayerBackend", Port<PlayerBackend>::IsInstalled()},
      {"PlatformLog::enabled", set(PlatformLog::enabled)},
      {"SDKInterface remote-configuration consumer", SDKInterface::HasRemoteConfigConsumer()},
      {"FirebaseMgr::defaultsSource", set(FirebaseMgr::defaultsSource)},
      {"GameUtil formatted-text writer", GameUtil::HasFormattedTextWriter()},
      {"GameUtil::ScreenshotToast", set(GameUtil::ScreenshotToast)},
      {"UIUtil::timedItemQuery", set(UIUtil::timedItemQuery)},
      {"SceneSwitcher::services.hideCommonPop", set(s.hideCommonPop)},
      {"SceneSwitcher::services.blockInput", set(s.blockInput)},
      {"SceneSwitcher::services.unblockInput", set(s.unblockInput)},
      {"SceneSwitcher::services.fadeGameLoading", set(s.fadeGameLoading)},
      {"SceneSwitcher::services.hideLoading", set(s.hideLoading)},
      {"SceneSwitcher::services.closeAllTask", set(s.closeAllTask)},
      {"SceneSwitcher::services.openView", set(s.openView)},
      {"SceneSwitcher::services.closeView", set(s.closeView)},
      {"SceneSwitcher::services.isDesktop", set(s.isDesktop)},
      {"SceneSwitcher::services.loadBannerHeight", set(s.loadBannerHeight)},
      {"SceneSwitcher::services.storeAttribution", set(s.storeAttribution)},
      {"SceneSwitcher::services.currentLevel", set(s.currentLevel)},
      {"UIViewRoot::hooks.trackHotLaunch", set(UIViewRoot::hooks.trackHotLaunch)},
      {"UIViewRoot::hooks.currentLevel", set(UIViewRoot::hooks.currentLevel)},
      {"GameUtil::itemFlowHooks.openView", set(flow.openView)},
      {"GameUtil::itemFlowHooks.closeView", set(flow.closeView)},
      {"GameUtil::itemFlowHooks.setHoldMask", set(flow.setHoldMask)},
      {"GameUtil::itemFlowHooks.showToastKey", set(flow.showToastKey)},
      {"GameUtil::itemFlowHooks.normalLevelExists", set(flow.normalLevelExists)},
      {"GameUtil::itemFlowHooks.maxLevel", set(flow.maxLevel)},
      {"GameUtil::itemFlowHooks.playButtonSound", set(flow.playButtonSound)},
      {"GameUtil::itemFlowHooks.showFly", set(flow.showFly)},
      {"UserDataMgr::levelExists", set(UserDataMgr::levelExists)},
      {"GameControllerLink::isTutorial", set(GameControllerLink::isTutorial)},
      {"GameControllerLink::cancelDrag", set(GameControllerLink::cancelDrag)},
      {"GameControllerLink::initialize", set(GameControllerLink::initialize)},
  };
}

}  // namespace

void GameSubsystems::InstallAll(GameContext& game) {
  for (const Entry& e : All()) e.install(game);
  // A purchase's analytics name the wins and fails of the level kind being played.
  PurchaseMgr::currentLevelKind = [] { return GameController::HasInstance() ? GameController::Instance().Kind : LevelKind::Normal; };
}

std::vector<std::string> GameSubsystems::Faults(const GameContext& game) {
  std::vector<std::string> faults;
  for (const Entry& e : All())
    if (!game.IsInstalled(e.folder)) faults.push_back(std::string("subsystem not installed: ") + e.folder);
  for (const auto& [name, installed] : RequiredPorts())
    if (!installed) faults.push_back(std::string("port not implemented: ") + name);
  for (ViewId id : ViewRegistry::ControllerOrder())
    if (!ViewRegistry::Has(id)) faults.push_back(std::string("view without a controller: ") + std::string(ViewIdName(id)));
  return faults;
}
