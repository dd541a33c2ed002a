#include "src/backend/services/Install.h"

#include "src/backend/services/VelmoraBase.h"

namespace backend_services {

void Install(GameContext& game) {
  // Making the instance installs it as the player layer's PlayerBackend.
  VelmoraHelper::GetInstance();
  game.Installed("src/backend/services");
}

}  // namespace backend_services
