// The race screens end to end against the local backend over real HTTP, in the game booted from a
// fresh data folder and driven through injected input:
// - the sky race invitation's start button joins a group, the race view replaces it, and its poll
//   asks the backend at most once per 30 s;
// - a cup race: the scripted player wins a level, the home page's queue offers the start popup,
//   the gift is granted once, the join lands among 29 seeded members; after the end a failed clock
//   check keeps the result's buttons hidden and the race expired, then the claim pays once;
// - a level-start round trip: the level-start popup's sky banner ranks the player, its racer opens
//   the race view and closing it reopens the popup, whose play button starts the level; the
//   scripted player wins it to the finish line, and back home the race view replays the step, the
//   own victory panel claims, and the next race's invitation follows the rewards;
// - the graduate rounds: the home page's graduate button, the invitation's update gate opening the
//   update instead of joining, then a join, two completed rounds saved to the group, and after the
//   cycle's end a result that keeps the cycle offline and pays the place once online.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/testing/Harness.h"
#include "engine/ui/UITesting.h"
#include "local_backend/LocalBackend.h"
#include "platform/SDKInterface.h"
#include "src/backend/client/Async.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/GameController.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/CupFinish.h"
#include "src/core/ids/view/CupRaceStart.h"
#include "src/core/ids/view/CupRank.h"
#include "src/core/ids/view/Graduate.h"
#include "src/core/ids/view/GraduateFinish.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/SkyRace.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/ids/view/Update.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/events/races/CupRaceMgr.h"
#include "src/events/races/CupRaceViews.h"
#include "src/events/races/GraduateMgr.h"
#include "src/events/races/GraduateViews.h"
#include "src/events/races/RaceBanners.h"
#include "src/events/races/RaceGroups.h"
#include "src/events/races/SkyRaceMgr.h"
#include "src/events/races/SkyRaceViews.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/home/UIMainHomePageWidget.h"
#include "src/ui/level/popups/UILevelView.h"
#include "src/ui/main/UIMainView.h"
#include "tests/app/GameBoot.h"
#include "tests/src/startup/startup_fixture.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/ViewSteps.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

engine::DateTime UtcAt(int y, unsigned m, unsigned d, int hh) {
  using namespace std::chrono;
  return sys_days(year(y) / month(m) / day(d)) + hours(hh);
}

int64_t Ms(engine::DateTime t) { return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count(); }

size_t Count(const local_backend::LocalBackend& server, const std::string& path) {
  size_t n = 0;
  for (const auto& r : server.Requests()) n += r.path == path;
  return n;
}

class RaceViewsPlay : public ::testing::Test {
 protected:
  void Boot(engine::DateTime now) {
    h = std::make_unique<engine::testing::Harness>(
        engine::testing::HarnessOptions{.graphics = false, .width = 540, .height = 960});
    h->clock().SetUtcNow(now);
    server.SetServerTime(Ms(now));
    const int port = server.Start("127.0.0.1", 0);
    ASSERT_TRUE(testapp::BootAgainstLocalBackend(*h, port));
    GameController& gc = GameController::Instance();
    ASSERT_TRUE(UntilLanded([&] { return gc.HasSession() && gc.Session().LevelId == 1 && gc.State == GameState::Play; }, 60 * 60));
  }
  void TearDown() override {
    if (h) {
      testapp::ShutDownBootedGame();
      h.reset();
    }
    server.Stop();
  }
  UIMgr& ui() { return UIMgr::Instance(); }
  // Closes the level-end popups as a player would and goes home; true once the home page's popup
  // queue has run and input is free.
  bool GoHome() {
    if (!UntilLanded([&] { return ui().IsViewOpen(ViewIds::ShowLogo); }, 600)) return false;
    h->Step(30);
    ui().CloseView(ViewIds::ShowLogo);
    if (!UntilLanded([&] { return ui().IsViewOpen(ViewIds::Victory); }, 600)) return false;
    h->Step(30);
    ui().CloseView(ViewIds::Victory);
    SceneSwitcher::SwitchScene(SceneId::Main, {});
    return UntilLanded(
        [&] {
          auto* main = ui().GetView<UIMainView>(ViewIds::Main);
          return main && ui().IsViewOpen(ViewIds::Main) && dynamic_cast<UIMainHomePageWidget*>(main->GetPage(2));
        },
        60 * 30);
  }
  UIMainHomePageWidget* Home() {
    auto* main = ui().GetView<UIMainView>(ViewIds::Main);
    return main ? dynamic_cast<UIMainHomePageWidget*>(main->GetPage(2)) : nullptr;
  }
  // Closes the first popup open above the base views (once it is done opening); false when none is.
  bool CloseAPopup() {
    for (int i = 0; i < ViewIdCount(); ++i) {
      const ViewId v = static_cast<ViewId>(i);
      if (!ui().IsViewOpen(v) || std::find(UIMgr::BaseViews.begin(), UIMgr::BaseViews.end(), v) != UIMgr::BaseViews.end())
        continue;
      if (!ui().GetController(v)->IsBusy) ui().CloseView(v);
      return true;
    }
    return false;
  }
  // Waits for the home page's queue to play its return, closing the popups it offers on the way
  // (the update, the graduate invitation, the other events' popups).
  bool SettleHome() {
    const bool settled = UntilLanded(
        [&] {
          return !CloseAPopup() && Home() && Home()->queueRun().enterFlags != nullptr && !Home()->queueRun().queue.IsRunning() &&
                 InputFree();
        },
        60 * 30);
    if (!settled)
      ADD_FAILURE() << "home did not settle; open: " << OpenViews()
                    << "blocks: " << UIViewRoot::InstanceIfAlive()->GetBlockCount()
                    << " queue ran: " << (Home() && Home()->queueRun().enterFlags != nullptr);
    h->Step(60);
    return settled;
  }
  std::string OpenViews() {
    std::string open;
    for (int i = 0; i < ViewIdCount(); ++i)
      if (ui().IsViewOpen(static_cast<ViewId>(i))) open += std::string(ViewIdName(static_cast<ViewId>(i))) + " ";
    return open;
  }
  bool InputFree() { return UIViewRoot::InstanceIfAlive()->GetBlockCount() == 0; }
  bool UntilLanded(const std::function<bool()>& pred, int frames) { return testapp::StepUntilLanded(*h, pred, frames); }
  bool StepAndLand(float dt) { return testapp::StepAndLand(*h, dt); }
  bool WaitOpen(ViewId id, int frames = 600) {
    return UntilLanded([&] { return ui().IsViewOpen(id) && !ui().GetController(id)->IsBusy; }, frames);
  }

  StartupFixture fixture;
  local_backend::LocalBackend server;
  std::unique_ptr<engine::testing::Harness> h;
};

TEST_F(RaceViewsPlay, TheSkyInvitationJoinsOverHttpAndTheRaceViewPollsAtMostEveryThirtySeconds) {
  const engine::DateTime friday = UtcAt(2024, 1, 12, 10);  // an even week's Friday
  Boot(friday);
  PDS::SetInt(K::SkyRaceActivityState, 1);
  PDS::SetDateTime(K::SkyRaceActivityStartTime, UtcAt(2024, 1, 12, 8));
  PDS::SetDateTime(K::SkyRaceActivityEndTime, UtcAt(2024, 1, 15, 8));

  ASSERT_TRUE(ui().OpenView(ViewIds::SkyRace, {}));
  ASSERT_TRUE(WaitOpen(ViewIds::SkyRace));
  auto* invite = ui().GetView<UISkyRaceView>(ViewIds::SkyRace);
  ASSERT_NE(invite, nullptr);
  ASSERT_TRUE(viewsteps::Tap(*h, invite->start_btn()));
  ASSERT_TRUE(WaitOpen(ViewIds::SkyRaceRank, 60 * 20)) << "the join reached the local backend";
  EXPECT_TRUE(SkyRaceMgr::Instance().HasGroupId());
  EXPECT_FALSE(ui().IsViewOpen(ViewIds::SkyRace));
  EXPECT_EQ(Count(server, "v3/joinGroup"), 1u);
  const std::string group = VelmoraHelper::GetInstance().GroupId[2];
  ASSERT_FALSE(group.empty());

  // A rival gains while the view is open: the poll's query brings the row in.
  server.SeedGroupMember(group, "rival", nlohmann::json{{"Name", "rival"}, {"SkyRaceCnt", 4}}.dump());
  server.ClearRequests();
  // 95 s of the manual clock at four frames a second: the view polls every second; each query's
  // reply lands before the clock goes on.
  for (int i = 0; i < 95 * 4; ++i) ASSERT_TRUE(StepAndLand(0.25f)) << "a reply within 20 s, at " << i / 4 << " s";
  const size_t queries = Count(server, "v3/queryGroup");
  EXPECT_GE(queries, 3u);
  EXPECT_LE(queries, 4u) << "at most one query per 30 s";
  auto* rank = ui().GetView<UISkyRaceRankView>(ViewIds::SkyRaceRank);
  ASSERT_NE(rank, nullptr);
  bool rivalShown = false;
  for (int i = 0; i < 5; ++i)
    if (UISkyRaceRankNode* lane = rank->lane(i))
      rivalShown |= lane->player_info_rect()->gameObject()->activeSelf() && lane->shownCount() == 4;
  EXPECT_TRUE(rivalShown) << "the polled row reached a lane";
  ASSERT_TRUE(viewsteps::Tap(*h, rank->close_btn()));
  EXPECT_TRUE(UntilLanded([&] { return !ui().IsViewOpen(ViewIds::SkyRaceRank); }, 120));
  h->Step(30);
  EXPECT_FALSE(ui().IsViewOpen(ViewIds::SkyRace)) << "still in the group: no new invitation";
}

TEST_F(RaceViewsPlay, ACupRaceFromAWonLevelToThePaidPlaceWithAFailedClockCheckInBetween) {
  const engine::DateTime monday = UtcAt(2024, 1, 8, 10);
  Boot(monday);
  // A fresh race (the state TryStart writes).
  PDS::SetInt(K::CupActivityState, 1);
  PDS::SetDateTime(K::CupActivityStartTime, UtcAt(2024, 1, 8, 8));
  PDS::SetDateTime(K::CupActivityEndTime, UtcAt(2024, 1, 10, 8));
  PDS::SetInt(K::CupCnt, 0);
  PDS::SetBool(K::HasTryJoinCupRace, false);
  PDS::SetInt(K::CupMultipleIndex, 0);

  GameController& gc = GameController::Instance();
  testplay::ScriptedPlayer player(*h, gc);
  const testplay::PlayResult r = player.PlayLevel();
  ASSERT_TRUE(r.won) << r.log;
  const int cups = PDS::GetInt(K::CupCnt);
  ASSERT_GE(cups, 1) << "the won level earned cups";
  ASSERT_TRUE(UntilLanded([&] { return ui().IsViewOpen(ViewIds::ShowLogo); }, 600));
  h->Step(30);
  ui().CloseView(ViewIds::ShowLogo);
  ASSERT_TRUE(UntilLanded([&] { return ui().IsViewOpen(ViewIds::Victory); }, 600));
  h->Step(30);
  ui().CloseView(ViewIds::Victory);

  // Home: the queue offers the start popup, which grants the gift and joins.
  const float life = PDS::GetFloat(K::InfinityLife);
  SceneSwitcher::SwitchScene(SceneId::Main, {});
  ASSERT_TRUE(UntilLanded([&] { return ui().IsViewOpen(ViewIds::CupRaceStart); }, 60 * 60)) << "the queue's start popup";
  EXPECT_TRUE(PDS::GetBool(K::HasTryJoinCupRace));
  EXPECT_NEAR(PDS::GetFloat(K::InfinityLife) - life, 1800.f, 1.f);
  CupRaceMgr& cup = CupRaceMgr::Instance();
  ASSERT_TRUE(UntilLanded([&] { return cup.HasGroupId(); }, 60 * 20)) << "the join reached the local backend";
  const std::string group = VelmoraHelper::GetInstance().GroupId[CupRaceMgr::kSlot];
  // 29 members: two ahead, 27 behind, every fifth without a name.
  for (int i = 1; i <= 29; ++i) {
    nlohmann::json data{{"CupCnt", i <= 2 ? 500 - i : 0}, {"PortraitId", i % 8}, {"FrameId", 1}};
    if (i % 5 != 0) data["Name"] = "Member " + std::to_string(i);
    server.SeedGroupMember(group, "member-" + std::to_string(i), data.dump());
  }
  auto* start = ui().GetView<UICupStartView>(ViewIds::CupRaceStart);
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(UntilLanded(
      [&] {
        return start->continue_tmpu()->gameObject()->activeInHierarchy() && UIViewRoot::InstanceIfAlive()->GetBlockCount() == 0;
      },
      600));
  ASSERT_TRUE(viewsteps::Tap(*h, start->continue_go()));
  ASSERT_TRUE(WaitOpen(ViewIds::CupRank, 600));
  auto* rank = ui().GetView<UICupRankView>(ViewIds::CupRank);
  ASSERT_NE(rank, nullptr);
  ASSERT_TRUE(UntilLanded([&] { return rank->widget() && rank->widget()->entries().size() == 30; }, 60 * 20))
      << "the player among the 29 members";
  EXPECT_EQ(cup.GetMyRank(), 3);
  EXPECT_EQ(Count(server, "v3/joinGroup"), 1u);

  // A second opening of the start popup in this race grants nothing.
  ui().CloseView(ViewIds::CupRank);
  h->Step(60);
  const float granted = PDS::GetFloat(K::InfinityLife);
  ui().OpenView(ViewIds::CupRaceStart, {});
  h->Step(10);
  // The infinite lives count down once a second meanwhile: a second gift would add half an hour.
  EXPECT_NEAR(PDS::GetFloat(K::InfinityLife), granted, 1.f) << "the gift is granted once";
  ui().CloseView(ViewIds::CupRaceStart);
  h->Step(60);

  // The server's clock past the end; the clock check fails: no buttons, the race stays expired.
  const engine::DateTime after = UtcAt(2024, 1, 10, 9);
  server.SetServerTime(Ms(after));
  h->clock().SetUtcNow(after);
  ASSERT_TRUE(cup.IsExpired());
  server.SetFault("v1/queryServerTime", local_backend::Fault{.httpStatus = 500});
  ASSERT_TRUE(ui().OpenView(ViewIds::CupFinish, {}));
  bool buttons = false;
  ASSERT_TRUE(UntilLanded(
      [&] {
        auto* v = ui().GetView<UICupFinishView>(ViewIds::CupFinish);
        if (v && ui().IsViewOpen(ViewIds::CupFinish)) buttons |= v->bottom_rect()->gameObject()->activeSelf();
        return !ui().IsViewOpen(ViewIds::CupFinish);
      },
      60 * 30));
  EXPECT_FALSE(buttons);
  EXPECT_TRUE(cup.IsExpired());
  EXPECT_EQ(Count(server, "v1/queryServerTime") > 0, true);

  // The clock check passes: the query, the buttons, the claim, the place's rewards once.
  server.ClearFaults();
  h->Step(30);
  ASSERT_TRUE(ui().OpenView(ViewIds::CupFinish, {}));
  UICupFinishView* finish = nullptr;
  ASSERT_TRUE(UntilLanded(
      [&] {
        finish = ui().GetView<UICupFinishView>(ViewIds::CupFinish);
        return finish && ui().IsViewOpen(ViewIds::CupFinish) && finish->bottom_rect()->gameObject()->activeSelf() &&
               UIViewRoot::InstanceIfAlive()->GetBlockCount() == 0;
      },
      60 * 30));
  EXPECT_EQ(finish->rank_tmpu()->text(), "#3");
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  ASSERT_TRUE(viewsteps::Tap(*h, finish->claim_btn()));
  ASSERT_TRUE(UntilLanded([&] { return ui().IsViewOpen(ViewIds::Awards); }, 300));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 100);
  EXPECT_FALSE(cup.IsRunning());
  cup.End(3);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 100) << "paid once";
}

TEST_F(RaceViewsPlay, ALevelStartRoundTripWithTheSkyBanner) {
  Boot(UtcAt(2024, 1, 12, 10));
  SkyRaceMgr& sky = SkyRaceMgr::Instance();
  PDS::SetInt(K::SkyRaceActivityState, 1);
  PDS::SetDateTime(K::SkyRaceActivityStartTime, UtcAt(2024, 1, 12, 8));
  PDS::SetDateTime(K::SkyRaceActivityEndTime, UtcAt(2024, 1, 15, 8));
  PDS::SetInt(K::SkyRaceCnt, 13);  // level 1 brings 14, level 2 the finish line
  FrameTask::Start(sky.JoinTask(false), true);
  ASSERT_TRUE(UntilLanded([&] { return sky.HasGroupId(); }, 60 * 20));
  const std::string group = VelmoraHelper::GetInstance().GroupId[2];
  auto rival = [&](const char* id, int count) {
    server.SeedGroupMember(
        group, id,
        nlohmann::json{
            {"Name", id}, {"SkyRaceCnt", count}, {"SkyRaceTime", VelmoraDefine::VelmoraData::Dt2Str(UtcAt(2024, 1, 12, 9))}}
            .dump());
  };
  rival("first", 15);
  rival("second", 11);
  rival("third", 6);
  rival("fourth", 0);

  GameController& gc = GameController::Instance();
  {
    testplay::ScriptedPlayer player(*h, gc);
    const testplay::PlayResult r = player.PlayLevel();
    ASSERT_TRUE(r.won) << r.log;
  }
  ASSERT_EQ(PDS::GetInt(K::SkyRaceCnt), 14);
  ASSERT_TRUE(GoHome());
  ASSERT_TRUE(UntilLanded([&] { return Home()->queueRun().enterFlags != nullptr && InputFree(); }, 60 * 30));
  h->Step(30);
  ASSERT_FALSE(ui().IsViewOpen(ViewIds::SkyRaceRank)) << "no result yet";
  // The rivals' rows come with the next query.
  h->Step(5);
  sky.RefreshRank(true);
  ASSERT_TRUE(UntilLanded([&] { return sky.GetRankRows().size() == 5; }, 60 * 20));

  // The home page's play button: the level-start popup with the sky banner ranking the player.
  ASSERT_TRUE(viewsteps::Tap(*h, Home()->binder().Object(UIMainHomePageWidget::kPlayBtn), viewsteps::kFrame, viewsteps::Needs::Rect));
  ASSERT_TRUE(WaitOpen(ViewIds::Level, 600));
  auto* level = ui().GetView<UILevelView>(ViewIds::Level);
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->bannerHost(), nullptr);
  auto* host = dynamic_cast<UILimitTimeActivityBanner*>(level->bannerHost());
  ASSERT_NE(host, nullptr);
  auto* banner = dynamic_cast<UISkyRaceBanner*>(host->current());
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->state(), UIRaceBannerBase::State::Rank);
  EXPECT_EQ(banner->shownNodes(), 5);
  EXPECT_GT(host->GetCurrentHeight(), 0.f);
  h->Step(60);  // the banner's slide

  // Its racer opens the race view for the popup; closing it reopens the popup.
  ASSERT_TRUE(viewsteps::Tap(*h, banner->node(0)->binder().Object("bg_img")));
  ASSERT_TRUE(WaitOpen(ViewIds::SkyRaceRank, 300));
  EXPECT_FALSE(ui().IsViewOpen(ViewIds::Level));
  auto* rank = ui().GetView<UISkyRaceRankView>(ViewIds::SkyRaceRank);
  ASSERT_NE(rank, nullptr);
  ASSERT_TRUE(UntilLanded([&] { return !rank->animating(); }, 300));
  ASSERT_TRUE(viewsteps::Tap(*h, rank->close_btn()));
  ASSERT_TRUE(WaitOpen(ViewIds::Level, 600)) << "the level-start popup comes back";
  const auto stored = sky.LoadLocalData();
  ASSERT_TRUE(stored.has_value());
  int mine = -1;
  for (size_t i = 0; i < sky.GetRankRows().size(); ++i)
    if (sky.GetRankRows()[i].first.IsMe) mine = static_cast<int>(i);
  ASSERT_GE(mine, 0);
  EXPECT_EQ((*stored)[static_cast<size_t>(mine)].Count, 14) << "the shown step is stored";

  // Play: the scripted player wins level 2 to the finish line.
  level = ui().GetView<UILevelView>(ViewIds::Level);
  ASSERT_TRUE(UntilLanded([&] { return InputFree(); }, 300));
  ASSERT_TRUE(viewsteps::Tap(*h, level->play_btn()));
  ASSERT_TRUE(UntilLanded([&] { return gc.HasSession() && gc.Session().LevelId == 2 && gc.State == GameState::Play; }, 60 * 60));
  {
    testplay::ScriptedPlayer player(*h, gc);
    const testplay::PlayResult r = player.PlayLevel();
    ASSERT_TRUE(r.won) << r.log;
  }
  ASSERT_EQ(PDS::GetInt(K::SkyRaceCnt), 15);

  // Home: the queue shows the race view, which flies the step and pops the own panel.
  ASSERT_TRUE(GoHome());
  ASSERT_TRUE(UntilLanded([&] { return ui().IsViewOpen(ViewIds::SkyRaceRank); }, 60 * 30)) << "the result is queued";
  rank = ui().GetView<UISkyRaceRankView>(ViewIds::SkyRaceRank);
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(rank->opener(), 0);
  UISkyRaceRankNode* lane = rank->lane(mine);
  ASSERT_NE(lane, nullptr);
  ASSERT_TRUE(UntilLanded([&] { return rank->animating(); }, 120)) << "the step is replayed";
  EXPECT_TRUE(lane->planeShown());
  EXPECT_FALSE(rank->panel(mine)->shown());
  ASSERT_TRUE(UntilLanded([&] { return !rank->animating(); }, 300));
  EXPECT_FALSE(lane->planeShown());
  EXPECT_TRUE(rank->panel(mine)->shown());
  EXPECT_EQ(sky.GetMyRank(), 2);
  h->Step(40);  // the panel's pop

  // The own panel claims; the rewards, then the next race's invitation.
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  ASSERT_TRUE(UntilLanded([&] { return InputFree(); }, 300));
  ASSERT_TRUE(viewsteps::Tap(*h, rank->panel(mine)->bg_img()->gameObject()));
  ASSERT_TRUE(UntilLanded([&] { return ui().IsViewOpen(ViewIds::Awards); }, 300));
  EXPECT_GT(UserDataMgr::GetItemCount(ItemId::Coin), coins);
  EXPECT_FALSE(sky.HasGroupId()) << "the race is settled";
  h->Step(60);
  ui().CloseView(ViewIds::Awards);
  ASSERT_TRUE(UntilLanded([&] { return ui().IsViewOpen(ViewIds::SkyRace); }, 600)) << "the next race's invitation";
}

TEST_F(RaceViewsPlay, GraduateRoundsFromTheUpdateGateToThePaidPlace) {
  Boot(UtcAt(2024, 4, 20, 12));
  GameController& gc = GameController::Instance();
  {
    testplay::ScriptedPlayer player(*h, gc);
    const testplay::PlayResult r = player.PlayLevel();
    ASSERT_TRUE(r.won) << r.log;
  }
  // Past the last level, with a first cycle ending on 1 May and a newer version out.
  PDS::SetInt(K::CurLevel, levels::LevelRepository::GetMaxLevel() + 1);
  const int code = SDKInterface::GetAppVersionCode();
  nlohmann::json end;
  end[std::to_string(code)] = {{"end_time", "2024-5-1"}, {"max_cycle", 3}};
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::graduate_activity_endtime, end.dump(), true);
  auto versions = [&](bool check) {
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::version,
                                            nlohmann::json{{"graduate_check_update", check}, {"version", code + 1}}.dump(), true);
  };
  versions(true);
  GraduateMgr& graduate = GraduateMgr::Instance();
  ASSERT_TRUE(graduate.IsAvailable());
  ASSERT_TRUE(GoHome());
  ASSERT_TRUE(SettleHome());

  // The home page's graduate button; Enter with an update out opens the update, no join.
  engine::GameObject* button = Home()->binder().Object(UIMainHomePageWidget::kGraduateBtn);
  ASSERT_TRUE(button && button->activeInHierarchy());
  ASSERT_TRUE(viewsteps::Tap(*h, button));
  ASSERT_TRUE(WaitOpen(ViewIds::Graduate)) << OpenViews();
  auto* invite = ui().GetView<UIGraduateView>(ViewIds::Graduate);
  ASSERT_TRUE(viewsteps::Tap(*h, invite->enter_btn()));
  ASSERT_TRUE(WaitOpen(ViewIds::Update, 300));
  h->Step(30);
  EXPECT_EQ(Count(server, "v1/joinSeniorGroup") + Count(server, "v3/joinGroup"), 0u);
  EXPECT_FALSE(graduate.IsRunning());
  ui().CloseView(ViewIds::Update);
  h->Step(60);
  // Without the gate Enter joins over HTTP and the invitation closes.
  versions(false);
  ASSERT_TRUE(UntilLanded([&] { return InputFree(); }, 300));
  ASSERT_TRUE(viewsteps::Tap(*h, invite->enter_btn()));
  ASSERT_TRUE(UntilLanded([&] { return graduate.IsRunning() && !ui().IsViewOpen(ViewIds::Graduate); }, 60 * 20));
  const std::string group = VelmoraHelper::GetInstance().GroupId[GraduateMgr::kSlot];
  ASSERT_FALSE(group.empty());
  // 29 members: two ahead of the player's two rounds, the rest behind.
  for (int i = 1; i <= 29; ++i)
    server.SeedGroupMember(group, "grad-" + std::to_string(i),
                           nlohmann::json{{"Name", "Graduate " + std::to_string(i)}, {"RoundCompCnt", i <= 2 ? 9 : 0}}.dump());

  // Two rounds completed, booked and saved to the group as a won round does.
  PDS::SetInt(K::RoundCompCnt, 2);
  RaceGroups::Current().Save(GraduateMgr::kSlot, {VelmoraDefine::IntDataField{"RoundCompCnt", 2}});
  h->Step(30);
  ASSERT_TRUE(SettleHome());

  // After the cycle's end, offline: no buttons, the message, the cycle kept.
  const engine::DateTime after = UtcAt(2024, 5, 2, 9);
  server.SetServerTime(Ms(after));
  h->clock().SetUtcNow(after);
  ASSERT_TRUE(graduate.IsExpired());
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  server.SetFault("", local_backend::Fault{.httpStatus = 503});
  ASSERT_TRUE(ui().OpenView(ViewIds::GraduateFinish, {}));
  bool buttons = false;
  ASSERT_TRUE(UntilLanded(
      [&] {
        auto* v = ui().GetView<UIGraduateFinishView>(ViewIds::GraduateFinish);
        if (v && ui().IsViewOpen(ViewIds::GraduateFinish)) buttons |= v->bottom_rect()->gameObject()->activeSelf();
        return !ui().IsViewOpen(ViewIds::GraduateFinish);
      },
      60 * 30));
  EXPECT_FALSE(buttons);
  EXPECT_TRUE(graduate.IsExpired()) << "the cycle stays";
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins);

  // Online: the query, the place, the claim.
  server.ClearFaults();
  h->Step(30);
  ASSERT_TRUE(ui().OpenView(ViewIds::GraduateFinish, {}));
  UIGraduateFinishView* finish = nullptr;
  ASSERT_TRUE(UntilLanded(
      [&] {
        finish = ui().GetView<UIGraduateFinishView>(ViewIds::GraduateFinish);
        return finish && ui().IsViewOpen(ViewIds::GraduateFinish) && finish->bottom_rect()->gameObject()->activeSelf() &&
               InputFree();
      },
      60 * 30));
  EXPECT_EQ(finish->rank_tmpu()->text(), "#3");
  ASSERT_TRUE(viewsteps::Tap(*h, finish->claim_btn()));
  ASSERT_TRUE(UntilLanded([&] { return !ui().IsViewOpen(ViewIds::GraduateFinish); }, 300));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 200);
  EXPECT_FALSE(graduate.IsRunning());
}

}  // namespace
