// Whole levels played by the scripted player, through the mouse and through touches only: the
// starter levels are won from their fill.
#include "tests/src/board/controller/ControllerFixture.h"
#include "tests/support/ScriptedPlayer.h"

using namespace controller_test;

TEST_F(ControllerTest, TheScriptedPlayerWinsTheFirstStarterLevelsWithTheMouseAndWithTouches) {
  struct Case {
    int level;
    uint32_t seed;
    bool touch;
  } cases[] = {{1, 11, false}, {1, 5, true}, {2, 3, false}, {3, 7, true}};
  for (const Case& c : cases) {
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
                              (c.touch ? " by touch" : " by mouse") + "\n" + r.log;
    EXPECT_TRUE(r.won) << where;
    EXPECT_EQ(won, 1) << where;
    EXPECT_EQ(gc->Moves, r.moves) << where;
    EXPECT_GE(lifted, r.moves) << where;
    EXPECT_EQ(cleared, r.triples) << where;
    EXPECT_GT(r.triples, 0) << where;
    EXPECT_EQ(gc->CountGoods(), 0) << where;
  }
}
