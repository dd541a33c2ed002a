#include "src/events/progress/Install.h"

#include "src/events/progress/ProgressViews.h"

namespace events_progress {

void Install(GameContext& game) {
  RegisterProgressViews(game.components);
  game.Installed("src/events/progress");
}

}  // namespace events_progress
