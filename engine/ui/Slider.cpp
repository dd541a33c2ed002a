/*
 * Keeps a value inside a range and shows it by moving anchors. Direct calls, range changes and
 * accepted pointer events all end in Set, which makes the number fit, stores it, calls Refresh for
 * the two rects and only then notifies listeners of a change.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"

namespace engine {

void Slider::SetRange(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max)) return;
  if (min > max) std::swap(min, max);
  min_ = min;
  max_ = max;
  Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // NaN fails the comparisons in clamp and would pass through it, so non-finite input becomes the
  // minimum first.
  if (!std::isfinite(v)) v = min_;
  if (wholeNumbers) v = std::round(v);
  v = std::clamp(v, min_, max_);
  const bool changed = v != value_;
  value_ = v;
  Refresh();
  // Runs last, so a listener reading value() sees the new number.
  if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f; }

void Slider::SetNormalizedValue(float t) { SetValue(min_ + std::clamp(t, 0.f, 1.f) * (max_ - min_)); }

void Slider::FromPointer(glm::vec2 screen) {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  const Rect r = rt->rect();
  if (r.width <= 0.f) return;
  const glm::vec3 local = rt->InverseTransformPoint({screen.x, screen.y, 0.f});
  // With xMin -50 and width 200, a local x of 0 gives 0.25; on a range of 0 to 10 that sets 2.5.
  SetNormalizedValue((local.x - r.xMin()) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!interactable || !enabled() || e.button != PointerEventData::InputButton::Left) return;
  FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!interactable || !enabled() || e.button != PointerEventData::InputButton::Left) return;
  FromPointer(e.position);
}

void Slider::Refresh() {
  const float t = normalizedValue();
  if (RectTransform* f = fillRect.Get()) {
    f->SetAnchorMin({0.f, f->anchorMin().y});
    f->SetAnchorMax({t, f->anchorMax().y});
  }
  if (RectTransform* h = handleRect.Get()) {
    h->SetAnchorMin({t, h->anchorMin().y});
    h->SetAnchorMax({t, h->anchorMax().y});
  }
}

}  // namespace engine
