/*
 * Draws ints and floats from one std::mt19937 that every draw looks up afresh, so both drawing and
 * seeding follow whichever engine is current.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {

std::mt19937& Random::generator() {
  if (Engine* e = Engine::CurrentOrNull()) return e->random();
  static std::mt19937 fallback{std::random_device{}()};
  return fallback;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // Returns before drawing, so an empty range does not advance the sequence.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(generator());
}

float Random::value() {
  auto& g = generator();
  return static_cast<float>(static_cast<double>(g() - std::mt19937::min()) /
                            static_cast<double>(std::mt19937::max() - std::mt19937::min()));
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  float v = minInclusive + (maxInclusive - minInclusive) * value();
  // Rounding in the float arithmetic can land just past the maximum.
  return v > maxInclusive ? maxInclusive : v;
}

void Random::Seed(uint32_t seed) { generator().seed(seed); }

}  // namespace engine
