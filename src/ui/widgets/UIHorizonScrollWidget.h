#pragma once
// The horizontal offer carousel: a strip of full-width pages, one shown at a time, with a row of
// paging dots below. The player pages by dragging (a flick or more than a quarter page); the strip
// also advances by itself every 5 s, wrapping from the last page to the first, except while a
// finger is down on it.
//
// Host view (the time-up, no-move and buy-lives views):
//   auto* w = template(UI_HORIZON_SCROLL_WIDGET)->Instantiate(child)->GetComponent<UIHorizonScrollWidget>();
//   w->Init(GetCanvas());                   // once
//   w->SetNodes(nodes); w->Localize();      // on open (nodes: components implementing IHorizonScrollNode)
//   w->Tick();                              // every frame
//   w->Close();                             // on close
// and forward purchase and video results (NotifyPaySuccess, NotifyVideoAdOver). When the last node
// removes itself the widget dispatches GameEventIds::OnHorizonScrollEmpty with itself as argument.
//
// Templates: ui_horizon_scroll_widget.json ("show_rect" pages, "select_rect" dots) and
// ui_horizon_scroll_select_node.json (a dot: "dot_img").
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/view/ChildBinder.h"

class UIHorizonScrollWidget;

// One page of the carousel, implemented by a component on the page's root object.
class IHorizonScrollNode {
 public:
  using DragHandler = std::function<void(engine::PointerEventData&)>;
  virtual ~IHorizonScrollNode() = default;
  // The page's root: the widget parents, moves and measures it, and destroys its object when the
  // node is removed or the nodes are replaced.
  virtual engine::RectTransform* GetRect() = 0;
  virtual void Localize() = 0;
  // Keeps the widget (for RemoveNode / MoveNodeToEnd) and puts the three handlers on the drag
  // events of its own clickable child, so a drag that starts on its button still pages.
  virtual void Setup(UIHorizonScrollWidget* widget, DragHandler onStartDrag, DragHandler onDrag, DragHandler onStopDrag) = 0;
  virtual void Close() = 0;
  // A finished purchase and its seller: a page grants only a purchase it started.
  virtual void OnPaySuccess(int iapProductId, int seller) = 0;
  virtual void OnVideoAdOver(const std::string& placement) = 0;
};

class UIHorizonScrollSelectNodeBinder : public engine::Component {
 public:
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::UIImage* dot_img() { return binder_.Get<engine::UIImage>("dot_img"); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
};

// A paging dot. Without sprites on the template the dot is tinted instead.
class UIHorizonScrollSelectNode : public UIHorizonScrollSelectNodeBinder {
 public:
  std::shared_ptr<engine::Sprite> NormalSp, SelectSp;
  void SetSelected(bool selected);
  bool selected() const { return selected_; }

 private:
  bool selected_ = false;
};

class UIHorizonScrollWidgetBinder : public engine::Component {
 public:
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::RectTransform* show_rect() { return binder_.Get<engine::RectTransform>("show_rect"); }
  engine::RectTransform* select_rect() { return binder_.Get<engine::RectTransform>("select_rect"); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
};

class UIHorizonScrollWidget : public UIHorizonScrollWidgetBinder {
 public:
  static constexpr float AdvancePeriod = 5.f;
  static constexpr float SnapSpeed = 1200.f;
  static constexpr float FlickSpeed = 1000.f;
  static constexpr float MinDragTime = 0.01f;
  static constexpr float DistanceFraction = 0.25f;

  void Init(engine::Canvas* hostCanvas);
  void SetNodes(const std::vector<IHorizonScrollNode*>* nodes);
  void SetNodes(const std::vector<IHorizonScrollNode*>& nodes) { SetNodes(&nodes); }
  void Localize();
  void Tick();
  void Close();
  void NotifyPaySuccess(int iapProductId, int seller);
  void NotifyVideoAdOver(const std::string& placement);
  bool IsSnapping() const { return snapping_; }
  glm::vec2 GetPagePosition(int i) const { return {pageWidth_ * static_cast<float>(i - current_), 0.f}; }

  // Called by a node on its widget.
  void RemoveNode(IHorizonScrollNode* node);
  void MoveNodeToEnd(IHorizonScrollNode* node);

  // Drag handlers (also given to every node).
  void OnStartDrag(engine::PointerEventData& e);
  void OnDrag(engine::PointerEventData& e);
  void OnStopDrag(engine::PointerEventData& e);
  void SnapTo(int index);
  void StopSnap();
  void Step(bool forward);

  // ---- state ----
  int current() const { return current_; }
  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  IHorizonScrollNode* NodeAt(int i) const;
  float pageWidth() const { return pageWidth_; }
  bool dragging() const { return dragging_; }
  // False while a snap runs: neither drags nor clicks reach the pages.
  bool RaycastEnabled() const;
  const std::vector<engine::Ref<UIHorizonScrollSelectNode>>& dots() const { return dots_; }
  float nextAdvanceTime() const { return nextAdvance_; }

 protected:
  void OnDestroy() override;

 private:
  struct Entry {
    IHorizonScrollNode* node = nullptr;
    engine::Ref<engine::GameObject> root;  // the node is used only while its root lives
  };
  IHorizonScrollNode* Live(const Entry& e) const { return e.root.GetAlive() ? e.node : nullptr; }
  int IndexOf(IHorizonScrollNode* node) const;
  void AddNode(IHorizonScrollNode* node);
  void LayoutPages();
  void PositionPages();
  void OffsetPages(float dx);
  void LayoutDots();
  void RefreshDots();
  void SetRaycast(bool on);
  glm::vec2 ToCanvasUnits(glm::vec2 screen) const;
  // A pointer that went down on the carousel is still held.
  bool PressHeld() const;
  // Takes the host canvas's width as the page width; true when it changed.
  bool MeasurePage();
  void OnSnapComplete();
  IHorizonScrollNode::DragHandler Handler(void (UIHorizonScrollWidget::*method)(engine::PointerEventData&));

  engine::SequencePtr snap_;
  bool snapping_ = false;
  std::vector<Entry> nodes_;
  std::vector<engine::Ref<UIHorizonScrollSelectNode>> dots_;
  std::shared_ptr<PrefabTemplate> dotTemplate_;
  glm::vec2 dotSize_{0.f};
  engine::Ref<engine::CanvasGroup> raycast_;
  engine::Ref<engine::Canvas> hostCanvas_;
  int current_ = 0;
  float pageWidth_ = 0.f;
  float nextAdvance_ = 0.f;
  glm::vec2 dragStart_{0.f};
  float dragStartTime_ = 0.f;
  bool dragging_ = false;
};
