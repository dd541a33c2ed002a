// The rank page's team board with the teams subsystem's rows: only rows in sight hold a view, and a
// row shows medal or number, badge, escaped name, members, score and the own team's look.
#include <algorithm>

#include "engine/text/RichText.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/res/ResMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/UIMainTeamRankNode.h"
#include "src/ui/main/rank/UIMainRankPage.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {
namespace {

using RankType = VelmoraDefine::RankType;

// Seeds the service layer's team list directly and compares the board's slots with it. A slot
// exists for every team, while its row view comes and goes with scrolling.
class TeamRankRowsTest : public MainScreenTest {
 protected:
  TeamRankRowsTest() : MainScreenTest({.graphics = true, .width = 540, .height = 960}) {}
  void SetUp() override {
    MainScreenTest::SetUp();
    auto services = std::make_unique<VelmoraHelper>();
    services->Init();
    GameContext::Current().Add<VelmoraInstance>(std::move(services));
    PDS::SetBool(K::HasInputName, true);
    PDS::SetString(K::Name, "Me");
    main = OpenMain();
    ASSERT_NE(main, nullptr);
    // 70 steps of 0.02 s let 1.4 s pass before the page is looked up.
    Step(70, 0.02f);
    page = dynamic_cast<UIMainRankPageWidget*>(main->GetPage(IMainView::kRankPage));
    ASSERT_NE(page, nullptr);
  }
  // Fills the held list with n teams in rank order. mine is the rank, counted from 1, of the
  // player's own team. Call it before ShowTeamBoard, which builds the slots from this list.
  void Seed(int n, int mine) {
    auto& rows = VelmoraHelper::GetInstance().GetTeamRank(RankType::Team);
    rows.clear();
    for (int i = 1; i <= n; ++i) {
      VelmoraDefine::TeamRankField f;
      f.Id = "t" + std::to_string(i);
      // Two rows carry awkward data on purpose: rank 4 has markup in its name and rank 5 a logo
      // that is not a badge key. The other logos cycle through 1 to 12, starting with badge 2 at
      // rank 1.
      f.Name = i == 4 ? "<color=red>Red</color>" : "Team " + std::to_string(i);
      f.Logo = i == 5 ? "../../etc/passwd" : "ui_icon_badge_" + std::to_string(i % 12 + 1);
      f.CurMember = i % 30;
      f.MaxMember = 30;
      // Scores fall by 7 a rank, from 9993 at rank 1, so the list is already in rank order and
      // each score tells which row it belongs to.
      f.Score = 10000 - i * 7;
      f.MyTeam = i == mine;
      rows.push_back(f);
    }
  }
  void ShowTeamBoard() {
    WaitForInput();
    main->SwitchPage(IMainView::kRankPage, true);
    Step(2);
    page->OnTeamTabClick();
    page->ShowRankData(true, true);
    Step();
  }
  // Gives null when the slot holds no view at the moment, or one of another type.
  UIMainTeamRankNode* Row(const TeamRankRow* s) { return dynamic_cast<UIMainTeamRankNode*>(s->node.GetAlive()); }
  void ScrollTo(float y) {
    page->content()->SetAnchoredPosition({0.f, y});
    // Setting the position directly is followed by the scroll handler, which hands out and takes
    // back the views.
    page->OnScroll();
  }

  UIMainView* main = nullptr;
  UIMainRankPageWidget* page = nullptr;
};

TEST_F(TeamRankRowsTest, OnlyRowsInSightHoldViewsAndShowTheirTeam) {
  // Own team at rank 40, so the first five rows checked below all have the ordinary look.
  Seed(60, 40);
  ShowTeamBoard();
  ASSERT_EQ(page->teamSlots().size(), 60u);
  const float viewH = page->viewSize().y;
  auto check = [&](float a) {
    SCOPED_TRACE(a);
    ScrollTo(a);
    int withView = 0, inSight = 0;
    for (TeamRankRow* s : page->teamSlots()) {
      // Height assumed for a slot without a view; a row that has one is measured instead.
      float h = 150.f;
      if (UIMainTeamRankNode* r = Row(s)) {
        ++withView;
        h = r->RowRect()->sizeDelta().y;
        EXPECT_FLOAT_EQ(r->RowRect()->anchoredPosition().y, s->target.y);
        EXPECT_TRUE(r->gameObject()->activeSelf());
      }
      // Positions run downwards as negative numbers, with the view from 0 to -viewH. A row counts
      // if its top lies above the lower edge and its bottom below the upper edge. At a = 1500 a
      // 150 high row at -1400 reaches from 100 to -50 and is still in sight.
      inSight += (-viewH < a + s->target.y && a + (s->target.y - h) < 0.f) ? 1 : 0;
    }
    EXPECT_EQ(withView, inSight);
    // Guards against a board that gives all 60 slots a view, whatever the count above says.
    EXPECT_LT(withView, 20);
  };
  check(0.f);
  check(1500.f);
  // Content height less view height is the end of the scroll range.
  check(page->content()->size().y - viewH);
  // Back at the top, which also gives the first five slots the views read below.
  check(0.f);

  const auto& slots = page->teamSlots();
  for (int rank : {1, 2, 3, 4, 5}) {
    UIMainTeamRankNode* r = Row(slots[static_cast<size_t>(rank - 1)]);
    ASSERT_NE(r, nullptr) << rank;
    EXPECT_TRUE(r->binder().missing().empty());
    EXPECT_EQ(r->rank_img()->gameObject()->activeSelf(), rank <= 3) << rank;
    EXPECT_EQ(r->rank_tmpu()->gameObject()->activeSelf(), rank > 3) << rank;
    // The number is set for the medal ranks too, though its object is hidden there.
    EXPECT_EQ(r->rank_tmpu()->text(), std::to_string(rank));
    EXPECT_EQ(r->capacity_tmpu()->text(), std::to_string(rank % 30) + "/30");
    EXPECT_EQ(r->score_tmpu()->text(), std::to_string(10000 - rank * 7));
    EXPECT_EQ(r->name_txt()->color(), GameUtil::ColorFromRgb(0x7D401D));
    ASSERT_NE(r->badge(), nullptr);
  }
  // Peer text stays text; a logo that is no catalogue key shows the default badge.
  EXPECT_EQ(Row(slots[3])->name_txt()->text(), engine::EscapeRichText("<color=red>Red</color>"));
  EXPECT_EQ(Row(slots[4])->badge()->badge_img()->sprite(), UICommonTeamBadge::DefaultSprite());
  EXPECT_EQ(Row(slots[0])->badge()->badge_img()->sprite(), ResMgr::InstanceIfAlive()->GetBadgeSprite("ui_icon_badge_2"));
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/main_rank_teams.png"));
}

TEST_F(TeamRankRowsTest, TheOwnTeamHasItsLookAndRanksOutsideThePicturesShowNumbers) {
  Seed(3, 2);
  ShowTeamBoard();
  UIMainTeamRankNode* own = Row(page->teamSlots()[1]);
  UIMainTeamRankNode* other = Row(page->teamSlots()[0]);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  ResMgr* res = ResMgr::InstanceIfAlive();
  // The sprite names come from the row itself, so only the choice between own and normal look is
  // tested.
  EXPECT_EQ(own->bg_img()->sprite(), res->GetSpriteByName(own->SelfBg));
  EXPECT_EQ(own->capacity_img()->sprite(), res->GetSpriteByName(own->SelfStarBg));
  EXPECT_EQ(own->name_txt()->color(), GameUtil::ColorFromRgb(0x5F5818));
  EXPECT_EQ(own->capacity_desc_tmpu()->color(), GameUtil::ColorFromRgb(0x799421));
  EXPECT_EQ(own->score_desc_tmpu()->color(), GameUtil::ColorFromRgb(0x799421));
  EXPECT_EQ(other->bg_img()->sprite(), res->GetSpriteByName(other->NormalBg));
  EXPECT_EQ(other->capacity_img()->sprite(), res->GetSpriteByName(other->NormalStarBg));
  EXPECT_EQ(other->capacity_desc_tmpu()->color(), GameUtil::ColorFromRgb(0xA7714B));
  for (int rank : {0, -3, 4, 99}) {
    // SetData is called directly, since the seeded list cannot produce ranks such as 0 or -3.
    // Outside 1 to 3 no medal may show, and the number is printed unchanged.
    other->SetData(rank, "x", "", 1, 30, 5, false);
    EXPECT_FALSE(other->rank_img()->gameObject()->activeSelf()) << rank;
    EXPECT_EQ(other->rank_tmpu()->text(), std::to_string(rank));
  }
  // Back on the player board, the team rows' views are handed back.
  page->OnPlayerTabClick();
  page->ShowRankData(true, true);
  // The slots remain after the switch and only their views are gone, so row pointers taken earlier
  // must not be used from here on.
  for (TeamRankRow* s : page->teamSlots()) EXPECT_EQ(Row(s), nullptr);
}

}  // namespace
}  // namespace mainscreen
