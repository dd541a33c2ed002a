#include "src/core/Install.h"

#include "platform/PlatformLog.h"
#include "src/core/Log.h"
#include "src/core/fx/FxComponents.h"

namespace core {

void Install(GameContext& game) {
  // The platform's analytics lines follow the game's one log switch.
  PlatformLog::SetSwitch([] { return Log::enabled(); });
  RegisterFxComponents(game.components());
  game.Installed("src/core");
}

}  // namespace core
