/*
 * Registers the shared widget classes, then reports this folder as installed.
 */
#include "src/ui/widgets/Install.h"

#include "src/ui/widgets/SharedWidgets.h"

namespace ui_widgets {

void Install(GameContext& game) {
  RegisterSharedWidgets(game.components());
  game.Installed("src/ui/widgets");
}

}  // namespace ui_widgets
