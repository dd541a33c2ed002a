#pragma once
// The view layer's wiring: the scene switcher's interface steps, the screenshot toast, the view root's
// scene name and the basic view classes.
#include "src/core/GameContext.h"

namespace core_view {

void Install(GameContext& game);

}  // namespace core_view
