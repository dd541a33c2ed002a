#pragma once
// Horizontal and vertical layout groups: place the active children one after the other with padding
// and spacing; optionally scale-aware, size-controlling and expanding. Laid out before drawing and on
// ForceRebuild.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/text/TextLayout.h"

namespace engine {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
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

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int axis) : axis_(axis) {}
  void LateUpdate() override { SetLayout(); }

 private:
  int axis_;
  // Kept between layouts (one runs every frame): the children and their sizes and scales, and the
  // children measured for preferredSize.
  std::vector<RectTransform*> layoutKids_, measureKids_;
  std::vector<glm::vec2> sizes_, scales_;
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
