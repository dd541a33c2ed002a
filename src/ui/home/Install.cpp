/*
 * Registers the home views, then reports this folder as installed.
 */
#include "src/ui/home/Install.h"

#include "src/ui/home/UiHomeViews.h"

namespace ui_home {

void Install(GameContext& game) {
  RegisterUiHomeViews(game.components());
  game.Installed("src/ui/home");
}

}  // namespace ui_home
