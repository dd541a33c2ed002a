#pragma once
// The coin-flight layer the main view puts over each page that has a top bar (the component on the
// root of UI_COMMON_SHOW_COIN): coins fly from a screen point to the bar, which rolls its number.
#include <glm/vec3.hpp>

#include "engine/ui/Canvas.h"
#include "src/core/view/ITopWidget.h"

class IMainCoinLayer {
 public:
  virtual ~IMainCoinLayer() = default;
  virtual void Init(ITopWidget* bar, engine::Canvas* viewCanvas, int sortingOffset) = 0;
  virtual void Fly(glm::vec3 screenPoint, int count, bool blockInput) = 0;
  virtual void SetPosition(float x, float y) = 0;
  virtual void StopAll() = 0;
};
