#include "src/player/Install.h"

#include <string>

#include "platform/SDKInterface.h"
#include "src/core/res/ResName.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/startup/PlayerStartup.h"
#include "src/player/timed/InfiniteItemTimer.h"

namespace player {
namespace {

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

void Install(GameContext& game) {
  UIUtil::timedItemQuery = [](int item) { return InfiniteItemTimer::IsTimedItem(static_cast<ItemId>(item)); };

  SceneSwitcher::Services& s = SceneSwitcher::services;
  s.storeAttribution = &StoreAttribution;
  s.currentLevel = [] { return PlayerDataStore::GetInt(PlayerDataKey::CurLevel); };
  UIViewRoot::hooks.trackHotLaunch = [] { PlayerStartup::TrackLaunch(false); };
  UIViewRoot::hooks.currentLevel = [] { return PlayerDataStore::GetInt(PlayerDataKey::CurLevel); };

  // The level-start flow of the item utilities.
  GameUtil::ItemFlowHooks& h = GameUtil::itemFlowHooks;
  h.openView = [](ViewId id, const engine::Args& args) { UIMgr::Instance().OpenView(id, args); };
  h.closeView = [](ViewId id) { UIMgr::Instance().CloseView(id); };
  h.setHoldMask = [](bool on) { UIMgr::Instance().HoldMask = on; };
  h.showToastKey = [](const std::string& key) {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(key, true);
  };
  h.playButtonSound = [] { SoundMgr::Instance().PlaySound(AudioName::SOUND_COMMON_BTN, 0.01f, 1.f); };
  game.Installed("src/player");
}

}  // namespace player
