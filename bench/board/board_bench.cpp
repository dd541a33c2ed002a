// Cost of the board's per-frame work and of one elimination, on a board of 20 boxes with 4 layers
// of 3 goods:
//   BM_BoardTick         every box's tick, the row and drop-column checks, the ladybug check
//   BM_BoardFrame        the same plus one whole engine frame (routines, tweens) of the idle board
//   BM_EliminateAndAdvance  one front layer eliminated and the next brought forward, to idle
// Every benchmark reports allocs_per_call, counted by the global operator new below.
#include <benchmark/benchmark.h>

#include "BuildPaths.h"
#include "src/core/GameContext.h"
#include "bench/support/AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "src/board/BoardHost.h"
#include "src/board/BoardMotion.h"
#include "src/board/BoxKinds.h"
#include "src/board/GameController.h"
#include "src/board/Install.h"
#include "src/board/Goods.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/Singleton.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"


namespace {

class BenchBoard : public BoardHost {
 public:
  std::vector<std::unique_ptr<GoodsBox>> owned;
  std::vector<GoodsBox*> boxes;
  engine::Ref<engine::GameObject> root;
  BoardMotion motion;
  const std::vector<GoodsBox*>* GetBoxes() const override { return &boxes; }
  engine::Transform* GetGameRoot() const override {
    engine::GameObject* r = root.GetAlive();
    return r ? &r->transform() : nullptr;
  }
};

// The engine, the catalogue and a board of 20 boxes: 12 normal, 2 switch, 2 move (one row),
// 2 scroll (one row), 2 drop (one column), each with 4 layers of 3 goods, 2 of them with ladybugs.
struct Fixture {
  engine::testing::Harness harness;
  BenchBoard board;
  Fixture() {
    GameContext::Current().Clear();
    RegisterFxComponents(ComponentRegistry::Instance());
    GameContext& game = GameContext::Current().WithEngine(nullptr);
    board::Install(game);
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    board.root = engine::GameObject::Create("GameRoot");
    BoardHost::SetCurrent(&board);
    int serial = 1;
    auto add = [&](int type, std::vector<int> params, int column, int row) {
      std::unique_ptr<GoodsBox> box = GoodsBox::Create(type);
      box->Placement.Serial = serial++;
      box->Placement.Type = type;
      box->Placement.Column = box->Column = column;
      box->Placement.Row = box->Row = row;
      box->Build(board.GetGameRoot());
      box->SetParams(params);
      glm::vec3 p = BoardMotion::GetBoxCenter(column, row, 6, box->SitsOnRowBase(), glm::vec3(0.f));
      box->SetLocalPosition(p.x, p.y, p.z);
      for (int layer = 0; layer < 4; ++layer)
        for (int slot = 0; slot < 3; ++slot) {
          Goods* g = Pool<Goods>::Get();
          g->EntityName = "goods_" + std::to_string((serial * 7 + layer * 3 + slot) % 11);
          box->AppendGoods(g);
        }
      GoodsBox* raw = box.get();
      board.boxes.push_back(raw);
      board.owned.push_back(std::move(box));
      return raw;
    };
    for (int i = 0; i < 12; ++i) add(0, {}, (i % 4) * 6, (i / 4) * 4);
    add(6, {0, 5}, 24, 0);
    add(6, {0, 3}, 24, 4);
    board.motion.RegisterRowBox(board.motion.MoveRows, add(8, {0, 1}, 0, 12));
    board.motion.RegisterRowBox(board.motion.MoveRows, add(8, {0, 1}, 6, 12));
    board.motion.RegisterRowBox(board.motion.ScrollRows, add(7, {0, 0}, 0, 16));
    board.motion.RegisterRowBox(board.motion.ScrollRows, add(7, {0, 0}, 6, 16));
    board.motion.AddDropBox(static_cast<DropBox*>(add(9, {}, 30, 0)));
    board.motion.AddDropBox(static_cast<DropBox*>(add(9, {}, 30, 4)));
    for (GoodsBox* b : board.boxes) b->OnFilled();
    board.boxes[0]->GetGoods(0, 0)->SetLadyBug(true);
    board.boxes[5]->GetGoods(0, 1)->SetLadyBug(true);
    for (GoodsBox* b : board.boxes) b->StartLayerAdvance();
    Warm();
  }
  ~Fixture() {
    board.motion.Reset();
    for (GoodsBox* b : board.boxes) b->Clear();
    BoardHost::SetCurrent(nullptr);
  }
  // Runs frames until the board is idle and every timer, row and text has gone round once.
  void Warm() {
    for (int i = 0; i < 600; ++i) {
      board.motion.Tick(board.boxes);
      harness.Step(1, 1.f / 60.f);
    }
  }
};

void BM_BoardTick(benchmark::State& state) {
  Fixture f;
  const long long before = bench::Allocations();
  for (auto _ : state) f.board.motion.Tick(f.board.boxes);
  bench::ReportAllocs(state, before);
}
BENCHMARK(BM_BoardTick);

void BM_BoardFrame(benchmark::State& state) {
  Fixture f;
  long long allocs = 0;
  long long frames = 0;
  for (auto _ : state) {
    f.board.motion.Tick(f.board.boxes);
    state.PauseTiming();
    // Allocations of the scroll row's step (one sequence every 6 s) are counted apart.
    const bool stepStarts = !f.board.motion.ScrollRowTween;
    state.ResumeTiming();
    const long long before = bench::Allocations();
    f.harness.Step(1, 1.f / 60.f);
    if (!stepStarts) allocs += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
}
BENCHMARK(BM_BoardFrame);

void BM_EliminateAndAdvance(benchmark::State& state) {
  Fixture f;
  GoodsBox* box = f.board.boxes[1];
  long long frames = 0;
  long long allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A matching front layer over the box's remaining layers.
    for (int slot = 0; slot < 3; ++slot) {
      if (Goods* g = box->GetGoods(0, slot)) g->SetEntityName("goods_match");
    }
    if (box->GetLayerCount() < 3)
      for (int i = 0; i < 6; ++i) {
        Goods* g = Pool<Goods>::Get();
        g->EntityName = "goods_back";
        box->AppendGoods(g);
      }
    f.harness.StepUntil([&] { return box->AreAllGoodsIdle() && !box->IsBusy(); }, 120);
    state.ResumeTiming();
    const long long before = bench::Allocations();
    box->TryEliminate(nullptr);
    while (box->IsBusy() || box->RunningRoutines() > 0) {
      f.harness.Step(1, 1.f / 60.f);
      ++frames;
    }
    allocs += bench::Allocations() - before;
  }
  state.counters["allocs_per_call"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EliminateAndAdvance)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  setenv("GAME_ASSETS_DIR", GAME_BINARY_DIR "/assets", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
