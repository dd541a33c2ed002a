/*
 * Arranges active child rects in a row or a column with one body of code that indexes vectors by
 * axis: a runs along the group, o across it. SetLayout measures the children, shares out spare
 * room, places them and ends in Keep, which stores a snapshot of the inputs and results. Outdated
 * compares that snapshot with the present state, so LateUpdate can skip an unchanged group. A
 * child that is itself a group is measured through its preferredSize, which recurses down nested
 * groups.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// What gives a child its preferred size: a layout group of its own, else an enabled label, else its rect.
struct PreferredSource {
  HorizontalOrVerticalLayoutGroup* group = nullptr;
  TextGraphic* text = nullptr;
};
PreferredSource SourceOf(RectTransform* rt) {
  if (auto* g = rt->gameObject()->GetComponent<HorizontalOrVerticalLayoutGroup>()) return {g, nullptr};
  if (auto* t = rt->gameObject()->GetComponent<TextGraphic>(); t && t->enabled()) return {nullptr, t};
  return {};
}
// Takes the source as an argument so that Outdated can measure through the pointers kept in
// placed_ without looking the components up again.
glm::vec2 PreferredOf(RectTransform* rt, const PreferredSource& src) {
  if (src.group) return src.group->preferredSize();
  if (src.text) return {src.text->preferredWidth(), src.text->preferredHeight()};
  return rt->rect().size();
}
glm::vec2 PreferredOf(RectTransform* rt) { return PreferredOf(rt, SourceOf(rt)); }

// The active rect children of t into `out` (a buffer kept by the caller).
void ActiveChildren(Transform& t, bool reverse, std::vector<RectTransform*>& out) {
  out.clear();
  for (Transform* c : t.children()) {
    auto* rt = dynamic_cast<RectTransform*>(c);
    if (rt && rt->gameObject()->activeSelf() && !rt->gameObject()->IsDestroyed()) out.push_back(rt);
  }
  if (reverse) std::reverse(out.begin(), out.end());
}

}  // namespace

// An axis that is not controlled counts a child's present rect size, a controlled one its
// preferred size. A column with heights 30 and 50, spacing 10 and 5 of padding at top and bottom
// gives 30 + 10 + 50 + 10 = 100; without children only the padding remains.
glm::vec2 HorizontalOrVerticalLayoutGroup::preferredSize() {
  const int a = axis_, o = 1 - axis_;
  const bool scaleA = a == 0 ? childScaleWidth : childScaleHeight;
  const bool scaleO = o == 0 ? childScaleWidth : childScaleHeight;
  const bool ctrlA = a == 0 ? childControlWidth : childControlHeight;
  const bool ctrlO = o == 0 ? childControlWidth : childControlHeight;
  float along = 0, across = 0;
  std::vector<RectTransform*>& kids = measureKids_;
  ActiveChildren(transform(), false, kids);
  for (size_t i = 0; i < kids.size(); ++i) {
    glm::vec2 s = kids[i]->rect().size();
    glm::vec2 pref = PreferredOf(kids[i]);
    if (ctrlA) s[a] = pref[a];
    if (ctrlO) s[o] = pref[o];
    glm::vec3 ls = kids[i]->localScale();
    float sa = s[a] * (scaleA ? ls[a] : 1.f), so = s[o] * (scaleO ? ls[o] : 1.f);
    along += sa + (i > 0 ? spacing : 0.f);
    across = std::max(across, so);
  }
  glm::vec2 r;
  r[a] = along + (a == 0 ? padding.left + padding.right : padding.top + padding.bottom);
  r[o] = across + (o == 0 ? padding.left + padding.right : padding.top + padding.bottom);
  return r;
}

HorizontalOrVerticalLayoutGroup::Settings HorizontalOrVerticalLayoutGroup::CurrentSettings() const {
  return {padding,
          spacing,
          childAlignment,
          {childControlWidth, childControlHeight, childForceExpandWidth, childForceExpandHeight, childScaleWidth,
           childScaleHeight, reverseArrangement}};
}

bool HorizontalOrVerticalLayoutGroup::Outdated() {
  // Must come first: a matching structure version is what allows the raw pointers in keptSelf_ and
  // placed_ to be read below.
  if (keptStructure_ != GameObject::structureVersion() || !(keptSettings_ == CurrentSettings())) return true;
  if (!keptSelf_) return false;
  if (keptSelf_->rect().size() != keptSize_) return true;
  // Preferred sizes affect the placement only on a controlled axis, so nothing is measured without
  // one.
  const bool measures = childControlWidth || childControlHeight;
  for (const Placed& p : placed_) {
    RectTransform* k = p.rt;
    if (k->anchorMin() != p.anchorMin || k->anchorMax() != p.anchorMax || k->sizeDelta() != p.sizeDelta ||
        k->anchoredPosition() != p.anchored || k->pivot() != p.pivot || k->localScale() != p.scale)
      return true;
    if (measures && PreferredOf(k, {p.group, p.text}) != p.preferred) return true;
  }
  return false;
}

void HorizontalOrVerticalLayoutGroup::Keep(const std::vector<RectTransform*>& kids) {
  ++layoutRuns_;
  keptStructure_ = GameObject::structureVersion();
  keptSettings_ = CurrentSettings();
  keptSelf_ = dynamic_cast<RectTransform*>(&transform());
  keptSize_ = keptSelf_ ? keptSelf_->rect().size() : glm::vec2(-1.f);
  placed_.clear();
  // The preferred sizes the layout was made with (not read again: placing a label can change its own).
  for (size_t i = 0; i < kids.size(); ++i) {
    RectTransform* k = kids[i];
    // Read back from the rect rather than taken from SetLayout's numbers: the anchored position is
    // derived from the local position, and rounding there could make the exact comparison in
    // Outdated fail every frame.
    placed_.push_back({k, sources_[i].text, sources_[i].group, k->anchorMin(), k->anchorMax(), k->sizeDelta(),
                       k->anchoredPosition(), k->pivot(), prefs_[i], k->localScale()});
  }
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  auto* self = dynamic_cast<RectTransform*>(&transform());
  if (!self) return;
  const int a = axis_, o = 1 - axis_;
  std::vector<RectTransform*>& kids = layoutKids_;
  ActiveChildren(transform(), reverseArrangement, kids);
  if (kids.empty()) {
    // An empty group is noted too, or Outdated would keep asking for a layout.
    Keep(kids);
    return;
  }
  const Rect r = self->rect();
  const bool scale[2] = {childScaleWidth, childScaleHeight};
  const bool ctrl[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  const float padMin[2] = {padding.left, padding.top};  // from the left and from the top
  const float padSum[2] = {padding.left + padding.right, padding.top + padding.bottom};
  const float inner[2] = {r.width - padSum[0], r.height - padSum[1]};
  // The alignment is read as a cell of a 3 by 3 grid: value 5 gives col 2 and row 1, so alignF is
  // {1, 0.5}, right and middle.
  const int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  const float alignF[2] = {col * 0.5f, row * 0.5f};  // 0 start (left / top), 1 end

  // Sizes along both axes.
  std::vector<glm::vec2>& sizes = sizes_;
  std::vector<glm::vec2>& scales = scales_;
  sizes.assign(kids.size(), glm::vec2(0.f));
  scales.assign(kids.size(), glm::vec2(0.f));
  sources_.resize(kids.size());
  prefs_.resize(kids.size());
  float total = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    glm::vec2 s = kids[i]->rect().size();
    const PreferredSource src = SourceOf(kids[i]);
    const glm::vec2 pref = PreferredOf(kids[i], src);
    sources_[i] = {src.group, src.text};
    prefs_[i] = pref;
    glm::vec3 ls = kids[i]->localScale();
    scales[i] = {scale[0] ? ls.x : 1.f, scale[1] ? ls.y : 1.f};
    for (int ax = 0; ax < 2; ++ax)
      if (ctrl[ax]) s[ax] = pref[ax];
    // Fills the inner extent across the group in place of the preferred size. Dividing by the
    // scale makes the scaled size fit: 200 of room at scale 0.5 needs a size of 400. The lower
    // bound avoids a division by zero.
    if (ctrl[o] && expand[o]) s[o] = inner[o] / std::max(scales[i][o], 1e-6f);
    sizes[i] = s;
    total += s[a] * scales[i][a];
  }
  total += spacing * static_cast<float>(kids.size() - 1);
  // Children grow into spare room but do not shrink when they overflow. With 300 of room, children
  // of 100 and 120 and spacing 10, total is 230 and each gets 35 more, ending at 135 and 155.
  if (ctrl[a] && expand[a] && total < inner[a]) {
    float extra = (inner[a] - total) / static_cast<float>(kids.size());
    for (size_t i = 0; i < kids.size(); ++i) sizes[i][a] += extra / std::max(scales[i][a], 1e-6f);
    total = inner[a];
  }
  // Overflowing children start at the padding edge whatever the alignment, since negative spare
  // room counts as zero.
  float pos = padMin[a] + std::max(0.f, inner[a] - total) * alignF[a];
  for (size_t i = 0; i < kids.size(); ++i) {
    RectTransform* k = kids[i];
    k->SetAnchors({0, 1}, {0, 1});
    k->SetSizeDelta(sizes[i]);
    glm::vec2 scaled = sizes[i] * scales[i];
    float cross = padMin[o] + (inner[o] - scaled[o]) * alignF[o];
    glm::vec2 start;  // distance of the child's min edge from the left, and of its top edge from the top
    start[a] = pos;
    start[o] = cross;
    glm::vec2 p = k->pivot();
    // The anchor is the parent's top-left corner and y points up, hence the minus sign; the
    // pivot's y counts from the bottom, hence 1 - p.y. A start of (10, 20), a scaled size of 100
    // by 40 and a centred pivot give (60, -40).
    k->SetAnchoredPosition({start.x + scaled.x * p.x, -(start.y + scaled.y * (1.f - p.y))});
    pos += scaled[a] + spacing;
  }
  Keep(kids);
}

void ForceRebuildLayoutImmediate(RectTransform* rt) {
  if (!rt) return;
  std::function<void(Transform&)> visit = [&](Transform& t) {
    // Children go first, so a nested group is settled before the group above measures it.
    for (Transform* c : t.children()) visit(*c);
    for (auto* g : t.gameObject()->GetComponents<HorizontalOrVerticalLayoutGroup>())
      if (g->enabled()) g->SetLayout();
  };
  visit(*rt);
}

}  // namespace engine
