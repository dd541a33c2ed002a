#pragma once
// Minimal views and controllers for subsystems whose own views are not written yet, so that every
// registered view can be opened by id. A subsystem replaces one by registering its real classes
// under the same view class name and ViewId.
//
// Template (assets/templates/views/<prefab>.json): a root carrying the view class and a canvas, and
// a child "panel_rect" (the popup panel; its bounce is the open animation of a popup).
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"

class StandInView : public UIViewBase {
 public:
  // Template fields: popups bounce their panel when they open; a view that handles the back key
  // keeps itself open when the key reaches it.
  bool popup = true;
  bool handlesBackKey = false;

  void OnInit() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;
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

// The engine's interface classes templates use ("Canvas", "CanvasGroup", "Image", "RawImage",
// "Text", "RichText") and the rect-node handlers, each only where the registry has none yet.
void RegisterViewBasics(ComponentRegistry& registry);

// A catalogue sprite by its entry name (none, and a log line, for an unknown name or no catalogue).
std::shared_ptr<engine::Sprite> SpriteByName(const std::string& name);

#define GAME_STAND_IN_VIEW(ViewClass) \
  class ViewClass : public StandInView {};
#define GAME_STAND_IN_CONTROLLER(ControllerClass, ViewClass) \
  class ControllerClass : public ViewController<ViewClass> {};
