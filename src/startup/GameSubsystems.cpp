#include "src/startup/GameSubsystems.h"

#include <functional>
#include <utility>

#include "platform/FirebaseMgr.h"
#include "platform/PlatformLog.h"
#include "platform/SDKInterface.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/PlayerLink.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/util/GameUtilTextures.h"
#include "src/core/view/GameControllerLink.h"
#include "src/core/view/ViewRegistry.h"
#include "src/board/GameController.h"
#include "src/levels/LevelEntryPort.h"
#include "src/monetisation/BannerGiftMgr.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/ui/home/FestivalActivity.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"

namespace {

// A purchase's analytics name the wins and fails of the level kind being played.
class PlayingKind : public PlayingLevelKind {
 public:
  LevelKind Kind() override { return GameController::HasInstance() ? GameController::Instance().Kind : LevelKind::Normal; }
};

// The weekend gift stays away while the home page's festival is open.
class Festival : public FestivalOpen {
 public:
  bool IsOpen() override { return FestivalActivity::Instance().IsOpen(); }
};

// The ports a running game needs implemented, by name.
std::vector<std::pair<const char*, bool>> RequiredPorts() {
  auto set = [](const auto& f) { return static_cast<bool>(f); };
  return {
      {"PlayerBackend", Port<PlayerBackend>::IsInstalled()},
      {"PlatformLog::enabled", set(PlatformLog::enabled)},
      {"SDKInterface remote-configuration consumer", SDKInterface::HasRemoteConfigConsumer()},
      {"FirebaseMgr::defaultsSource", set(FirebaseMgr::defaultsSource)},
      {"GameUtil formatted-text writer", GameUtil::HasFormattedTextWriter()},
      {"ScreenshotToast", Port<ScreenshotToast>::IsInstalled()},
      {"TimedItemQuery", Port<TimedItemQuery>::IsInstalled()},
      {"PlayingLevelKind", Port<PlayingLevelKind>::IsInstalled()},
      {"FestivalOpen", Port<FestivalOpen>::IsInstalled()},
      {"SceneSwitchViews", Port<SceneSwitchViews>::IsInstalled()},
      {"SceneSwitchScreen", Port<SceneSwitchScreen>::IsInstalled()},
      {"PlayerLink", Port<PlayerLink>::IsInstalled()},
      {"LevelLookup", Port<LevelLookup>::IsInstalled()},
      {"ItemFlyView", Port<ItemFlyView>::IsInstalled()},
      {"PortraitSource", Port<PortraitSource>::IsInstalled()},
      {"GameControllerLink", Port<GameControllerLink>::IsInstalled()},
      {"LevelEntryPort", Port<LevelEntryPort>::IsInstalled()},
  };
}

}  // namespace

void GameSubsystems::InstallAll(GameContext& game) {
  for (const Entry& e : All()) e.install(game);
  // Ports between subsystems that sit side by side.
  static PlayingKind playingKind;
  Port<PlayingLevelKind>::Install(&playingKind);
  static Festival festival;
  Port<FestivalOpen>::Install(&festival);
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
