// The graduate rounds' screens on their real templates: the invitation's update gate and join, the
// leaderboard's rows by completed rounds, and the result, which loads the final standings before
// the player can end the cycle and keeps the cycle when it cannot.
#include <chrono>

#include "engine/text/RichText.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/core/ids/view/Graduate.h"
#include "src/core/ids/view/GraduateFinish.h"
#include "src/core/ids/view/GraduateRank.h"
#include "src/core/ids/view/Update.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/items/UserDataMgr.h"
#include "tests/src/events_races/CupViewTestSupport.h"

namespace cuptest {
namespace {

// Drives the graduate screens through taps and simulated time against a group backend double,
// whose flags decide whether a join or query succeeds and whose counters show how often one was
// sent. Set-up opens a cycle on the test clock. Tests that need a joined player call Join, which
// goes through the real invitation, and the result tests then move the clock past the cycle's end
// before opening the result view. Checks made straight after a tap or an opening see the waiting
// state, those after Run the finished one.
class GraduateViewsTest : public CupViewTest {
 protected:
  // The clock, the end-time section and the level must all be in place before IsAvailable is
  // asked. The section is keyed by the app's own version code, and 20 April lies before its end of
  // 1 May. A failed assertion here keeps the test body from running on a closed cycle.
  void SetUp() override {
    CupViewTest::SetUp();
    harness->clock().SetUtcNow(playertest::Utc(2024, 4, 20, 12, 0, 0));
    const std::string version = std::to_string(SDKInterface::GetAppVersionCode());
    nlohmann::json doc;
    doc[version]["end_time"] = "2024-5-1";
    doc[version]["max_cycle"] = 3;
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::graduate_activity_endtime, doc.dump(), true);
    PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 201);
    ASSERT_TRUE(GraduateMgr::Instance().IsAvailable());
  }
  // Replaces the version section, so a test can call it again to change the gate while the
  // invitation is open. An update counts as available when the check is on and latest is above the
  // app's version code.
  void Versions(bool check, int latest) {
    nlohmann::json v{{"graduate_check_update", check}, {"version", latest}};
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::version, v.dump(), true);
  }
  // The rows are seeded before the tap because the join is answered from them. The player is the
  // third of 30 members, at index 2, which is the row goldMe changes. An ASSERT in here ends this
  // helper and not the calling test.
  void Join(bool goldMe = false) {
    sg->seeded[0] = Members(30, 3);
    if (goldMe)
      sg->seeded[0][2].Data.GoldPortrait =
          VelmoraDefine::VelmoraData::Dt2Str(engine::Time::Now() + std::chrono::hours(24));
    auto* v = Open<UIGraduateView>(ViewIds::Graduate);
    ASSERT_NE(v, nullptr);
    Tap(v->enter_btn());
    Run(1.f);
    ASSERT_TRUE(GraduateMgr::Instance().IsRunning());
  }
};

TEST_F(GraduateViewsTest, EnterOpensTheUpdateInsteadOfJoiningWhenOneIsAvailable) {
  Versions(true, SDKInterface::GetAppVersionCode() + 1);
  auto* v = Open<UIGraduateView>(ViewIds::Graduate);
  ASSERT_NE(v, nullptr);
  Tap(v->enter_btn());
  Run(0.5f);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Update));
  EXPECT_EQ(sg->joins, 0);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Graduate));
  mgr().CloseView(ViewIds::Update);
  // Gives the update view time to close before Enter is tapped again on the same invitation.
  Run(0.5f);
  // Without the check the same version joins, and a joined cycle closes the invitation.
  Versions(false, SDKInterface::GetAppVersionCode() + 1);
  Tap(v->enter_btn());
  // Read before Run, while the join is still pending; the count has to be back at 0 once it is
  // done.
  EXPECT_GT(root->GetBlockCount(), 0) << "input waits for the join";
  Run(1.f);
  EXPECT_EQ(sg->joins, 1);
  EXPECT_TRUE(GraduateMgr::Instance().IsRunning());
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Graduate));
  EXPECT_EQ(root->GetBlockCount(), 0);
}

// A failure must release the input block too, or the invitation would stay open without taking
// another tap.
TEST_F(GraduateViewsTest, AFailedJoinKeepsTheInvitationOpen) {
  sg->joinSucceeds = false;
  auto* v = Open<UIGraduateView>(ViewIds::Graduate);
  Tap(v->enter_btn());
  Run(1.f);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Graduate));
  EXPECT_FALSE(GraduateMgr::Instance().IsRunning());
  EXPECT_EQ(root->GetBlockCount(), 0);
}

TEST_F(GraduateViewsTest, TheLeaderboardRanksByRoundsWithTheRoundRewardIcons) {
  Join();
  auto* v = Open<UIGraduateRankView>(ViewIds::GraduateRank);
  ASSERT_NE(v, nullptr);
  Run(1.f);
  ASSERT_EQ(v->widget()->entries().size(), 30u);
  // Rows are looked up by their shown rounds, so the test does not depend on the order of the row
  // list. Places 1, 3 and 5 show 300, 280 and 260, and a missing text yields null, which the
  // assertion below catches.
  std::map<std::string, UIGraduateRankNode*> byRounds;
  for (UIGraduateRankNode* n : Rows<UIGraduateRankNode>(v->widget())) byRounds[n->round_tmpu()->text()] = n;
  UIGraduateRankNode* first = byRounds["300"];
  UIGraduateRankNode* third = byRounds["280"];
  UIGraduateRankNode* fifth = byRounds["260"];
  ASSERT_TRUE(first && third && fifth);
  EXPECT_TRUE(first->rank_img()->gameObject()->activeSelf());
  EXPECT_EQ(fifth->rank_tmpu()->text(), "5");
  EXPECT_TRUE(first->award()->coin_rect()->gameObject()->activeSelf()) << "place 1 earns coins";
  EXPECT_EQ(first->award()->coin_tmpu()->text(), "500");
  EXPECT_TRUE(fifth->award()->prop_rect()->gameObject()->activeSelf());
  EXPECT_EQ(fifth->award()->award_cnt_tmpu()->text(), "x3");
  // Place 3 is the player, whose row has its own background and text colours.
  EXPECT_EQ(third->bg_img()->sprite(), racesui::SpriteNamed("ui_race_panel_self"));
  EXPECT_EQ(third->round_tmpu()->color(), GameUtil::ColorFromRgb(0x374c15));
  EXPECT_EQ(third->name_txt()->color(), GameUtil::ColorFromRgb(0x364b14));
  EXPECT_FALSE(fifth->name_txt()->text().empty()) << "a nameless member gets a made-up name";
  Tap(v->close_btn());
  Run(1.f);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::GraduateRank));
}

// A player with a gold portrait: the own row shows the name in gold (the row was never gold before,
// so its gold label had not woken when the name was written).
TEST_F(GraduateViewsTest, TheOwnRowShowsItsGoldNameWithAGoldPortrait) {
  Join(true);
  auto* v = Open<UIGraduateRankView>(ViewIds::GraduateRank);
  ASSERT_NE(v, nullptr);
  Run(1.f);
  UIGraduateRankNode* me = nullptr;
  for (UIGraduateRankNode* n : Rows<UIGraduateRankNode>(v->widget()))
    if (n->round_tmpu()->text() == "280") me = n;
  ASSERT_NE(me, nullptr);
  // The plain and the gold label share the name's place, so the plain one must be off while the
  // gold one shows.
  EXPECT_FALSE(me->name_txt()->gameObject()->activeSelf());
  ASSERT_TRUE(me->gold_name_txt()->gameObject()->activeInHierarchy());
  // The gold text may carry rich text tags, so they are stripped before the name is searched.
  EXPECT_NE(engine::StripRichText(me->gold_name_txt()->text()).find("Racer"), std::string::npos) << me->gold_name_txt()->text();
}

TEST_F(GraduateViewsTest, TheResultQueriesAfterTheClockCheckAndKeepsTheCycleOffline) {
  Join();
  harness->clock().SetUtcNow(playertest::Utc(2024, 5, 2, 9, 0, 0));
  ASSERT_TRUE(GraduateMgr::Instance().IsExpired());
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  // The count is taken after the join, so the difference below covers the result view's own
  // queries.
  const int queries = sg->queries;
  sg->querySucceeds = false;
  auto* v = Open<UIGraduateFinishView>(ViewIds::GraduateFinish);
  ASSERT_NE(v, nullptr);
  // Read before Run, while the standings are still pending.
  EXPECT_FALSE(v->bottom_rect()->gameObject()->activeSelf()) << "no way to end the cycle before the standings";
  Run(1.f);
  EXPECT_EQ(sg->queries, queries + 1);
  EXPECT_EQ(popKeys.count("NoInternetPop"), 1u);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::GraduateFinish));
  EXPECT_TRUE(GraduateMgr::Instance().IsExpired()) << "the cycle stays for a later try";
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins);

  // The same expired cycle is opened again, now with a working query; place 3 pays 200 coins.
  sg->querySucceeds = true;
  v = Open<UIGraduateFinishView>(ViewIds::GraduateFinish);
  Run(1.f);
  ASSERT_TRUE(v->bottom_rect()->gameObject()->activeSelf());
  EXPECT_EQ(v->rank_tmpu()->text(), "#3");
  EXPECT_TRUE(v->claim_btn()->activeSelf());
  EXPECT_TRUE(v->award()->coin_rect()->gameObject()->activeSelf());
  EXPECT_EQ(v->award()->coin_tmpu()->text(), "200");
  Tap(v->close_btn());
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::GraduateFinish)) << "the close button has no click";
  Tap(v->claim_btn());
  Run(1.f);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 200);
  EXPECT_FALSE(GraduateMgr::Instance().IsRunning());
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::GraduateFinish));
}

TEST_F(GraduateViewsTest, TheFinishLayoutSplitsTheHeightBetweenHeaderListAndFooter) {
  Join();
  harness->clock().SetUtcNow(playertest::Utc(2024, 5, 2, 9, 0, 0));
  // The list gets what header and footer leave, and the footer's offset is measured down from the
  // top. With H 1920, t 300 and b 200 the list is 1420 high and the footer sits at -1720, right
  // where the list ends.
  auto* v = Open<UIGraduateFinishView>(ViewIds::GraduateFinish);
  ASSERT_NE(v, nullptr);
  const float H = v->rect()->rect().height, t = v->top_rect()->sizeDelta().y, b = v->bottom_rect()->sizeDelta().y;
  EXPECT_FLOAT_EQ(v->rank_rect()->sizeDelta().y, H - t - b);
  EXPECT_FLOAT_EQ(v->bottom_rect()->anchoredPosition().y, -(H - b));
  EXPECT_FLOAT_EQ(v->widget()->rect()->sizeDelta().y, H - t - b);
}

}  // namespace
}  // namespace cuptest
