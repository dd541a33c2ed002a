// The lava climb through the real path: the entry view's join asks the local backend's clock over
// real HTTP (v1/queryServerTime) and joins only when the backend answers with a time close to the
// device's; and the last stage won by the scripted player through injected input, replayed in the
// climb, which opens the complete view with the share paid.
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
#include "src/core/ids/view/Lava.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/LavaComplete.h"
#include "src/core/ids/view/LavaStart.h"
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
#include "tests/src/view/ViewTestSupport.h"
#include "tests/support/LocalBackendSession.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using Mode = UILavaActivityView::Mode;
constexpr float kDt = 0.1f;

class LavaPlayTest : public ViewTest {
 protected:
  LavaPlayTest() : ViewTest({.graphics = true, .width = 360, .height = 640}) {}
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
  bool Tap(engine::GameObject* go) {
    auto c = go ? engine::uitest::CenterOf(go) : std::nullopt;
    if (!c) return false;
    engine::uitest::Tap(*c, [this] { Step(1, kDt); });
    Step(1, kDt);
    return true;
  }
  template <class V>
  V* Open(ViewId id, const engine::Args& args = {}) {
    EXPECT_TRUE(mgr().OpenView(id, args));
    harness->StepUntil([&] { return !mgr().GetController(id)->IsBusy; }, 240, kDt);
    return mgr().GetView<V>(id);
  }
  bool Closed(ViewId id) {
    return RunUntil([&] { return !mgr().IsViewOpen(id) && !mgr().GetController(id)->IsBusy; });
  }
  size_t TimeChecks() const {
    size_t n = 0;
    for (const auto& r : backend.server().Requests()) n += r.path == "v1/queryServerTime" ? 1 : 0;
    return n;
  }
  // The scripted player plays the level through injected input.
  testplay::PlayResult Play(int level) {
    PDS::SetInt(K::CurLevel, level);
    FillRandom::Seed(11);
    gc->Level = *levels::LevelRepository::LoadLevel(level);
    gc->LevelId = level;
    gc->Kind = LevelKind::Normal;
    gc->CreateScene();
    gc->SetBoardViewport({0.f, 0.f, 1.f, 1.f});
    gc->StartLevel();
    testplay::ScriptedPlayer player(*harness, *gc);
    testplay::PlayResult r = player.PlayLevel();
    gc->DestroyScene();
    return r;
  }

  GameController* gc = nullptr;
  testplay::LocalBackendSession backend;
  std::vector<std::string> pops;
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
  UserDataMgr::shownLavaStage() = 6;
  UserDataMgr::GetLavaStageMembers() = {100, 58, 54, 37, 30, 24, 20, 12};
  UserDataMgr::ResetLavaShowData();
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  const testplay::PlayResult r = Play(1);  // any won level climbs a stage
  ASSERT_TRUE(r.won) << r.log;
  ASSERT_EQ(PDS::GetInt(K::LavaActivityStage), 7);

  auto* v = Open<UILavaActivityView>(ViewIds::LavaActivity, {int(Mode::Win)});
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

}  // namespace
