/*
 * Moves a content rect inside a viewport by dragging, wheel and inertia. Each of these proposes an
 * anchored position, adds the correction from CalculateOffset and hands the sum to
 * SetContentAnchored, which holds the disabled axes still and notifies listeners. While a drag
 * lasts, LateUpdate only samples the speed; after it, the same method lets the content coast on
 * that speed.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectOf.h"

namespace engine {

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return RectOf(&transform());
}

glm::vec2 ScrollRect::ScreenToViewLocal(glm::vec2 screen) const {
  RectTransform* v = View();
  if (!v) return screen;
  glm::vec3 p = v->InverseTransformPoint({screen.x, screen.y, 0});
  return {p.x, p.y};
}

namespace {
// Content bounds in the viewport's local space.
void ContentBounds(RectTransform* view, RectTransform* content, glm::vec2& mn, glm::vec2& mx) {
  glm::vec3 c[4];
  content->GetWorldCorners(c);
  mn = glm::vec2(1e9f);
  mx = glm::vec2(-1e9f);
  for (auto& w : c) {
    glm::vec3 l = view->InverseTransformPoint(w);
    mn = glm::min(mn, glm::vec2(l));
    mx = glm::max(mx, glm::vec2(l));
  }
}
}  // namespace

// Returns what must be added after a move by delta so that no gap opens at a viewport edge. With a
// view of 0..100 and content that would span 10..310, the result is -10; content covering the view
// gives 0.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
  RectTransform* view = View();
  RectTransform* c = content.Get();
  if (!view || !c || movementType == MovementType::Unrestricted) return {0, 0};
  glm::vec2 mn, mx;
  ContentBounds(view, c, mn, mx);
  mn += delta;
  mx += delta;
  Rect vr = view->rect();
  glm::vec2 off(0);
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    float vmin = vr.position()[a], vmax = vmin + vr.size()[a];
    float csize = mx[a] - mn[a], vsize = vmax - vmin;
    if (csize <= vsize) {
      // Smaller content rests at the top (vertical) or the left (horizontal).
      off[a] = a == 1 ? vmax - mx[a] : vmin - mn[a];
    } else if (mn[a] > vmin) {
      off[a] = vmin - mn[a];
    } else if (mx[a] < vmax) {
      off[a] = vmax - mx[a];
    }
  }
  return off;
}

void ScrollRect::SetContentAnchored(glm::vec2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  glm::vec2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) c->SetAnchoredPosition(p);
  glm::vec2 n = normalizedPosition();
  if (n != lastNormalized_) {
    // Stored before the call, so a listener that sets the same position again does not set off
    // another notification.
    lastNormalized_ = n;
    onValueChanged.Invoke(n);
  }
}

// 0 is the left or bottom end, 1 the right or top. A view of 0..100 over content at -50..250 has a
// range of 200 and gives 50 / 200 = 0.25. Content that fits reports its resting place, left and
// top, which also avoids dividing by zero.
glm::vec2 ScrollRect::normalizedPosition() {
  RectTransform* view = View();
  RectTransform* c = content.Get();
  if (!view || !c) return {0, 0};
  glm::vec2 mn, mx;
  ContentBounds(view, c, mn, mx);
  Rect vr = view->rect();
  glm::vec2 out(0);
  for (int a = 0; a < 2; ++a) {
    float range = (mx[a] - mn[a]) - vr.size()[a];
    if (range <= 0) { out[a] = a == 1 ? 1.f : 0.f; continue; }
    out[a] = (vr.position()[a] - mn[a]) / range;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
  RectTransform* view = View();
  RectTransform* c = content.Get();
  if (!view || !c) return;
  glm::vec2 mn, mx;
  ContentBounds(view, c, mn, mx);
  Rect vr = view->rect();
  glm::vec2 delta(0);
  for (int a = 0; a < 2; ++a) {
    float range = (mx[a] - mn[a]) - vr.size()[a];
    if (range <= 0) continue;
    // Inverse of normalizedPosition: 0.25 of a range of 200 puts the content's min edge 50 before
    // the view's. p is not clamped here.
    float wantMin = vr.position()[a] - p[a] * range;
    delta[a] = wantMin - mn[a];
  }
  SetContentAnchored(c->anchoredPosition() + delta);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content.Get()) return;
  pointerStartLocal_ = ScreenToViewLocal(e.position);
  contentStart_ = content->anchoredPosition();
  // Makes the first speed sample in LateUpdate count only movement made by this drag.
  prevPosition_ = contentStart_;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content.Get()) return;
  glm::vec2 local = ScreenToViewLocal(e.position);
  // Measured from the start of the drag, not added up per event, so a pointer pulled past an edge
  // must come back the same distance before the content follows.
  glm::vec2 pos = contentStart_ + (local - pointerStartLocal_);
  glm::vec2 off = CalculateOffset(pos - content->anchoredPosition());
  pos += off;
  SetContentAnchored(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!content.Get()) return;
  glm::vec2 d = e.delta * scrollSensitivity * 20.f;
  d.y = -d.y;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  glm::vec2 pos = content->anchoredPosition() + glm::vec2(-d.x, -d.y);
  pos += CalculateOffset(pos - content->anchoredPosition());
  SetContentAnchored(pos);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  // Unscaled time keeps the coasting independent of the game's time scale.
  float dt = Engine::CurrentOrNull() ? Engine::Current().clock().unscaledDeltaTime() : 0.f;
  if (dragging_) {
    if (dt > 0) {
      glm::vec2 now = c->anchoredPosition();
      glm::vec2 v = (now - prevPosition_) / dt;
      // Blends each sample in to smooth out jitter: at dt 0.02 the new speed weighs 0.2. The cap
      // stops a long frame from overshooting it.
      velocity_ = inertia ? glm::mix(velocity_, v, std::min(1.f, dt * 10.f)) : glm::vec2(0);
      prevPosition_ = now;
    }
    return;
  }
  if (dt <= 0 || velocity_ == glm::vec2(0)) return;
  glm::vec2 pos = c->anchoredPosition();
  if (inertia) {
    // Raising the rate to dt makes the decay independent of the frame rate: a rate of 0.25 leaves
    // half the speed after half a second.
    velocity_ *= std::pow(decelerationRate, dt);
    // The decay alone only approaches zero, so slow speeds are cut to let the early return above
    // take over.
    if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
    if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
    pos += velocity_ * dt;
  } else {
    velocity_ = {0, 0};
  }
  glm::vec2 off = CalculateOffset(pos - c->anchoredPosition());
  if (off.x != 0) velocity_.x = 0;
  if (off.y != 0) velocity_.y = 0;
  SetContentAnchored(pos + off);
}

}  // namespace engine
