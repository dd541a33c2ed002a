#pragma once
// The component through which views react to taps and drags: plain callbacks over the event
// trigger's pointer events. On a listener whose three drag callbacks are all set, a release more than
// 10 pixels from where the press or the drag began is no click. With pass-through on, pointer down,
// up and click also reach the elements beneath.
#include <functional>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/EventTrigger.h"

class ZEventListener : public engine::EventTrigger {
 public:
  using PointerCallback = std::function<void(engine::PointerEventData&)>;

  std::function<void()> OnClick;
  PointerCallback OnStartDrag;
  PointerCallback OnDraging;
  PointerCallback OnStopDrag;
  PointerCallback OnPointerIn;
  PointerCallback OnPointerOut;
  std::function<void()> OnMouseDown;
  std::function<void()> OnLongPress;

  // Does per-frame work only while held (the long press), so it stays out of the update passes
  // from release to the next press.
  ZEventListener() { SetWantsUpdate(false); }

  float pressTime = -1.f;
  float lastLongPressTime = -1.f;
  glm::vec2 pressPosition{0.f};
  bool passThrough = false;

  // The node's listener (added when missing), with passThrough set to the argument; none for no node.
  static ZEventListener* Get(engine::GameObject* node, bool passThrough = false);
  static ZEventListener* GetForComponent(engine::Component* component);

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;

  // Delivers the event of this kind to the handlers of every other element under the pointer.
  void PassToOthers(engine::PointerEventData& e, engine::EventKind kind);

 protected:
  void Update() override;

 private:
  bool AllDragHandlersSet() const { return OnStartDrag && OnDraging && OnStopDrag; }
  bool held_ = false;  // between pointer down and up: a long press ends with the release
};
