#include "src/teams/Install.h"

#include "src/teams/TeamsViews.h"

namespace teams {

void Install(GameContext& game) {
  RegisterTeamsViews(game.components());
  game.Installed("src/teams");
}

}  // namespace teams
