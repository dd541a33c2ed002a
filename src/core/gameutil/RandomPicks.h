#pragma once
// Random choices and small value helpers shared by the game. All draws use the shared generator.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace GameUtil {

// Every position draws its partner from the whole list (not Fisher-Yates); that distribution is
// part of the game's behaviour.
template <typename T>
void Shuffle(std::vector<T>& list) {
  const int count = static_cast<int>(list.size());
  for (int i = 0; i < count; ++i) {
    int j = engine::Random::Range(0, count);
    if (j != i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
  }
}

// Picks an element by weight among the first `limit` elements (limit < 0: all). Elements beyond the
// weights never win; all weights 0 pick nothing. `outIndex` is -1 when nothing was picked.
template <typename T>
T WeightedPickLimited(const std::vector<T>* list, int limit, const std::vector<int>* weights, int& outIndex) {
  outIndex = -1;
  if (list == nullptr) return T{};
  int n = static_cast<int>(list->size());
  if (limit >= 0 && limit < n) n = limit;
  if (n <= 0) return T{};
  int picked = -1;
  if (weights == nullptr) {
    picked = engine::Random::Range(0, n);
  } else {
    const int m = std::min(static_cast<int>(weights->size()), n);
    long long total = 0;
    for (int i = 0; i < m; ++i) total += (*weights)[static_cast<size_t>(i)];
    long long r = 0;
    if (total > 0) {
      // Draw in [0, total); totals above the int range are drawn in two parts.
      if (total <= 0x7fffffff) r = engine::Random::Range(0, static_cast<int>(total));
      else r = static_cast<long long>(engine::Random::value() * static_cast<double>(total)) % total;
    }
    for (int i = 0; i < n; ++i) {
      int w = i < m ? (*weights)[static_cast<size_t>(i)] : 0;
      r -= w;
      if (r < 0) {
        picked = i;
        break;
      }
    }
  }
  if (picked < 0) return T{};
  outIndex = picked;
  return (*list)[static_cast<size_t>(picked)];
}

template <typename T>
T WeightedPick(const std::vector<T>* list, const std::vector<int>* weights, int& outIndex) {
  return WeightedPickLimited(list, -1, weights, outIndex);
}

template <typename T>
T WeightedPick(const std::vector<T>& list, const std::vector<int>& weights) {
  int idx = -1;
  return WeightedPickLimited(&list, -1, &weights, idx);
}

template <typename T>
T WeightedPickFirst(const std::vector<T>* list, int limit, const std::vector<int>* weights) {
  int idx = -1;
  return WeightedPickLimited(list, limit, weights, idx);
}

// A bound picked by weight; unless it is the last, an integer from it to the next bound inclusive.
float RandomFromWeightedBounds(const std::vector<int>* bounds, const std::vector<int>* weights);

// Fills `target` with min(n, count) elements of `source`, in source order.
template <typename T>
void RandomSubset(const std::vector<T>* source, std::vector<T>* target, int n) {
  if (source == nullptr || target == nullptr) return;
  target->clear();
  target->insert(target->end(), source->begin(), source->end());
  int remove = static_cast<int>(target->size()) - n;
  if (remove < 0) remove = 0;
  if (remove > static_cast<int>(target->size())) remove = static_cast<int>(target->size());
  for (int k = 0; k < remove; ++k) {
    int idx = engine::Random::Range(0, static_cast<int>(target->size()));
    target->erase(target->begin() + idx);
  }
}

glm::vec3 RandomVector3(float a, float b);
glm::vec2 RandomVector2(float a, float b);
glm::vec2 RandomUnitVector2();

// value < min gives min; value <= max gives value; else max. With inverted bounds (min > max) a value
// below min still gives min, and anything else gives max.
template <typename T>
T Clamp(const T& value, const T& min, const T& max) {
  if (value < min) return min;
  if (!(max < value)) return value;
  return max;
}

// Bezier points.
glm::vec2 GetQuadraticBezierPoint(float t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2);
glm::vec2 GetCubicBezierPoint(float t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);

}  // namespace GameUtil
