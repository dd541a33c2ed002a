#pragma once
// The goods fillers' random source. Every random choice of a fill (either filler, its marks and its
// shuffle stages) draws from this one generator and from nothing else, so the same seed lays a level
// out the same way: tests pin a seed, and the board build seeds it from the engine's shared generator
// and logs the seed, so a reported board can be laid out again.
//
//   FillRandom::Seed(1234);          // or: uint32_t seed = FillRandom::SeedFromEngine();
//   LegacyGoodsFiller::Fill(...);    // same seed, same boxes, same level: same board
//
// The generator lives in the current GameContext. Main thread only, like the fillers.
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

class FillRandom {
 public:
  // Restarts the generator from the seed.
  static void Seed(uint32_t seed);
  // Draws a seed from the engine's shared generator, seeds with it, logs it ("fill seed {0}") and returns it.
  static uint32_t SeedFromEngine();
  // The seed given last (0 before any).
  static uint32_t LastSeed();
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Every position draws its partner from the whole list, as GameUtil::Shuffle does.
  template <typename T>
  static void Shuffle(std::vector<T>& list) {
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
      const int j = Range(0, count);
      if (j != i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
  }
  // Draws an index of a list of `count` entries; -1 for an empty list.
  static int Index(size_t count) { return count == 0 ? -1 : Range(0, static_cast<int>(count)); }
};
