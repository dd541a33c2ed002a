/*
 * Connects scene switching and the screenshot toast to the view root and the UI manager through
 * ports. The adapters look the root up on each call instead of keeping a pointer, so they can be
 * installed before a root exists and simply skip their step while there is none.
 */
#include "src/core/view/Install.h"

#include <string>

#include "engine/routine/Routine.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/util/GameUtilTextures.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"

namespace core_view {
namespace {

// The view layer's steps of a scene switch: the view root (when there is one) and the UI manager.
class SwitchViews : public SceneSwitchViews {
 public:
  void HideCommonPop() override {
    if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) r->HideCommonPop();
  }
  void BlockInput() override {
    if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) r->BlockInput();
  }
  void UnblockInput() override {
    if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) r->UnblockInput();
  }
  engine::Routine FadeGameLoading(bool show) override {
    // Without a root there is nothing to fade, and the caller gets an empty routine.
    if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) return r->FadeGameLoading(show);
    return {};
  }
  void HideLoading() override {
    if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) r->HideLoading();
  }
  // The manager is reached through Instance(), so unlike the root's steps these are not skipped.
  engine::Routine CloseAllTask() override { return UIMgr::Instance().CloseAllTask(); }
  void OpenView(ViewId id, const engine::Args& args) override { UIMgr::Instance().OpenView(id, args); }
  void CloseView(ViewId id) override { UIMgr::Instance().CloseView(id); }
};

class RootToast : public ScreenshotToast {
 public:
  void Show(const std::string& text) override {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(text, false);
  }
};

}  // namespace

void Install(GameContext& game) {
  RegisterViewBasics(game.components());
  // The ports are given addresses of objects held by the game context, not copies.
  Port<ScreenshotToast>::Install(&game.Get<RootToast>());
  Port<SceneSwitchViews>::Install(&game.Get<SwitchViews>());
  game.Installed("src/core/view");
}

}  // namespace core_view
