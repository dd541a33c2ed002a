// The rank page against the service layer's cached boards: virtual rows with the own row pinned,
// the query throttle, the row texts, drags split between the list and the page swipe.
#include <algorithm>
#include <set>

#include "engine/input/Input.h"
#include "engine/text/RichText.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/ui/main/rank/UIMainRankPage.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {
namespace {

using RankType = VelmoraDefine::RankType;
using Key = UIMainRankPageWidget::RankQueryKey;

VelmoraDefine::RankField Entry(int i, bool me) {
  VelmoraDefine::RankField f;
  f.EncryptUserId = "u" + std::to_string(i);
  f.Data.Name = me ? "" : "Player " + std::to_string(i);
  // The player's own row is re-sorted by the player's level: the others stand above or below it.
  f.Data.CurLevel = i < 150 ? 1000 - i : 0;
  f.Data.PortraitId = i % 8;
  f.IsMe = me;
  if (i % 3 == 0) {
    f.TeamId = "t" + std::to_string(i % 7);
    f.TeamName = "Team " + std::to_string(i % 7);
  }
  return f;
}

// The service layer with the board's rank maximum settable, as a board response sets it.
class TestServices : public VelmoraHelper {
 public:
  void SetRankMax(RankType t, int max) { _rankMax[t] = max; }
};

class RankPageTest : public MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    auto services = std::make_unique<TestServices>();
    services->Init();
    this->services = services.get();
    GameContext::Current().Add<VelmoraInstance>(std::move(services));
    PDS::SetBool(K::HasInputName, true);
    PDS::SetString(K::Name, "Me");
    main = OpenMain();
    ASSERT_NE(main, nullptr);
    // The home page's popup queue blocks input while it starts and plays the return animations.
    Step(70, 0.02f);
    ASSERT_EQ(root->GetBlockCount(), 0);
    page = dynamic_cast<UIMainRankPageWidget*>(main->GetPage(IMainView::kRankPage));
    ASSERT_NE(page, nullptr);
  }

  // n entries with the player at `me` (1-based; 0 for none) in the global board.
  void Seed(int n, int me, int rankMax) {
    auto& rows = VelmoraHelper::GetInstance().GetRank(RankType::Global);
    rows.clear();
    for (int i = 1; i <= n; ++i) rows.push_back(Entry(i, i == me));
    SetRankMax(rankMax);
  }
  void SetRankMax(int max) { services->SetRankMax(RankType::Global, max); }
  void ShowPage() {
    WaitForInput();
    main->SwitchPage(IMainView::kRankPage, true);
    Step(2);
    page->ShowRankData(true, true);
  }
  std::vector<UIMainRankNodeWidget*> ActiveRows() {
    std::vector<UIMainRankNodeWidget*> out;
    for (auto& c : page->content()->gameObject()->transform().children())
      if (auto* w = c->gameObject()->GetComponent<UIMainRankNodeWidget>(); w && c->gameObject()->activeSelf()) out.push_back(w);
    return out;
  }
  void ScrollTo(float y) {
    page->content()->SetAnchoredPosition({0.f, y});
    page->OnScroll();
  }

  UIMainView* main = nullptr;
  UIMainRankPageWidget* page = nullptr;
  TestServices* services = nullptr;
};

TEST_F(RankPageTest, OnlyVisibleSlotsHoldViewsAndTheOwnRowStaysPinnedUntilScrolledTo) {
  Seed(200, 150, 200);
  ShowPage();
  ASSERT_EQ(page->playerSlots().size(), 200u);
  // The page, its rows and tabs found every child they asked for in their templates.
  EXPECT_TRUE(page->binder().missing().empty()) << page->binder().missing().front();
  for (UIMainRankNodeWidget* r : ActiveRows()) EXPECT_TRUE(r->binder().missing().empty()) << r->binder().missing().front();
  for (auto& t : page->tabs()) EXPECT_TRUE(t.GetAlive()->binder().missing().empty());
  const float h = page->rowHeight(), viewH = page->viewSize().y;
  ASSERT_GT(h, 0.f);
  ASSERT_GT(viewH, h * 3);
  // Content height: 199 gaps, 200 rows and the two margins.
  EXPECT_FLOAT_EQ(page->content()->size().y, 199 * 10.f + 200 * h + 30.f);
  PlayerRankRow* own = page->ownPlayerSlot();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->rank, 150);

  auto check = [&](float a, const char* where, bool ownInSight = true) {
    SCOPED_TRACE(where);
    ScrollTo(a);
    const float natural = -((h + 10.f) * 149 + 15.f);
    const float pinned = h - viewH - a;
    const int inSight = static_cast<int>(std::count_if(page->playerSlots().begin(), page->playerSlots().end(), [&](PlayerRankRow* s) {
      const float y = s->target.y;
      return -viewH < a + y && a + (y - h) < 0.f;
    }));
    int withView = 0;
    for (PlayerRankRow* s : page->playerSlots()) withView += s->node.GetAlive() ? 1 : 0;
    EXPECT_EQ(withView, inSight);
    EXPECT_EQ(static_cast<int>(ActiveRows().size()), withView);
    EXPECT_LE(withView, static_cast<int>(viewH / (h + 10.f)) + 3);
    EXPECT_FLOAT_EQ(own->target.y, std::max(natural, pinned));
    UIMainRankNodeWidget* v = own->node.GetAlive();
    if (!ownInSight) {
      EXPECT_EQ(v, nullptr);  // scrolled past: it left over the top like any row
      return;
    }
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->rect()->anchoredPosition().y, own->target.y);
    EXPECT_EQ(&v->transform(), page->content()->gameObject()->transform().children().back());
    EXPECT_EQ(v->rank_tmpu()->text(), "150");
  };
  check(0.f, "top: pinned at the bottom");
  const float h10 = h + 10.f;
  check(h10 * 60, "middle: still pinned");
  check(h10 * 149 + 15.f - viewH / 2, "own place in the middle of the view: natural");
  check(page->content()->size().y - viewH, "end: the own place is above the view", false);
  check(0.f, "back to the top: pinned again, views recycled");
  // Views are reused: no more were made than one screenful plus the pinned one and the spares.
  EXPECT_LE(ActiveRows().size() + page->idlePlayerViews(), static_cast<size_t>(viewH / h10) + 6);
}

TEST_F(RankPageTest, EmptyBoardAndOwnRowBelowTheRankedEntries) {
  Seed(0, 0, 0);
  ShowPage();
  EXPECT_TRUE(page->playerSlots().empty());
  EXPECT_EQ(page->ownPlayerSlot(), nullptr);
  EXPECT_FLOAT_EQ(page->content()->size().y, 20.f);
  EXPECT_TRUE(ActiveRows().empty());

  // Only the player, rank maximum 0: "0+".
  Seed(1, 1, 0);
  page->ShowRankData(true, true);
  ASSERT_EQ(ActiveRows().size(), 1u);
  EXPECT_EQ(ActiveRows()[0]->rank_tmpu()->text(), "0+");
}

TEST_F(RankPageTest, QueriesAreThrottledPerKeyOnTheGameClockAndNeedALogin) {
  Seed(10, 5, 100);
  ShowPage();
  // Not logged in: the key's minute is used up, nothing is sent.
  page->RequestRank();
  EXPECT_EQ(page->queriesSent(), 0);
  EXPECT_GT(page->ThrottleUntil(Key::Player), 0.0);
  Step(1, 61.f);
  VelmoraHelper::GetInstance().SetUserId("rank-test-user");
  page->RequestRank();
  EXPECT_EQ(page->queriesSent(), 1);
  // Global / local twice within the minute: one query for the player boards.
  page->OnRankingTabClick(false);
  page->OnRankingTabClick(true);
  page->OnRankingTabClick(false);
  EXPECT_EQ(page->queriesSent(), 1);
  // The team board has its own minute.
  page->OnTeamTabClick();
  EXPECT_EQ(page->queriesSent(), 2);
  page->OnPlayerTabClick();
  page->OnTeamTabClick();
  EXPECT_EQ(page->queriesSent(), 2);
  Step(1, 61.f);
  page->OnPlayerTabClick();
  EXPECT_EQ(page->queriesSent(), 3);
  VelmoraHelper::GetInstance().SetUserId("");
}

TEST_F(RankPageTest, TabsShowTheSelectedVariantAndTheBoardButtons) {
  Seed(3, 2, 100);
  ShowPage();
  ASSERT_EQ(page->tabs().size(), 2u);
  auto* global = page->tabs()[0].GetAlive();
  auto* local = page->tabs()[1].GetAlive();
  ASSERT_TRUE(global && local);
  EXPECT_TRUE(global->IsGlobal);
  EXPECT_FALSE(local->IsGlobal);
  EXPECT_TRUE(global->select_go()->activeSelf());
  EXPECT_FALSE(global->normal_go()->activeSelf());
  EXPECT_TRUE(local->normal_go()->activeSelf());
  page->OnRankingTabClick(false);
  EXPECT_FALSE(page->globalSelected());
  EXPECT_TRUE(local->select_go()->activeSelf());
  EXPECT_TRUE(global->normal_go()->activeSelf());
  page->OnTeamTabClick();
  EXPECT_FALSE(page->O("rank_category_rect/tabs_bg/player_rank_tab_btn/player_rank_tab_select_go")->activeSelf());
  EXPECT_TRUE(page->O("rank_category_rect/tabs_bg/team_rank_tab_btn/team_rank_tab_select_go")->activeSelf());
  EXPECT_EQ(page->CurrentRankType(), RankType::TeamLocal);
  EXPECT_TRUE(page->playerSlots().empty());
}

TEST_F(RankPageTest, RowTexts) {
  Seed(1, 1, 100);
  ShowPage();
  ASSERT_EQ(ActiveRows().size(), 1u);
  UIMainRankNodeWidget* row = ActiveRows()[0];
  const size_t medals = row->RankImgs.size();
  ASSERT_GE(medals, 1u);
  struct Case {
    int rank, rankMax;
    std::string team;
    bool showRound;
    int rounds;
    bool medal;
    std::string rankText;
    float nameY;
    bool roundBadge;
  };
  const std::vector<Case> cases = {
      {1, 100, "T", false, 5, true, "", 23.9f, false},
      {static_cast<int>(medals), 100, "T", true, 0, true, "", 23.9f, true},
      {static_cast<int>(medals) + 1, 100, "", true, -1, false, std::to_string(medals + 1), 3.9f, false},
      {101, 100, "", false, 3, false, "100+", 3.9f, false},
      {100, 100, "T", true, 3, false, "100", 23.9f, true},
      {1, 0, "T", false, 0, true, "", 23.9f, false},  // medal wins over "0+"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    row->SetData(c.rank, c.rankMax, 1, 1, "Ann", false, c.team, 42, c.rounds, false, c.showRound);
    EXPECT_EQ(row->rank_img()->gameObject()->activeSelf(), c.medal);
    EXPECT_EQ(row->rank_tmpu()->gameObject()->activeSelf(), !c.medal);
    if (!c.medal) {
      EXPECT_EQ(row->rank_tmpu()->text(), c.rankText);
    }
    EXPECT_NEAR(row->name_rect()->anchoredPosition().y, c.nameY, 1e-4);
    EXPECT_EQ(row->round_rect_img()->gameObject()->activeSelf(), c.roundBadge);
    EXPECT_EQ(row->level_tmpu()->text(), "42");
  }
  // Rank maximum 0 beyond the medals: "0+".
  row->SetData(static_cast<int>(medals) + 1, 0, 1, 1, "Ann", false, "", 1, 0, false, false);
  EXPECT_EQ(row->rank_tmpu()->text(), "0+");
  // Gold names swap the label; names and team names from the backend cannot carry markup.
  row->SetData(9, 100, 1, 1, "<color=red>Bob</color>", true, "<b>Crew</b>", 1, 0, true, false);
  EXPECT_FALSE(row->name_txt()->gameObject()->activeSelf());
  EXPECT_TRUE(row->gold_name_txt()->activeSelf());
  EXPECT_EQ(row->name_txt()->text(), engine::EscapeRichText("<color=red>Bob</color>"));
  EXPECT_EQ(engine::StripRichText(row->team_name_tmpu()->text()), "<b>Crew</b>");
  EXPECT_EQ(engine::StripRichText(row->name_txt()->text()), "<color=red>Bob</color>");
}

TEST_F(RankPageTest, NamelessEntriesKeepOneMadeUpNameAlsoOnceTheStoredListIsFull) {
  // The stored list is full: 100 pairs of other players.
  for (int i = 0; i < 100; ++i) UserDataMgr::AddRankFakeName("other" + std::to_string(i), "N" + std::to_string(i));
  auto& rows = VelmoraHelper::GetInstance().GetRank(RankType::Global);
  rows.clear();
  for (int i = 1; i <= 6; ++i) {
    VelmoraDefine::RankField f = Entry(i, false);
    f.Data.Name.clear();
    rows.push_back(f);
  }
  ShowPage();
  std::vector<std::string> first;
  for (UIMainRankNodeWidget* r : ActiveRows()) first.push_back(r->name_txt()->text());
  ASSERT_EQ(first.size(), 6u);
  for (int round = 0; round < 3; ++round) {
    page->ShowRankData(true, true);
    std::vector<std::string> again;
    for (UIMainRankNodeWidget* r : ActiveRows()) again.push_back(r->name_txt()->text());
    EXPECT_EQ(again, first);
  }
  for (const std::string& n : first) {
    EXPECT_FALSE(n.empty());
    EXPECT_EQ(n.find(','), std::string::npos);
  }
}

TEST_F(RankPageTest, AVerticalDragScrollsTheListAndDoesNotSwipeThePage) {
  Seed(200, 150, 200);
  ShowPage();
  ASSERT_EQ(main->CurrentPage(), IMainView::kRankPage);
  engine::Input& in = engine::Input::Current();
  // Straight up over the list, also slightly sideways: the vertical test comes first.
  const glm::vec2 from{270.f, 300.f}, to{300.f, 700.f};
  in.InjectMouseMove(from);
  in.InjectMouseButton(0, true);
  Step();
  for (int i = 1; i <= 8; ++i) {
    in.InjectMouseMove(from + (to - from) * (static_cast<float>(i) / 8.f));
    Step();
  }
  in.InjectMouseButton(0, false);
  Step(30);
  EXPECT_GT(std::abs(page->content()->anchoredPosition().y), 100.f);
  EXPECT_EQ(main->CurrentPage(), IMainView::kRankPage);
  EXPECT_FALSE(main->IsSwitching());
  EXPECT_TRUE(page->bottomControlShown() || page->topControlShown());
  // Both controls hide 3 s after the last vertical drag.
  Step(2, 1.6f);
  EXPECT_FALSE(page->topControlShown());
  EXPECT_FALSE(page->bottomControlShown());
}

}  // namespace
}  // namespace mainscreen

namespace mainscreen {
namespace {

TEST_F(RankPageTest, CaptureWithTheOwnRowPinned) {
  Seed(200, 150, 200);
  ShowPage();
  Step(2);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/main_rank.png"));
}

}  // namespace
}  // namespace mainscreen
