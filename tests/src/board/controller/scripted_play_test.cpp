// Whole levels played by the scripted player through the mouse and through touches only: the
// starter levels 1-10 are won from their fill, each within its time limit.
#include "tests/src/board/controller/ControllerFixture.h"
#include "tests/support/ScriptedPlayer.h"

using namespace controller_test;

TEST_F(ControllerTest, TheScriptedPlayerWinsTheStarterLevelsOneToTenWithinTheirTime) {
  struct Case {
    int level;
    uint32_t seed;
    bool touch;
  } cases[] = {{1, 11, false}, {1, 5, true}, {2, 3, false}, {3, 7, true}, {4, 1, false}, {5, 2, true},
               {6, 3, false},  {7, 4, false}, {8, 5, false}, {9, 6, true}, {10, 7, false}};
  for (const Case& c : cases) {
    PDS::SetInt(K::CurLevel, c.level);
    FillRandom::Seed(c.seed);
    Start(Level(c.level));
    testplay::ScriptedPlayer player(*harness, *gc);
    player.useTouch = c.touch;
    int lifted = 0, cleared = 0, won = 0;
    player.onMoment = [&](testplay::Moment m) {
      if (m == testplay::Moment::Lifted) ++lifted;
      if (m == testplay::Moment::Cleared) ++cleared;
      if (m == testplay::Moment::Won) ++won;
    };
    const testplay::PlayResult r = player.PlayLevel();
    const std::string where = "level " + std::to_string(c.level) + " seed " + std::to_string(c.seed) +
                              (c.touch ? " by touch" : " by mouse") + "\n" + r.log + player.DescribeBoard();
    EXPECT_TRUE(r.won) << where;
    EXPECT_FALSE(r.lost) << where;
    EXPECT_GT(gc->TimeLeft, 0.f) << where;
    EXPECT_NE(gc->State, GameState::Lose) << where;
    EXPECT_EQ(won, 1) << where;
    EXPECT_EQ(gc->Moves, r.moves) << where;
    EXPECT_GE(lifted, r.moves) << where;
    EXPECT_EQ(cleared, r.triples) << where;
    EXPECT_GT(r.triples, 0) << where;
    EXPECT_EQ(gc->CountGoods(), 0) << where;
    std::printf("level %d: %d moves, %d triples, %.1f s of %d left\n", c.level, r.moves, r.triples, gc->TimeLeft,
                gc->Session().Level.TimeLimit);
  }
}

// Right after the scripted player's drops, while the clears and the layers coming forward still
// hold their boxes, a press held on a goods of such a box lifts that very goods once the box
// settles (it used to be dropped silently), through the same injected mouse as the player's.
TEST_F(ControllerTest, PressesHeldDuringTheClearsOfAPlayLiftTheGoodsUnderThePointer) {
  PDS::SetInt(K::CurLevel, 12);
  Start(Level(12));
  testplay::ScriptedPlayer player(*harness, *gc);
  ASSERT_TRUE(player.WaitUntilReady());
  engine::Input& in = engine::Input::Current();
  int waited = 0, lifted = 0;
  player.onMoment = [&](testplay::Moment m) {
    if (m != testplay::Moment::Dropped || waited >= 4 || gc->State != GameState::Play) return;
    for (int f = 0; f < 30; ++f) {
      for (GoodsBox* b : gc->Boxes) {
        std::string clearing;
        if (!b->IsActive || !b->IsBusy() || b->IsBlocked() || b->TryGetLayerMatch(0, clearing)) continue;
        for (int s = 0; s < b->GetSlotCount(); ++s) {
          Goods* g = b->GetGoods(0, s);
          const std::optional<glm::vec2> p = g && !g->IsCovered() ? player.SlotScreenPoint(b, s) : std::nullopt;
          if (!p) continue;
          ++waited;
          in.InjectMouseMove(*p);
          in.InjectMouseButton(0, true);
          harness->Step();
          EXPECT_FALSE(gc->IsDragging()) << "the box still animates";
          const bool up = harness->StepUntil([&] { return gc->IsDragging() || b->GetGoods(0, s) != g; }, 240);
          EXPECT_TRUE(up) << "the press waited for ever";
          if (gc->IsDragging()) {
            EXPECT_EQ(gc->Drag.DragGoods, g) << "only the goods under the pointer lifts";
            ++lifted;
          }
          in.InjectMouseMove(glm::vec2(2.f, 2.f));
          harness->Step();
          in.InjectMouseButton(0, false);
          harness->Step();
          return;
        }
      }
      harness->Step();
    }
  };
  const testplay::PlayResult r = player.PlayLevel(60);
  EXPECT_GT(waited, 0) << r.log;
  EXPECT_GT(lifted, 0) << r.log;
}
