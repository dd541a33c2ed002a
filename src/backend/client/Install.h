#pragma once
// The backend client's wiring: replies finished on the I/O thread complete on the main thread once
// per frame.
#include "src/core/GameContext.h"

namespace backend_client {

void Install(GameContext& game);

}  // namespace backend_client
