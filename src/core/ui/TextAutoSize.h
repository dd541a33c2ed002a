#pragma once
// Fits a plain label's rect to its text: the rect keeps its width and takes the height the text needs
// at that width's proportion of its preferred size.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class TextAutoSize : public engine::Component {
 public:
  TextAutoSize();
  void Awake() override;
  // Sets the rect to width 1000 (remembered height), reads the preferred size, then sets the
  // remembered width and height preferred height × (remembered width / preferred width).
  void Fit();

 private:
  engine::Ref<engine::RectTransform> rect_;
  engine::Ref<engine::TextGraphic> text_;
  glm::vec2 size_{0.f};
};
