// The team page against the local backend over real HTTP: 60 seeded teams in the recommended list
// (only rows in sight hold widgets), a search by name, the backend's join and create rules, and a
// team created from the form: the coins go only once the backend made it, and the page then shows
// the team panel.
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "local_backend/LocalBackend.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/FrameTask.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/teams/TeamCreateSearch.h"
#include "src/teams/UIMainTeamPageWidget.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"
#include "tests/support/LocalBackendSession.h"

namespace mainscreen {
namespace {

// Ties three things together: a local backend session, a service layer registered in the game
// context, and the main screen's team page. SetUp prepares the first two; main and page stay null
// until OpenTeamPage runs, so Type and RowsWithWidgets may be used only after it. The tests log in
// before they open the page.
class TeamPageBackendTest : public MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    ASSERT_TRUE(backend.Start(*harness));
    server = &backend.server();
    PDS::SetInt(K::VelmoraInitDataIndex, 2);
    auto layer = std::make_unique<VelmoraHelper>();
    layer->Init();
    // The raw pointer is taken before the move, which leaves layer empty. The game context owns
    // the object from then on, and services only borrows it until TearDown destroys the instance.
    services = layer.get();
    GameContext::Current().Add<VelmoraInstance>(std::move(layer));
    PDS::SetBool(K::UnlockTeam, true);
    PDS::SetBool(K::HasInputName, true);
    PDS::SetString(K::Name, "Me");
  }
  void TearDown() override {
    // Teardown runs from users to providers: routines stop first, the session is drained, the
    // service layer is destroyed, and only then does the backend stop. Changing the order could
    // leave a routine calling a layer or server that is gone. After Destroy, services must not be
    // touched.
    if (AppTaskHost* app = AppTaskHost::InstanceIfAlive()) app->StopAllRoutines();
    if (SceneTaskHost* scene = SceneTaskHost::InstanceIfAlive()) scene->StopAll();
    testplay::LocalBackendSession::Drain();
    GameContext::Current().Destroy<VelmoraInstance>();
    backend.Stop();
    MainScreenTest::TearDown();
  }
  bool RunUntil(const std::function<bool()>& pred, double seconds = 20.0) { return testplay::StepUntil(*harness, pred, seconds); }
  // The level goes to two places: the local store before login, and the backend's record after it,
  // since the record is filed under the user id read once login has succeeded. Both must carry the
  // same level, or page and backend would judge the player differently.
  void Login(int level) {
    PDS::SetInt(K::CurLevel, level);
    FrameTaskRef login = FrameTask::Start(services->Login(VelmoraDefine::LoginType::Device, false), true);
    ASSERT_TRUE(RunUntil([&] { return !login.IsRunning(); }));
    ASSERT_TRUE(services->HasLogin());
    // The backend reads the player's level from the saved record.
    server->SetUserDataDocument(services->UserId(), nlohmann::json{{"userData", {{"CurLevel", level}, {"Name", "Me"}}}}.dump());
  }
  // Waits for the routine to end but says nothing about whether the request succeeded. Callers
  // therefore check TeamId afterwards.
  void Run(engine::Routine r) {
    FrameTaskRef t = FrameTask::Start(std::move(r), true);
    ASSERT_TRUE(RunUntil([&] { return !t.IsRunning(); }));
  }
  // The tap gives the field focus, the frame step lets it take the injected text, and deactivating
  // ends the edit. Text already in the field is not cleared here, so a caller that wants to
  // replace it empties the field first.
  void Type(const char* input, const std::string& text) {
    engine::InputField* f = page->I(input);
    ASSERT_NE(f, nullptr);
    Tap(f->gameObject());
    engine::Input::Current().InjectText(text);
    Step();
    f->DeactivateInputField();
  }
  void OpenTeamPage() {
    main = OpenMain();
    ASSERT_NE(main, nullptr);
    WaitForInput();
    page = dynamic_cast<UIMainTeamPageWidget*>(main->GetPage(IMainView::kTeamPage));
    ASSERT_NE(page, nullptr);
    main->SwitchPage(IMainView::kTeamPage, true);
    Step(3);
  }
  size_t RowsWithWidgets() const { return page->teamRows().boundCount(); }

  testplay::LocalBackendSession backend;
  local_backend::LocalBackend* server = nullptr;  // the session's
  VelmoraBase* services = nullptr;
  UIMainView* main = nullptr;
  UIMainTeamPageWidget* page = nullptr;
};

TEST_F(TeamPageBackendTest, RecommendedAndSearchedTeamsFromSixtySeededOnes) {
  ASSERT_TRUE(harness->hasGraphics());
  // Teams 0, 4, 8 and so on (15 of them) need level 500, and those ending in 9 (6 of them) are
  // closed. The closed ones have odd numbers, so the groups never overlap and 60 - 15 - 6 = 39
  // teams are open to a level 100 player, enough to reach the cap of 20.
  for (int i = 0; i < 60; ++i)
    server->SeedTeam("Crew " + std::to_string(i), "ui_icon_badge_1", i % 4 == 0 ? 500 : 0, i % 10 == 9 ? 2 : 1, 1 + i % 5);
  Login(100);
  OpenTeamPage();
  // Both conditions are needed, since a task that is not running may simply not have started yet.
  ASSERT_TRUE(RunUntil([&] { return !page->listTask().IsRunning() && !page->teamRows().records().empty(); }));
  // Open teams the player's level may join, 20 at most; only rows in sight hold widgets.
  const auto& recs = page->teamRows().records();
  EXPECT_EQ(recs.size(), 20u);
  const float h = page->teamRowHeight(), view = page->recommendViewSize().y;
  ASSERT_GT(h, 0.f);
  // A row takes its height plus a gap of 10. The extra 2 allows for rows cut off at the top and
  // bottom: with a view of 1000 and rows of 190, 1000 / 200 + 2 gives at most 7.
  EXPECT_LE(RowsWithWidgets(), static_cast<size_t>(view / (h + 10.f)) + 2);
  EXPECT_LT(RowsWithWidgets(), recs.size());
  for (auto* r : recs) {
    auto* row = dynamic_cast<UIMainTeamNodeWidget*>(r->widget.GetAlive());
    // Records out of sight have no widget, so only the bound rows are checked.
    if (!row) continue;
    EXPECT_TRUE(row->binder().missing().empty());
    ASSERT_TRUE(row->team().has_value());
    const std::string name = row->team()->name.value_or("");
    // "Crew " is five characters long, so "Crew 13" yields 13, the seed index that decides level
    // and status.
    const int index = std::stoi(name.substr(5));
    EXPECT_NE(index % 4, 0) << name << " needs level 500";
    EXPECT_NE(index % 10, 9) << name << " is closed";
  }
  // Scrolling hands widgets from rows that leave to rows that come in.
  page->recommendContent()->SetAnchoredPosition({0.f, (h + 10.f) * 10});
  // The offset is ten whole rows, which puts record 0 far above the view and record 11 just below
  // its top edge. The refresh is called directly because no frame is stepped before the checks.
  page->UpdateVisibleTeamRows();
  EXPECT_EQ(recs[0]->widget.GetAlive(), nullptr);
  EXPECT_NE(recs[11]->widget.GetAlive(), nullptr);

  // A search by name replaces the list; an empty one shows the cancelled-search panel and keeps the text.
  Type(UIMainTeamPageWidget::kSearchInput, "Crew 3");
  Tap(page->O("has_internet_go/no_team_go/team_join_go/team_search_rect/team_search_btn"));
  ASSERT_TRUE(RunUntil([&] { return !page->listTask().IsRunning(); }));
  EXPECT_TRUE(page->searchShown());
  std::vector<std::string> names;
  // recs refers to the page's live container, so it now holds the search results. Each record
  // stores an index into the service's team list, not the team itself.
  for (auto* r : recs) names.push_back(services->GetTeamList()[r->index].name.value_or(""));
  EXPECT_EQ(names.front(), "Crew 3");
  // Unlike the recommended list, the search does not filter by level or status: Crew 32 and 36
  // need level 500 and Crew 39 is closed, yet all three are counted.
  EXPECT_EQ(names.size(), 11u);  // Crew 3 and Crew 30..39
  page->I(UIMainTeamPageWidget::kSearchInput)->SetText("");
  Type(UIMainTeamPageWidget::kSearchInput, "Nobody");
  Tap(page->O("has_internet_go/no_team_go/team_join_go/team_search_rect/team_search_btn"));
  ASSERT_TRUE(RunUntil([&] { return !page->listTask().IsRunning(); }));
  EXPECT_FALSE(page->searchShown());
  EXPECT_TRUE(page->O("has_internet_go/no_team_go/team_join_go/team_cancel_search_rect")->activeInHierarchy());
  EXPECT_EQ(page->I(UIMainTeamPageWidget::kSearchInput)->text(), "Nobody");
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/team_page_search_empty.png"));
  Tap(page->O("has_internet_go/no_team_go/team_join_go/team_cancel_search_rect/show_recommend_team_btn"));
  ASSERT_TRUE(RunUntil([&] { return !page->listTask().IsRunning() && page->teamRows().records().size() == 20u; }));
  Step(3);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/team_page_recommended.png"));
}

TEST_F(TeamPageBackendTest, AFreshBackendWithNoTeamSaysSoAndPointsAtTheCreateTab) {
  Login(1);
  OpenTeamPage();
  engine::GameObject* empty = page->O(UIMainTeamPageWidget::kRecommendEmpty);
  ASSERT_NE(empty, nullptr);
  // No records are expected here, so the wait can rest only on the list task.
  ASSERT_TRUE(RunUntil([&] { return !page->listTask().IsRunning(); }));
  Step(3);
  EXPECT_TRUE(page->teamRows().records().empty());
  ASSERT_TRUE(empty->activeInHierarchy());
  auto* text = page->T(std::string(UIMainTeamPageWidget::kRecommendEmpty) + "/team_recommend_empty_tmpu");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), LanguageMgr::Instance().GetText("TeamRecommendEmpty"));
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/team_page_recommended_empty.png"));

  // The button opens the create tab; back on the join tab, a team that opened meanwhile is listed.
  Tap(page->O(std::string(UIMainTeamPageWidget::kRecommendEmpty) + "/team_recommend_empty_btn"));
  EXPECT_TRUE(page->O("has_internet_go/no_team_go/team_create_go")->activeInHierarchy());
  EXPECT_FALSE(page->O("has_internet_go/no_team_go/team_join_go")->activeInHierarchy());
  // A minimum level of 0 lets the level 1 player see this team once the join tab loads the list
  // again.
  server->SeedTeam("First", "ui_icon_badge_1", 0);
  Tap(page->O("has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_join_tab_btn"));
  ASSERT_TRUE(RunUntil([&] { return !page->listTask().IsRunning() && page->teamRows().records().size() == 1u; }));
  EXPECT_FALSE(empty->activeInHierarchy());
}

TEST_F(TeamPageBackendTest, TheBackendRefusesJoinsBelowTheMinimumAndBadNames) {
  const std::string high = server->SeedTeam("High", "", 500);
  const std::string low = server->SeedTeam("Low", "", 50);
  Login(120);
  Run(services->JoinTeam(high, false));
  EXPECT_TRUE(std::string(services->TeamId).empty()) << "level 120 is below 500";
  struct Case {
    std::string name, desc;
  };
  // An empty name, a name of 12 characters (one over the limit of 11) and a description of 31
  // characters. Each refusal must leave the player without a team, or the next case would not
  // start from the same state.
  for (const Case& c : std::vector<Case>{{"", "x"}, {"TwelveChars!", "x"}, {"Fine", std::string(31, 'd')}}) {
    Run(services->CreateTeam("", c.name, c.desc, 1, 0, "", false));
    EXPECT_TRUE(std::string(services->TeamId).empty()) << c.name << " / " << c.desc;
  }
  // Level 120 meets the minimum of 50, so this join succeeds and shows that the earlier refusals
  // came from the rules and not from a broken session.
  Run(services->JoinTeam(low, false));
  EXPECT_EQ(std::string(services->TeamId), low);
}

TEST_F(TeamPageBackendTest, CreatingATeamChargesOnSuccessAndShowsTheTeamPanel) {
  ASSERT_TRUE(harness->hasGraphics());
  Login(60);
  PDS::SetInt(K::Coin, 200);
  OpenTeamPage();
  Tap(page->O("has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_create_tab_btn"));
  Type(UIMainTeamPageWidget::kNameInput, "Owls");
  Type(UIMainTeamPageWidget::kDescInput, "Night birds");
  Tap(page->O(UIMainTeamPageWidget::kCreateBtn));
  // Creation finishes over several frames, and the team id is the sign that the backend accepted
  // it. The balance is read only after that: 200 coins before, 0 after, so the whole 200 was
  // charged.
  ASSERT_TRUE(RunUntil([&] { return !std::string(services->TeamId).empty(); }));
  Step(3);
  EXPECT_EQ(PDS::GetInt(K::Coin), 0);
  EXPECT_EQ(page->CurrentPanel(), UIMainTeamPageWidget::Panel::Team);
  EXPECT_EQ(std::string(services->TeamName), "Owls");
  // The panel can show before its messages have arrived, so they get a wait of their own ahead of
  // the capture.
  ASSERT_TRUE(RunUntil([&] { return !page->shownMessages().empty(); }));
  Step(3);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/team_page_created.png"));
}

}  // namespace
}  // namespace mainscreen
