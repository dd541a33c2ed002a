#pragma once
// The shared widgets that views of several subsystems create from their templates: the offer
// carousel, the coin displays and the reward-tile interface. They sit below the subsystems so that
// any subsystem's view may hold them.
#include "src/core/GameContext.h"

namespace ui_widgets {

void Install(GameContext& game);

}  // namespace ui_widgets
