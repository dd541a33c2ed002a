#include "src/events/races/Install.h"

#include "src/events/races/RacesViews.h"

namespace events_races {

void Install(GameContext& game) {
  RegisterRacesViews(game.components);
  game.Installed("src/events/races");
}

}  // namespace events_races
