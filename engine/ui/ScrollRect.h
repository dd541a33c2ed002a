#pragma once
// A scroll rect: a content rect moved inside a viewport by drags, with inertia and clamping. Its drag
// handlers are public so that drags starting on buttons inside the list can be forwarded to it.
#include <functional>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler, public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Clamped };
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: the scroll rect's own rect
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.f;
  Event<glm::vec2> onValueChanged;  // normalized position

  glm::vec2 velocity() const { return velocity_; }
  void SetVelocity(glm::vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool dragging() const { return dragging_; }

  // 0..1 per axis (x: 0 left, y: 0 bottom).
  glm::vec2 normalizedPosition();
  void SetNormalizedPosition(glm::vec2 p);
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 protected:
  void LateUpdate() override;

 private:
  RectTransform* View() const;
  // Offset needed to bring the content back inside the viewport.
  glm::vec2 CalculateOffset(glm::vec2 delta) const;
  void SetContentAnchored(glm::vec2 p);
  glm::vec2 ScreenToViewLocal(glm::vec2 screen) const;
  bool dragging_ = false;
  glm::vec2 velocity_{0};
  glm::vec2 pointerStartLocal_{0};
  glm::vec2 contentStart_{0};
  glm::vec2 prevPosition_{0};
  glm::vec2 lastNormalized_{-1};
};

}  // namespace engine
