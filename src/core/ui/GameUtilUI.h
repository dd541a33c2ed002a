#pragma once
// Screen-position and pointer helpers of the game utilities.
#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

class ZEventListener;

namespace GameUtil {

// Screen point of the transform's world position as seen by the canvas's camera.
glm::vec3 WorldToScreenPoint(engine::Canvas* canvas, engine::RectTransform* rt);
// True when that point's y is at least half the screen height.
bool IsInUpperHalf(engine::Canvas* canvas, engine::RectTransform* rt);
// True when an interface raycast at the mouse position hits any element.
bool IsPointerOverUI();
// Product of the local scales from the transform up to (not including) the ancestor, or up to and
// including the root.
glm::vec3 GetScaleUpTo(engine::Transform* t, engine::Transform* ancestor);
// Replaces the listener's three drag handlers so that drags scroll the view.
void ForwardDragToScroll(ZEventListener* listener, engine::ScrollRect* scroll);

}  // namespace GameUtil
