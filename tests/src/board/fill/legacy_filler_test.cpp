// The legacy goods filler: its pool and wildcards, the empties per layer in both modes, the deal,
// the custom layout, the shuffle stages, the faults it mends, and the invariants of a fill over
// every starter level that uses it.
#include <algorithm>
#include <map>

#include "src/board/fill/FillMarks.h"
#include "src/board/fill/FillPool.h"
#include "src/board/fill/FillRandom.h"
#include "src/board/fill/LegacyGoodsFiller.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/EntityCatalog.h"
#include "tests/src/board/fill/fill_invariants.h"

using levels::GoodsCustomPos;
using levels::GoodsCustomPosData;
using levels::LayerEmptySpec;
using levels::LevelData;
using levels::LevelGoodsEntry;

namespace {

using LGF = LegacyGoodsFiller;

// Triples named t0, t1, ... (one entry each).
LevelData LevelOf(int triples, int emptyRate) {
  LevelData level;
  level.Id = 900;
  level.EmptyRate = emptyRate;
  for (int i = 0; i < triples; ++i) level.GoodsEntries.push_back({"t" + std::to_string(i), 1});
  return level;
}

class LegacyFillerTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    FillRandom::Seed(7);
  }
  void TearDown() override {
    // A step-wise test leaves the filler's state; its goods go back with the boxes' or here.
    for (Goods* g : LGF::PoolGoods())
      if (g) Pool<Goods>::Release(g);
    LGF::Reset();
    BoardTest::TearDown();
  }
  std::vector<NormalBox*> Normals(int n, std::vector<int> params = {}) {
    std::vector<NormalBox*> out;
    for (int i = 0; i < n; ++i) out.push_back(board.Add(params));
    return out;
  }
  // The first steps of a run, without the shuffle: pool, boxes, empties, the deal.
  void DealOnly(const LevelData& level) {
    LGF::BuildPool(level);
    LGF::CurrentBoxes() = board.boxes;
    LGF::ComputeLayerEmpties(level);
    LGF::Distribute();
  }
  // A board's layers written box by box: "a,b,c|d,-,-" per box, boxes joined by " / ".
  std::string Board() const {
    std::string out;
    for (GoodsBox* b : board.boxes) {
      if (!out.empty()) out += " / ";
      for (int l = 0; l < b->GetLayerCount(); ++l) out += (l ? "|" : "") + Names(b, l);
    }
    return out;
  }
  // The texts of the toasts shown now (a view root is built on the first call).
  std::vector<std::string> Toasts() {
    if (!UIViewRoot::InstanceIfAlive()) UIViewRoot::Build();
    std::vector<std::string> out;
    for (const UIViewRoot::ToastItem& t : UIViewRoot::InstanceIfAlive()->Toasts)
      if (t.inUse && t.text.GetAlive()) out.push_back(t.text.GetAlive()->text());
    return out;
  }
  // Goods out of the object pool now.
  static size_t GoodsOut() { return TypePool::CreatedCount<Goods>() - TypePool::IdleCount<Goods>(); }
  // Gives every goods of the boxes back, keeping the built boxes.
  void EmptyBoxes() {
    std::vector<Goods*> all;
    for (GoodsBox* b : board.boxes) b->TakeAllGoods(all);
    for (Goods* g : all) Pool<Goods>::Release(g);
  }
};

// ---- pool and wildcards ----

TEST_F(LegacyFillerTest, WildcardsResolvePerTripleAndPreferEntitiesTheLevelLacks) {
  std::string category;
  struct Case {
    const char* name;
    bool wildcard;
    const char* category;
  } cases[] = {{"?", true, ""}, {"!fruit", true, "fruit"}, {"!!fr!uit", true, "fruit"}, {"apple", false, ""}, {"", false, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(FillPool::ParseWildcard(c.name, category), c.wildcard) << c.name;
    EXPECT_EQ(category, c.category) << c.name;
  }
  // A level of explicit names and wildcards: each wildcard triple is a different entity, none of
  // them one that the level already holds, while the catalogue has others.
  std::vector<std::string> all;
  levels::EntityCatalog::GetEntitiesInCategories(&all, {""});
  ASSERT_GE(all.size(), 10u);
  LevelData level;
  level.GoodsEntries = {{all[0], 1}, {"?", 4}, {all[1], 1}};
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    FillRandom::Seed(seed);
    const std::vector<std::string> names = FillPool::ResolveCheckedPoolNames(level);
    ASSERT_EQ(names.size(), 18u);
    std::set<std::string> triples;
    for (size_t k = 0; k < 6; ++k) {
      EXPECT_EQ(names[3 * k], names[3 * k + 1]);
      EXPECT_EQ(names[3 * k], names[3 * k + 2]);
      if (k >= 1 && k <= 4) {
        EXPECT_NE(names[3 * k], all[0]);
        triples.insert(names[3 * k]);
      }
    }
    EXPECT_EQ(triples.size(), 4u) << "seed " << seed;
  }
  // An unknown category falls back to any entity, logged.
  EXPECT_FALSE(FillPool::ResolveEntityName("!no_such_category", nullptr).empty());
  EXPECT_TRUE(Logged("分类no_such_category中未能选出可用元素"));
}

TEST_F(LegacyFillerTest, APoolThatCannotBeResolvedFailsBeforeAnythingIsPlaced) {
  Toasts();
  Normals(3);
  LevelData level = LevelOf(2, 0);
  level.GoodsEntries.push_back({"", 1});  // a name that resolves to no entity
  level.HiddenCount = 1;
  const size_t out = GoodsOut();
  try {
    LGF::Fill(&board.boxes, &level, 0, false);
    FAIL() << "no FillPoolError";
  } catch (const FillPoolError& e) {
    EXPECT_NE(std::string(e.what()).find("关卡900"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(Logged("关卡900的商品“”没有可用的元素，无法开始"));
  EXPECT_EQ(Toasts(), std::vector<std::string>({"关卡900的商品“”没有可用的元素，无法开始"}));
  for (GoodsBox* b : board.boxes) EXPECT_EQ(b->GetLayerCount(), 0);
  EXPECT_TRUE(LGF::PoolGoods().empty());
  EXPECT_EQ(GoodsOut(), out) << "no goods was made";
  // Missing arguments keep their message.
  EXPECT_THROW(
      {
        try {
          LGF::Fill(nullptr, &level, 0, false);
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "参数为空");
          throw;
        }
      },
      std::invalid_argument);
  EXPECT_THROW(LGF::FillCustom(&board.boxes, &level, 0, nullptr), std::invalid_argument);
}

TEST_F(LegacyFillerTest, TheSameSeedLaysTheSameBoard) {
  std::vector<int> limits = {0, 0, 0, 0, 0};
  Normals(5);
  LevelData level = LevelOf(8, 20);
  level.GoodsEntries.push_back({"?", 3});
  level.HiddenCount = 2;
  level.GiftCount = 1;
  level.LockChainCount = 2;
  level.DefaultSwapSpan = 1;
  level.DefaultSwapRate = 50;
  auto fillWith = [&](uint32_t seed) {
    EmptyBoxes();
    FillRandom::Seed(seed);
    LGF::Fill(&board.boxes, &level, 1, false);
    std::string marks;
    for (GoodsBox* b : board.boxes)
      for (const GoodsLayer* l : b->GetLayers())
        for (const Goods* g : *l)
          marks += g ? std::string(g->IsHidden ? "h" : "") + (g->IsGift ? "g" : "") + (g->HasLockChain ? "c" : "") +
                           std::to_string(g->GoldCoat) + ","
                     : "-,";
    return Board() + " " + marks;
  };
  const std::string first = fillWith(42);
  EXPECT_EQ(fillWith(42), first);
  EXPECT_NE(fillWith(43), first);
}

// ---- empties per layer and the deal ----

TEST_F(LegacyFillerTest, EmptiesPerLayerByRateAndFixed) {
  struct Case {
    const char* what;
    int boxes, triples, rate;
    std::vector<LayerEmptySpec> rows;
    std::vector<int> expected;  // -1: any value (checked by sum below)
    int sum;
  } cases[] = {
      {"rate 0: one full layer", 4, 4, 0, {}, {0}, 0},
      {"rate 25 of 12 goods: two layers sharing 3", 3, 4, 25, {}, {-1, -1}, 3},
      {"fixed 1 of 12 goods: 8 per layer", 3, 4, -1, {}, {1, 1}, 2},
      {"fixed rows match by layer", 3, 4, -1, {{1, 2}}, {1, 2}, 3},
      {"rate rows in list order, then the rest", 3, 4, 50, {{5, 1}, {0, 2}}, {2, -1}, 6},
  };
  for (const Case& c : cases) {
    board.ClearAll();
    Normals(c.boxes);
    for (uint32_t seed = 1; seed <= 10; ++seed) {
      FillRandom::Seed(seed);
      LevelData level = LevelOf(c.triples, c.rate);
      level.LayerEmptySpecs = c.rows;
      LGF::BuildPool(level);
      LGF::CurrentBoxes() = board.boxes;
      LGF::LayerEmpties().clear();
      LGF::ComputeLayerEmpties(level);
      ASSERT_EQ(LGF::LayerEmpties().size(), c.expected.size()) << c.what;
      int sum = 0;
      for (size_t i = 0; i < c.expected.size(); ++i) {
        if (c.expected[i] >= 0) {
          EXPECT_EQ(LGF::LayerEmpties()[i], c.expected[i]) << c.what;
        }
        sum += LGF::LayerEmpties()[i];
      }
      EXPECT_EQ(sum, c.sum) << c.what;
      if (std::string(c.what).rfind("rate 25", 0) == 0) {
        EXPECT_LE(LGF::LayerEmpties()[0], 2);
      }
      for (Goods* g : LGF::PoolGoods()) Pool<Goods>::Release(g);
      LGF::Reset();
    }
  }
}

TEST_F(LegacyFillerTest, TheDealFillsEachLayerInPoolOrderAndStartsTheNextAtATriple) {
  Normals(4);
  DealOnly(LevelOf(4, 0));
  EXPECT_EQ(LGF::LayerEmpties(), std::vector<int>({0}));
  EXPECT_EQ(Board(), "t0,t0,t0|-,-,- / t1,t1,t1|-,-,- / t2,t2,t2|-,-,- / t3,t3,t3|-,-,-");
  EXPECT_EQ(LGF::CountPoolGoods(), 0);
  LGF::Reset();

  // Fixed 1 empty on three boxes: layer 0 takes 8 goods; layer 1 starts at pool index 6, whose two
  // dealt entries are its first empty slots, then the last 4 goods, then 3 empty slots.
  board.ClearAll();
  Normals(3);
  DealOnly(LevelOf(4, -1));
  EXPECT_EQ(LGF::LayerEmpties(), std::vector<int>({1, 1}));
  EXPECT_EQ(Board(), "t0,t0,t0|-,-,t2|-,-,- / t1,t1,t1|t3,t3,t3|-,-,- / t2,t2,-|-,-,-|-,-,-");
}

TEST_F(LegacyFillerTest, AnImpossibleFixedRowThrowsWithItsTextAndLeavesNothingBehind) {
  Normals(3);
  LevelData level = LevelOf(4, -1);
  level.LayerEmptySpecs = {{0, 9}};
  const size_t out = GoodsOut();
  try {
    LGF::Fill(&board.boxes, &level, 0, false);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "层0可以放元素数量为9 要求空格数9");
  }
  // The pool's goods went back and the filler is ready for the next run.
  EXPECT_EQ(GoodsOut(), out);
  EXPECT_TRUE(LGF::PoolGoods().empty() && LGF::CurrentBoxes().empty());
  // Too few slots in fixed mode.
  board.ClearAll();
  Normals(1, {1});
  level = LevelOf(2, -1);
  EXPECT_THROW(LGF::Fill(&board.boxes, &level, 0, false), std::runtime_error);
}

TEST_F(LegacyFillerTest, SingleBoxesTakeTheEndOfThePoolOneGoodsPerBoxAndLayer) {
  std::vector<SingleBox*> singles;
  for (int i = 0; i < 6; ++i) singles.push_back(board.Add<SingleBox>({2}));
  LevelData level = LevelOf(6, 0);
  LGF::BuildPool(level);
  const std::vector<Goods*> pool = LGF::PoolGoods();
  LGF::CurrentBoxes() = board.boxes;
  FillRandom::Seed(3);
  LGF::FillSingleBoxes(nullptr);
  EXPECT_EQ(LGF::PoolGoods().size(), 6u);
  // Layer row j holds pool goods 17 - j*6 - box, before the one adjacent-layer swap (six boxes
  // are a multiple of three, so it runs for layer 0).
  int swapped = 0;
  for (int b = 0; b < 6; ++b) {
    ASSERT_EQ(singles[b]->GetLayerCount(), 2);
    Goods* front = singles[b]->GetGoods(0, 0);
    Goods* back = singles[b]->GetGoods(1, 0);
    if (front == pool[17 - b] && back == pool[11 - b]) continue;
    EXPECT_EQ(front, pool[11 - b]);
    EXPECT_EQ(back, pool[17 - b]);
    ++swapped;
  }
  EXPECT_EQ(swapped, 1);
  // Per-box counts cap a box's share.
  board.ClearAll();
  for (Goods* g : LGF::PoolGoods()) Pool<Goods>::Release(g);
  SingleBox* capped = board.Add<SingleBox>({3});
  LGF::BuildPool(level);
  LGF::CurrentBoxes() = board.boxes;
  std::unordered_map<int, int> counts{{capped->Placement.Serial, 1}};
  LGF::FillSingleBoxes(&counts);
  EXPECT_EQ(capped->GetLayerCount(), 1);
}

// ---- custom layout ----

TEST_F(LegacyFillerTest, ACustomLayoutPlacesByRowAndAFaultyRowStopsWithAToast) {
  struct Case {
    const char* what;
    GoodsCustomPos bad;
    const char* error;
  } cases[] = {
      {"box -1", {0, -1, 0, 0}, "盒子索引-1超出了盒子范围2"},
      {"box past the end", {0, 2, 0, 0}, "盒子索引2超出了盒子范围2"},
      {"slot 3", {0, 0, 1, 3}, "位置索引3超出了盒子每层最大数量3"},
      {"negative slot", {0, 0, 1, -1}, "位置索引-1超出了盒子每层最大数量3"},
      {"negative layer", {0, 0, -2, 0}, "层索引-2超出了盒子层数范围6"},
      {"layer far out", {0, 1, 1000000, 0}, "层索引1000000超出了盒子层数范围6"},
  };
  for (const Case& c : cases) {
    board.ClearAll();
    lines.clear();
    Normals(2);
    LevelData level = LevelOf(2, 0);
    GoodsCustomPosData layout;
    layout.Data.push_back({{{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}}});
    layout.Data.push_back({{{0, 1, 0, 1}, c.bad, {0, 1, 0, 2}}});
    const size_t out = GoodsOut();
    const size_t toasts = Toasts().size();
    LGF::FillCustom(&board.boxes, &level, 0, &layout);
    EXPECT_TRUE(Logged(std::string(c.error) + "\nLegacyGoodsFiller::FillCustom")) << c.what;
    const std::vector<std::string> shown = Toasts();
    ASSERT_EQ(shown.size(), toasts + 1) << c.what;
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.error), shown.end()) << c.what;
    // The four goods placed before the faulty row stay; the other two go back to the pool.
    EXPECT_EQ(Names(board.boxes[0], 0), "t0,t0,-") << c.what;
    EXPECT_EQ(Names(board.boxes[1], 0), "t0,t1,-") << c.what;
    EXPECT_EQ(board.boxes[1]->GetLayerCount(), 1) << c.what;
    EXPECT_EQ(GoodsOut(), out + 4) << c.what;
    EXPECT_TRUE(Logged("自定义布局有2个商品没有放置")) << c.what;
  }
  // A sound layout places every goods at its row, on any layer.
  board.ClearAll();
  Normals(2);
  LevelData level = LevelOf(1, 0);
  GoodsCustomPosData layout;
  layout.Data.push_back({{{0, 0, 0, 2}, {0, 1, 2, 0}, {0, 1, 0, 1}}});
  LGF::FillCustom(&board.boxes, &level, 0, &layout);
  EXPECT_EQ(Board(), "-,-,t0 / -,t0,-|-,-,-|t0,-,-");
}

// ---- the shuffle stages ----

TEST_F(LegacyFillerTest, BreakTriplesSwapsTwoTriplesOfDifferentNames) {
  Normals(2);
  Fill(board.boxes[0], {{"a", "a", "a"}});
  Fill(board.boxes[1], {{"b", "b", "b"}});
  LGF::CurrentBoxes() = board.boxes;
  LGF::BreakTriples(0);
  std::string name;
  EXPECT_FALSE(board.boxes[0]->TryGetLayerMatch(0, name));
  EXPECT_FALSE(board.boxes[1]->TryGetLayerMatch(0, name));
  // A lone triple swaps a random slot with the first entry of another name, an empty one included.
  board.ClearAll();
  Normals(2);
  Fill(board.boxes[0], {{"a", "a", "a"}});
  Fill(board.boxes[1], {{"a", "", "c"}});
  LGF::CurrentBoxes() = board.boxes;
  LGF::BreakTriples(0);
  EXPECT_EQ(Names(board.boxes[1], 0), "a,a,c");
  EXPECT_FALSE(board.boxes[0]->TryGetLayerMatch(0, name));
}

TEST_F(LegacyFillerTest, StageCountsFollowTheRates) {
  // Pair swaps: 11 records give 1 or 2 swaps, 10 give 0 or 1.
  for (int records : {10, 11}) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      board.ClearAll();
      Normals(records);
      for (int i = 0; i < records; ++i)
        Fill(board.boxes[static_cast<size_t>(i)], {{"p" + std::to_string(i), "p" + std::to_string(i), "x" + std::to_string(i)}});
      LGF::CurrentBoxes() = board.boxes;
      FillRandom::Seed(seed);
      lines.clear();
      LGF::SwapPairs(7);  // no layer 7: no records, nothing moves
      LGF::SwapPairs(0);
      for (int t = 0; t <= 3; ++t)
        if (Logged("Layer 0 sameEntityRecord " + std::to_string(records) + " swapTimes " + std::to_string(t)))
          seen.insert(t);
    }
    EXPECT_EQ(seen, records == 11 ? std::set<int>({1, 2}) : std::set<int>({0, 1})) << records;
  }

  // Cross-layer swaps: (0, 2, 50) over 9 sources swaps 5; (-50) with 2 recorded goods swaps 3.
  struct Case {
    int rate;
    int recorded;
    int swaps;
  } cases[] = {{50, 0, 5}, {-50, 2, 3}, {100, 0, 9}};
  for (const Case& c : cases) {
    board.ClearAll();
    lines.clear();
    Normals(3);
    const char* names[] = {"a", "b", "c"};
    for (int b = 0; b < 3; ++b) {
      Fill(board.boxes[static_cast<size_t>(b)],
           {{names[b], names[(b + 1) % 3], names[(b + 2) % 3]}, {"d", "e", "f"}, {"g", "h", "i"}});
    }
    Fill(board.boxes[0], {{"j", "k", ""}});  // recorded goods of layer 0 sit in box 0's fourth layer below
    LGF::CurrentBoxes() = board.boxes;
    LGF::SwapRecord().clear();
    for (int r = 0; r < c.recorded; ++r) {
      // Two more goods of layer 0, already moved: not sources, counted as done.
      Goods* g = MakeGoods("r" + std::to_string(r));
      board.boxes[2]->GetLayer(0)->push_back(g);
      LGF::SwapRecord().emplace_back(0, g);
    }
    LGF::SwapAcrossLayers(0, 2, c.rate);
    EXPECT_TRUE(Logged("交换层0到层2(含)，数量：" + std::to_string(c.swaps))) << c.rate;
    const int moved = static_cast<int>(std::count_if(LGF::SwapRecord().begin(), LGF::SwapRecord().end(), [](const auto& r) {
      return r.first != 0 || r.second->EntityName[0] != 'r';
    }));
    EXPECT_EQ(moved, 2 * c.swaps) << c.rate;
    // No layer 0 became a triple.
    std::string name;
    for (GoodsBox* b : board.boxes) EXPECT_FALSE(b->TryGetLayerMatch(0, name));
    // Detach the extra goods so the box's layers stay three slots for the next case's clear.
    for (int r = 0; r < c.recorded; ++r) {
      Goods* g = board.boxes[2]->GetLayer(0)->back();
      board.boxes[2]->GetLayer(0)->pop_back();
      Pool<Goods>::Release(g);
    }
  }
}

TEST_F(LegacyFillerTest, SpansPickTheLayersThatTrade) {
  struct Case {
    int layer, span;
    const char* log;  // the cross-layer call the layer makes, or none
  } cases[] = {{3, -1, "交换层3到层2(含)"}, {1, 0, nullptr}, {3, 2, nullptr}, {0, 2, "交换层0到层2(含)"}};
  for (const Case& c : cases) {
    board.ClearAll();
    lines.clear();
    Normals(3);
    for (GoodsBox* b : board.boxes) Fill(b, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}, {"j", "k", "l"}});
    LGF::CurrentBoxes() = board.boxes;
    LGF::LayerEmpties() = {0, 0, 0, 0};
    LGF::ShuffleLayers({}, {{c.layer, c.span}}, 0, {}, 50);
    const bool traded = Logged("交换层" + std::to_string(c.layer) + "到");
    EXPECT_EQ(traded, c.log != nullptr) << c.layer << " " << c.span;
    if (c.log) {
      EXPECT_TRUE(Logged(c.log)) << c.layer << " " << c.span;
    }
  }
}

TEST_F(LegacyFillerTest, TheLastLayerLimitsWhichBoxesTakeGoodsIntoAnEmptyLayer) {
  // Last layer with 2 empties on 3-slot boxes; the first box with room holds 1 goods:
  // r = 2 + (1 - 3) = 0 at the first box, so only it may take goods into an empty layer.
  Normals(4);
  Fill(board.boxes[0], {{"a", "", ""}});
  Fill(board.boxes[1], {{"b", "b", "b"}});
  Fill(board.boxes[2], {{"", "", ""}});
  Fill(board.boxes[3], {{"c", "c", "c"}});
  LGF::CurrentBoxes() = board.boxes;
  LGF::LayerEmpties() = {2};
  // Layer 0 is the last: box 2 (index 2 > limit 0) keeps its empty layer through the fill stage.
  LGF::FillEmptyLayers(0, 0);
  EXPECT_TRUE(board.boxes[2]->IsLayerEmpty(0));
  LGF::FillEmptyLayers(0, -1);
  EXPECT_FALSE(board.boxes[2]->IsLayerEmpty(0));
  // SwapSingleBoxGoods with no swaps does nothing.
  SingleBox* single = board.Add<SingleBox>({1});
  single->AppendGoods(MakeGoods("s"));
  LGF::CurrentBoxes() = board.boxes;
  const std::string before = Board();
  LGF::SwapSingleBoxGoods(1, 0);
  LGF::SwapSingleBoxGoods(1, -3);
  EXPECT_EQ(Board(), before);
  LGF::SwapSingleBoxGoods(1, 1);
  EXPECT_NE(single->GetGoods(0, 0)->EntityName, "s");
}

// ---- faults mended ----

TEST_F(LegacyFillerTest, GoodsTheBoxesCannotTakeGoBackWithTheirTriples) {
  struct Case {
    const char* what;
    int rate;
    std::vector<int> params;  // per box: layer limit
  } cases[] = {
      {"layer limits too tight for the pool", 0, {1, 1, 1}},
      {"no layer of any capacity", 0, {}},
  };
  for (const Case& c : cases) {
    board.ClearAll();
    lines.clear();
    for (int limit : c.params) board.Add({limit});
    LevelData level = LevelOf(4, c.rate);
    LGF::Fill(&board.boxes, &level, 0, false);
    const std::string faults = fill_test::CheckFillInvariants(board.boxes, fill_test::FillExpect::Of(level));
    // Only whole triples stay on the board; the rest went back to the pool, logged.
    EXPECT_EQ(faults.find("times"), std::string::npos) << c.what << "\n" << faults;
    EXPECT_TRUE(Logged("个商品没有位置")) << c.what;
    EXPECT_TRUE(LGF::PoolGoods().empty());
  }
  EXPECT_TRUE(Logged("填充商品出错，1层无法放置商品，请检查"));
}

// ---- refill ----

TEST_F(LegacyFillerTest, ARefillDealsTheTakenGoodsAgainAndLeavesTheSingleBoxesAlone) {
  Normals(4);
  SingleBox* single = board.Add<SingleBox>({3});
  LevelData level = LevelOf(6, 20);
  level.GoodsEntries.push_back({"?", 1});
  level.DefaultSwapSpan = 1;
  level.DefaultSwapRate = 30;
  level.SingleSwapCount = 2;
  LGF::Fill(&board.boxes, &level, 0, false);
  std::vector<Goods*> singleGoods;
  for (const GoodsLayer* l : single->GetLayers()) singleGoods.push_back((*l)[0]);

  std::vector<Goods*> taken;
  for (GoodsBox* b : board.boxes)
    if (b->GetFixedGoodsCount() == 0) b->TakeAllGoods(taken);
  std::stable_sort(taken.begin(), taken.end(), [](Goods* a, Goods* b) { return a->EntityName < b->EntityName; });
  fill_test::FillExpect expect;
  expect.level = &level;
  for (Goods* g : taken) expect.goods.push_back(g);
  for (Goods* g : singleGoods) expect.goods.push_back(g);
  LGF::Refill(&board.boxes, &level, 4, &taken, nullptr, false);
  EXPECT_EQ(fill_test::CheckFillInvariants(board.boxes, expect), "");
  std::vector<Goods*> after;
  for (const GoodsLayer* l : single->GetLayers()) after.push_back((*l)[0]);
  EXPECT_EQ(after, singleGoods);
}

// ---- every starter level ----

TEST_F(LegacyFillerTest, EveryStarterLevelFillsSoundlyForTwoHundredSeeds) {
  const std::vector<fill_test::StarterLevel> starters = fill_test::StarterLevels(fill_test::UsesLegacyFiller);
  ASSERT_GE(starters.size(), 20u);
  int fills = 0;
  for (const fill_test::StarterLevel& s : starters) {
    fill_test::BuildBoard(board, s);
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      EmptyBoxes();
      FillRandom::Seed(seed);
      const int gold = seed % 2 ? 4 : 0;
      if (s.layout) LGF::FillCustom(&board.boxes, &s.level, gold, &*s.layout);
      else LGF::Fill(&board.boxes, &s.level, gold, false);
      const std::string faults = fill_test::CheckFillInvariants(board.boxes, fill_test::FillExpect::Of(s.level, gold));
      if (!faults.empty()) {
        ADD_FAILURE() << "level " << s.name << " seed " << seed << "\n" << faults;
        break;
      }
      ++fills;
      if (s.layout) break;  // a fixed layout lays the same board for every seed
    }
  }
  EXPECT_GT(fills, 4000);
}

}  // namespace
