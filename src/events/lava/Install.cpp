#include "src/events/lava/Install.h"

#include "src/events/lava/LavaViews.h"

namespace events_lava {

void Install(GameContext& game) {
  RegisterLavaViews(game.components);
  game.Installed("src/events/lava");
}

}  // namespace events_lava
