// The collect activity's items booked by the home page with the real manager and the real claim
// popup, played by taps through the input path: three returns home in one run, the first two each
// completing one stage (its claim, then the next reward's preview), the third several stages at once
// (one claim of the list). What is granted when, the home page's events, each stage booked once and
// input given back at the end.
#include <string>
#include <vector>

#include "engine/ui/UITesting.h"
#include "src/player/items/RewardGrant.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnLevelBtnShake.h"
#include "src/core/ids/view/CollectActivityClaim.h"
#include "src/core/ids/view/Main.h"
#include "src/events/progress/CollectActivityMgr.h"
#include "src/events/progress/Install.h"
#include "src/events/progress/UICollectActivityViews.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "src/startup/Entry.h"
#include "src/ui/home/UIMainHomePageWidget.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace {

using mainscreen::K;
using mainscreen::PDS;
using Mode = CollectClaimMode;

class CollectBookingTest : public mainscreen::MainScreenTest {
 protected:
  // A quarter of the screen draws the same layout in less time; the captures are only looked at.
  CollectBookingTest() : MainScreenTest({.graphics = true, .width = 270, .height = 480}) {}
  void SetUp() override {
    MainScreenTest::SetUp();
    PDS::SetInt(K::HasInit, 1);
    PDS::SetInt(K::Life, 5);
    PDS::SetInt(K::CurLevel, 20);
    PDS::SetBool(K::DisablePopChest, true);  // the chests' own popups are not this test's business
    UserDataMgr::CaptureShownProgress();
    Entry::RegisterStrategyVariables();
    events_progress::Install(GameContext::Current());
    PDS::SetInt(K::CollectActivityState, 1);
    PDS::SetDateTime(K::CollectEndTime, harness->clock().UtcNow() + std::chrono::hours(30));
    ZEventSystem::Register(GameEventIds::OnLevelBtnShake, this, ZeventHandler(this, [this](const engine::Args&) { ++shakes; }));
    GameEvents::On<GameEvents::OnActivityCollectShowAward>(
        this, [this](const GameEvents::OnActivityCollectShowAward& e) { shown.push_back(e.shown); });
  }
  void TearDown() override {
    ZEventSystem::UnregisterOwner(this);
    MainScreenTest::TearDown();
  }
  // A return home with `collected` items picked up in the level just won.
  UIMainHomePageWidget* ReturnHome(int collected) {
    PDS::SetInt(K::CollectEntityTmp, collected);
    if (mgr().IsViewOpen(ViewIds::Main)) mgr().CloseViewImmediate(ViewIds::Main);
    Step();
    UIMainView* main = OpenMain();
    return main ? dynamic_cast<UIMainHomePageWidget*>(main->GetPage(2)) : nullptr;
  }
  // The claim popup once its opening sequence has played: its mode is recorded.
  UICollectActivityClaimView* NextClaim() {
    UICollectActivityClaimView* v = nullptr;
    harness->StepUntil(
        [&] {
          v = mgr().IsViewOpen(ViewIds::CollectActivityClaim)
                  ? mgr().GetView<UICollectActivityClaimView>(ViewIds::CollectActivityClaim)
                  : nullptr;
          return v && !mgr().GetController(ViewIds::CollectActivityClaim)->IsBusy;
        },
        60 * 20);
    if (v) modes.push_back(v->mode());
    return v;
  }
  void WaitClaimReady(UICollectActivityClaimView* v) {
    harness->StepUntil([&] { return !v->IsRunning(); }, 60 * 5);
    Step();
  }
  void WaitClaimClosed() {
    harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::CollectActivityClaim); }, 60 * 5);
  }
  // A player's tap on the claim label.
  void TapClaim(UICollectActivityClaimView* v) {
    engine::GameObject* label = v->BindObject(UICollectActivityClaimView::kClaim);
    ASSERT_TRUE(label && label->activeInHierarchy());
    auto p = engine::uitest::CenterOf(label);
    ASSERT_TRUE(p.has_value());
    engine::uitest::Tap(*p, [this] { Step(); });
  }
  // The booking has ended: no further claim popup half a second later, and input given back.
  void WaitBookingDone() {
    harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::CollectActivityClaim) && root->GetBlockCount() == 0; }, 60 * 5);
    Step(30);
    EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CollectActivityClaim));
    // The queue's return animations after the booking block input for a moment of their own.
    harness->StepUntil([&] { return root->GetBlockCount() == 0; }, 60 * 5);
    EXPECT_EQ(root->GetBlockCount(), 0);
  }
  std::vector<int64_t> StageEvents() const {
    std::vector<int64_t> out;
    for (const AnalyticsRecord& r : AnalyticsJournal::Records())
      if (r.kind == AnalyticsRecord::Kind::Track && r.name == "collection_activities")
        if (const TaValue* v = r.properties.Find("activities_level"))
          if (const int64_t* i = std::get_if<int64_t>(v)) out.push_back(*i);
    return out;
  }
  static int Count(ItemId item) { return UserDataMgr::GetItemCount(item); }

  int shakes = 0;
  std::vector<bool> shown;
  std::vector<Mode> modes;
};

TEST_F(CollectBookingTest, EachReturnBooksItsStagesThroughTheClaimPopupInTurn) {
  const std::vector<CollectActivityTaskData> tasks = CollectActivityMgr::Instance().GetTasks();
  ASSERT_GE(tasks.size(), 5u);
  ASSERT_EQ(tasks[0].reward, PropConfig(ItemId::PreProp2, 1));
  ASSERT_EQ(tasks[1].reward, PropConfig(ItemId::Coin, 50));
  const int coins = Count(ItemId::Coin), preProps = Count(ItemId::PreProp2), props = Count(ItemId::Prop1);
  const float lives = InfiniteItemTimer::GetRemaining(ItemId::InfinityLife);

  // 1. One item completes stage 1, whose reward is a prop: it comes from the entry to the centre.
  UIMainHomePageWidget* home = ReturnHome(tasks[0].need);
  ASSERT_NE(home, nullptr);
  UICollectActivityClaimView* v = NextClaim();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->mode(), Mode::SingleClaim);
  EXPECT_EQ(shown, std::vector<bool>{false});
  EXPECT_FALSE(home->CollectAward()->rect()->gameObject()->activeSelf()) << "the entry's icon travels out";
  WaitClaimReady(v);
  EXPECT_EQ(root->GetBlockCount(), 0) << "input is open while the popup waits for the tap";
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/collect_booking_claim_prop.png"));
  EXPECT_EQ(RewardGrant::PendingRewards(CollectActivityMgrPort::kUnclaimedKey), std::vector<PropConfig>{tasks[0].reward})
      << "kept until the claim";
  TapClaim(v);
  EXPECT_EQ(Count(ItemId::PreProp2), preProps) << "not before it reaches the play button";
  EXPECT_GT(root->GetBlockCount(), 0);
  harness->StepUntil([&] { return shakes > 0; }, 120);
  EXPECT_EQ(shakes, 1);
  EXPECT_EQ(Count(ItemId::PreProp2), preProps + 1);
  EXPECT_EQ(PDS::GetInt(K::CollectStage), 1) << "the stage moved with the reward kept for the popup";
  EXPECT_TRUE(RewardGrant::PendingRewards(CollectActivityMgrPort::kUnclaimedKey).empty()) << "the claim paid the kept reward";
  WaitClaimClosed();

  // Then stage 2's reward is previewed and sent to the entry, which shows its icon again.
  v = NextClaim();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->mode(), Mode::SingleShow);
  EXPECT_EQ(PDS::GetInt(K::CollectStage), 1);
  EXPECT_NE(v->mainAward()->award_count_tmpu()->text().find("50"), std::string::npos);
  WaitClaimClosed();
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  EXPECT_TRUE(home->CollectAward()->rect()->gameObject()->activeSelf());
  EXPECT_EQ(home->CollectAward()->award(), tasks[1].reward);
  WaitBookingDone();
  EXPECT_EQ(PDS::GetInt(K::CollectPro), 0);
  EXPECT_EQ(PDS::GetInt(K::CollectEntityTmp), 0);
  EXPECT_EQ(Count(ItemId::Coin), coins) << "a preview grants nothing";

  // 2. The next level's items complete stage 2 exactly: coins, granted at the tap without a flight.
  home = ReturnHome(tasks[1].need);
  ASSERT_NE(home, nullptr);
  v = NextClaim();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->mode(), Mode::SingleClaim);
  WaitClaimReady(v);
  TapClaim(v);
  EXPECT_EQ(Count(ItemId::Coin), coins + 50);
  EXPECT_FALSE(v->mainAward()->gameObject()->activeSelf()) << "no flight";
  EXPECT_EQ(shakes, 1);
  WaitClaimClosed();
  v = NextClaim();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->mode(), Mode::SingleShow);
  WaitClaimClosed();
  WaitBookingDone();
  EXPECT_EQ(PDS::GetInt(K::CollectStage), 2);
  EXPECT_EQ(Count(ItemId::Coin), coins + 50);

  // 3. Enough for stages 3 and 4 and two into stage 5: one claim of both rewards after the bars ran.
  home = ReturnHome(tasks[2].need + tasks[3].need + 2);
  ASSERT_NE(home, nullptr);
  v = NextClaim();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->mode(), Mode::MultiAward);
  EXPECT_EQ(PDS::GetInt(K::CollectStage), 4) << "the stages advanced before the claim";
  EXPECT_EQ(PDS::GetInt(K::CollectPro), 2);
  WaitClaimReady(v);
  Step(30);
  int awards = 0;
  for (const auto& a : v->pool())
    if (a.GetAlive() && a.GetAlive()->gameObject()->activeSelf()) ++awards;
  EXPECT_EQ(awards, 2);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/collect_booking_multi.png"));
  EXPECT_EQ(Count(ItemId::Prop1), props);
  TapClaim(v);
  EXPECT_EQ(Count(ItemId::Prop1), props + 1);
  EXPECT_GT(InfiniteItemTimer::GetRemaining(ItemId::InfinityLife), lives + 800.f);
  WaitClaimClosed();
  WaitBookingDone();

  EXPECT_EQ(modes,
            (std::vector<Mode>{Mode::SingleClaim, Mode::SingleShow, Mode::SingleClaim, Mode::SingleShow, Mode::MultiAward}));
  EXPECT_EQ(StageEvents(), (std::vector<int64_t>{2, 3, 4, 5})) << "each stage booked once";
  EXPECT_EQ(PDS::GetInt(K::CollectStage), 4);
  EXPECT_EQ(PDS::GetInt(K::CollectPro), 2);
  EXPECT_EQ(PDS::GetInt(K::CollectEntityTmp), 0);
  EXPECT_EQ(Count(ItemId::Coin), coins + 50);
  EXPECT_EQ(Count(ItemId::PreProp2), preProps + 1);
  EXPECT_EQ(shakes, 1);
}

}  // namespace
