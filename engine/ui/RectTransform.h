#pragma once
// A Transform with a rectangle: anchors in the parent's rect, a pivot, an anchored position (the pivot
// relative to the anchors' reference point) and a size delta. The local position stays the truth for
// the Transform; the anchored position is read from it, and a change of the parent's rect moves the
// children so that their anchored positions and stretched sizes hold.
#include <functional>

#include <glm/vec2.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Geometry.h"

namespace engine {

class RectTransform : public Transform {
 public:
  RectTransform();

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  glm::vec2 anchoredPosition() const;
  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  // Moves the pivot; the anchored position keeps its value (the rect moves around the new pivot).
  void SetPivot(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v);
  void SetAnchoredPosition(glm::vec2 v);

  // Edges relative to the anchors.
  glm::vec2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
  glm::vec2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1.f) - pivot_); }
  void SetOffsetMin(glm::vec2 v);
  void SetOffsetMax(glm::vec2 v);

  // Width and height along an axis, keeping the anchors (0 = horizontal, 1 = vertical).
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Fills the parent: anchors (0,0)-(1,1), zero offsets.
  void StretchToParent();

  // The rectangle in local space (pivot at the origin). Its size is kept until any rect's anchors,
  // pivot, size or parent change (a size depends on the parents' up to the root).
  Rect rect() const;
  glm::vec2 size() const { return rect().size(); }
  // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(glm::vec3 out[4]) const;
  // True when the screen/world point (z ignored) lies inside the rect.
  bool ContainsWorldPoint(glm::vec2 world) const;

  // Bumped on every change of this rect's size (own or through a parent); graphics and layouts watch it.
  uint64_t rectVersion() const { return rectVersion_; }

 protected:
  void OnTransformParentChanged() override;
  void AdoptFrom(Transform& old) override;

 private:
  RectTransform* parentRect() const;
  // Anchors' reference point for the pivot, in the parent's local space.
  glm::vec2 AnchorReference() const;
  glm::vec2 ParentSize() const;
  // Captures the children's anchored positions, runs `change`, then puts them back.
  void ChangeKeepingChildren(const std::function<void()>& change);
  void PlaceAt(glm::vec2 anchored);
  void BumpRect();

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{100.f, 100.f};
  uint64_t rectVersion_ = 1;
  // Bumped by every change of what any rect's size is made of; a kept size of an older epoch is stale.
  static inline thread_local uint64_t sizeEpoch_ = 1;
  mutable uint64_t keptSizeEpoch_ = 0;
  mutable glm::vec2 keptSize_{0.f};
};

}  // namespace engine
