// Levels won and lost by the scripted player with the real event managers behind the board's
// ports: the lava climb counts every result, and the collect pickups of two wins add up until the
// home page books them.
#include <deque>

#include "src/board/BoardGoldGoods.h"
#include "src/events/lava/LavaActivityMgr.h"
#include "src/events/progress/CollectActivityMgr.h"
#include "src/player/backend/PlayerBackend.h"
#include "tests/src/board/controller/ControllerFixture.h"
#include "tests/support/ScriptedPlayer.h"

using namespace controller_test;

namespace {

// The field of 12 survivors: a draw in [642, 892), then the three fractions.
class TwelveSurvivors : public LavaDraws {
 public:
  int Range(int, int) override { return 700; }
  float Range(float, float) override {
    const float v = f_.front();
    f_.pop_front();
    return v;
  }

 private:
  std::deque<float> f_{0.1f, 0.07f, 0.2f};
};

struct SavedFields : PlayerBackend {
  void SaveData(const VelmoraDataFields& fields) override {
    for (const auto& f : fields)
      if (const auto* i = std::get_if<VelmoraDefine::IntDataField>(&f); i && i->name == "CollectEntityTmp") pending.push_back(i->value);
  }
  std::vector<int> pending;
};

class EventLevelsTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    Port<LavaActivityMgrPort>::Install(&lava);
    Port<CollectActivityMgrPort>::Install(&collect);
    Port<BoardGoldGoods>::Install(&gold);
    Port<PlayerBackend>::Install(&saved);
  }
  testplay::PlayResult Play(int level, uint32_t seed) {
    PDS::SetInt(K::CurLevel, level);
    FillRandom::Seed(seed);
    Start(Level(level));
    testplay::ScriptedPlayer player(*harness, *gc);
    return player.PlayLevel();
  }
  LavaActivityMgrBinding lava;
  CollectActivityMgrBinding collect;
  // The board lays the activity's gold triples while it runs, as the start-up wires it.
  struct Gold : BoardGoldGoods {
    bool LaysGoldTriples() const override { return Port<CollectActivityMgrPort>::Get().IsRunning(); }
  } gold;
  SavedFields saved;
};

TEST_F(EventLevelsTest, SevenWonLevelsCompleteTheLavaClimbAndShareThePot) {
  LavaActivityMgr::Instance().SetDraws(std::make_unique<TwelveSurvivors>());
  ASSERT_TRUE(LavaActivityMgr::Instance().Join());
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  for (int level = 1; level <= 7; ++level) {
    const testplay::PlayResult r = Play(level, static_cast<uint32_t>(level));
    ASSERT_TRUE(r.won) << "level " << level << "\n" << r.log;
    EXPECT_EQ(PDS::GetInt(K::LavaActivityStage), level);
    EXPECT_EQ(lava.IsRunning(), level < 7);
  }
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin) - coins, 10000 / 12);
  EXPECT_TRUE(PDS::GetBool(K::LavaActivityHasOpened));
}

TEST_F(EventLevelsTest, ALossAfterAWinEndsTheClimbAndStartsTheCooldown) {
  ASSERT_TRUE(LavaActivityMgr::Instance().Join());
  ASSERT_TRUE(Play(1, 11).won);
  EXPECT_EQ(PDS::GetInt(K::LavaActivityStage), 1);
  PDS::SetInt(K::CurLevel, 2);
  Start(Level(2));
  Step(2);
  gc->TimeLeft = 0.25f;
  harness->Step(1, 1.f);
  ASSERT_EQ(gc->State, GameState::Lose);
  gc->EndLevel(false);  // the player gives up at the fail popup
  EXPECT_FALSE(lava.IsRunning());
  EXPECT_FALSE(PDS::GetBool(K::LavaActivityHasOpened));
  const auto cooldown = PDS::GetDateTime(K::LavaActivityCd) - harness->clock().UtcNow();
  EXPECT_NEAR(std::chrono::duration<double>(cooldown).count(), 30 * 60, 1e-3);  // stored to 100 ns
  EXPECT_FALSE(LavaActivityMgr::Instance().Join());
}

TEST_F(EventLevelsTest, TwoWinsBeforeAHomeVisitKeepBothLevelsPickups) {
  PDS::SetInt(K::CollectActivityState, 1);
  ASSERT_TRUE(collect.IsRunning());
  ASSERT_TRUE(Play(1, 11).won);
  const int first = gc->CollectItems;
  ASSERT_GT(first, 0);
  ASSERT_TRUE(Play(2, 3).won);
  const int second = gc->CollectItems;
  ASSERT_GT(second, 0);
  EXPECT_EQ(PDS::GetInt(K::CollectEntityTmp), first + second);
  EXPECT_EQ(saved.pending, (std::vector<int>{first, first + second}));
}

}  // namespace
