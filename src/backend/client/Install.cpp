#include "src/backend/client/Install.h"

#include "engine/core/Engine.h"
#include "src/backend/client/VelmoraSdk.h"

namespace backend_client {

void Install(GameContext& game) {
  // Backend replies finished on the I/O thread complete here, on the main thread, once per frame.
  if (game.engine) game.engine->AddSystem(engine::FramePhase::Update, [] { velmora::VelmoraSdk::Pump(); }, -100);
  game.Installed("src/backend/client");
}

}  // namespace backend_client
