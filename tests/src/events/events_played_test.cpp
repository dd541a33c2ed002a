// The season and the lava climb after levels the scripted player wins and loses through injected
// input, with the real managers behind the board's ports: the season's tickets booked as the home
// page books them, then the season view's catch-up to the real values; the lava climb joined, a
// won level replayed in Win (counters stepping, the own mark never falling), a lost one in Fail.
#include "src/board/BoardHost.h"
#include "src/board/GameController.h"
#include "src/board/Install.h"
#include "src/board/fill/FillRandom.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/Season.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/events/lava/Install.h"
#include "src/events/lava/LavaActivityMgr.h"
#include "src/events/lava/UILavaActivityView.h"
#include "src/events/progress/Install.h"
#include "src/events/progress/SeasonPassMgr.h"
#include "src/events/progress/UISeasonView.h"
#include "src/levels/Install.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/UserDataMgr.h"
#include "src/startup/StrategyVariables.h"
#include "tests/src/view/ViewTestSupport.h"
#include "tests/support/ScriptedPlayer.h"
#include "src/events/lava/LavaRecords.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using Mode = UILavaActivityView::Mode;

// Fixture that joins a real board to the real season and lava managers, so a level's result
// reaches the events through the game's own ports. One controller serves the whole test, and a
// scene is created and destroyed on it for each level.
class PlayedEventsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    GameContext& game = GameContext::Current();
    board::Install(game);
    events_progress::Install(game);
    events_lava::Install(game);
    UserSegmentCounters::Init();
    levels::InstallLookup();
    StrategyVariables::Register();
    // ScreenUtil keeps its size in shared values, so the size set here lasts beyond the fixture
    // unless TearDown puts both back to 0.
    ScreenUtil::ScreenWidth() = GameController::ScreenSize().x;
    ScreenUtil::ScreenHeight() = GameController::ScreenSize().y;
    gc = &GameController::Instance();
    BoardHost::SetCurrent(gc);
    PDS::SetInt(K::Life, 5);
  }
  // The scene goes while the controller is still the board host. A failed ASSERT can leave a test
  // before its own DestroyScene, so the call is repeated here; after a normal run the scene is
  // already gone.
  void TearDown() override {
    gc->DestroyScene();
    BoardHost::SetCurrent(nullptr);
    ScreenUtil::ScreenWidth() = ScreenUtil::ScreenHeight() = 0;
    ViewTest::TearDown();
  }
  // Plays one level from start to end and leaves no scene behind, so a view can be opened right
  // after it. The seed fixes the fill's random pieces, which makes the same level and seed give
  // the same board to the scripted player.
  testplay::PlayResult Play(int level, uint32_t seed) {
    PDS::SetInt(K::CurLevel, level);
    FillRandom::Seed(seed);
    // The loaded level is dereferenced at once, so the number must be one the repository holds.
    gc->SetSession(LevelSession::Of(*levels::LevelRepository::LoadLevel(level)));
    gc->CreateScene();
    gc->SetBoardViewport({0.f, 0.f, 1.f, 1.f});
    gc->StartLevel();
    testplay::ScriptedPlayer player(*harness, *gc);
    testplay::PlayResult r = player.PlayLevel();
    gc->DestroyScene();
    return r;
  }
  GameController* gc = nullptr;
};

TEST_F(PlayedEventsTest, TwoWonLevelsFillTheSeasonAndItsViewCatchesUpToThem) {
  PDS::SetInt(K::SeasonState, 1);
  PDS::SetDateTime(K::SeasonEndTime, harness->clock().UtcNow() + std::chrono::hours(24 * 9));
  ASSERT_TRUE(Port<SeasonPassMgrPort>::Get().IsRunning());
  for (int level : {1, 2}) {
    const testplay::PlayResult r = Play(level, 11);
    ASSERT_TRUE(r.won) << "level " << level << "\n" << r.log;
  }
  // Winning only gathers tickets in the temporary counter. It is read before the booking, because
  // the counter is cleared once its tickets have been handed to the season.
  const int tickets = PDS::GetInt(K::SeasonCollectTmp);
  ASSERT_GT(tickets, 0);
  // Back home, the page books the tickets.
  Port<SeasonPassMgrPort>::Get().AddCollect(tickets);
  PDS::SetInt(K::SeasonCollectTmp, 0);
  const int stage = PDS::GetInt(K::SeasonStage), collect = PDS::GetInt(K::SeasonCollect);
  // Tickets that exactly fill a stage can leave a collect count of 0, so progress in either value
  // is enough.
  ASSERT_TRUE(stage > 0 || collect > 0);

  auto* v = Open<UISeasonView>(ViewIds::Season);
  ASSERT_NE(v, nullptr);
  // The shown values run behind the real ones until the view has caught up, so they are compared
  // only after this wait.
  EXPECT_TRUE(harness->StepUntil([&] { return !v->IsCatchingUp(); }, 60 * 40));
  Step(3);
  EXPECT_EQ(PDS::GetInt(K::SeasonShowStage), stage);
  EXPECT_EQ(PDS::GetInt(K::SeasonShowCollect), collect);
  EXPECT_EQ(root->GetBlockCount(), 0);
}

TEST_F(PlayedEventsTest, AWonLevelIsReplayedInWinAndALostOneInFail) {
  PDS::SetBool(K::LavaActivityGuideState, true);
  LavaActivityMgrPort& lava = Port<LavaActivityMgrPort>::Get();
  ASSERT_TRUE(LavaActivityMgr::Instance().Join());
  // The shown stage stays at 0 while the win below moves the real stage to 1. That gap of one is
  // what the Win replay plays.
  LavaRecords::Get().shownLavaStage() = 0;
  const testplay::PlayResult won = Play(1, 11);
  ASSERT_TRUE(won.won) << won.log;
  ASSERT_EQ(PDS::GetInt(K::LavaActivityStage), 1);
  // The field is drawn at random here, so the expected counter texts are built from the recorded
  // members instead of fixed numbers.
  const int before = LavaRecords::Get().GetLavaStageMember(0), after = LavaRecords::Get().GetLavaStageMember(1);

  auto* v = Open<UILavaActivityView, UIViews::LavaActivity>({int(Mode::Win)});
  ASSERT_NE(v, nullptr);
  ASSERT_FALSE(v->falling().empty());
  for (const auto& f : v->falling()) EXPECT_NE(f.GetAlive(), v->marks()[0].GetAlive());
  auto* levels = v->Bind<engine::RichText>(UILavaActivityView::kLevelsCount);
  auto* players = v->Bind<engine::RichText>(UILavaActivityView::kPlayersCount);
  EXPECT_EQ(levels->text(), "0/7");
  EXPECT_EQ(players->text(), std::to_string(before) + "/100");
  // The counters reach their final texts only when the replay has ended and the view is no longer
  // busy.
  EXPECT_TRUE(harness->StepUntil([&] { return !v->replaying() && !v->busy(); }, 600));
  EXPECT_EQ(levels->text(), "1/7");
  EXPECT_EQ(players->text(), std::to_string(after) + "/100");
  EXPECT_TRUE(v->marks()[0].GetAlive()->gameObject()->activeSelf());
  EXPECT_EQ(LavaRecords::Get().shownLavaStage(), 1);
  SettleView(ViewIds::LavaActivity);
  EXPECT_TRUE(mgr().CloseViewImmediate(ViewIds::LavaActivity));

  // The next level is lost: the climb ends and its replay drops the own mark.
  PDS::SetInt(K::CurLevel, 2);
  // The steps of Play are repeated by hand, because this level must run out of time instead of
  // being played to a win.
  gc->SetSession(LevelSession::Of(*levels::LevelRepository::LoadLevel(2)));
  gc->CreateScene();
  gc->SetBoardViewport({0.f, 0.f, 1.f, 1.f});
  gc->StartLevel();
  Step(2);
  // A quarter of a second is left and the next frame lasts a full second, so the time runs out
  // within that single frame.
  gc->TimeLeft = 0.25f;
  harness->Step(1, 1.f);
  ASSERT_EQ(gc->State, GameState::Lose);
  gc->EndLevel(false);
  EXPECT_FALSE(lava.IsRunning());
  gc->DestroyScene();
  // The loss opens the climb in Fail by itself.
  SettleView(ViewIds::LavaActivity);
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::LavaActivity));
  v = mgr().GetView<UILavaActivityView>(ViewIds::LavaActivity);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->mode(), Mode::Fail);
  ASSERT_FALSE(v->falling().empty());
  int own = 0;
  // Counting the matches, not just finding one, shows that the own mark is in the falling list
  // exactly once.
  for (const auto& f : v->falling()) own += f.GetAlive() == v->marks()[0].GetAlive() ? 1 : 0;
  EXPECT_EQ(own, 1);
  EXPECT_TRUE(harness->StepUntil([&] { return !v->replaying() && !v->busy(); }, 600));
  EXPECT_FALSE(v->marks()[0].GetAlive()->gameObject()->activeSelf());
}

}  // namespace
