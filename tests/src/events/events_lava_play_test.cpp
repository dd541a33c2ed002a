// The lava climb through the real path: the entry view's join asks the local backend's clock over
// real HTTP (v1/queryServerTime) and joins only when the backend answers with a time close to the
// device's; the last stage won by the scripted player through injected input, replayed in the
// climb, which opens the complete view with the share paid; and wins in a row, each passed on from
// the level's banner and victory popup to the climb in Win and home, up to the complete view, then
// a new run lost at its first level and replayed in Fail.
#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/ui/UITesting.h"
#include "local_backend/LocalBackend.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/BoardHost.h"
#include "src/board/GameController.h"
#include "src/board/Install.h"
#include "src/board/fill/FillRandom.h"
#include "src/core/ZEventSystem.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/view/Fail.h"
#include "src/core/ids/view/Lava.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/LavaComplete.h"
#include "src/core/ids/view/LavaStart.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/TimeUp.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/events/lava/Install.h"
#include "src/events/lava/LavaActivityMgr.h"
#include "src/events/lava/UILavaActivityView.h"
#include "src/events/lava/UILavaViews.h"
#include "src/levels/Install.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/items/UserDataMgr.h"
#include "src/startup/StrategyVariables.h"
#include "src/ui/level/popups/UIRevivePopups.h"
#include "src/ui/level/popups/UIVictoryView.h"
#include "src/ui/main/dialogs/UIShowLogoView.h"
#include "tests/src/view/ViewTestSupport.h"
#include "tests/support/LocalBackendSession.h"
#include "tests/support/ScriptedPlayer.h"
#include "src/events/lava/LavaRecords.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using Mode = UILavaActivityView::Mode;
constexpr float kDt = 0.1f;

class LavaPlayTest : public ViewTest {
 protected:
  explicit LavaPlayTest(engine::testing::HarnessOptions o = {.graphics = true, .width = 360, .height = 640}) : ViewTest(o) {
    frameDt = kDt;
  }
  void SetUp() override {
    ViewTest::SetUp();
    GameContext& game = GameContext::Current();
    board::Install(game);
    events_lava::Install(game);
    UserSegmentCounters::Init();
    levels::InstallLookup();
    StrategyVariables::Register();
    ScreenUtil::ScreenWidth() = GameController::ScreenSize().x;
    ScreenUtil::ScreenHeight() = GameController::ScreenSize().y;
    gc = &GameController::Instance();
    BoardHost::SetCurrent(gc);
    PDS::SetInt(K::Life, 5);
    PDS::SetBool(K::LavaActivityGuideState, true);
    LavaClockCheckHook() = nullptr;  // the online services' check, against the local backend
    ZEventSystem::Register(GameEventIds::OnMainPop, this, ZeventHandler(this, [this](const engine::Args& a) {
                             pops.push_back(engine::ArgAt<PopParam>(a, 0, PopParam{}).text);
                           }));
  }
  void TearDown() override {
    ZEventSystem::Unregister(GameEventIds::OnMainPop, this);
    gc->DestroyScene();
    BoardHost::SetCurrent(nullptr);
    ScreenUtil::ScreenWidth() = ScreenUtil::ScreenHeight() = 0;
    if (backend.running()) {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (velmora::HttpTools::InFlight() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      velmora::VelmoraSdk::Pump();
      GameContext::Current().Destroy<VelmoraInstance>();
      backend.Stop();
    }
    ViewTest::TearDown();
  }
  // The local backend on a loopback port and the game's service layer pointed at it.
  void StartBackend() {
    ASSERT_TRUE(backend.Start(*harness));
    PDS::SetInt(K::VelmoraInitDataIndex, 2);
    auto layer = std::make_unique<VelmoraHelper>();
    layer->Init();
    GameContext::Current().Add<VelmoraInstance>(std::move(layer));
  }
  void ServerClock(std::chrono::seconds offset) {
    const auto t = harness->clock().UtcNow() + offset;
    backend.SetServerTime(t);
  }
  // Frames until `done`, with real time for the HTTP exchanges in between.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
    return testplay::StepUntil(*harness, done, seconds, kDt);
  }
  bool Closed(ViewId id) {
    return RunUntil([&] { return !mgr().IsViewOpen(id) && !mgr().GetController(id)->IsBusy; });
  }
  size_t TimeChecks() const {
    size_t n = 0;
    for (const auto& r : backend.server().Requests()) n += r.path == "v1/queryServerTime" ? 1 : 0;
    return n;
  }
  void StartLevel(int level) {
    PDS::SetInt(K::CurLevel, level);
    FillRandom::Seed(11);
    gc->SetSession(LevelSession::Of(*levels::LevelRepository::LoadLevel(level)));
    gc->CreateScene();
    gc->SetBoardViewport({0.f, 0.f, 1.f, 1.f});
    gc->StartLevel();
  }
  // The scripted player plays the level through injected input; the board stays, so the level's
  // end runs on (the banner, then the victory popup).
  testplay::PlayResult PlayOn(int level) {
    StartLevel(level);
    testplay::ScriptedPlayer player(*harness, *gc);
    return player.PlayLevel();
  }
  testplay::PlayResult Play(int level) {
    testplay::PlayResult r = PlayOn(level);
    gc->DestroyScene();
    return r;
  }
  bool Settled(ViewId id) {
    return RunUntil([&] { return mgr().IsViewOpen(id) && !mgr().GetController(id)->IsBusy; });
  }
  // Scene switches are recorded, not made: the switch closes every view and drops the board, as
  // GoneHome does.
  void RecordSwitches() {
    SceneSwitcher::currentScene() = SceneId::Game;
    SceneSwitcher::switching() = false;
    scenes.clear();
    SceneSwitcher::loadScene() = [this](const std::string& name) {
      scenes.push_back(name);
      return std::make_shared<engine::AsyncOperation>();
    };
  }
  void GoneHome() {
    for (ViewId id : {ViewIds::LavaActivity, ViewIds::Victory}) mgr().CloseViewImmediate(id);
    gc->DestroyScene();
    RecordSwitches();
  }

  GameController* gc = nullptr;
  testplay::LocalBackendSession backend;
  std::vector<std::string> pops;
  std::vector<std::string> scenes;
};

TEST_F(LavaPlayTest, TheJoinWaitsForTheBackendsClockAndJoinsOnlyWhenItAgrees) {
  StartBackend();
  struct Case {
    const char* name;
    local_backend::Fault fault;
    std::chrono::seconds serverOffset;
    bool joins;
  };
  const Case cases[] = {
      {"the backend answers HTTP 500", local_backend::Fault{.httpStatus = 500}, std::chrono::seconds(0), false},
      {"the backend's clock is an hour ahead", local_backend::Fault{}, std::chrono::hours(1), false},
      {"the clocks agree", local_backend::Fault{}, std::chrono::seconds(30), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pops.clear();
    backend.server().ClearFaults();
    if (c.fault.httpStatus) backend.server().SetFault("v1/queryServerTime", c.fault);
    ServerClock(c.serverOffset);
    const size_t asked = TimeChecks();
    auto* v = Open<UILavaView>(ViewIds::Lava);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(Tap(v->BindObject(UILavaView::kStart)));
    EXPECT_TRUE(v->joining()) << "the check is under way";
    EXPECT_TRUE(Closed(ViewIds::Lava));
    EXPECT_EQ(TimeChecks(), asked + 1);
    EXPECT_EQ(LavaActivityMgr::Instance().IsRunning(), c.joins);
    EXPECT_EQ(pops, c.joins ? std::vector<std::string>{} : std::vector<std::string>{"NoInternetPop"});
  }
  EXPECT_TRUE(RunUntil([&] { return mgr().IsViewOpen(ViewIds::LavaStart); }));
}

TEST_F(LavaPlayTest, AWinAtTheLastStageOpensTheCompleteViewWithTheSharePaid) {
  ASSERT_TRUE(LavaActivityMgr::Instance().Join());
  // Six stages already climbed; the scripted player wins the seventh through injected input.
  PDS::SetInt(K::LavaActivityStage, 6);
  LavaRecords::Get().shownLavaStage() = 6;
  LavaRecords::Get().GetLavaStageMembers() = {100, 58, 54, 37, 30, 24, 20, 12};
  LavaRecords::Get().ResetLavaShowData();
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  const testplay::PlayResult r = Play(1);  // any won level climbs a stage
  ASSERT_TRUE(r.won) << r.log;
  ASSERT_EQ(PDS::GetInt(K::LavaActivityStage), 7);

  auto* v = Open<UILavaActivityView, UIViews::LavaActivity>({int(Mode::Win)});
  ASSERT_NE(v, nullptr);
  for (const auto& f : v->falling()) EXPECT_NE(f.GetAlive(), v->marks()[0].GetAlive()) << "the own mark never falls";
  // The player taps the background: the replay ends at once, and at the top the complete view comes first.
  ASSERT_TRUE(Tap(v->BindObject(UILavaActivityView::kBgClose)));
  EXPECT_FALSE(v->replaying());
  EXPECT_EQ(v->Bind<engine::RichText>(UILavaActivityView::kLevelsCount)->text(), "7/7");
  ASSERT_TRUE(RunUntil([&] { return mgr().IsViewOpen(ViewIds::LavaComplete); }));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::LavaActivity)) << "the climb waits for the complete view";
  harness->StepUntil([&] { return !mgr().GetController(ViewIds::LavaComplete)->IsBusy; }, 240, kDt);
  auto* done = mgr().GetView<UILavaCompleteView>(ViewIds::LavaComplete);
  ASSERT_NE(done, nullptr);
  const int share = LavaActivityMgr::Instance().GetCoinShare();
  ASSERT_GT(share, 0);
  EXPECT_TRUE(
      RunUntil([&] { return done->Bind<engine::RichText>(UILavaCompleteView::kWinCoin)->text() == std::to_string(share); }));
  EXPECT_GE(UserDataMgr::GetItemCount(ItemId::Coin) - coins, share) << "the share is paid";
}

// A run of several levels reads no pixels: it plays without drawing.
class LavaRunTest : public LavaPlayTest {
 protected:
  LavaRunTest() : LavaPlayTest({.graphics = false}) {}
};

// From the fourth stage on, four levels won in a row: each win passes from the level's banner and
// its victory popup to the climb in Win, whose replay steps both counters and never drops the own
// mark; below the top the climb then leaves for home, at the top the complete view comes first with
// the share paid once. The next run is lost at its first level: the player gives up on the time-up
// popup and the climb replays the loss in Fail before the fail popup.
TEST_F(LavaRunTest, WinsInARowClimbToTheTopAndALossEndsTheNextRun) {
  RecordSwitches();
  UserDataMgr::shownLevel() = 12;  // past the first levels, whose victory goes straight on to the next
  ASSERT_TRUE(LavaActivityMgr::Instance().Join());
  constexpr int kSeeded = 3;  // three stages already climbed
  PDS::SetInt(K::LavaActivityStage, kSeeded);
  LavaRecords::Get().shownLavaStage() = kSeeded;
  const std::vector<int> members = LavaRecords::Get().GetLavaStageMembers();
  ASSERT_EQ(members.size(), 8u);
  const int share = LavaActivityMgr::Instance().GetCoinShare();
  const int coinsBefore = UserDataMgr::GetItemCount(ItemId::Coin);
  // Small levels that show no guide pausing the play (the props' guides come at 3, 5, 7 and 9).
  const int levelsWon[] = {1, 2, 4, 6};
  for (int stage = kSeeded + 1; stage <= 7; ++stage) {
    const int level = levelsWon[stage - kSeeded - 1];
    SCOPED_TRACE("stage " + std::to_string(stage) + ", level " + std::to_string(level));
    const testplay::PlayResult r = PlayOn(level);
    ASSERT_TRUE(r.won) << r.log;
    ASSERT_EQ(PDS::GetInt(K::LavaActivityStage), stage);
    // The banner and the victory popup, each passed with a tap.
    ASSERT_TRUE(Settled(ViewIds::ShowLogo));
    ASSERT_TRUE(Tap(mgr().GetView<UIShowLogoView>(ViewIds::ShowLogo)->click_go()));
    ASSERT_TRUE(Settled(ViewIds::Victory));
    ASSERT_TRUE(Tap(mgr().GetView<UIVictoryView>(ViewIds::Victory)->block_go()));
    ASSERT_TRUE(RunUntil([&] { return mgr().IsViewOpen(ViewIds::LavaActivity); }));
    auto* v = mgr().GetView<UILavaActivityView>(ViewIds::LavaActivity);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->mode(), Mode::Win);
    auto* levels = v->Bind<engine::RichText>(UILavaActivityView::kLevelsCount);
    auto* players = v->Bind<engine::RichText>(UILavaActivityView::kPlayersCount);
    EXPECT_EQ(levels->text(), std::to_string(stage - 1) + "/7");
    EXPECT_EQ(players->text(), std::to_string(members[size_t(stage - 1)]) + "/100");
    for (const auto& f : v->falling()) EXPECT_NE(f.GetAlive(), v->marks()[0].GetAlive()) << "the own mark never falls";
    ASSERT_TRUE(RunUntil([&] { return !v->replaying(); }));
    EXPECT_EQ(levels->text(), std::to_string(stage) + "/7");
    EXPECT_EQ(players->text(), std::to_string(members[size_t(stage)]) + "/100");
    EXPECT_TRUE(v->marks()[0].GetAlive()->gameObject()->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !v->busy(); }));
    EXPECT_EQ(LavaRecords::Get().shownLavaStage(), stage);
    if (stage < 7) {
      EXPECT_FALSE(mgr().IsViewOpen(ViewIds::LavaComplete));
      EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coinsBefore) << "nothing is paid below the top";
      ASSERT_TRUE(Tap(v->BindObject(UILavaActivityView::kBgClose)));
      EXPECT_TRUE(RunUntil([&] { return !scenes.empty(); }));
      EXPECT_EQ(scenes, std::vector<std::string>{"Main"}) << "the climb leaves for home";
      GoneHome();
      continue;
    }
    // At the top the complete view opens by itself, and the climb waits for it.
    ASSERT_TRUE(Settled(ViewIds::LavaComplete));
    EXPECT_TRUE(mgr().IsViewOpen(ViewIds::LavaActivity));
    auto* done = mgr().GetView<UILavaCompleteView>(ViewIds::LavaComplete);
    EXPECT_TRUE(
        RunUntil([&] { return done->Bind<engine::RichText>(UILavaCompleteView::kWinCoin)->text() == std::to_string(share); }));
    EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin) - coinsBefore, share) << "the share is paid once";
    EXPECT_TRUE(scenes.empty());
    ASSERT_TRUE(Tap(done->BindObject(UILavaCompleteView::kClose)));
    EXPECT_TRUE(RunUntil([&] { return !mgr().IsViewOpen(ViewIds::LavaComplete) && !scenes.empty(); }));
    EXPECT_EQ(scenes, std::vector<std::string>{"Main"}) << "then the climb leaves for home";
    EXPECT_FALSE(LavaActivityMgr::Instance().IsRunning());
    GoneHome();
  }
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin) - coinsBefore, share);

  // A new run, lost at its first level: the clock runs out and the player gives up.
  ASSERT_TRUE(LavaActivityMgr::Instance().Join());
  StartLevel(15);
  ASSERT_TRUE(RunUntil([&] { return gc->State == GameState::Play; }));
  gc->TimeLeft = 0.25f;
  ASSERT_TRUE(Settled(ViewIds::TimeUp));
  for (int taps = 0; taps < 8 && mgr().IsViewOpen(ViewIds::TimeUp); ++taps) {
    auto* popup = mgr().GetView<UITimeUpView>(ViewIds::TimeUp);
    ASSERT_TRUE(Tap(popup->BindObject(UILostLevelPopup::kClose)));
    Step(10, kDt);
  }
  ASSERT_TRUE(Settled(ViewIds::LavaActivity));
  EXPECT_FALSE(LavaActivityMgr::Instance().IsRunning());
  auto* v = mgr().GetView<UILavaActivityView>(ViewIds::LavaActivity);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->mode(), Mode::Fail);
  int own = 0;
  for (const auto& f : v->falling()) own += f.GetAlive() == v->marks()[0].GetAlive() ? 1 : 0;
  EXPECT_EQ(own, 1) << "the own mark falls";
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Fail)) << "the fail popup waits for the climb";
  ASSERT_TRUE(Tap(v->BindObject(UILavaActivityView::kBgClose)));
  EXPECT_TRUE(Closed(ViewIds::LavaActivity));
  EXPECT_TRUE(RunUntil([&] { return mgr().IsViewOpen(ViewIds::Fail); }));
  EXPECT_EQ(v->Bind<engine::RichText>(UILavaActivityView::kLevelsCount)->text(), "0/7");
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin) - coinsBefore, share);
}

}  // namespace
