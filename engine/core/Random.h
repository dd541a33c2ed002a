#pragma once
// The one shared random generator (the current engine's; a process-wide one when there is none).
#include <cstdint>
#include <random>

namespace engine {

struct Random {
  // [minInclusive, maxExclusive); gives minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // [0, 1].
  static float value();
  static void Seed(uint32_t seed);
  static std::mt19937& generator();
};

}  // namespace engine
