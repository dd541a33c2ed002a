#include "src/ui/main/Install.h"

#include "src/core/view/UIMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/main/UiMainViews.h"

namespace ui_main {

void Install(GameContext& game) {
  RegisterUiMainViews(game.components);
  // Every subsystem's fly effects play on the open fly view.
  GameUtil::itemFlowHooks.showFly = [](const ShowFlyParam& param) {
    auto* ctrl = dynamic_cast<ShowFlyViewController*>(UIMgr::Instance().GetController(ViewId::ShowFly));
    return ctrl ? ctrl->Fly(param) : FlyHandle();
  };
  game.Installed("src/ui/main");
}

}  // namespace ui_main
