#pragma once
// The controller half of every view: a plain object the UI manager creates once, at its own
// construction, and keeps for the whole run. ViewController<TView> holds the loaded view.
//
//   class PauseViewController : public ViewController<UIPauseView> {
//     bool OnBackKey(ViewId id) override { ... }   // true: the view handled the key and stays open
//   };
//
// A view that takes arguments derives from ParamsViewController (src/core/view/ViewParams.h), which
// reads each open's array into the view's typed Params once.
#include "engine/core/Args.h"
#include "engine/core/Ref.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ZEventSystem.h"

class ViewControllerBase {
 public:
  // Handlers a controller registered for itself go with it, so an event after its scene is gone
  // never reaches a dead controller.
  virtual ~ViewControllerBase() { ZEventSystem::UnregisterOwner(this); }

  // Written only by the UI manager: open from the start of the opening to the end of the closing;
  // busy while an open or close animation runs.
  bool IsOpen = false;
  bool IsBusy = false;

  virtual UIViewBase* GetView() const = 0;
  virtual void SetView(UIViewBase* view) = 0;
  virtual void ClearView() = 0;
  // On every open, right after IsOpen is set; the array given to UIMgr::OpenView.
  virtual void SetArgs(const engine::Args& args) {}
  virtual void Show() { OnVisibleChanged(true); }
  virtual void Hide() { OnVisibleChanged(false); }
  virtual void OnVisibleChanged(bool visible) {}
  // The back key reached this view at the top of the back stack; false lets the manager close it.
  virtual bool OnBackKey(ViewId id) { return false; }
  // Another open of the view arrived while it is open: true when the controller took the arguments
  // over (it shows them itself later), false lets the manager refuse the open.
  virtual bool TakeOpenWhileOpen(const engine::Args& args) { return false; }
  // Right after a close finished (IsOpen is false again); a controller may open its view anew here,
  // within the same frame, so a wait for the close sees the view open throughout.
  virtual void OnClosed() {}
};

template <class TView>
class ViewController : public ViewControllerBase {
 public:
  ViewController() = default;
  TView* GetView() const override { return view_.GetAlive(); }
  // A view of another type stores none.
  void SetView(UIViewBase* view) override { view_ = engine::Ref<TView>(dynamic_cast<TView*>(view)); }
  void ClearView() override { view_.Reset(); }
  // The typed view (same as GetView).
  TView* view() const { return view_.GetAlive(); }

 private:
  engine::Ref<TView> view_;
};
