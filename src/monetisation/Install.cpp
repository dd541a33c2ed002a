#include "src/monetisation/Install.h"

#include "src/monetisation/MonetisationViews.h"

namespace monetisation {

void Install(GameContext& game) {
  RegisterMonetisationViews(game.components);
  game.Installed("src/monetisation");
}

}  // namespace monetisation
