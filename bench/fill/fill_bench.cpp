// Wall time of the legacy goods filler on a board of 20 three-slot boxes and a pool of 300 goods
// (100 triples of 25 entities), with the marks of a late level and cross-layer swaps:
//   BM_LegacyFill    a whole fill of the empty boxes
//   BM_LegacyRefill  the shuffle's refill: the goods taken off the normal boxes, sorted by name, dealt again
// The boxes are the board's own kinds, not built into a scene (the fill reads only their layers).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "src/board/BoxKinds.h"
#include "src/board/Goods.h"
#include "src/board/fill/FillRandom.h"
#include "src/board/fill/LegacyGoodsFiller.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"

namespace {

struct Fixture {
  std::vector<std::unique_ptr<GoodsBox>> owned;
  std::vector<GoodsBox*> boxes;
  levels::LevelData level;

  Fixture() {
    Log::enabled() = false;
    for (int i = 0; i < 20; ++i) {
      auto box = std::make_unique<NormalBox>();
      box->Placement.Serial = i + 1;
      box->IsActive = true;
      boxes.push_back(box.get());
      owned.push_back(std::move(box));
    }
    level.Id = 1;
    level.EmptyRate = 15;
    level.LayerEmptySpecs = {{0, 2}};
    level.SwapSpans = {{0, 2}};
    level.DefaultSwapSpan = 1;
    level.SwapRates = {{0, 30}};
    level.DefaultSwapRate = 20;
    level.HiddenCount = 4;
    level.GiftCount = 1;
    level.LadyBugCount = 2;
    level.LockChainCount = 2;
    for (int i = 0; i < 25; ++i) level.GoodsEntries.push_back({"entity_" + std::to_string(i), 4});
  }
  ~Fixture() { Empty(); }
  void Empty() {
    std::vector<Goods*> all;
    for (GoodsBox* b : boxes) b->TakeAllGoods(all);
    for (Goods* g : all) Pool<Goods>::Release(g);
  }
  void Fill() { LegacyGoodsFiller::Fill(&boxes, &level, 4, false); }
  int CountGoods() const {
    int n = 0;
    for (const GoodsBox* b : boxes) n += b->CountGoods();
    return n;
  }
};

void BM_LegacyFill(benchmark::State& state) {
  Fixture f;
  uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    f.Empty();
    FillRandom::Seed(seed++);
    state.ResumeTiming();
    f.Fill();
  }
  if (f.CountGoods() != 300) state.SkipWithError("the fill did not place the pool");
}
BENCHMARK(BM_LegacyFill)->Unit(benchmark::kMicrosecond);

void BM_LegacyRefill(benchmark::State& state) {
  Fixture f;
  uint32_t seed = 1;
  std::vector<Goods*> taken;
  for (auto _ : state) {
    state.PauseTiming();
    f.Empty();
    FillRandom::Seed(seed++);
    f.Fill();
    taken.clear();
    for (GoodsBox* b : f.boxes) b->TakeAllGoods(taken);
    std::stable_sort(taken.begin(), taken.end(), [](Goods* a, Goods* b) { return a->EntityName < b->EntityName; });
    state.ResumeTiming();
    LegacyGoodsFiller::Refill(&f.boxes, &f.level, 0, &taken, nullptr, false);
  }
  if (f.CountGoods() != 300) state.SkipWithError("the refill did not place the goods");
}
BENCHMARK(BM_LegacyRefill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
