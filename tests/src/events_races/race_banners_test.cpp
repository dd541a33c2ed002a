// The level-start popup's race banners and their host: the kind chosen from the races, switching,
// the height, a width set before a banner exists, the node layout, and a join left to finish.
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/events/races/RaceBanners.h"
#include "src/events/races/SkyRaceViews.h"
#include "src/ui/level/popups/UILevelView.h"
#include "tests/src/events_races/RaceViewTestSupport.h"

namespace racetest {
namespace {

// Tests the banner host on its own and inside the level-start popup. The host makes a banner when
// its kind is first shown, keeps it while hidden and slides it in, and the banner takes its state
// from the race's group and ranks. Rows written to the backend double therefore need RebuildRank
// on the manager and then Refresh on a banner already shown. Joins belong to the race, so they
// outlast the banner that began them.
class RaceBannersTest : public RaceViewTest {
 protected:
  // Creates the host through its interface and initialises it before use. A wrong type is recorded
  // as a failure and returned as null, so the caller has to check.
  UILimitTimeActivityBanner* Host() {
    auto* host = dynamic_cast<UILimitTimeActivityBanner*>(ILimitTimeActivityBanner::Create(root->RootTransform->gameObject()));
    EXPECT_NE(host, nullptr);
    if (host) host->Init();
    return host;
  }
  // The banner's vertical offset: 0 is its resting place and negative values lie below it.
  static float RootY(IActivityBanner* b) { return b->GetRoot()->anchoredPosition().y; }
};

TEST_F(RaceBannersTest, TheHostSwitchesKindsSlidesOnceAndGivesNoHeightForNone) {
  StartSky();
  UILimitTimeActivityBanner* host = Host();
  ASSERT_NE(host, nullptr);
  host->SetWidth(720.f);  // before any banner exists
  host->ShowKind(UILimitTimeActivityBanner::Kind::SkyRace);
  IActivityBanner* sky = host->current();
  ASSERT_NE(sky, nullptr);
  // The slide is measured in banner heights: for a height of 200 it runs from -200 up to 10, down
  // to -10 and then to 0, where it rests after 0.35 s.
  const float h = sky->GetHeight();
  EXPECT_FLOAT_EQ(RootY(sky), -h) << "the slide starts below";
  EXPECT_FLOAT_EQ(sky->GetRoot()->sizeDelta().x, 720.f) << "the stored width reached the new banner";
  Step(3, 0.05f);  // 0.15 s: at the top of the rise
  EXPECT_NEAR(RootY(sky), 0.05f * h, 0.5f);
  Step(2, 0.05f);  // 0.25 s: at the bottom of the dip
  EXPECT_NEAR(RootY(sky), -0.05f * h, 0.5f);
  Step(2, 0.05f);
  EXPECT_FLOAT_EQ(RootY(sky), 0.f);
  host->ShowKind(UILimitTimeActivityBanner::Kind::SkyRace);
  EXPECT_FALSE(host->sliding()) << "a shown banner is not animated again";
  // Another kind hides the first banner without destroying it, so the pointer to it stays valid.
  host->ShowKind(UILimitTimeActivityBanner::Kind::SpaceMission);
  EXPECT_FALSE(sky->GetRoot()->gameObject()->activeSelf());
  EXPECT_EQ(host->created(), 2u);
  host->ShowKind(UILimitTimeActivityBanner::Kind::SpaceMission);
  EXPECT_EQ(host->created(), 2u) << "each kind is made once";
  host->ShowNone();
  EXPECT_EQ(host->current(), nullptr);
  EXPECT_FLOAT_EQ(host->GetCurrentHeight(), 0.f);
}

TEST_F(RaceBannersTest, TheBannerShowsStartRankOrClaimAndLaysItsRacersOut) {
  StartSky();
  UILimitTimeActivityBanner* host = Host();
  host->SetWidth(1080.f);
  // The sky race is the one running, so the host picks its banner, and with no group joined that
  // banner offers the start.
  host->ShowForLevel(true);
  auto* sky = dynamic_cast<UISkyRaceBanner*>(host->current());
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->state(), UIRaceBannerBase::State::Start);
  groups->ids[2] = "g2";
  groups->rows[2] = {Row("a", 9, 1), Row("me", 4, 2, true)};
  SkyRaceMgr::Instance().RebuildRank();
  sky->Refresh();
  EXPECT_EQ(sky->state(), UIRaceBannerBase::State::Rank);
  ASSERT_EQ(sky->shownNodes(), 2);
  // The leader sits next to the finish line, on the right.
  EXPECT_GT(sky->node(1)->root_rect()->anchoredPosition().x, sky->node(0)->root_rect()->anchoredPosition().x);
  // Node 1 is the leader with 9 of 15 wins, so the nodes run from the last place up to the first.
  EXPECT_EQ(sky->node(1)->binder().Get<engine::RichText>("pro_img/pro_tmpu")->text(), "9/15");
  // At 15 the player can claim, although no other racer has finished.
  groups->rows[2] = {Row("a", 9, 1), Row("me", 15, 2, true)};
  SkyRaceMgr::Instance().RebuildRank();
  sky->Refresh();
  EXPECT_EQ(sky->state(), UIRaceBannerBase::State::Claim);
  // Five space mission racers spread evenly over the strip.
  PlayerDataStore::SetInt(PlayerDataKey::SkyRaceActivityState, 0);
  StartSpace();
  groups->ids[3] = "g3";
  groups->rows[3] = {Row("a", 1, 1), Row("b", 2, 2), Row("me", 0, 3, true)};
  SpaceMissionMgr::Instance().RebuildRank();
  host->ShowKind(UILimitTimeActivityBanner::Kind::SpaceMission);
  auto* space = dynamic_cast<UISpaceMissionBanner*>(host->current());
  ASSERT_NE(space, nullptr);
  ASSERT_EQ(space->shownNodes(), 3);
  // Three nodes of width d leave four equal gaps g, the two ends included. For d = 180, g = (1080
  // - 540) / 4 = 135, and node 1 sits at 90 + 135 + 315 - 540 = 0, the middle of the strip.
  const float d = space->nodeWidth(), W = 1080.f, g = (W - 3 * d) / 4;
  EXPECT_NEAR(space->node(1)->root_rect()->anchoredPosition().x, d / 2 + g + (g + d) - W / 2, 1e-3);
}

TEST_F(RaceBannersTest, HidingABannerDuringAJoinLeavesTheJoinToFinish) {
  StartSky();
  // Ten frames keep the join pending while the banner is hidden; the 20 frames stepped later are
  // enough to finish it.
  groups->joinFrames = 10;
  UILimitTimeActivityBanner* host = Host();
  host->ShowKind(UILimitTimeActivityBanner::Kind::SkyRace);
  auto* sky = dynamic_cast<UISkyRaceBanner*>(host->current());
  Step(10);
  sky->OnStartClick();
  EXPECT_TRUE(sky->joining());
  host->ShowNone();
  EXPECT_FALSE(sky->joining()) << "the banner stops listening";
  Step(20);
  EXPECT_TRUE(SkyRaceMgr::Instance().HasGroupId()) << "the race's own join went on";
  EXPECT_EQ(groups->joins.size(), 1u);
  host->ShowKind(UILimitTimeActivityBanner::Kind::SkyRace);
  // Shown again, the same banner reads its state afresh and finds the group joined in the
  // meantime.
  EXPECT_EQ(sky->state(), UIRaceBannerBase::State::Rank);
}

TEST_F(RaceBannersTest, TheLevelPopupShowsTheSkyBannerAndItsRacerOpensTheRankView) {
  StartSky();
  groups->ids[2] = "g2";
  groups->rows[2] = {Row("a", 9, 1), Row("me", 4, 2, true)};
  SkyRaceMgr::Instance().RebuildRank();
  auto* level = Open<UILevelView>(ViewIds::Level, engine::Args{LevelStart::Normal(30)});
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->bannerHost(), nullptr);
  EXPECT_GT(level->bannerHost()->GetCurrentHeight(), 0.f);
  auto* host = dynamic_cast<UILimitTimeActivityBanner*>(level->bannerHost());
  auto* sky = dynamic_cast<UISkyRaceBanner*>(host->current());
  ASSERT_NE(sky, nullptr);
  // Lets the banner's slide end first, so the tap meets the racer at rest.
  Run(0.5f);
  Tap(sky->node(1)->binder().Object("bg_img"));
  Run(1.f);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Level));
  auto* rank = mgr().GetView<UISkyRaceRankView>(ViewIds::SkyRaceRank);
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(rank->opener(), static_cast<int>(ViewIds::Level));
  mgr().CloseView(ViewIds::SkyRaceRank);
  Run(1.f);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Level)) << "closing the rank view reopens the level-start popup";
}

}  // namespace
}  // namespace racetest
