// Wall time of the layered goods filler on a board of 20 three-slot boxes and a pool of 300 goods
// (100 triples of 25 entities), with per-layer parameters and the marks of a late level:
//   BM_LayeredFill    plan and apply with marks onto the empty boxes (the board build's fill)
//   BM_LayeredRefill  the shuffle's refill: plan from the goods taken off the boxes, apply without marks
// The boxes are the board's own kinds, not built into a scene (plan and apply read only their layers).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "src/board/BoxKinds.h"
#include "src/board/Goods.h"
#include "src/board/fill/FillRandom.h"
#include "src/board/fill/LayeredGoodsFiller.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"

namespace {

struct LayeredBoard {
  std::vector<std::unique_ptr<GoodsBox>> owned;
  std::vector<GoodsBox*> boxes;
  levels::LevelData level;

  LayeredBoard() {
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
    level.HiddenCount = 4;
    level.GiftCount = 1;
    level.LadyBugCount = 2;
    level.LockChainCount = 2;
    levels::GoodsLayerParam front;
    front.Layer = 0;
    front.Rate3A = -1;
    front.Rate2A = 60;
    front.T3A = 100;
    front.T2A = 30;
    front.Cross1A = {1, 1};
    front.Drift2A = 1;
    front.Drift2ASplit = 1;
    front.Cross2A = {1};
    front.Cross2ASplit = {0, 1};
    levels::GoodsLayerParam rest;
    rest.Layer = -1;
    rest.Rate3A = 40;
    rest.Rate2A = 50;
    rest.T3A = 50;
    rest.T2A = 50;
    rest.Cross1A = {3, 2, 1};
    rest.Drift2A = 2;
    rest.Drift2ASplit = 1;
    rest.Cross2A = {2, 1};
    rest.Cross2ASplit = {1, 1};
    level.LayerParams = {front, rest};
    for (int i = 0; i < 25; ++i) level.GoodsEntries.push_back({"entity_" + std::to_string(i), 4});
  }
  ~LayeredBoard() { Empty(); }
  void Empty() {
    std::vector<Goods*> all;
    for (GoodsBox* b : boxes) b->TakeAllGoods(all);
    for (Goods* g : all) Pool<Goods>::Release(g);
  }
  void Fill() {
    FillResult* plan = LayeredGoodsFiller::Plan(&level, &boxes, nullptr, nullptr);
    LayeredGoodsFiller::ApplyWithMarks(&boxes, plan, &level, 4);
    Pool<FillResult>::Release(plan);
  }
  int CountGoods() const {
    int n = 0;
    for (const GoodsBox* b : boxes) n += b->CountGoods();
    return n;
  }
};

void BM_LayeredFill(benchmark::State& state) {
  LayeredBoard f;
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
BENCHMARK(BM_LayeredFill)->Unit(benchmark::kMicrosecond);

void BM_LayeredRefill(benchmark::State& state) {
  LayeredBoard f;
  uint32_t seed = 1;
  std::vector<Goods*> taken;
  for (auto _ : state) {
    state.PauseTiming();
    f.Empty();
    FillRandom::Seed(seed++);
    f.Fill();
    taken.clear();
    for (GoodsBox* b : f.boxes) b->TakeAllGoods(taken);
    state.ResumeTiming();
    FillResult* plan = LayeredGoodsFiller::Plan(&f.level, &f.boxes, &taken, nullptr);
    LayeredGoodsFiller::Apply(&f.boxes, plan);
    Pool<FillResult>::Release(plan);
  }
  if (f.CountGoods() != 300) state.SkipWithError("the refill did not place the goods");
}
BENCHMARK(BM_LayeredRefill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
