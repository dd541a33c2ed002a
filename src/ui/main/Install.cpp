/*
 * Connects this subsystem to the rest of the game through ports. Callers reach flying items and
 * random portraits through the port interfaces, while the adapters here look up the open view or
 * the catalog at call time.
 */
#include "src/ui/main/Install.h"

#include "src/core/ids/view/ShowFly.h"
#include "src/core/view/UIMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/main/UiMainViews.h"
#include "src/ui/widgets/Portraits.h"

namespace ui_main {
namespace {

// Every subsystem's fly effects play on the open fly view.
class FlyView : public ItemFlyView {
 public:
  // With no fly view controller to cast to, the caller gets a default FlyHandle.
  FlyHandle Fly(const ShowFlyParam& param) override {
    auto* ctrl = dynamic_cast<ShowFlyViewController*>(UIMgr::Instance().GetController(ViewIds::ShowFly));
    return ctrl ? ctrl->Fly(param) : FlyHandle();
  }
};

class Portraits : public PortraitSource {
 public:
  int RandomPortraitId() override { return PortraitCatalog::GetRandomPortraitId(); }
};

}  // namespace

void InstallFlyView() { Port<ItemFlyView>::Install(&GameContext::Current().Get<FlyView>()); }

// Expects `game` to be the current context, because InstallFlyView reads GameContext::Current().
void Install(GameContext& game) {
  RegisterUiMainViews(game.components());
  InstallFlyView();
  Port<PortraitSource>::Install(&game.Get<Portraits>());
  game.Installed("src/ui/main");
}

}  // namespace ui_main
