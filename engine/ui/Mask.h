#pragma once
// Masks: children of a Mask or a RectMask2D are clipped to that rect (axis-aligned in screen space).
// A Mask draws its own graphic only when showMaskGraphic is on. Maskable graphics honour masks.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class Mask : public Component {
 public:
  bool showMaskGraphic = true;
};

class RectMask2D : public Component {
 public:
  glm::vec4 padding{0.f};  // left, bottom, right, top
};

}  // namespace engine
