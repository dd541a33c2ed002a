/*
 * Keeps one generator per GameContext together with its last seed, and both ways of seeding go
 * through Seed so that the two stay in step.
 */
#include "src/board/fill/FillRandom.h"

#include "engine/core/Random.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"

namespace {

struct FillRandomState {
  // This is the default seed of std::mt19937; LastSeed still reports 0 until Seed runs.
  std::mt19937 generator{5489u};
  uint32_t seed = 0;
};

// The generator of the current GameContext.
FillRandomState& State() { return GameContext::Current().Get<FillRandomState>(); }

}  // namespace

void FillRandom::Seed(uint32_t seed) {
  State().seed = seed;
  State().generator.seed(seed);
}

uint32_t FillRandom::SeedFromEngine() {
  const uint32_t seed = static_cast<uint32_t>(engine::Random::generator()());
  Seed(seed);
  Log::InfoFormat("fill seed {0}", static_cast<int64_t>(seed));
  return seed;
}

uint32_t FillRandom::LastSeed() { return State().seed; }

int FillRandom::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the - 1.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(State().generator);
}
