/*
 * Registers the level views in the game's component registry, then reports the subsystem as
 * installed.
 */
#include "src/ui/level/Install.h"

#include "src/ui/level/UiLevelViews.h"

namespace ui_level {

void Install(GameContext& game) {
  RegisterUiLevelViews(game.components());
  game.Installed("src/ui/level");
}

}  // namespace ui_level
