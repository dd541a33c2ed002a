// The space mission's invitation, race view and info view on their real templates: the join, the
// climb from the snapshot, a stage won by the player and one won by another racer, the info view's
// schedule and its way back to the race view.
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/SpaceMIssionInfo.h"
#include "src/core/ids/view/SpaceMission.h"
#include "src/core/ids/view/SpaceMissionRank.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/events/races/SpaceMissionViews.h"
#include "tests/src/events_races/RaceViewTestSupport.h"

namespace racetest {
namespace {

// The group sits at index 3 and the snapshot has its own key. Rows and snapshot have to be in
// place before OpenRank, since opening replaces the stored snapshot with the new rows.
class SpaceMissionViewsTest : public RaceViewTest {
 protected:
  void Snapshot(const std::vector<RaceLocalData>& rows) {
    nlohmann::json list = nlohmann::json::array();
    for (const RaceLocalData& r : rows) list.push_back({{"UserIDMd5", r.UserIDMd5}, {"Rank", r.Rank}, {"Count", r.Count}});
    PlayerDataStore::SetString(PlayerDataKey::SpaceMissionLocalData, nlohmann::json{{"List", list}}.dump());
  }
  UISpaceMissionRankView* OpenRank(const engine::Args& args = {}) {
    SpaceMissionMgr::Instance().RebuildRank();
    return Open<UISpaceMissionRankView>(ViewIds::SpaceMissionRank, args);
  }
  // The view that follows a settled stage is looked for after the awards are closed. Not finding
  // them open is no failure here, so won and lost stages can share this step.
  void CloseAwardsIfOpen() {
    if (mgr().IsViewOpen(ViewIds::Awards)) {
      mgr().CloseView(ViewIds::Awards);
      Run(1.f);
    }
  }
};

TEST_F(SpaceMissionViewsTest, StartJoinsTheStageAndOpensTheRaceView) {
  StartSpace();
  groups->joinFrames = 6;
  auto* v = Open<UISpaceMissionView>(ViewIds::SpaceMission);
  ASSERT_NE(v, nullptr);
  Tap(v->start_btn());
  EXPECT_TRUE(v->async_go()->activeSelf());
  harness->StepUntil([&] { return mgr().IsViewOpen(ViewIds::SpaceMissionRank); }, 200);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::SpaceMission));
  ASSERT_EQ(groups->joins.size(), 1u);
  EXPECT_EQ(groups->joins[0].level, 0) << "the Moon's group";
}

TEST_F(SpaceMissionViewsTest, TheOwnRocketClimbsOneWinAndTheSnapshotIsStored) {
  StartSpace();
  groups->ids[3] = "g3";
  groups->rows[3] = {Row("a", 1, 1), Row("me", 2, 2, true), Row("c", 0, 3), Row("d", 1, 4), Row("e", 0, 5)};
  // Just the player's count differs from the rows, 1 against 2, so one rocket has to climb and the
  // others stand still.
  Snapshot({{"a", 2, 1}, {"me", 1, 1}, {"c", 3, 0}, {"d", 4, 1}, {"e", 5, 0}});
  auto* v = OpenRank();
  ASSERT_NE(v, nullptr);
  UISpaceMissionRankNode* own = v->lane(1);
  const float from = own->GetRocketHeight(1, 3), to = own->GetRocketHeight(2, 3);
  // Read straight after the open: the height must lie strictly between the places for one and two
  // wins out of three, which a rocket set at once to its end would fail.
  EXPECT_GT(own->rocketY(), from) << "climbing since the open";
  EXPECT_LT(own->rocketY(), to);
  // The new count is stored while the rocket is still climbing, so the stored state does not
  // depend on the climb being watched to its end.
  EXPECT_EQ(SpaceMissionMgr::Instance().LoadLocalData()->at(1).Count, 2);
  Run(2.2f);
  EXPECT_FALSE(v->animating());
  EXPECT_FLOAT_EQ(own->rocketY(), to);
  EXPECT_EQ(own->space_mission_cnt_tmpu()->text(), "2");
  EXPECT_FALSE(own->victoryShown());
}

TEST_F(SpaceMissionViewsTest, AStageWonByThePlayerIsClaimedAndTheNextPlanetIsOffered) {
  StartSpace();
  groups->ids[3] = "g3";
  groups->rows[3] = {Row("a", 1, 1), Row("me", 3, 2, true), Row("c", 0, 3), Row("d", 1, 4), Row("e", 0, 5)};
  // The player goes from 2 to 3 wins, and the third one finishes the stage.
  Snapshot({{"a", 2, 1}, {"me", 1, 2}, {"c", 3, 0}, {"d", 4, 1}, {"e", 5, 0}});
  auto* v = OpenRank();
  UISpaceMissionRankNode* own = v->lane(1);
  EXPECT_FALSE(own->victoryShown());
  Run(0.6f);
  EXPECT_FALSE(own->badgeShown()) << "the badge shrinks once the rocket passes the line";
  // Brings the time since the open to 1.8 s. The badge goes first, then the rocket, and the
  // victory panel stands in their place.
  Run(1.2f);
  EXPECT_FALSE(own->rocketShown()) << "the rocket has left the track";
  EXPECT_TRUE(own->victoryShown());
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  Tap(own->victory_bg_img()->gameObject());
  Run(1.f);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::SpaceMissionRank));
  EXPECT_GT(UserDataMgr::GetItemCount(ItemId::Coin), coins);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::SpaceMissionStage), 1) << "on to Mars";
  CloseAwardsIfOpen();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::SpaceMission)) << "the invitation for the next planet";
}

TEST_F(SpaceMissionViewsTest, AStageWonByAnotherRacerEndsAsLostOnTheSamePlanet) {
  StartSpace();
  groups->ids[3] = "g3";
  // Racer a has the three wins that end the stage while the player has two, so the player's group
  // is over without a win.
  groups->rows[3] = {Row("a", 3, 1), Row("me", 2, 2, true), Row("c", 0, 3), Row("d", 1, 4), Row("e", 0, 5)};
  auto* v = OpenRank();
  Run(0.3f);
  EXPECT_EQ(v->rank_desc_tmpu()->text(), LanguageMgr::Instance().GetText("SpaceMissionFailedDesc"));
  EXPECT_TRUE(v->lane(0)->victoryShown()) << "no snapshot: the winner's panel at once";
  // Nothing is tapped to claim: closing the view is enough to settle the lost stage, which leaves
  // the group and keeps the stage number at 0.
  mgr().CloseView(ViewIds::SpaceMissionRank);
  Run(1.f);
  CloseAwardsIfOpen();
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::SpaceMissionStage), 0);
  EXPECT_FALSE(SpaceMissionMgr::Instance().HasGroupId());
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::SpaceMission));
}

TEST_F(SpaceMissionViewsTest, TheInfoViewScalesItsPartsInOnScheduleAndGivesThePanelBack) {
  StartSpace();
  PlayerDataStore::SetInt(PlayerDataKey::SpaceMissionStage, 1);
  PlayerDataStore::SetInt(PlayerDataKey::SpaceMissionCnt, 0);
  groups->ids[3] = "g3";
  groups->rows[3] = {Row("a", 1, 1), Row("me", 0, 2, true), Row("c", 0, 3)};
  auto* rank = OpenRank();
  Tap(rank->info_btn());
  EXPECT_FALSE(rank->main_rect()->gameObject()->activeSelf()) << "the race view hides its panel";
  auto* info = mgr().GetView<UISpaceMissionInfoView>(ViewIds::SpaceMIssionInfo);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->missingBindings().empty());
  // Part i starts at kStarts[i]: before it, it is at scale 0; 0.5 s after, at 1.
  Step(1, 0.05f);
  EXPECT_FLOAT_EQ(info->part(2)->localScale().x, 0.f) << "the Moon waits until 0.7 s";
  // 13 steps of 0.05 s added to the one already run make 0.7 s, and the 42 below reach 2.8 s. Part
  // 1 must be past half size by now while part 9 has not begun, which shows the parts start one
  // after another.
  Step(13, 0.05f);  // 0.7 s
  EXPECT_GT(info->part(1)->localScale().x, 0.5f);
  EXPECT_FLOAT_EQ(info->part(9)->localScale().x, 0.f);
  Step(42, 0.05f);  // 2.8 s
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(info->part(i)->localScale().x, 1.f) << i;
  // One finished stage out of three, with nothing won yet in the next, fills a third of the bar.
  EXPECT_NEAR(info->stage_pro()->fillAmount(), 1.f / 3.f, 1e-5) << "Mars with no wins";
  EXPECT_FALSE(mgr().GetController(ViewIds::SpaceMIssionInfo)->IsBusy);
  Tap(info->bg_close_go());
  Run(0.5f);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::SpaceMIssionInfo));
  // The race view stayed open under the info view with its panel hidden, so the pointer taken
  // before the tap still serves.
  EXPECT_TRUE(rank->main_rect()->gameObject()->activeSelf());
}

}  // namespace
}  // namespace racetest
