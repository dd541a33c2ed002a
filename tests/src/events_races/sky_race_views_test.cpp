// The sky race's invitation and race view: the join from the start button, the replay from the
// stored snapshot to the group's rows, the throttled poll, the claim from the own victory panel.
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/SkyRace.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/events/races/SkyRaceViews.h"
#include "tests/src/events_races/RaceViewTestSupport.h"

namespace racetest {
namespace {

// The tests put rows in the fake group, store a snapshot where a replay is wanted, and then open
// the race view. That order counts: opening reads the snapshot as the starting point of the
// flights and overwrites it with the new rows.
class SkyRaceViewsTest : public RaceViewTest {
 protected:
  void Snapshot(const std::vector<RaceLocalData>& rows) {
    nlohmann::json list = nlohmann::json::array();
    for (const RaceLocalData& r : rows) list.push_back({{"UserIDMd5", r.UserIDMd5}, {"Rank", r.Rank}, {"Count", r.Count}});
    PlayerDataStore::SetString(PlayerDataKey::SkyRaceLocalData, nlohmann::json{{"List", list}}.dump());
  }
  UISkyRaceRankView* OpenRank(const engine::Args& args = {}) {
    // The view shows the manager's rank, so rows just written to the fake group reach it through
    // this rebuild.
    SkyRaceMgr::Instance().RebuildRank();
    return Open<UISkyRaceRankView>(ViewIds::SkyRaceRank, args);
  }
};

TEST_F(SkyRaceViewsTest, StartJoinsWithTheWaitingSignThenTheRaceViewReplacesTheInvitation) {
  StartSky();
  // Keeps the join pending for some frames, so the state while joining can be seen right after the
  // tap.
  groups->joinFrames = 10;
  auto* v = Open<UISkyRaceView>(ViewIds::SkyRace);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->start_btn()->activeSelf());
  EXPECT_FALSE(v->async_go()->activeSelf());
  Tap(v->start_btn());
  EXPECT_FALSE(v->start_btn()->activeSelf()) << "the start button is hidden while joining";
  EXPECT_TRUE(v->async_go()->activeSelf());
  harness->StepUntil([&] { return mgr().IsViewOpen(ViewIds::SkyRaceRank); }, 200);
  EXPECT_TRUE(SkyRaceMgr::Instance().HasGroupId());
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::SkyRace));
  EXPECT_EQ(groups->joins.size(), 1u);
}

TEST_F(SkyRaceViewsTest, AFailedJoinShowsTheStartButtonAgainAndTheTimeLeftEndsAsFinished) {
  StartSky();
  groups->joinSucceeds = false;
  auto* v = Open<UISkyRaceView>(ViewIds::SkyRace);
  Tap(v->start_btn());
  Step(5);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::SkyRace));
  EXPECT_TRUE(v->start_btn()->activeSelf());
  EXPECT_FALSE(v->async_go()->activeSelf());
  // This is past the window's end on Monday at 08:00; running just over a second gives the label
  // time to refresh.
  harness->clock().SetUtcNow(playertest::Utc(2024, 1, 15, 9, 0, 0));
  Run(1.2f);
  EXPECT_EQ(v->time_left_tmpu()->text(), LanguageMgr::Instance().GetText("ActivityFinishDesc"));
}

// From a stored snapshot to new rows: where each lane ends, what it shows, what is stored.
TEST_F(SkyRaceViewsTest, ReplaysFromTheSnapshotToTheRows) {
  // The lane is the racer's place in the rows, not the rank: in the second case the player has
  // rank 5 but is second in the list and so flies in lane 1. Lanes are not sorted by count either,
  // as b with 9 stays behind a with 6 in the last case.
  struct Case {
    const char* what;
    std::vector<RaceLocalData> snapshot;
    std::vector<VelmoraDefine::RankField> rows;
    int lane;
    int endCount;
    bool planeShown, panelShown, badgeShown;
  };
  const std::vector<Case> cases = {
      {"one racer gaining", {{"a", 1, 3}, {"me", 2, 2}}, {Row("a", 5, 1), Row("me", 2, 2, true)}, 0, 5, true, false, true},
      {"the player finishing second",
       {{"a", 1, 15}, {"me", 2, 14}, {"b", 3, 3}},
       {Row("a", 15, 1), Row("me", 15, 5, true), Row("b", 3, 3)},
       1,
       15,
       false,
       true,
       false},
      // The badge stays under the panel that stands in the plane's place.
      {"a finish already shown", {{"me", 1, 15}}, {Row("me", 15, 1, true), Row("b", 4, 2)}, 0, 15, false, true, true},
      {"a rank change", {{"a", 1, 6}, {"b", 2, 5}}, {Row("a", 6, 1), Row("b", 9, 2)}, 1, 9, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartSky();
    groups->ids[2] = "g2";
    groups->rows[2] = c.rows;
    Snapshot(c.snapshot);
    auto* v = OpenRank();
    ASSERT_NE(v, nullptr);
    // The snapshot is written before the replay, so an interrupted replay is never shown twice.
    const auto stored = SkyRaceMgr::Instance().LoadLocalData();
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), c.rows.size());
    EXPECT_EQ((*stored)[c.lane].Count, c.endCount);
    // Longer than the two seconds a flight may take, so the lanes have come to rest.
    Run(2.6f);
    EXPECT_FALSE(v->animating());
    UISkyRaceRankNode* lane = v->lane(c.lane);
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(lane->planeShown(), c.planeShown);
    if (c.planeShown) {
      // The resting place follows from the count out of the 15 that finish the race; for the last
      // case it is GetPlaneX(9, 15).
      EXPECT_FLOAT_EQ(lane->planeX(), lane->GetPlaneX(c.endCount, 15));
      EXPECT_EQ(lane->sky_race_cnt_tmpu()->text(), std::to_string(c.endCount));
    }
    EXPECT_EQ(v->panel(c.lane)->shown(), c.panelShown);
    EXPECT_EQ(lane->badgeShown(), c.badgeShown);
    // Lanes past the last row must be empty: with two rows, lanes 2, 3 and 4 show neither racer
    // nor panel.
    for (size_t i = c.rows.size(); i < 5; ++i) {
      EXPECT_FALSE(v->lane(static_cast<int>(i))->player_info_rect()->gameObject()->activeSelf());
      EXPECT_FALSE(v->panel(static_cast<int>(i))->shown());
    }
    // Closing the race view can bring the invitation back, so a few frames are run and that is
    // closed too before the next case starts.
    mgr().CloseView(ViewIds::SkyRaceRank);
    SettleView(ViewIds::SkyRaceRank);
    Step(3);
    mgr().CloseView(ViewIds::SkyRace);
    SettleView(ViewIds::SkyRace);
  }
}

TEST_F(SkyRaceViewsTest, AFlightTakesOneToTwoSecondsAndAWinnersPanelPopsWhenItLands) {
  StartSky();
  groups->ids[2] = "g2";
  groups->rows[2] = {Row("a", 15, 1), Row("me", 15, 5, true)};
  // The player's step from 13 to 15 is a flight over the finish, while a has 15 on both sides and
  // nothing to fly.
  Snapshot({{"a", 1, 15}, {"me", 2, 13}});
  auto* v = OpenRank();
  UISkyRaceRankNode* lane = v->lane(1);
  EXPECT_TRUE(lane->planeShown());
  EXPECT_FALSE(v->panel(1)->shown());
  // Half a second is less than the shortest flight of one second, so the plane is caught on its
  // way; the 2.5 s that follow go past the longest.
  Run(0.5f);
  EXPECT_TRUE(v->animating());
  EXPECT_GT(lane->planeX(), lane->GetPlaneX(13, 15));
  Run(2.5f);
  EXPECT_FALSE(lane->planeShown()) << "a finished plane leaves its place to the panel";
  EXPECT_TRUE(v->panel(1)->shown());
  EXPECT_TRUE(v->panel(0)->shown()) << "shown as finished before: at once";
}

TEST_F(SkyRaceViewsTest, MoreRowsThanLanesShowsTheFirstFiveAndLogsIt) {
  StartSky();
  groups->ids[2] = "g2";
  // The player is the sixth row and gets no lane here; lane 4 goes to e, with count 5.
  groups->rows[2] = {Row("a", 1, 1), Row("b", 2, 2), Row("c", 3, 3), Row("d", 4, 4), Row("e", 5, 5), Row("f", 6, 6, true)};
  auto* v = OpenRank();
  Run(0.2f);
  EXPECT_TRUE(Logged("6 racers for 5 lanes"));
  EXPECT_EQ(v->lane(4)->shownCount(), 5);
}

TEST_F(SkyRaceViewsTest, ThePollQueriesAtMostOnceEveryThirtySecondsAndNotWhileARewardWaits) {
  StartSky();
  groups->ids[2] = "g2";
  groups->rows[2] = {Row("a", 3, 1), Row("me", 2, 2, true)};
  OpenRank();
  // Taken after the open, so a query made by opening does not count.
  const int before = groups->queries;
  // 61 s has room for queries at about 0, 30 and 60 s, hence at most three.
  Run(61.f);
  EXPECT_GE(groups->queries - before, 1);
  EXPECT_LE(groups->queries - before, 3);
  groups->rows[2] = {Row("a", 3, 1), Row("me", 15, 2, true)};
  SkyRaceMgr::Instance().RebuildRank();
  // Without a waiting reward the unchanged query count below would prove nothing, so the test
  // stops here if there is none.
  ASSERT_TRUE(SkyRaceMgr::Instance().HasReward());
  const int withReward = groups->queries;
  Run(61.f);
  EXPECT_EQ(groups->queries, withReward);
}

TEST_F(SkyRaceViewsTest, TappingTheOwnPanelClaimsAndTheLevelOpenerComesBack) {
  StartSky();
  groups->ids[2] = "g2";
  groups->rows[2] = {Row("me", 15, 1, true), Row("b", 4, 2)};
  // Equal to the rows, so nothing has to fly and the panel can be tapped after 0.3 s.
  Snapshot({{"me", 1, 15}, {"b", 2, 4}});
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  // The opener decides what follows the claim: with Level given, the popup returns once the awards
  // close; without it, as in the next test, the invitation comes.
  auto* v = OpenRank({std::any(ViewIds::Level)});
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->opener(), static_cast<int>(ViewIds::Level));
  Run(0.3f);
  ASSERT_TRUE(v->panel(0)->shown());
  Tap(v->panel(0)->bg_img()->gameObject());
  Run(1.f);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::SkyRaceRank));
  EXPECT_GT(UserDataMgr::GetItemCount(ItemId::Coin), coins) << "the reward is granted";
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Awards));
  EXPECT_FALSE(SkyRaceMgr::Instance().HasGroupId()) << "a settled race leaves the group";
  mgr().CloseView(ViewIds::Awards);
  Run(1.f);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Level)) << "the level-start popup reopens";
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::SkyRace));
}

TEST_F(SkyRaceViewsTest, ClosingFromTheHomePageOffersTheNextRaceAndTheInfoButtonDoesNothing) {
  StartSky();
  groups->ids[2] = "g2";
  groups->rows[2] = {Row("me", 15, 1, true), Row("b", 4, 2)};
  auto* v = OpenRank();
  Tap(v->info_btn());
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::SkyRaceRank));
  // Claims straight through the view, with no wait for the panel to appear.
  v->RequestClaim();
  Run(1.f);
  if (mgr().IsViewOpen(ViewIds::Awards)) {
    mgr().CloseView(ViewIds::Awards);
    Run(1.f);
  }
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::SkyRace)) << "joins are still open";
}

}  // namespace
}  // namespace racetest
