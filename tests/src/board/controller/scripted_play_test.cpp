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
                gc->Level->TimeLimit);
  }
}
