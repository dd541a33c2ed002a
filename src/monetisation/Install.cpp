#include "src/monetisation/Install.h"

#include "src/monetisation/MonetisationViews.h"
#include "src/monetisation/RemoteConfigLoader.h"

namespace monetisation {

void Install(GameContext& game) {
  InstallRemoteConfig();
  RegisterMonetisationViews(game.components);
  game.Installed("src/monetisation");
}

}  // namespace monetisation
