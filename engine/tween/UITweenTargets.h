#pragma once
// Tweens on interface objects: anchored position (whole or one axis), size delta, graphic colour and
// alpha, image fill and canvas-group alpha. Like the transform tweens, each is linked to its target
// through a weak handle (it stops silently once the target is destroyed) and tagged for KillByTarget.
#include <glm/vec2.hpp>

#include "engine/render/Color.h"
#include "engine/tween/TweenTargets.h"

namespace engine {

class RectTransform;
class Graphic;
class UIImage;
class CanvasGroup;

// Colours are tweened as (r, g, b, a) vectors.
using ColorTween = Vec4Tween;

Vec2Tween AnchorPosTo(RectTransform* rt, glm::vec2 end, float duration);
// One axis of the anchored position (Axis::X or Axis::Y; Z is treated as Y).
FloatTween AnchorPosAxisTo(RectTransform* rt, Axis axis, float end, float duration);
Vec2Tween SizeDeltaTo(RectTransform* rt, glm::vec2 end, float duration);
ColorTween ColorTo(Graphic* g, Color end, float duration);
FloatTween FadeTo(Graphic* g, float endAlpha, float duration);
FloatTween FillAmountTo(UIImage* image, float end, float duration);
FloatTween FadeTo(CanvasGroup* group, float endAlpha, float duration);

}  // namespace engine
