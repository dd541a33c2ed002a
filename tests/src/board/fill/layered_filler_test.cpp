// The layered goods filler: the plan objects, the pool's arrangement and groups, the stages that
// place goods per layer, the custom layout, and the apply step with its marks, on real boxes.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "tests/src/board/fill/fill_invariants.h"
#include "src/board/fill/FillMarks.h"
#include "src/board/fill/FillRandom.h"
#include "src/board/fill/LayeredGoodsFiller.h"
#include "src/levels/LevelRepository.h"
#include "src/player/strategy/ExcelUtil.h"

namespace {

using levels::GoodsLayerParam;
using levels::LayerEmptySpec;
using levels::LevelData;

// Exercises the layered filler step by step on hand-built plans, then as whole fills on boxes. The
// plan is one pooled FillResult: its models hold layers of slots, and a slot names its goods only
// by an index into the plan's pool, where entries 3t to 3t + 2 form triple t. The helpers append
// models and entries to that plan, and a Stage borrows both for the placing steps. Applying a plan
// turns indices into goods on the board's boxes, which have to go back to the goods pool before
// the next fill or the end of the test.
class LayeredFillTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    FillRandom::Seed(7);
    // The override outlives a test, and several tests switch it on without switching it off. The
    // fill log test needs it off for its first half.
    LayeredGoodsFiller::FillLogOverride() = false;
    plan = Pool<FillResult>::Get();
  }
  void TearDown() override {
    // EmptyBoxes walks board.boxes, so it runs before the base class tears the board down.
    EmptyBoxes();
    Pool<FillResult>::Release(plan);
    BoardTest::TearDown();
  }

  // n normal models (no layer limit) and the given single models (layer counts), serials 1, 2, ...
  std::vector<FillBoxModel*>& Models(int normal, std::vector<int> singles = {}) {
    // The serial comes from the list's size before the push, so serials run on from the normal
    // models into the singles. A second call on the same plan appends and keeps counting:
    // Models(1, {2, 0, 3}) gives serial 1 to the normal model and 2, 3, 4 to the singles.
    for (int i = 0; i < normal; ++i)
      plan->Boxes.push_back(LayeredGoodsFiller::NewBoxModel(static_cast<int>(plan->Boxes.size()) + 1, 0, false));
    for (int s : singles)
      plan->Boxes.push_back(LayeredGoodsFiller::NewBoxModel(static_cast<int>(plan->Boxes.size()) + 1, s, true));
    return plan->Boxes;
  }
  // A pool of the names as given (three entries per triple written once: "A" = A A A).
  FillGoodsPool& PoolOf(const std::vector<std::string>& triples, bool arrange = false) {
    // Entries are appended to whatever the pool already holds, so a test that wants a second pool
    // disposes of the first or takes a new plan. Groups refer to entries by position, which is why
    // they are made after the arrangement has moved the entries.
    FillGoodsPool& pool = plan->GetPool();
    for (const std::string& n : triples) pool.Entries.insert(pool.Entries.end(), 3, FillPoolEntry{n, nullptr});
    if (arrange) pool.Arrange();
    pool.MakeGroups();
    return pool;
  }
  // Reads the first name of each three entries, so B B B A A A B B B gives "BAB".
  static std::string TripleOrder(const FillGoodsPool& pool) {
    std::string out;
    for (size_t i = 0; i < pool.Entries.size(); i += 3) out += pool.Entries[i].Name;
    return out;
  }
  // Names placed per model and layer, "." for an empty slot.
  std::string Layout(int layer) const {
    // Boxes are parted by a bar: two models holding A, nothing, B and C, C, C give "A.B|CCC".
    std::string out;
    for (const FillBoxModel* m : plan->Boxes) {
      if (!out.empty()) out += "|";
      if (const FillLayer* l = m->GetLayer(layer))
        for (const FillSlot* s : *l) out += s ? plan->Pool->GetName(s->Index) : ".";
    }
    return out;
  }
  int Placed() const {
    int n = 0;
    for (const FillBoxModel* m : plan->Boxes)
      for (int i = 0; i < static_cast<int>(m->Layers.size()); ++i) n += m->FilledCount(i);
    return n;
  }
  // The stage only points at the plan's models and pool and at the caller's level, so all of them
  // must outlive it. The counts are the goods wanted in the normal boxes, one number per layer.
  LayeredGoodsFiller::Stage StageOf(const LevelData& level, std::vector<int> counts, FillLog* log = nullptr) {
    LayeredGoodsFiller::Stage stage;
    stage.Models = &plan->Boxes;
    stage.Pool = &plan->GetPool();
    stage.Level = &level;
    stage.NormalCounts = std::move(counts);
    stage.Log = log;
    return stage;
  }

  // At least ten idle goods, so that counts of idle goods show what an apply made and gave back.
  static void WarmGoodsPool() {
    // All ten are held at once before the first goes back. Getting and releasing them one at a
    // time could hand out the same object ten times and leave a single idle goods.
    std::vector<Goods*> taken;
    for (int i = 0; i < 10; ++i) taken.push_back(Pool<Goods>::Get());
    for (Goods* g : taken) Pool<Goods>::Release(g);
  }

  // Takes the goods out but leaves the boxes on the board, so the same board can be filled again
  // with another seed.
  void EmptyBoxes() {
    std::vector<Goods*> all;
    for (GoodsBox* b : board.boxes) b->TakeAllGoods(all);
    for (Goods* g : all) Pool<Goods>::Release(g);
  }
  // Plans and applies a first fill of the level on the board, as the board build does.
  void FirstFill(const LevelData& level, int gold) {
    // The two nulls make this a first fill: the goods come from the level and the single boxes
    // keep their own layer counts. A refill passes the taken goods and the counts by serial
    // instead.
    FillResult* result = LayeredGoodsFiller::Plan(&level, &board.boxes, nullptr, nullptr);
    LayeredGoodsFiller::ApplyWithMarks(&board.boxes, result, &level, gold);
    Pool<FillResult>::Release(result);
  }
  // Looks for the fixed parts of the messages, since the names and numbers in them vary. The
  // filler reports these faults in the log, so a test that looked only at the board could miss
  // them.
  bool LoggedValidationFault() const {
    for (const char* part : {"商品索引", "不是3的倍数", "商品出现空名字", "填充商品异常"})
      if (Logged(part)) return true;
    return false;
  }

  // Taken in SetUp and released in TearDown. A test that releases it midway must put a new one
  // here at once.
  FillResult* plan = nullptr;
};

// ---- pool ----

TEST_F(LayeredFillTest, ArrangeSpreadsEachNamesTriplesWithFewerTriplesFirst) {
  struct Case {
    std::vector<std::string> triples;
    std::string order;
  };
  // No two triples of one name end up next to each other in these cases. In the last one B's four
  // triples take places 1, 3, 5 and 7, C's three take 0, 4 and 6, and the single A takes 2.
  const std::vector<Case> cases = {
      {{"A", "A", "A"}, "AAA"},
      {{"A", "B", "B"}, "BAB"},
      {{"B", "A", "B", "B", "A", "A", "B"}, "BABABAB"},
      {{"C", "C", "A", "C", "B", "B", "B", "B"}, "CBABCBCB"},
  };
  for (const Case& c : cases) {
    plan->GetPool().Dispose();
    PoolOf(c.triples, true);
    EXPECT_EQ(TripleOrder(*plan->Pool), c.order);
    // The arrangement moves whole triples: the first and last entry of each three must still share
    // a name, or the groups made from them would mix names.
    for (size_t i = 0; i < plan->Pool->Entries.size(); i += 3)
      EXPECT_TRUE(plan->Pool->Entries[i].Name == plan->Pool->Entries[i + 2].Name);
    EXPECT_EQ(plan->Pool->Groups.size(), c.triples.size());
  }
}

TEST_F(LayeredFillTest, RefillPoolKeepsWholeTriplesAndHandsTheRestBackAtApply) {
  // Two of "pear" and seven of "kiwi": no pear and two kiwi triples stay; three goods go back.
  std::vector<Goods*> goods;
  for (int i = 0; i < 2; ++i) goods.push_back(MakeGoods("pear"));
  for (int i = 0; i < 7; ++i) goods.push_back(MakeGoods("kiwi"));
  // A null in the given list is passed over: the three dropped goods are the two pears and the
  // seventh kiwi.
  goods.push_back(nullptr);
  FillGoodsPool& pool = plan->GetPool();
  LayeredGoodsFiller::BuildPoolFromGoods(pool, goods);
  EXPECT_EQ(TripleOrder(pool), "kiwikiwi");
  EXPECT_EQ(pool.Dropped.size(), 3u);
  EXPECT_TRUE(Logged("商品pear数量2不是3的倍数"));
  EXPECT_TRUE(Logged("商品kiwi数量7不是3的倍数"));

  board.Add<NormalBox>({0});
  plan->Boxes.push_back(LayeredGoodsFiller::NewBoxModel(1, 0, false));
  for (int i = 0; i < 2; ++i) {
    FillBoxModel* m = plan->Boxes[0];
    m->EnsureLayer(i);
    // Layer i gets entries 3i to 3i + 2, so the two kiwi triples that stayed are all placed.
    for (int s = 0; s < 3; ++s) ((*m->GetLayer(i))[static_cast<size_t>(s)] = Pool<FillSlot>::Get())->Index = 3 * i + s;
  }
  // Counted just before the apply. The six placed goods are the given ones and not new ones from
  // the pool, so the only change is the three dropped goods coming back.
  const size_t idleBefore = TypePool::IdleCount<Goods>();
  LayeredGoodsFiller::Apply(&board.boxes, plan);
  EXPECT_EQ(board.boxes[0]->CountGoods(), 6);
  EXPECT_EQ(TypePool::IdleCount<Goods>(), idleBefore + 3);
  EXPECT_TRUE(Logged("凑不成三个，已回收"));
}

TEST_F(LayeredFillTest, GroupsHandOutFromTheEndAndSelectByReleaseLayer) {
  FillGoodsPool& pool = PoolOf({"A", "B", "C"});
  FillGoodsGroup* a = pool.Groups[0];
  // A group hands out its highest entry first. A covers entries 0 to 2, so it gives 2 and keeps 0
  // and 1.
  EXPECT_EQ(a->TakeLast(), 2);
  a->ReleaseLayer = 3;  // started, usable from layer 3
  // One entry before the last layer: the full group B comes before A (released later).
  EXPECT_EQ(pool.SelectGroup(1, 1, false), pool.Groups[1]);
  // At layer 3 the started group A is released and has the two entries asked for, so it goes
  // before the full groups. With the last argument true it is picked at layer 1 as well, ahead of
  // its release layer.
  EXPECT_EQ(pool.SelectGroup(2, 3, false), a);
  EXPECT_EQ(pool.SelectGroup(2, 1, true), a);
  // Only started groups released later: for one entry, the first of them; for two, none.
  pool.Groups[1]->Remaining = 0;
  pool.Groups[2]->Remaining = 0;
  pool.RemoveEmptyGroups();
  ASSERT_EQ(pool.Groups.size(), 1u);
  EXPECT_EQ(pool.SelectGroup(1, 0, false), a);
  EXPECT_EQ(pool.SelectGroup(2, 0, false), nullptr);

  // A still holds entries 0 and 1. The split moves the upper one into a new group right after A
  // with the same release layer, so both halves have one entry left and a further split gives
  // null.
  FillGoodsGroup* part = pool.SplitOff(a);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->Start, 1);
  EXPECT_EQ(part->Remaining, 1);
  EXPECT_EQ(part->ReleaseLayer, 3);
  EXPECT_EQ(a->Remaining, 1);
  EXPECT_EQ(pool.Groups[1], part);
  EXPECT_EQ(pool.SplitOff(a), nullptr);
  EXPECT_EQ(a->TakeLast(), 0);
  // An emptied group answers -1, which is no valid entry index, so a caller has to test for it
  // before using the result.
  EXPECT_EQ(a->TakeLast(), -1);
}

TEST_F(LayeredFillTest, ReleaseLayersFollowTheDistanceWeights) {
  // A pair leftover with only a split weight and distances [0, 1]: released at e + 2 and e + 3.
  {
    FillGoodsPool& pool = PoolOf({"A", "B"});
    // Taking one entry leaves A with two, the pair leftover that this part needs. B stays full and
    // keeps release layer 0.
    pool.Groups[0]->TakeLast();
    FillLogRow row;
    const std::vector<int32_t> split = {0, 1};
    LayeredGoodsFiller::AssignReleaseLayers(pool, 0, nullptr, 5, &split, 4, 2, &row);
    // The pair was split, so there is one group more than before. With e = 4 the two halves are
    // released at layers 6 and 7.
    ASSERT_EQ(pool.Groups.size(), 3u);
    EXPECT_EQ(pool.Groups[0]->ReleaseLayer, 6);
    EXPECT_EQ(pool.Groups[1]->ReleaseLayer, 7);
    EXPECT_EQ(pool.Groups[1]->Remaining, 1);
    EXPECT_EQ(pool.Groups[2]->ReleaseLayer, 0);
    EXPECT_EQ(row.Loose2A, 1);
    EXPECT_EQ(row.Loose2ASplit, 1);
    EXPECT_EQ(row.Loose2ASplitCross, "[0, 1]");
    EXPECT_EQ(row.Loose2AKeptCross, "");
  }
  // Six single leftovers over [3, 2, 1]: the last distance takes round(1 x 6 / 6) = 1 from the end,
  // the middle round(2 x 5 / 6) = 2, the first the rest; the walk stops at the first full group.
  plan->GetPool().Dispose();
  FillGoodsPool& pool = PoolOf({"A", "B", "C", "D", "E", "F", "G", "H"});
  // Remaining is set directly, so six groups in a row look as if two of their goods had already
  // been placed.
  for (int i = 0; i < 6; ++i) pool.Groups[static_cast<size_t>(i)]->Remaining = 1;
  pool.Groups[7]->Remaining = 1;  // after the full group G: not a candidate
  FillLogRow row;
  const std::vector<int32_t> cross = {3, 2, 1};
  LayeredGoodsFiller::AssignReleaseLayers(pool, 1, &cross, 0, nullptr, 0, 1, &row);
  std::vector<int> layers;
  for (FillGoodsGroup* g : pool.Groups) layers.push_back(g->ReleaseLayer);
  // A, B and C come back at distance 1, D and E at 2, F at 3. G is full and H lies behind it, so
  // both stay at 0.
  EXPECT_EQ(layers, (std::vector<int>{1, 1, 1, 2, 2, 3, 0, 0}));
  EXPECT_EQ(row.Loose1A, 6);
  EXPECT_EQ(row.Loose1ACross, "[3, 2, 1]");
}

// ---- goods per layer ----

TEST_F(LayeredFillTest, RateModeSpreadsTheWantedEmptiesOverTheFreeLayers) {
  // EmptyRate 20 with 30 goods and four boxes: 6 empties, 36 slots needed, three layers.
  LevelData level;
  level.EmptyRate = 20;
  Models(4);
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    FillRandom::Seed(seed);
    const std::vector<int> counts = LayeredGoodsFiller::PlanCountsByRate(plan->Boxes, level, 30);
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 30);
    // Six empties over three layers are two each on average. The split is random, but the first
    // two layers may each get only one to three of them, which leaves 9 to 11 goods in their 12
    // slots.
    for (int m = 0; m < 2; ++m) EXPECT_TRUE(counts[static_cast<size_t>(m)] >= 9 && counts[static_cast<size_t>(m)] <= 11) << seed;
  }

  struct Case {
    int rate;
    std::vector<LayerEmptySpec> specs;
    int goods;
    std::vector<int> counts;
  };
  const std::vector<Case> cases = {
      {0, {}, 30, {12, 12, 6}},
      // The listed rows' empties on layers 0 and 2; the 3 left go to the one free layer.
      {20, {{0, 3}, {2, 0}}, 30, {9, 9, 12}},
      // The listed rows cover every layer: no free layer, V = 0.
      {10, {{0, 1}, {1, 2}, {2, 12}}, 21, {11, 10}},
      // Several rows of one layer: the last wins.
      {0, {{0, 6}, {0, 2}}, 12, {10, 2}},
      // No goods, no layers.
      {50, {}, 0, {}},
  };
  for (const Case& c : cases) {
    level.EmptyRate = c.rate;
    level.LayerEmptySpecs = c.specs;
    // Trailing zeros are cut below because a plan may end in layers without goods. In the third
    // case the rows ask for 1, 2 and 12 empties of 12 slots, which gives 11, 10 and 0 goods for
    // the 21 wanted.
    std::vector<int> counts = LayeredGoodsFiller::PlanCountsByRate(plan->Boxes, level, c.goods);
    while (!counts.empty() && counts.back() == 0) counts.pop_back();
    EXPECT_EQ(counts, c.counts) << c.rate << " " << c.goods;
  }
}

TEST_F(LayeredFillTest, RateModeWithoutCapacityLogsAndPlacesNothing) {
  LevelData level;
  level.EmptyRate = 10;
  Models(0, {3});
  EXPECT_TRUE(LayeredGoodsFiller::PlanCountsByRate(plan->Boxes, level, 9).empty());
  EXPECT_TRUE(Logged("填充商品出错，1层无法放置商品，请检查"));
  // A layer limit ends the rows too: 2 layers of 6 slots hold 12 of the 15 needed.
  plan->Boxes.push_back(LayeredGoodsFiller::NewBoxModel(9, 2, false));
  plan->Boxes.push_back(LayeredGoodsFiller::NewBoxModel(10, 2, false));
  // Without clearing, the message of the first call would still be among the lines searched for
  // the second.
  lines.clear();
  EXPECT_TRUE(LayeredGoodsFiller::PlanCountsByRate(plan->Boxes, level, 14).empty());
  EXPECT_TRUE(Logged("填充商品出错，3层无法放置商品，请检查"));
}

TEST_F(LayeredFillTest, FixedModeErrors) {
  LevelData level;
  // A negative rate is a fixed number of empties per layer: -2 leaves 10 of 12 slots for goods, so
  // 25 goods become 10, 10 and 5. A listed row replaces it for its own layer, which makes layer 1
  // hold 12 and leaves 3 for the last.
  level.EmptyRate = -2;
  Models(4);
  EXPECT_EQ(LayeredGoodsFiller::PlanCountsFixed(plan->Boxes, level, 25), (std::vector<int>{10, 10, 5}));
  level.LayerEmptySpecs = {{1, 0}};
  EXPECT_EQ(LayeredGoodsFiller::PlanCountsFixed(plan->Boxes, level, 25), (std::vector<int>{10, 12, 3}));
  level.EmptyRate = -12;
  try {
    LayeredGoodsFiller::PlanCountsFixed(plan->Boxes, level, 25);
    ADD_FAILURE() << "no error";
  } catch (const FillPlanError& e) {
    EXPECT_STREQ(e.what(), "层0可以放元素数量为12 要求空格数12");
  }
  level.EmptyRate = -1;
  level.LayerEmptySpecs.clear();
  // Each model now ends after one layer. Layer 0 takes 11 of the 25 goods, and layer 1 has no slot
  // for the other 14.
  for (FillBoxModel* m : plan->Boxes) m->LayerValue = 1;
  try {
    LayeredGoodsFiller::PlanCountsFixed(plan->Boxes, level, 25);
    ADD_FAILURE() << "no error";
  } catch (const FillPlanError& e) {
    EXPECT_STREQ(e.what(), "层1可以放元素数量为0");
  }
}

TEST_F(LayeredFillTest, SingleBoxesPerLayerEndForAModelWithoutLayers) {
  // Serial 1 is the normal model; the singles 2, 3 and 4 have 2, 0 and 3 layers. Layer 0 therefore
  // lists serials 2 and 4, and layer 2 only serial 4.
  Models(1, {2, 0, 3});
  std::vector<std::vector<FillBoxModel*>> lists;
  LayeredGoodsFiller::GroupSingleBoxesByLayer(plan->Boxes, nullptr, lists);
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0].size(), 2u);  // the model of value 0 takes no layer
  EXPECT_EQ(lists[2].size(), 1u);
  EXPECT_TRUE(Logged("单柜3没有层数，不放商品"));
  // The counts are keyed by serial and go before the model's own value: serial 2 drops to one
  // layer, serial 3 gets four, and serial 4, not named, keeps three. The lists are rebuilt on each
  // call, so layer 0 holds three models and not five.
  const LayeredGoodsFiller::LayerCounts counts = {{2, 1}, {3, 4}};
  LayeredGoodsFiller::GroupSingleBoxesByLayer(plan->Boxes, &counts, lists);
  ASSERT_EQ(lists.size(), 4u);
  EXPECT_EQ(lists[0].size(), 3u);
  EXPECT_EQ(lists[3].size(), 1u);
}

// ---- stages ----

TEST_F(LayeredFillTest, TripleCountsFollowTheLayerRow) {
  struct Case {
    std::vector<GoodsLayerParam> rows;
    int triples, twoOne;
  };
  // A negative rate asks for that many triples outright, here 2, and a T3A of 100 places both as
  // two plus one. A rate of 0 places none, whatever T3A says.
  GoodsLayerParam fixed;
  fixed.Rate3A = -2;
  fixed.T3A = 100;
  GoodsLayerParam none;
  none.Rate3A = 0;
  none.T3A = 100;
  // 12 goods without a row: min(floor(12 x 50 / 100 / 3), 4) = 2 triples, 1 placed two plus one.
  const std::vector<Case> cases = {{{}, 2, 1}, {{fixed}, 2, 2}, {{none}, 0, 0}};
  for (const Case& c : cases) {
    // Models and PoolOf append, so each case starts from a new plan.
    Pool<FillResult>::Release(plan);
    plan = Pool<FillResult>::Get();
    LevelData level;
    level.LayerParams = c.rows;
    Models(4);
    PoolOf({"A", "B", "C", "D"});
    FillLog log;
    LayeredGoodsFiller::FillLogOverride() = true;
    LayeredGoodsFiller::Stage stage = StageOf(level, {12}, &log);
    LayeredGoodsFiller::PlaceTriples(stage);
    EXPECT_EQ(log.Row(0).Triples, c.triples);
    EXPECT_EQ(log.Row(0).TriplesTwoOne, c.twoOne);
    EXPECT_EQ(Placed(), 3 * c.triples);
    EXPECT_EQ(LayeredGoodsFiller::RemainingInLayer(stage, 0), 12 - 3 * c.triples);
    // A two-plus-one triple has two of its goods in one box layer.
    int together = 0;
    for (const FillBoxModel* m : plan->Boxes) {
      std::map<std::string, int> names;
      if (const FillLayer* l = m->GetLayer(0))
        for (const FillSlot* s : *l)
          if (s) ++names[plan->Pool->GetName(s->Index)];
      for (const auto& [n, k] : names) together += k >= 2;
    }
    // A lower bound only: the count would also include a triple that came to have two goods in one
    // layer without being placed as two plus one.
    EXPECT_GE(together, c.twoOne);
  }
}

TEST_F(LayeredFillTest, PairsWithFullShareGoIntoOneBoxLayer) {
  LevelData level;
  GoodsLayerParam row;
  row.Rate3A = 0;
  row.Rate2A = -3;
  row.T2A = 100;
  level.LayerParams = {row};
  // Nine goods fill all nine slots of the three boxes, so the check below can read each slot
  // without testing for null.
  level.EmptyRate = 0;
  Models(3);
  PoolOf({"A", "B", "C"});
  FillLog log;
  LayeredGoodsFiller::FillLogOverride() = true;
  LayeredGoodsFiller::Stage stage = StageOf(level, {9}, &log);
  LayeredGoodsFiller::PlacePairsAndSingles(stage);
  // Rate2A of -3 asks for three pairs, one from each name. The third goods of each name is left
  // over, which makes the three singles.
  EXPECT_EQ(log.Row(0).Pairs, 3);
  EXPECT_EQ(log.Row(0).PairsTogether, 3);
  EXPECT_EQ(log.Row(0).Singles1A, 3);
  // Every box layer holds a pair of one name and one other goods.
  for (const FillBoxModel* m : plan->Boxes) {
    std::map<std::string, int> names;
    for (const FillSlot* s : *m->GetLayer(0)) ++names[plan->Pool->GetName(s->Index)];
    int maxCount = 0;
    for (const auto& [n, k] : names) maxCount = std::max(maxCount, k);
    EXPECT_GE(maxCount, 2) << Layout(0);
  }
  EXPECT_TRUE(Logged("层0放入2A数量3=========="));
  EXPECT_TRUE(Logged("层0放入1A数量3=========="));
}

TEST_F(LayeredFillTest, ReadyTriplesAreBrokenAndLayersShuffledAmongBoxes) {
  Models(3);
  PoolOf({"A", "B", "C"});
  LevelData level;
  for (int b = 0; b < 3; ++b) {
    FillBoxModel* m = plan->Boxes[static_cast<size_t>(b)];
    m->EnsureLayer(0);
    for (int s = 0; s < 3; ++s) ((*m->GetLayer(0))[static_cast<size_t>(s)] = Pool<FillSlot>::Get())->Index = 3 * b + s;
  }
  (*plan->Boxes[2]->GetLayer(0))[0] = (Pool<FillSlot>::Release((*plan->Boxes[2]->GetLayer(0))[0]), nullptr);
  // One goods was taken out of the third box, so the layer holds 8. That box has only two C and is
  // no ready triple; the other two boxes are.
  LayeredGoodsFiller::Stage stage = StageOf(level, {8});
  LayeredGoodsFiller::BreakReadyTriples(stage);
  std::string name;
  for (const FillBoxModel* m : plan->Boxes) EXPECT_FALSE(m->TryGetLayerTriple(0, *plan->Pool, name)) << Layout(0);

  // Sorting the characters keeps what is on the layer and forgets where. It is taken after the
  // breaking step, so it checks the shuffle alone: layers may change boxes, but no goods may
  // appear or vanish.
  const std::string sorted = [&] {
    std::string s = Layout(0);
    std::sort(s.begin(), s.end());
    return s;
  }();
  LayeredGoodsFiller::ShuffleLayers(stage);
  std::string after = Layout(0);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, sorted);
}

TEST_F(LayeredFillTest, ValidationNamesTheFirstFault) {
  struct Case {
    std::vector<int> indices;  // placed in one model's layers, three per layer
    std::string message;
  };
  // Entries 0 to 2 are A, 3 to 5 B and 6 to 8 C; 9 and up lie outside the pool and have no name.
  // Some cases break more than one rule and so fix the order of the checks: {0, 1, 2, 3} leaves B
  // with a single goods, yet the total of 4 is what gets reported.
  const std::vector<Case> cases = {
      {{0, 1, 2, 3, 4, 5}, ""},
      {{0, 1, 1}, "商品索引1重复"},
      {{0, 1, 2, 3}, "填充商品总数4不是3的倍数"},
      {{0, 1, 2, 9, 10, 11}, "商品出现空名字"},
      {{0, 1, 3}, "商品A不是3的倍数，无法消除"},
  };
  for (const Case& c : cases) {
    Pool<FillResult>::Release(plan);
    plan = Pool<FillResult>::Get();
    Models(1);
    PoolOf({"A", "B", "C"});
    FillBoxModel* m = plan->Boxes[0];
    for (size_t i = 0; i < c.indices.size(); ++i) {
      m->EnsureLayer(static_cast<int>(i / 3));
      ((*m->GetLayer(static_cast<int>(i / 3)))[i % 3] = Pool<FillSlot>::Get())->Index = c.indices[i];
    }
    lines.clear();
    EXPECT_EQ(LayeredGoodsFiller::ValidatePlan(plan->Boxes, *plan->Pool), c.message.empty());
    if (!c.message.empty()) EXPECT_TRUE(Logged(c.message)) << c.message;
    else EXPECT_TRUE(lines.empty());
  }
}

// ---- custom plans ----

TEST_F(LayeredFillTest, CustomPositionsFaults) {
  std::optional<LevelData> level = levels::LevelRepository::LoadLevel(1);
  ASSERT_TRUE(level);
  struct Case {
    levels::GoodsCustomPos pos;
    int group;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 3}, 0, "位置索引3超出了盒子每层最大数量3"},
      {{0, 99, 0, 0}, 0, "盒子索引99超出了盒子范围"},
      {{0, -1, 0, 0}, 0, "盒子索引-1超出了盒子范围"},
      {{0, 0, 0, 0}, 999, "(组索引999组内索引0)超出元素范围"},
      {{0, 0, -1, 0}, 0, "元素索引0(组索引0组内索引0)的层-1或位置0为负数"},
      {{0, 0, 0, -2}, 0, "元素索引0(组索引0组内索引0)的层0或位置-2为负数"},
  };
  for (const Case& c : cases) {
    levels::GoodsCustomPosData custom;
    // The group index is the place in Data, so the groups before it are padded with empty ones:
    // group 999 means 1000 groups with the position in the last.
    custom.Data.resize(static_cast<size_t>(c.group) + 1);
    custom.Data.back().Pos = {c.pos};
    lines.clear();
    try {
      // The plan is released on the spot, so a case that wrongly succeeds does not leak it. The
      // failure line is reached only when nothing was thrown.
      Pool<FillResult>::Release(LayeredGoodsFiller::PlanCustom(&*level, &custom));
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const FillPlanError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(Logged("为负数"));

  // The level's own layout: every position placed, the later of two for one slot wins.
  std::optional<levels::GoodsCustomPosData> custom = levels::LevelRepository::LoadCustomPositions(1);
  ASSERT_TRUE(custom);
  FillResult* result = LayeredGoodsFiller::PlanCustom(&*level, &*custom);
  int placed = 0;
  for (const FillBoxModel* m : result->Boxes)
    for (int i = 0; i < static_cast<int>(m->Layers.size()); ++i) placed += m->FilledCount(i);
  EXPECT_EQ(placed, 9);
  Pool<FillResult>::Release(result);
}

// ---- apply ----

TEST_F(LayeredFillTest, ApplyRefusesANamelessGoodsBeforeTouchingAnyBox) {
  board.Add<NormalBox>({0});
  Models(1);
  PoolOf({"A", ""});
  FillBoxModel* m = plan->Boxes[0];
  // Asking for layer 1 also makes layer 0, which the loop below fills with entries 0 to 2.
  m->EnsureLayer(1);
  for (int i = 0; i < 6; ++i) ((*m->GetLayer(i / 3))[static_cast<size_t>(i % 3)] = Pool<FillSlot>::Get())->Index = i;
  WarmGoodsPool();
  // With idle goods in stock, any goods made and not given back would lower this count. Equal
  // counts after the throw show that the refused apply left nothing behind.
  const size_t idle = TypePool::IdleCount<Goods>();
  EXPECT_THROW(LayeredGoodsFiller::Apply(&board.boxes, plan), FillPlanError);
  EXPECT_EQ(board.boxes[0]->GetLayerCount(), 0);
  EXPECT_EQ(TypePool::IdleCount<Goods>(), idle);
  EXPECT_TRUE(Logged("无法创建商品，没有名字"));

  // An entry in two slots is refused the same way.
  plan->Pool->Entries[3].Name = plan->Pool->Entries[4].Name = plan->Pool->Entries[5].Name = "B";
  (*m->GetLayer(1))[2]->Index = 0;
  // The second refusal leaves the box without layers as well, so the whole plan is checked before
  // the first goods is placed.
  EXPECT_THROW(LayeredGoodsFiller::Apply(&board.boxes, plan), FillPlanError);
  EXPECT_EQ(board.boxes[0]->GetLayerCount(), 0);
  EXPECT_TRUE(Logged("商品索引0重复"));
}

TEST_F(LayeredFillTest, ApplySkipsAModelWithoutItsBoxAndGivesItsGoodsBack) {
  board.Add<NormalBox>({0});
  Models(2);  // serial 2 has no box
  PoolOf({"A", "B"});
  for (int b = 0; b < 2; ++b) {
    FillBoxModel* m = plan->Boxes[static_cast<size_t>(b)];
    m->EnsureLayer(0);
    for (int s = 0; s < 3; ++s) ((*m->GetLayer(0))[static_cast<size_t>(s)] = Pool<FillSlot>::Get())->Index = 3 * b + s;
  }
  plan->Boxes[0]->EnsureLayer(1);  // an empty layer becomes an empty box layer
  WarmGoodsPool();
  const size_t idle = TypePool::IdleCount<Goods>();
  LayeredGoodsFiller::Apply(&board.boxes, plan);
  EXPECT_EQ(Names(board.boxes[0], 0), "A,A,A");
  EXPECT_EQ(Names(board.boxes[0], 1), "-,-,-");
  EXPECT_EQ(TypePool::IdleCount<Goods>(), idle - 6 + 3);  // six made, three placed
  // A model without a box is not a bad plan: its goods go back and the fill fault message must not
  // appear.
  for (const std::string& l : lines) EXPECT_EQ(l.find("填充商品异常"), std::string::npos) << l;
}

TEST_F(LayeredFillTest, GoldCountBeyondTheTriplesCoatsEveryTripleWithoutHidden) {
  LevelData level;
  level.HiddenCount = 1;
  board.Add<NormalBox>({0});
  Models(1);
  PoolOf({"cupcake", "peach", "pudding"});
  FillBoxModel* m = plan->Boxes[0];
  for (int i = 0; i < 9; ++i) {
    m->EnsureLayer(i / 3);
    ((*m->GetLayer(i / 3))[static_cast<size_t>(i % 3)] = Pool<FillSlot>::Get())->Index = i;
  }
  // Ten gold triples are asked for and there are three. The one hidden goods rules out its whole
  // triple, so two triples are coated, 6 goods.
  LayeredGoodsFiller::ApplyWithMarks(&board.boxes, plan, &level, 10);
  int hidden = 0, gold = 0;
  for (int l = 0; l < 3; ++l)
    for (Goods* g : *board.boxes[0]->GetLayer(l)) hidden += g->IsHidden, gold += g->GoldCoat == FillMarks::GoldCoatLevel;
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(gold, 6);
}

// ---- whole fills ----

TEST_F(LayeredFillTest, EveryLayeredStarterLevelFillsSoundlyForTwoHundredSeeds) {
  const std::vector<fill_test::StarterLevel> starters = fill_test::StarterLevels(fill_test::UsesLayeredFiller);
  // Keeps the test from passing on an empty or nearly empty list of levels.
  ASSERT_GE(starters.size(), 20u);
  int fills = 0;
  for (const fill_test::StarterLevel& s : starters) {
    fill_test::BuildBoard(board, s);
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      EmptyBoxes();
      lines.clear();
      FillRandom::Seed(seed);
      // Odd seeds ask for four gold triples and even ones for none, so both paths are run on each
      // level that goes through the seeds.
      const int gold = seed % 2 ? 4 : 0;
      if (s.layout) {
        FillResult* result = LayeredGoodsFiller::PlanCustom(&s.level, &*s.layout);
        LayeredGoodsFiller::ApplyWithMarks(&board.boxes, result, &s.level, gold);
        Pool<FillResult>::Release(result);
      } else {
        FirstFill(s.level, gold);
      }
      const std::string faults = fill_test::CheckFillInvariants(board.boxes, fill_test::FillExpect::Of(s.level, gold));
      if (!faults.empty() || LoggedValidationFault()) {
        ADD_FAILURE() << "level " << s.name << " seed " << seed << "\n" << faults << (lines.empty() ? "" : lines[0]);
        // The first bad seed ends this level, so one fault does not repeat up to 200 times; the
        // other levels still run.
        break;
      }
      ++fills;
      // A custom layout fixes the positions, so one fill, with seed 1 and gold, is enough for it.
      if (s.layout) break;
    }
  }
  // Twenty levels with 200 seeds make exactly 4000, so passing takes more than twenty levels'
  // worth of sound fills.
  EXPECT_GT(fills, 4000);
}

TEST_F(LayeredFillTest, AShuffleRefillOfAHalfPlayedBoardKeepsTheGoodsAndTheirMarks) {
  std::optional<LevelData> level = levels::LevelRepository::LoadLevel(50, 2);
  ASSERT_TRUE(level);
  ASSERT_FALSE(level->LayerParams.empty());
  std::optional<levels::MapData> map = levels::LevelRepository::LoadMap(level->MapId);
  ASSERT_TRUE(map);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    fill_test::BuildBoard(board, *map, *level);
    FillRandom::Seed(seed);
    FirstFill(*level, 4);
    // Half of the names are played off the board, as eliminations take them.
    std::set<std::string> names;
    for (GoodsBox* b : board.boxes)
      for (const GoodsLayer* l : b->GetLayers())
        for (Goods* g : *l)
          if (g) names.insert(g->EntityName);
    // Takes names in sorted order until at least half are played; of five names, three go. Whole
    // names leave the board, so the counts of the others stay multiples of 3.
    std::set<std::string> played;
    for (const std::string& n : names)
      if (played.size() * 2 < names.size()) played.insert(n);
    for (GoodsBox* b : board.boxes)
      for (GoodsLayer* l : b->Layers)
        for (Goods*& g : *l)
          if (g && played.count(g->EntityName)) Pool<Goods>::Release(g), g = nullptr;

    struct Marks {
      std::string name;
      bool hidden, gift, ladybug, chain;
      int gold;
      bool operator==(const Marks&) const = default;
    };
    // Keyed by address, because a refill has to put back the same objects and not new goods with
    // equal names.
    std::map<const Goods*, Marks> before;
    std::vector<Goods*> taken;
    LayeredGoodsFiller::LayerCounts singleLayers;
    for (GoodsBox* b : board.boxes) {
      // The layer count is read before the box is emptied. The refill looks it up by serial, so a
      // column that has lost layers is planned for what it has now.
      if (b->GetFixedGoodsCount() > 0) singleLayers[b->Placement.Serial] = b->GetLayerCount();
      b->TakeAllGoods(taken);
    }
    int marked = 0;
    for (const Goods* g : taken) {
      before[g] = {g->EntityName, g->IsHidden, g->IsGift, g->HasLadyBug, g->HasLockChain, g->GoldCoat};
      marked += g->IsHidden || g->IsGift || g->HasLadyBug || g->HasLockChain || g->GoldCoat > 0;
    }
    ASSERT_FALSE(taken.empty());

    lines.clear();
    FillResult* result = LayeredGoodsFiller::Plan(&*level, &board.boxes, &taken, &singleLayers);
    // Applied without the marks step: the goods still carry their marks, and a second round would
    // add more.
    LayeredGoodsFiller::Apply(&board.boxes, result);
    Pool<FillResult>::Release(result);

    fill_test::FillExpect expect;
    expect.level = &*level;
    expect.goods.assign(taken.begin(), taken.end());
    EXPECT_EQ(fill_test::CheckFillInvariants(board.boxes, expect), "") << seed;
    EXPECT_FALSE(LoggedValidationFault()) << seed;
    int after = 0;
    for (const GoodsBox* b : board.boxes)
      for (const GoodsLayer* l : b->GetLayers())
        for (const Goods* g : *l) {
          if (!g) continue;
          ++after;
          // Must come before the lookup below, since before[g] would insert a blank record for an
          // unknown goods.
          ASSERT_TRUE(before.count(g));
          EXPECT_TRUE((Marks{g->EntityName, g->IsHidden, g->IsGift, g->HasLadyBug, g->HasLockChain, g->GoldCoat} == before[g]));
        }
    EXPECT_EQ(after, static_cast<int>(taken.size()));
    // Shows that there were marks to lose; without any, the comparisons above would prove little.
    if (seed == 1) { EXPECT_GT(marked, 0); }
  }
}

TEST_F(LayeredFillTest, TheFillLogRecordsEachStageAndWritesTheSheet) {
  std::optional<LevelData> level = levels::LevelRepository::LoadLevel(20);
  ASSERT_TRUE(level);
  std::optional<levels::MapData> map = levels::LevelRepository::LoadMap(level->MapId);
  ASSERT_TRUE(map);
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("fill_logs_" + std::to_string(::getpid()));
  LayeredGoodsFiller::FillLogFolder() = folder.string();
  std::map<std::string, int32_t> values;
  levels::LevelRepository::SetProgressStore(std::make_shared<levels::KeyedLevelProgressStore>(
      [&](const std::string& k) { return values.count(k) ? values[k] : 0; },
      [&](const std::string& k, int32_t v) { values[k] = v; }));
  // The stored variant ends up in the sheet's name: level 20 with variant 2 writes 20_2.xlsx.
  levels::LevelRepository::ProgressStore().SetLevelVariant(levels::LevelKind::Normal, 2);

  // Off: none of the stage lines and no sheet.
  fill_test::BuildBoard(board, *map, *level);
  FirstFill(*level, 0);
  EXPECT_FALSE(Logged("放入3A数量"));
  EXPECT_FALSE(std::filesystem::exists(folder));

  // The first fill's goods have to leave the boxes before the same level is filled again with the
  // log on.
  EmptyBoxes();
  LayeredGoodsFiller::FillLogOverride() = true;
  FirstFill(*level, 0);
  for (const char* part : {"层0放入3A数量", "层0放入2A数量", "层0放入1A数量", "普通柜每层数量:[", "单柜每层数量:["})
    EXPECT_TRUE(Logged(part)) << part;
  const std::filesystem::path sheet = folder / "20_2.xlsx";
  ASSERT_TRUE(std::filesystem::exists(sheet));
  const ExcelRows rows = ExcelUtil::ReadFirstSheet(sheet.string());
  // Stops the test before rows[1] is read if the sheet has nothing but its header.
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], FillLog::Header());
  EXPECT_EQ(rows[1][0], "1");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
