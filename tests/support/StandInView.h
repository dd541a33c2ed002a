#pragma once
// Minimal recording views and controllers for tests: a test registers one under a real view's class
// name and ViewId to see what opens, closes and refreshes it without building the real view.
//
// Template (assets/templates/views/<prefab>.json): a root carrying the view class and a canvas, and
// a child "panel_rect" (the popup panel; its bounce is the open animation of a popup).
#include <string>

#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"

class StandInView : public UIViewBase {
 public:
  // Template fields: popups bounce their panel when they open; a view that handles the back key
  // keeps itself open when the key reaches it.
  bool popup = true;
  bool handlesBackKey = false;

  void OnInit() override {
    ++initCount;
    panel_ = engine::Ref<engine::RectTransform>(Bind<engine::RectTransform>("panel_rect"));
  }
  engine::Routine OpenAnimation() override {
    if (popup && panel()) return GameUtil::PlayOpenAnimation(panel());
    return UIViewBase::OpenAnimation();
  }
  engine::Routine CloseAnimation() override {
    if (popup && panel()) return GameUtil::PlayCloseAnimation(panel());
    return UIViewBase::CloseAnimation();
  }
  virtual bool OnBackKey() { return handlesBackKey; }

  engine::RectTransform* panel() const { return panel_.GetAlive(); }
  int openCount = 0, closeCount = 0, tickCount = 0, refreshCount = 0, resizeCount = 0, initCount = 0;
  void OnOpen() override { ++openCount; }
  void OnClose() override { ++closeCount; }
  void OnTick() override { ++tickCount; }
  void OnRefresh() override { ++refreshCount; }
  void OnResize() override { ++resizeCount; }

 private:
  engine::Ref<engine::RectTransform> panel_;
};

// A controller that asks its view about the back key while the view exists (else not handled).
template <class TView>
class ViewAskingController : public ViewController<TView> {
 public:
  bool OnBackKey(ViewId id) override {
    TView* v = this->GetView();
    return v ? v->OnBackKey() : false;
  }
};

// Registers a stand-in view class (for templates) and its controller (for the UI manager).
template <class TView, class TController>
void RegisterStandIn(ComponentRegistry& registry, ViewId id, const std::string& viewClass) {
  registry.Register<TView>(viewClass)
      .Field("popup", static_cast<bool TView::*>(&StandInView::popup))
      .Field("handlesBackKey", static_cast<bool TView::*>(&StandInView::handlesBackKey));
  registry.MarkStandIn(viewClass);
  ViewRegistry::Register<TController>(id);
}

#define GAME_STAND_IN_VIEW(ViewClass) \
  class ViewClass : public StandInView {};
#define GAME_STAND_IN_CONTROLLER(ControllerClass, ViewClass) \
  class ControllerClass : public ViewController<ViewClass> {};
