/*
 * Plugs the player layer into two ports: one tells whether an item is timed, the other gives the
 * current level, stores the install attribution and tracks a hot launch. Install takes both
 * implementations from the GameContext, hands them to the ports and then reports the module as
 * installed.
 */
#include "src/player/Install.h"

#include <string>

#include "platform/SDKInterface.h"
#include "src/core/PlayerLink.h"
#include "src/core/Port.h"
#include "src/core/ui/UIUtil.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/startup/PlayerStartup.h"
#include "src/player/timed/InfiniteItemTimer.h"

namespace player {
namespace {

// Install attribution: each value once, from the platform when it has one.
void StoreAttributionOnce() {
  // Only receives what tryGet reads; just the returned bool decides whether a value is already
  // there.
  std::string stored;
  auto one = [&](bool (*tryGet)(std::string&), std::string (*report)(), void (*set)(std::string_view)) {
    if (tryGet(stored)) return;
    std::string value = report();
    // An empty report is not stored, so a later StoreAttribution call asks the platform again.
    if (!value.empty()) set(value);
  };
  one(&UserDataMgr::TryGetCampaign, &SDKInterface::GetCampaignInfo, &UserDataMgr::SetCampaign);
  one(&UserDataMgr::TryGetChannel, &SDKInterface::GetChannelInfo, &UserDataMgr::SetChannel);
  one(&UserDataMgr::TryGetAdGroup, &SDKInterface::GetAdGroupInfo, &UserDataMgr::SetAdGroup);
  one(&UserDataMgr::TryGetCreative, &SDKInterface::GetCreativeInfo, &UserDataMgr::SetCreative);
}

// The player's data for the kernel and the view layer.
class Link : public PlayerLink {
 public:
  int CurrentLevel() override { return PlayerDataStore::GetInt(PlayerDataKey::CurLevel); }
  void StoreAttribution() override { StoreAttributionOnce(); }
  void TrackHotLaunch() override { PlayerStartup::TrackLaunch(false); }
};

class TimedItems : public TimedItemQuery {
 public:
  bool IsTimedItem(int item) override { return InfiniteItemTimer::IsTimedItem(static_cast<ItemId>(item)); }
};

}  // namespace

void Install(GameContext& game) {
  // The ports get plain addresses of objects obtained from the context, so those objects must live
  // as long as the ports use them.
  Port<TimedItemQuery>::Install(&game.Get<TimedItems>());
  Port<PlayerLink>::Install(&game.Get<Link>());

  game.Installed("src/player");
}

}  // namespace player
