#include "src/ui/main/Install.h"

#include "src/ui/main/UiMainViews.h"

namespace ui_main {

void Install(GameContext& game) {
  RegisterUiMainViews(game.components);
  game.Installed("src/ui/main");
}

}  // namespace ui_main
