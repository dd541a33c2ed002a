#pragma once
// Horizontal and vertical layout groups: place the active children one after the other with padding
// and spacing; optionally scale-aware, size-controlling and expanding. Laid out in LateUpdate when
// anything the placement is made of changed since the last layout (and on ForceRebuild).
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/text/TextLayout.h"

namespace engine {

class RectTransform;
class TextGraphic;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const RectOffset&) const = default;
};

class HorizontalOrVerticalLayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0.f;
  TextAlignment childAlignment = TextAlignment::UpperLeft;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;
  bool childScaleWidth = false, childScaleHeight = false;
  bool reverseArrangement = false;

  // Lays the children out now.
  void SetLayout();
  // The size the children need along both axes (padding included).
  glm::vec2 preferredSize();
  // Times SetLayout placed the children (tests: an unchanged group does no work).
  int layoutRuns() const { return layoutRuns_; }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int axis) : axis_(axis) {}
  void LateUpdate() override {
    if (Outdated()) SetLayout();
  }

 private:
  // The settings a layout was made with.
  struct Settings {
    RectOffset padding;
    float spacing;
    TextAlignment childAlignment;
    bool flags[7];
    bool operator==(const Settings&) const = default;
  };
  Settings CurrentSettings() const;
  // Whether anything the last layout was made of differs now: the settings, the group's size, the
  // object trees' structure (children, their activity, their components), or a placed child's
  // anchors, size, position, pivot, scale or preferred size.
  bool Outdated();
  // Notes what the layout just made, for Outdated.
  void Keep(const std::vector<RectTransform*>& kids);

  int axis_;
  // Kept between layouts: the children and their sizes and scales, and the children measured for
  // preferredSize.
  std::vector<RectTransform*> layoutKids_, measureKids_;
  std::vector<glm::vec2> sizes_, scales_;
  // A placed child as the last layout left it. Its pointers are read only while the structure
  // version it was kept at holds (no object or component was destroyed since).
  struct Placed {
    RectTransform* rt;
    TextGraphic* text;
    HorizontalOrVerticalLayoutGroup* group;
    glm::vec2 anchorMin, anchorMax, sizeDelta, anchored, pivot, preferred;
    glm::vec3 scale;
  };
  std::vector<Placed> placed_;
  struct Source {
    HorizontalOrVerticalLayoutGroup* group;
    TextGraphic* text;
  };
  std::vector<Source> sources_;  // this layout's children's preferred-size sources and sizes
  std::vector<glm::vec2> prefs_;
  uint64_t keptStructure_ = 0;
  RectTransform* keptSelf_ = nullptr;
  glm::vec2 keptSize_{-1.f};
  Settings keptSettings_{};
  int layoutRuns_ = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

// Lays out every layout group under `rt` (and itself), deepest first.
void ForceRebuildLayoutImmediate(RectTransform* rt);

}  // namespace engine
