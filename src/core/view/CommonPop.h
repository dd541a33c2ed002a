#pragma once
// The common pop bubble the view root shows for any subsystem. Its component (UICommonPop, on the
// root of the UI_COMMON_POP template) derives from CommonPopBase.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

// What to show: a text (or a localisation key) at a screen position.
struct PopParam {
  std::string text;
  bool isKey = false;
  glm::vec2 position{0.f};
  float duration = 2.f;
};

class CommonPopBase : public engine::Component {
 public:
  // Takes the interface camera and binds the pop's children.
  virtual void Init(engine::UICamera* camera) {}
  virtual void SetPosition(float x, float y) {}
  virtual void Show(const PopParam& param) {}
  virtual void Hide() {}
};
