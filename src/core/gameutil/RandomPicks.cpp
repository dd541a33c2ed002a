/*
 * Draws weighted values, vectors and directions from the shared generator, and evaluates Bezier
 * points from their control points without any state.
 */
#include "src/core/gameutil/RandomPicks.h"

#include <cmath>

namespace GameUtil {

float RandomFromWeightedBounds(const std::vector<int>* bounds, const std::vector<int>* weights) {
  int i = -1;
  int v = WeightedPickLimited(bounds, -1, weights, i);
  // An empty list also ends here with 0: i stays -1, which equals size - 1.
  if (bounds == nullptr || i == static_cast<int>(bounds->size()) - 1) return static_cast<float>(v);
  int next = (*bounds)[static_cast<size_t>(i + 1)];
  // The integer Range excludes its upper end, so with bounds {1, 5} and the first picked, Range(1,
  // 6) gives 1 to 5.
  return static_cast<float>(engine::Random::Range(v, next + 1));
}

glm::vec3 RandomVector3(float a, float b) {
  float x = engine::Random::Range(a, b);
  float y = engine::Random::Range(a, b);
  float z = engine::Random::Range(a, b);
  return {x, y, z};
}

glm::vec2 RandomVector2(float a, float b) {
  float x = engine::Random::Range(a, b);
  float y = engine::Random::Range(a, b);
  return {x, y};
}

glm::vec2 RandomUnitVector2() {
  // One angle over a full turn keeps the length at 1 and the directions even.
  float theta = engine::Random::Range(0.f, 6.2831855f);
  return {std::cos(theta), std::sin(theta)};
}

glm::vec2 GetQuadraticBezierPoint(float t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2) {
  float u = 1.f - t;
  return u * u * p0 + 2.f * t * u * p1 + t * t * p2;
}

glm::vec2 GetCubicBezierPoint(float t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
  float u = 1.f - t;
  return u * u * u * p0 + 3.f * t * u * u * p1 + 3.f * t * t * u * p2 + t * t * t * p3;
}

}  // namespace GameUtil
