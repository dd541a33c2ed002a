#include "src/core/view/Install.h"

#include <string>

#include "src/core/scene/SceneSwitcher.h"
#include "src/core/util/GameUtilTextures.h"
#include "src/core/view/StandInView.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"

namespace core_view {
namespace {
engine::Routine Nothing() { co_return; }
}  // namespace

void Install(GameContext& game) {
  RegisterViewBasics(game.components);
  GameUtil::ScreenshotToast = [](const std::string& text) {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(text, false);
  };
  SceneSwitcher::Services& s = SceneSwitcher::services;
  s.hideCommonPop = [] {
    if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) r->HideCommonPop();
  };
  s.blockInput = [] {
    if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) r->BlockInput();
  };
  s.unblockInput = [] {
    if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) r->UnblockInput();
  };
  s.fadeGameLoading = [](bool show) {
    if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) return r->FadeGameLoading(show);
    return Nothing();
  };
  s.hideLoading = [] {
    if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) r->HideLoading();
  };
  s.closeAllTask = [] { return UIMgr::Instance().CloseAllTask(); };
  s.openView = [](ViewId id, const engine::Args& args) { UIMgr::Instance().OpenView(id, args); };
  s.closeView = [](ViewId id) { UIMgr::Instance().CloseView(id); };
  game.Installed("src/core/view");
}

}  // namespace core_view
