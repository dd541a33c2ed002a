#include "src/monetisation/Install.h"

#include "src/monetisation/AdsMgr.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/monetisation/RemoteConfigLoader.h"

namespace monetisation {

void Install(GameContext& game) {
  InstallRemoteConfig();
  InstallAds();
  RegisterMonetisationViews(game.components);
  game.Installed("src/monetisation");
}

}  // namespace monetisation
