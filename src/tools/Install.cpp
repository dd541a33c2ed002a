#include "src/tools/Install.h"

#include "src/tools/ToolsViews.h"

namespace tools {

void Install(GameContext& game) {
  RegisterToolsViews(game.components());
  game.Installed("src/tools");
}

}  // namespace tools
