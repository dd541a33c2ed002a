/*
 * Hooks the in-level interface into the rest of the game. One GameViewHud object serves both HUD
 * ports and looks the open Game view up at each busy query, so it keeps no pointer to a view that
 * may close.
 */
#include "src/ui/level/UiLevelViews.h"

#include "src/core/ids/view/Game.h"
#include "src/core/view/UIMgr.h"
#include "src/levels/LevelPlay.h"
#include "src/ui/level/UIBuyPropView.h"
#include "src/ui/level/UIGameView.h"

namespace {

// The HUD as the game controller sees it: the open Game view.
class GameViewHud final : public LevelHud, public LevelHudGate {
 public:
  bool DrivesLevelStart() const override { return true; }
  // A missing manager, a closed Game view or a view of another type counts as not busy, so nothing
  // waits for a HUD that is not there.
  bool IsBusy() const override {
    if (!UIMgr::HasInstance()) return false;
    ViewControllerBase* c = UIMgr::Instance().GetController(ViewIds::Game);
    auto* view = c && c->IsOpen ? dynamic_cast<UIGameView*>(c->GetView()) : nullptr;
    return view && view->IsBusy();
  }
};

}  // namespace

void RegisterUiLevelViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  if (!registry.Has("UIGameView")) UIGameView::Register(registry);
  ViewRegistry::Register<GameViewController>(ViewIds::Game);
  GameViewHud& hud = GameContext::Current().Get<GameViewHud>();
  Port<LevelHud>::Install(&hud);
  Port<LevelHudGate>::Install(&hud);
  RegisterPauseViews(registry);
  RegisterVictoryView(registry);
  RegisterRevivePopups(registry);
  RegisterFailView(registry);
  RegisterLevelView(registry);
  RegisterBuyPropView(registry);
  RegisterGuideViews(registry);
  RegisterUnlockPropView(registry);
}
