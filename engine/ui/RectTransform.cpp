#include "engine/ui/RectTransform.h"
#include "engine/ui/RectOf.h"

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

RectTransform::RectTransform() = default;

RectTransform* RectTransform::parentRect() const { return RectOf(parent()); }

glm::vec2 RectTransform::ParentSize() const {
  RectTransform* p = parentRect();
  return p ? p->rect().size() : glm::vec2(0.f);
}

glm::vec2 RectTransform::AnchorReference() const {
  RectTransform* p = parentRect();
  if (!p) return glm::vec2(0.f);
  Rect pr = p->rect();
  glm::vec2 mn = pr.position() + pr.size() * anchorMin_;
  glm::vec2 mx = pr.position() + pr.size() * anchorMax_;
  return mn + (mx - mn) * pivot_;
}

glm::vec2 RectTransform::anchoredPosition() const {
  glm::vec3 lp = localPosition();
  return glm::vec2(lp.x, lp.y) - AnchorReference();
}

Rect RectTransform::rect() const {
  if (keptSizeEpoch_ != sizeEpoch_) {
    keptSize_ = ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
    keptSizeEpoch_ = sizeEpoch_;
  }
  const glm::vec2 s = keptSize_;
  return Rect(-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y);
}

void RectTransform::PlaceAt(glm::vec2 anchored) {
  glm::vec2 ref = AnchorReference();
  glm::vec3 lp = localPosition();
  glm::vec3 next(ref.x + anchored.x, ref.y + anchored.y, lp.z);
  if (next != lp) SetLocalPosition(next);
}

void RectTransform::BumpRect() {
  ++rectVersion_;
  ++sizeEpoch_;
}

void RectTransform::ChangeKeepingChildren(const std::function<void()>& change) {
  // Every rect below keeps its anchored position, not only the direct children: a grandchild's
  // anchor reference moves when its parent is stretched with us, so the whole subtree is read
  // before the change and placed again after it, parents first.
  // Callers hand their change over by reference (a std::function holds that without allocating).
  // The lists are kept between calls (one pair per nesting depth, a change may resize another
  // rect), so dragging a long list allocates nothing once warm.
  struct Saved {
    RectTransform* rt;
    glm::vec2 anchored;
    glm::vec2 size;
  };
  struct Scratch {
    std::vector<Saved> saved;
    std::vector<Transform*> stack;
  };
  static thread_local std::vector<std::unique_ptr<Scratch>> scratch;
  static thread_local size_t depth = 0;
  if (scratch.size() <= depth) scratch.push_back(std::make_unique<Scratch>());
  Scratch& mine = *scratch[depth];
  struct Nest {
    size_t& d;
    explicit Nest(size_t& x) : d(x) { ++d; }
    ~Nest() { --d; }
  } nest(depth);
  std::vector<Saved>& saved = mine.saved;
  std::vector<Transform*>& stack = mine.stack;
  saved.clear();
  stack.assign(children().rbegin(), children().rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (auto* rt = dynamic_cast<RectTransform*>(t)) saved.push_back({rt, rt->anchoredPosition(), rt->rect().size()});
    stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
  }
  glm::vec2 before = rect().size();
  change();
  ++sizeEpoch_;  // anchors, pivot or size changed: the kept sizes below (and ours) are stale
  if (rect().size() != before) BumpRect();
  for (auto& s : saved) {
    s.rt->PlaceAt(s.anchored);
    if (s.rt->rect().size() != s.size) s.rt->BumpRect();
  }
}

void RectTransform::SetAnchorMin(glm::vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(glm::vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(glm::vec2 mn, glm::vec2 mx) {
  if (mn == anchorMin_ && mx == anchorMax_) return;
  glm::vec2 a = anchoredPosition();
  const auto change = [&] {
    anchorMin_ = mn;
    anchorMax_ = mx;
    PlaceAt(a);
  };
  ChangeKeepingChildren(std::ref(change));
}

void RectTransform::SetPivot(glm::vec2 v) {
  if (v == pivot_) return;
  // The anchored position keeps its value, so the rect moves around its new pivot.
  glm::vec2 a = anchoredPosition();
  const auto change = [&] {
    pivot_ = v;
    PlaceAt(a);
  };
  ChangeKeepingChildren(std::ref(change));
  BumpRect();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
  if (v == sizeDelta_) return;
  const auto change = [&] { sizeDelta_ = v; };
  ChangeKeepingChildren(std::ref(change));
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) { PlaceAt(v); }

void RectTransform::SetOffsetMin(glm::vec2 v) {
  glm::vec2 d = v - offsetMin();
  glm::vec2 a = anchoredPosition();
  const auto change = [&] {
    sizeDelta_ -= d;
    PlaceAt(a + d * (glm::vec2(1.f) - pivot_));
  };
  ChangeKeepingChildren(std::ref(change));
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
  glm::vec2 d = v - offsetMax();
  glm::vec2 a = anchoredPosition();
  const auto change = [&] {
    sizeDelta_ += d;
    PlaceAt(a + d * pivot_);
  };
  ChangeKeepingChildren(std::ref(change));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  glm::vec2 sd = sizeDelta_;
  glm::vec2 ps = ParentSize();
  sd[axis] = size - ps[axis] * (anchorMax_[axis] - anchorMin_[axis]);
  SetSizeDelta(sd);
}

void RectTransform::StretchToParent() {
  SetAnchors({0, 0}, {1, 1});
  SetSizeDelta({0, 0});
  SetAnchoredPosition({0, 0});
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
  Rect r = rect();
  out[0] = TransformPoint({r.xMin(), r.yMin(), 0});
  out[1] = TransformPoint({r.xMin(), r.yMax(), 0});
  out[2] = TransformPoint({r.xMax(), r.yMax(), 0});
  out[3] = TransformPoint({r.xMax(), r.yMin(), 0});
}

bool RectTransform::ContainsWorldPoint(glm::vec2 world) const {
  glm::vec3 lp = InverseTransformPoint({world.x, world.y, 0.f});
  Rect r = rect();
  return lp.x >= r.xMin() && lp.x <= r.xMax() && lp.y >= r.yMin() && lp.y <= r.yMax();
}

void RectTransform::OnTransformParentChanged() { BumpRect(); }

void RectTransform::AdoptFrom(Transform& old) {
  Transform::AdoptFrom(old);
  if (auto* o = dynamic_cast<RectTransform*>(&old)) {
    anchorMin_ = o->anchorMin_;
    anchorMax_ = o->anchorMax_;
    pivot_ = o->pivot_;
    sizeDelta_ = o->sizeDelta_;
  }
  BumpRect();
}

}  // namespace engine
