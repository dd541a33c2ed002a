/*
 * Carries a transform along a quadratic Bezier curve in two ways. BezierMove runs one tween over
 * the curve parameter and places the target at each step, optionally turning it;
 * BuildBezierPathSequence cuts the curve into short linear tweens timed by their length. The task
 * functions start either one and wrap it in a routine that waits for its end.
 */
#include "src/core/gameutil/BezierMove.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenService.h"
#include "engine/ui/RectTransform.h"
#include "engine/tween/UITweenTargets.h"
#include "src/core/gameutil/RandomPicks.h"

namespace GameUtil {

// Shifts the midpoint sideways by `offset`. From (0, 0) to (0, 10) with offset 2 it is (2, 5), and
// the curve itself passes through (1, 5), half as far out. Equal end points give a zero direction
// instead of a division by zero.
glm::vec2 BezierMoveData::ControlPoint() const {
  glm::vec2 d = end - start;
  float len = glm::length(d);
  glm::vec2 n = len > 0.f ? d / len : glm::vec2(0.f);
  return {(start.x + end.x) / 2.f + n.y * offset, (start.y + end.y) / 2.f - n.x * offset};
}

float BezierMoveData::MoveDuration() const {
  // Uses the straight distance, so a bent move covers its longer path in the same time: 10 units
  // at speed 5 take 2 seconds.
  if (speed > 0.f) return glm::length(end - start) / speed;
  return duration;
}

engine::FloatTween BezierMove(const BezierMoveData& data) {
  engine::Transform* target = data.target.Get();
  if (!target) return nullptr;
  const glm::vec2 start = data.start, end = data.end, c = data.ControlPoint();
  const bool rotate = data.rotate, anchored = data.anchored;
  // The tween captures copies and a Ref, so `data` may go away, and a target destroyed midway is
  // noticed at the next step.
  engine::Ref<engine::Transform> ref = data.target;
  auto tw = engine::FloatFromTo(0.f, 1.f, data.MoveDuration(), [ref, start, c, end, rotate, anchored](float t) {
    engine::Transform* tr = ref.Get();
    if (!tr) return;
    glm::vec2 p = GetQuadraticBezierPoint(t, start, c, end);
    if (rotate) {
      // The heading runs from the present position to the next point, so it must be computed
      // before the target moves. A step of zero length keeps the last rotation.
      glm::vec3 cur = tr->position();
      glm::vec2 d(p.x - cur.x, p.y - cur.y);
      float len = glm::length(d);
      if (len > 0.f) {
        d /= len;
        float a = std::acos(std::clamp(d.y, -1.f, 1.f));  // unsigned angle from up
        // Positive angles turn counterclockwise, so moving right, d = (1, 0), gives -90 degrees
        // and the target's up side points right.
        float z = d.x < 0.f ? a : -a;
        tr->SetLocalRotation(glm::angleAxis(z, glm::vec3(0.f, 0.f, 1.f)));
      }
    }
    auto* rt = anchored ? dynamic_cast<engine::RectTransform*>(tr) : nullptr;
    if (rt) rt->SetAnchoredPosition(p);
    else tr->SetPosition(glm::vec3(p.x, p.y, 0.f));
  });
  tw->SetEase(data.ease);
  engine::LinkTo(tw.get(), target);
  return tw;
}

namespace {
engine::Routine WaitFor(engine::TweenPtr tw) {
  if (!tw) co_return;
  co_yield engine::WaitForTween(tw);
}
}  // namespace

// The move is created when this function is called, not when the routine is first advanced.
// Without a target the routine ends at once.
engine::Routine BezierMoveTask(BezierMoveData data) { return WaitFor(BezierMove(data)); }

engine::SequencePtr BuildBezierPathSequence(engine::Transform* t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, float speed,
                                            bool anchored, float& totalDuration) {
  engine::SequencePtr seq = engine::MakeSequence();
  totalDuration = 0.f;
  auto* rt = anchored ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
  glm::vec2 prev = GetQuadraticBezierPoint(0.f, p0, p1, p2);
  for (int i = 1; i <= 50; ++i) {
    glm::vec2 q = GetQuadraticBezierPoint(static_cast<float>(i) / 50.f, p0, p1, p2);
    // Equal parameter steps cover unequal lengths, so each piece gets time in proportion to its
    // own length. A straight path of 10 units with p1 in the middle has pieces of 0.2; at speed 2
    // each takes 0.1, and the total is 5.
    float d = speed > 0.f ? glm::length(q - prev) / speed : 0.f;
    if (t) {
      engine::TweenPtr piece;
      if (rt) piece = engine::AnchorPosTo(rt, q, d);
      else piece = engine::LocalMoveTo(t, glm::vec3(q.x, q.y, 0.f), d);
      // Any other ease would make the target slow down or speed up within each of the 50 pieces.
      piece->SetEase(engine::Ease::Linear);
      seq->Insert(totalDuration, piece);
    }
    // Counted even without a transform, so the duration can be obtained from an otherwise empty
    // sequence.
    totalDuration += d;
    prev = q;
  }
  if (t) engine::LinkTo(seq.get(), t);
  return seq;
}

engine::Routine BezierPathTask(engine::Transform* t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, float speed,
                               bool anchored) {
  float total = 0.f;
  return WaitFor(BuildBezierPathSequence(t, p0, p1, p2, speed, anchored, total));
}

}  // namespace GameUtil
