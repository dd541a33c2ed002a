#pragma once
// Moves along curves: a bent move between two points (one float tween evaluating a quadratic
// Bezier curve), and a path sequence that follows a quadratic curve in 50 straight pieces.
#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTargets.h"

namespace GameUtil {

struct BezierMoveData {
  explicit BezierMoveData(engine::Transform* t = nullptr) : target(t) {}
  engine::Ref<engine::Transform> target;
  glm::vec2 start{0.f};
  glm::vec2 end{0.f};
  float offset = 1.f;    // sideways distance of the control point (to the right for > 0)
  float speed = 0.f;     // > 0: duration = straight distance / speed
  float duration = 0.f;  // used when speed <= 0
  engine::Ease ease = engine::Ease::Linear;
  bool rotate = false;    // turn the target along its direction of travel
  bool anchored = false;  // points are anchored positions of a rect transform

  // The curve's control point.
  glm::vec2 ControlPoint() const;
  float MoveDuration() const;
};

// A running float tween 0..1 carrying the target along the curve; none without a target.
engine::FloatTween BezierMove(const BezierMoveData& data);
// Runs BezierMove and waits for its end.
engine::Routine BezierMoveTask(BezierMoveData data);

// 50 linear tweens along the quadratic curve p0-p1-p2 at an even speed, inserted one after another;
// `totalDuration` receives the sum of their durations. Moves the anchored position when `anchored`
// (and the transform is a rect transform), else the local position (z = 0). A speed of 0 or less
// (or not a number) gives pieces of zero length in time.
engine::SequencePtr BuildBezierPathSequence(engine::Transform* t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, float speed,
                                            bool anchored, float& totalDuration);
engine::Routine BezierPathTask(engine::Transform* t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, float speed,
                               bool anchored);

}  // namespace GameUtil
