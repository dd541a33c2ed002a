// The team battle and team treasure screens on their real templates at 1080 x 1920, over a scripted
// team source: the ranking's rows, separators, awards and pinned own row, the screens' status
// answers and refresh throttle, the result and its claim, the intros' modes, the chests and claims.
#include <algorithm>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "engine/text/RichText.h"
#include "engine/ui/UITesting.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnTeamBattleTabChange.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ids/view/TeamBattle.h"
#include "src/core/ids/view/TeamBattleFinish.h"
#include "src/core/ids/view/TeamBattleRank.h"
#include "src/core/ids/view/TeamTreasure.h"
#include "src/core/ids/view/TeamTreasureRank.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/teams/TeamBattleManager.h"
#include "src/teams/TeamEventSource.h"
#include "src/teams/TeamTreasureManager.h"
#include "src/teams/UITeamBattleRank.h"
#include "src/teams/UITeamBattleViews.h"
#include "src/teams/UITeamTreasureViews.h"
#include "tests/src/view/ViewTestSupport.h"
#include "src/teams/TeamRecords.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;
using Member = VelmoraDefine::TeamBattleMemberData;
using Kind = teamrank::RowKind;
const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

struct AllLevels : LevelLookup {
  bool NormalLevelExists(int level) override { return level >= 1 && level <= 200; }
  bool LevelExists(int level) override { return NormalLevelExists(level); }
  int MaxLevel() override { return 200; }
};

// The backend as the screens see it; each round answers at once.
struct Source : TeamEventSource {
  // The defaults fit SeedBattle: team t25 stands 25th and m05 is the fifth member. The team name
  // holds markup so that the treasure screen's escaping shows.
  std::string team = "t25", me = "m05", battleId = "b1", treasureId = "r1", name = "Night <b>Owls</b>", logo;
  std::optional<TeamBattleInfo> battle;
  std::optional<TeamTreasureInfo> treasure;
  std::optional<UserTeamData> flags = UserTeamData{true, false, false, true, false};
  bool timeOk = true, historyOk = true, flagsOk = true, completeOk = true;
  std::string historyAnswersId;  // the battle id the history query brings (default: the one asked)
  int battleRefreshes = 0, historyQueries = 0, treasureRefreshes = 0, completes = 0, flagQueries = 0;

  std::string TeamId() const override { return team; }
  std::string UserIdMd5() const override { return me; }
  bool HasLogin() const override { return true; }
  std::string BattleId() const override { return battleId; }
  void ClearBattleId() override { battleId.clear(); }
  // Gives nothing when either the id or the data is gone, as after ClearBattleId; otherwise a
  // pointer into this object's own optional, which holds good until `battle` is replaced.
  const TeamBattleInfo* BattleInfo() override { return battleId.empty() || !battle ? nullptr : &*battle; }
  std::string TreasureId() const override { return treasureId; }
  void ClearTreasureId() override { treasureId.clear(); }
  const TeamTreasureInfo* TreasureInfo() override { return treasureId.empty() || !treasure ? nullptr : &*treasure; }
  std::optional<UserTeamData> UserTeam() const override { return flags; }
  void ClearUserTeamData() override { flags.reset(); }
  engine::Routine RefreshUserTeamData() override { return Done(); }
  std::string TeamName() const override { return name; }
  std::string TeamLogo() const override { return logo; }
  engine::Routine RefreshTeamBattle() override {
    ++battleRefreshes;
    return Done();
  }
  engine::Routine QueryHistoryTeamBattle(const std::string& id) override {
    ++historyQueries;
    // Stamps the answer's id on the data before the event goes out, so that a listener already
    // sees which battle was answered; a different id plays the answer for another battle.
    if (battle) battle->TeamBattleId = historyAnswersId.empty() ? id : historyAnswersId;
    GameEvents::Send(GameEvents::OnQueryTeamBattleResponse{historyOk});
    return Done();
  }
  engine::Routine RefreshTeamTreasure() override {
    ++treasureRefreshes;
    return Done();
  }
  engine::Routine CompleteTeamTreasure(std::string, std::shared_ptr<bool> ok) override {
    ++completes;
    *ok = completeOk;
    return Done();
  }
  engine::Routine QueryUserTeamData() override {
    ++flagQueries;
    GameEvents::Send(GameEvents::OnQueryUserTeamDataResult{flagsOk});
    return Done();
  }
  engine::Routine ValidateTime(std::function<void(bool)> callback) override {
    // Calls back before the routine is even returned, so the caller has to cope with an answer
    // inside its own call.
    callback(timeOk);
    return Done();
  }
  // An empty coroutine with nothing to wait for: the screens get a routine they can run, and the
  // methods above have done their work before they make it.
  static engine::Routine Done() { co_return; }
};

class TeamEventViewsTest : public ViewTest {
 protected:
  explicit TeamEventViewsTest(engine::testing::HarnessOptions options = {.graphics = true, .width = 1080, .height = 1920})
      : ViewTest(options) {}
  void SetUp() override {
    ViewTest::SetUp();
    auto s = std::make_unique<Source>();
    // The raw pointer is taken before ownership moves to TeamEventSource; the tests steer and read
    // the source through it while it is installed.
    src = s.get();
    TeamEventSource::Use(std::move(s));
    // The real managers stand behind the ports, so opening and claiming change the stored event
    // state that the tests then check.
    Port<TeamBattleManagerPort>::Install(&TeamBattleManager::Instance());
    Port<TeamTreasureManagerPort>::Install(&TeamTreasureManager::Instance());
    Port<LevelLookup>::Install(&levels);
    PDS::SetInt(K::CurLevel, 30);
    GameEvents::On<GameEvents::OnMainPop>(this, [this](const GameEvents::OnMainPop& e) { pops.push_back(e.pop.text); });
    ZEventSystem::Register(GameEventIds::OnTeamBattleTabChange, this,
                           ZeventHandler(this, [this](const engine::Args&) { ++tabChanges; }));
    Step();
  }
  void TearDown() override {
    // The handlers capture this fixture, so they go before it does.
    ZEventSystem::UnregisterOwner(this);
    ViewTest::TearDown();
  }
  // Writes the stored state directly instead of going through TryStart, so the weekday does not
  // matter. Negative hours give a battle that has expired but was not ended, as the result tests
  // need.
  void RunBattle(int hoursLeft = 30) {
    PDS::SetInt(K::TeamBattleState, 1);
    PDS::SetDateTime(K::TeamBattleEndTime, engine::Time::UtcNow() + std::chrono::hours(hoursLeft));
  }
  static Member Row(const std::string& id, const std::string& name, int battle, int treasure, bool ban = false) {
    Member m;
    m.userIdMd5 = id;
    m.isBan = ban;
    m.userData.emplace();
    m.userData->Name = name;
    m.userData->BattleCnt = battle;
    m.userData->TeamTreasureCnt = treasure;
    // Derived from the lengths so that the pictures stay the same from run to run: "m05" with
    // "Player 5" gives 3 + 8 = 11, and the remainder keeps the number within 0 to 17.
    m.userData->PortraitId = static_cast<int>(id.size() + name.size()) % 18;
    m.userData->FrameId = 1;
    return m;
  }
  // 40 teams (the player's at 25) and 30 members: 1-20 with points, 21-27 without, 28-30 banned
  // (28 with points); the player is member 5.
  void SeedBattle() {
    VelmoraDefine::TeamBattleInfo info;
    info.TeamBattleId = "b1";
    info.GlobalList.emplace();
    // Points fall with the place: 2000 for team 1, 800 for the player's team 25, 50 for team 40,
    // so the list is sorted as built. Team 3's name is markup, and the badge number runs through 1
    // to 12.
    for (int i = 1; i <= 40; ++i)
      info.GlobalList->push_back({"t" + std::to_string(i), i == 3 ? "<color=red>Red</color>" : "Team " + std::to_string(i),
                                  "ui_icon_badge_" + std::to_string(i % 12 + 1), (41 - i) * 50});
    info.TeamMemberList.emplace();
    // Member 1 has 90 battle points, the player 78 and member 20 has 33. Banned member 28 has 9
    // but stands after the seven members with 0, so the list is not ordered by points alone.
    for (int i = 1; i <= 30; ++i) {
      char id[8];
      std::snprintf(id, sizeof id, "m%02d", i);
      info.TeamMemberList->push_back(
          Row(id, "Player " + std::to_string(i), i <= 20 ? (31 - i) * 3 : (i == 28 ? 9 : 0), i <= 20 ? 40 - i : 0, i >= 28));
    }
    src->battle = info;
  }
  // A view that was not opened yet may have no controller; that counts as closed instead of being
  // dereferenced.
  bool IsOpen(ViewId id) { return mgr().GetController(id) && mgr().GetController(id)->IsOpen; }
  // Steps `seconds` of engine time at 10 frames a second (frames at 1080 x 1920 are dear).
  void Run(float seconds) { Step(static_cast<int>(seconds * 10.f), 0.1f); }
  // Lets engine time pass with nothing to watch (half-second frames).
  void Idle(float seconds) { Step(static_cast<int>(seconds * 2.f), 0.5f); }
  void Capture(const std::string& name) { ASSERT_TRUE(harness->CapturePng(kArtifacts + "/" + name + ".png")); }
  static int IndexOf(const std::vector<UITeamBattleRank::ShowDataWrapper>& e, const std::string& key) {
    for (size_t i = 0; i < e.size(); ++i)
      if (e[i].kind == Kind::Seperate && key == e[i].separatorKey) return static_cast<int>(i);
    return -1;
  }
  // Widgets only on rows in sight; the own row's node last and unmasked while pinned.
  static void CheckRows(const TeamRankRows& rows) {
    const float a = rows.content()->anchoredPosition().y, h = rows.viewHeight();
    size_t inSight = 0;
    for (const TeamVirtualList::Record* r : rows.list().records()) {
      const bool seen = TeamVirtualList::InSight(*r, a, h);
      inSight += seen ? 1 : 0;
      EXPECT_EQ(r->widget.GetAlive() != nullptr, seen) << r->index;
    }
    EXPECT_EQ(rows.list().boundCount(), inSight);
    // Guards the recycling: 40 teams or 32 member entries are listed, yet fewer than 16 may hold a
    // widget at a time.
    EXPECT_LT(inSight, 16u);
  }

  void IntroModes(bool playing);

  Source* src = nullptr;
  AllLevels levels;
  std::vector<std::string> pops;
  int tabChanges = 0;
};

// The flows that take no captures run in a smaller window: frames are dear under the sanitizers.
class TeamScreenFlowTest : public TeamEventViewsTest {
 protected:
  TeamScreenFlowTest() : TeamEventViewsTest({.graphics = true, .width = 540, .height = 960}) {}
};

// ---- battle ranking ----

TEST_F(TeamEventViewsTest, BattleListShowsAwardsSeparatorsAndPinsTheOwnRow) {
  RunBattle();
  SeedBattle();
  auto* v = Open<UITeamBattleRankView>(ViewIds::TeamBattleRank);
  ASSERT_NE(v, nullptr);
  Run(2.f);
  UITeamBattleRank* w = v->rank();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->binder().missing().empty());
  ASSERT_EQ(w->entries().size(), 40u);
  EXPECT_EQ(src->battleRefreshes, 1);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(w->data()[i].award.count > 0, i < 5) << "team " << i + 1 << " always shows its coins";

  const TeamRankRows& rows = w->rows();
  // Indexes count from 0, so team 25 is entry 24; the 40 entries are the 40 teams, with no
  // separators to shift it.
  ASSERT_EQ(rows.own(), 24);
  CheckRows(rows);
  const TeamVirtualList::Record* own = rows.list().records()[24];
  auto* ownNode = dynamic_cast<UITeamBattleRankTeamNode*>(own->widget.GetAlive());
  ASSERT_NE(ownNode, nullptr) << "pinned at the bottom while its place lies below";
  EXPECT_FALSE(rows.ownAtHome());
  EXPECT_FLOAT_EQ(own->y, rows.pinLine());
  EXPECT_EQ(ownNode->transform().parent()->children().back(), &ownNode->transform());
  // While the row is pinned, the viewport's lower edge is lifted by the inset plus 20 to leave it
  // room; once the row is at home the edge goes back to 0, as checked below.
  EXPECT_FLOAT_EQ(w->viewport()->offsetMin().y, rows.inset() + 20.f);
  EXPECT_FALSE(ownNode->bg_img()->maskable());
  EXPECT_TRUE(ownNode->binder().missing().empty());
  Capture("team_battle_rank_teams");

  // A team name is text, never markup.
  w->rows().content()->SetAnchoredPosition({0.f, 0.f});
  // The content was moved directly, so OnScroll is called by hand to bind the rows now in sight
  // and place the own row anew.
  w->OnScroll();
  auto* third = dynamic_cast<UITeamBattleRankTeamNode*>(rows.list().records()[2]->widget.GetAlive());
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->name_txt()->text(), engine::EscapeRichText("<color=red>Red</color>"));

  // Scrolled to it, the own row is at home: masked, at its natural place, the viewport full.
  w->rows().content()->SetAnchoredPosition({0.f, -rows.ownNaturalY() - 600.f});
  // Places further down have a lower y: with the row at -3000, say, the content moves to 3000 -
  // 600 = 2400, and the two add up to -600, which puts the row 600 below the top and in sight.
  w->OnScroll();
  EXPECT_TRUE(rows.ownAtHome());
  EXPECT_FLOAT_EQ(own->y, rows.ownNaturalY());
  EXPECT_FLOAT_EQ(w->viewport()->offsetMin().y, 0.f);
  CheckRows(rows);
  EXPECT_TRUE(dynamic_cast<UITeamBattleRankTeamNode*>(own->widget.GetAlive())->bg_img()->maskable());

  // The member tab: separators before the first member without points and the first banned one.
  Tap(w->team_tab_go());
  EXPECT_EQ(tabChanges, 1);
  EXPECT_TRUE(w->memberTab());
  Tap(w->team_tab_go());
  EXPECT_EQ(tabChanges, 1) << "the selected tab again changes nothing";
  const auto& e = w->entries();
  // 30 members and two separators. Members 1 to 20 fill entries 0 to 19, the first separator is
  // 20, members 21 to 27 take 21 to 27, the second separator is 28, and member 28 lands at 29 with
  // its rank still 28.
  ASSERT_EQ(e.size(), 32u);
  EXPECT_EQ(IndexOf(e, "TeamBattleNoContribution"), 20);
  EXPECT_EQ(IndexOf(e, "TeamBattleNotParticipate"), 28);
  EXPECT_EQ(e[29].rank, 28) << "separators take no place";
  for (size_t i : {0u, 1u, 2u}) EXPECT_GT(w->data()[i].award.count, 0);
  EXPECT_EQ(w->data()[3].award.count, 0) << "members past the third place win nothing";
  EXPECT_EQ(w->data()[29].award.count, 0) << "a banned member with points wins nothing";
  EXPECT_EQ(w->rows().own(), 4);
  CheckRows(w->rows());
  Capture("team_battle_rank_members");
}

TEST_F(TeamEventViewsTest, EmptyBattleListIsThirtyHighPlusTheInset) {
  RunBattle();
  // Battle data with neither list set: the screen has an answer from the backend but no rows to
  // show.
  src->battle.emplace();
  auto* v = Open<UITeamBattleRankView>(ViewIds::TeamBattleRank);
  ASSERT_NE(v, nullptr);
  Run(1.f);
  EXPECT_TRUE(v->rank()->entries().empty());
  EXPECT_FLOAT_EQ(v->rank()->rows().contentHeight(), 30.f + v->rank()->rows().inset());
  EXPECT_FLOAT_EQ(v->rank()->viewport()->offsetMin().y, v->rank()->rows().inset() + 20.f)
      << "no own row: the viewport keeps its offset";
}

TEST_F(TeamScreenFlowTest, BattleScreenSaysWhyThePlayerCannotTakePartAndCloses) {
  struct Case {
    std::string team;
    std::optional<VelmoraDefine::UserTeamData> flags;
    bool running;
    const char* message;
  } cases[] = {
      {"", VelmoraDefine::UserTeamData{true, false, false, true, false}, true, "TeamBattleNoTeamDesc"},
      {"t1", VelmoraDefine::UserTeamData{true, true, false, true, false}, true, "TeamBattleMemberLackDesc"},
      {"t1", VelmoraDefine::UserTeamData{false, false, false, true, false}, true, "TeamBattleNotOpenDesc"},
      {"t1", VelmoraDefine::UserTeamData{true, false, false, true, false}, false, "TeamBattleNotOpenDesc"},
      {"t1", std::nullopt, true, "NoInternetPop"},
  };
  // Battle data is in place throughout, so it is the player's status, not an absent answer, that
  // shuts the screen.
  SeedBattle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    pops.clear();
    src->team = c.team;
    src->flags = c.flags;
    PDS::SetInt(K::TeamBattleState, c.running ? 1 : 0);
    PDS::SetDateTime(K::TeamBattleEndTime, engine::Time::UtcNow() + std::chrono::hours(5));
    // The call itself succeeds and the refusal comes later: the screen puts up its message and
    // closes within the time run below.
    EXPECT_TRUE(mgr().OpenView(ViewIds::TeamBattleRank, {}));
    Run(2.5f);
    EXPECT_EQ(pops, std::vector<std::string>{c.message});
    EXPECT_FALSE(IsOpen(ViewIds::TeamBattleRank));
  }
  // A refused opening must not spend a backend round.
  EXPECT_EQ(src->battleRefreshes, 0);
}

TEST_F(TeamScreenFlowTest, BattleScreenRefreshesAtMostEveryTenSeconds) {
  RunBattle();
  SeedBattle();
  ASSERT_NE(Open<UITeamBattleRankView>(ViewIds::TeamBattleRank), nullptr);
  Run(2.f);
  EXPECT_EQ(src->battleRefreshes, 1);
  mgr().CloseView(ViewIds::TeamBattleRank);
  Run(2.f);
  ASSERT_NE(Open<UITeamBattleRankView>(ViewIds::TeamBattleRank), nullptr);
  Run(2.f);
  EXPECT_EQ(src->battleRefreshes, 1) << "within 10 s: the cache";
  mgr().CloseView(ViewIds::TeamBattleRank);
  // Adds 8 s to the roughly 6 already run since the first refresh, which takes the next opening
  // past the 10 s limit.
  Idle(8.f);
  ASSERT_NE(Open<UITeamBattleRankView>(ViewIds::TeamBattleRank), nullptr);
  Run(2.f);
  EXPECT_EQ(src->battleRefreshes, 2);
}

TEST_F(TeamScreenFlowTest, InfoButtonShowsTheRulesWhichReopenTheScreen) {
  RunBattle();
  SeedBattle();
  auto* v = Open<UITeamBattleRankView>(ViewIds::TeamBattleRank);
  ASSERT_NE(v, nullptr);
  Run(2.f);
  // The info button hands the intro its mode, so Play appears without asking for the flags, and
  // closing the intro leads back to the ranking it came from.
  Tap(v->info_btn());
  SettleView(ViewIds::TeamBattle);
  auto* intro = mgr().GetView<UITeamBattleView>(ViewIds::TeamBattle);
  ASSERT_NE(intro, nullptr);
  EXPECT_FALSE(IsOpen(ViewIds::TeamBattleRank));
  EXPECT_EQ(intro->mode(), UITeamBattleView::Mode::Play);
  EXPECT_EQ(src->flagQueries, 0) << "a mode given needs no query";
  Tap(intro->close_btn());
  Run(2.f);
  EXPECT_FALSE(IsOpen(ViewIds::TeamBattle));
  EXPECT_TRUE(IsOpen(ViewIds::TeamBattleRank));
}

// ---- result ----

TEST_F(TeamScreenFlowTest, ResultKeepsTheBattleExpiredWhenTheClockCheckFails) {
  SeedBattle();
  RunBattle(-1);
  // The unary plus turns the capture-free lambdas into plain function pointers; as three separate
  // closure types they could not share one braced list.
  for (auto setup : {+[](Source& s) { s.timeOk = false; }, +[](Source& s) { s.historyOk = false; },
                     +[](Source& s) { s.historyAnswersId = "b0"; }}) {
    pops.clear();
    // The faults of the round before are undone first, so that a round has a single one: a bad
    // clock, a failed history query, or an answer for battle b0 instead of b1.
    src->timeOk = src->historyOk = true;
    src->historyAnswersId.clear();
    setup(*src);
    EXPECT_TRUE(mgr().OpenView(ViewIds::TeamBattleFinish, {}));
    Run(1.f);
    EXPECT_EQ(pops, std::vector<std::string>{"NoInternetPop"});
    EXPECT_FALSE(IsOpen(ViewIds::TeamBattleFinish));
    // A failed check must not end the battle, or the award would be lost unclaimed.
    EXPECT_TRUE(TeamBattleManager::Instance().IsExpired());
  }
}

TEST_F(TeamEventViewsTest, ResultFollowsTheTabAndClaimEndsTheBattleOnce) {
  SeedBattle();
  // Team t3 and member m02 put the player third among the teams and second among the members, so
  // the two tabs show different ranks.
  src->team = "t3";
  src->me = "m02";
  RunBattle(-1);
  auto* v = Open<UITeamBattleFinishView>(ViewIds::TeamBattleFinish);
  ASSERT_NE(v, nullptr);
  Run(2.f);
  EXPECT_EQ(src->historyQueries, 1);
  EXPECT_EQ(v->rank_tmpu()->text(), "#3");
  EXPECT_TRUE(v->claim_btn()->activeSelf());
  EXPECT_FALSE(v->continue_btn()->activeSelf());
  EXPECT_EQ(v->award()->coin_tmpu()->text(), "1000");
  Capture("team_battle_finish_award");
  Tap(v->rank()->team_tab_go());
  EXPECT_EQ(v->rank_tmpu()->text(), "#2");
  src->me = "stranger";
  v->RefreshResult();
  // A player who is not in the list gets its length with a plus, here 30 members, and the continue
  // button in place of a claim.
  EXPECT_EQ(v->rank_tmpu()->text(), "#30+");
  EXPECT_TRUE(v->continue_btn()->activeSelf());
  src->me = "m02";
  v->RefreshResult();

  const int coins = UserDataMgr::GetItemCount(ItemId::Coin), prop2 = UserDataMgr::GetItemCount(ItemId::Prop2);
  Tap(v->claim_btn());
  Run(1.f);
  // The member tab is open at the claim, yet both awards are paid: 1000 coins for team rank 3 and
  // one Prop2 for member rank 2.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 1000);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop2), prop2 + 1);
  EXPECT_TRUE(IsOpen(ViewIds::Awards));
  EXPECT_FALSE(IsOpen(ViewIds::TeamBattleFinish));
  EXPECT_FALSE(TeamBattleManager::Instance().IsRunning());
  // The claim has cleared the running state, so an end with the same ranks finds nothing to pay.
  TeamBattleManager::Instance().End(3, 2);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 1000) << "ended once";
}

TEST_F(TeamEventViewsTest, ResultWithoutPointsOffersContinue) {
  SeedBattle();
  // Member 22 has no points and team t25 lies beyond the five paid places, so neither side brings
  // an award.
  src->me = "m22";
  RunBattle(-1);
  auto* v = Open<UITeamBattleFinishView>(ViewIds::TeamBattleFinish);
  ASSERT_NE(v, nullptr);
  Run(2.f);
  EXPECT_EQ(v->rank_tmpu()->text(), "#25");
  EXPECT_TRUE(v->continue_btn()->activeSelf());
  EXPECT_TRUE(v->no_award_desc_tmpu()->gameObject()->activeSelf());
  Capture("team_battle_finish_no_award");
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  Tap(v->continue_btn());
  Run(1.f);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins);
  EXPECT_FALSE(IsOpen(ViewIds::Awards));
  EXPECT_FALSE(TeamBattleManager::Instance().IsRunning());
}

// ---- intros ----

// Without a mode the intro asks the team's flags (with a team) and shows the matching button.
void TeamEventViewsTest::IntroModes(bool playing) {
  RunBattle();
  struct Case {
    std::string team;
    bool lessMin;
    UITeamBattleView::Mode mode;
    int queries;
    const char* capture;
  } cases[] = {
      {"", false, UITeamBattleView::Mode::Join, 0, "team_battle_intro_join"},
      {"t1", true, UITeamBattleView::Mode::Continue, 1, "team_battle_intro_continue"},
      {"t1", false, UITeamBattleView::Mode::Play, 1, "team_battle_intro_play"},
  };
  for (const Case& c : cases) {
    // The play case leaves the intro for the level start, so it is kept to a test of its own, and
    // this skips the rows of the other group.
    if ((c.mode == UITeamBattleView::Mode::Play) != playing) continue;
    SCOPED_TRACE(c.capture);
    src->team = c.team;
    src->flags = VelmoraDefine::UserTeamData{true, c.lessMin, false, true, false};
    auto* v = Open<UITeamBattleView>(ViewIds::TeamBattle);
    ASSERT_NE(v, nullptr);
    Step(3);
    EXPECT_EQ(v->mode(), c.mode);
    // The counter is not reset between rows. In the group without play the join row leaves it at 0
    // and the continue row adds one; the play group has a single row and so also ends at one.
    EXPECT_EQ(src->flagQueries, c.queries);
    EXPECT_EQ(v->play_btn()->activeSelf(), c.mode == UITeamBattleView::Mode::Play);
    EXPECT_EQ(v->join_btn()->activeSelf(), c.mode == UITeamBattleView::Mode::Join);
    EXPECT_EQ(v->continue_btn()->activeSelf(), c.mode == UITeamBattleView::Mode::Continue);
    if (c.mode == UITeamBattleView::Mode::Continue) { EXPECT_NE(v->continue_desc_tmpu()->text().find("10"), std::string::npos); }
    Capture(c.capture);
    if (c.mode != UITeamBattleView::Mode::Play) {
      Tap(v->close_btn());
      Run(1.f);
      EXPECT_FALSE(IsOpen(ViewIds::TeamBattle));
      continue;
    }
    Tap(v->play_btn());
    Run(2.f);
    EXPECT_FALSE(IsOpen(ViewIds::TeamBattle));
    EXPECT_TRUE(IsOpen(ViewIds::Level)) << "play opens the level start";
  }
}

TEST_F(TeamEventViewsTest, BattleIntroJoinsWithoutATeamAndWaitsForMembers) { IntroModes(false); }

TEST_F(TeamEventViewsTest, BattleIntroPlayOpensTheLevelStart) { IntroModes(true); }

// ---- treasure ----

class TreasureViewsTest : public TeamEventViewsTest {
 protected:
  explicit TreasureViewsTest(engine::testing::HarnessOptions options = {.graphics = true, .width = 1080, .height = 1920})
      : TeamEventViewsTest(options) {}
  void SetUp() override {
    TeamEventViewsTest::SetUp();
    // One configured level whose chests open at 30, 80 and 150 points; the scores in the tests are
    // chosen around these.
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::team_treasure,
                                            R"({"levels":[{"coins":100,"stages":[30,80,150]}]})", true);
  }
  // `score` is the team's total and decides which chests are reached; `mine` is the player's own
  // part. The total is not summed from the members: 90 can stand beside 40 and 20.
  void RunTreasure(int hoursLeft, int score, int mine) {
    PDS::SetInt(K::TeamTreasureActivityState, 1);
    PDS::SetDateTime(K::TeamTreasureActivityEndTime, engine::Time::UtcNow() + std::chrono::hours(hoursLeft));
    VelmoraDefine::TeamTreasureInfo info;
    info.TeamTreasureId = "r1";
    info.Level = 1;
    info.Score = score;
    info.TeamMemberList.emplace();
    info.TeamMemberList->push_back(Row("m01", "Ann", 0, mine));
    info.TeamMemberList->push_back(Row("m02", "Bob", 0, 20));
    for (int i = 3; i <= 12; ++i) info.TeamMemberList->push_back(Row("x" + std::to_string(i), "Member", 0, 0, i == 12));
    src->me = "m01";
    src->treasure = info;
  }
};

TEST_F(TreasureViewsTest, ChestsStandAtTheirThresholdsAndAClaimPaysOnce) {
  RunTreasure(30, 90, 40);
  auto* v = Open<UITeamTreasureRankView>(ViewIds::TeamTreasureRank);
  ASSERT_NE(v, nullptr);
  Run(2.f);
  EXPECT_EQ(v->battery_pro_tmpu()->text(), "90/150");
  // The fill starts at 0.045 and reaches 1 at a full score: 90 of 150 is 0.6, and 0.6 * 0.955 +
  // 0.045 = 0.618.
  EXPECT_NEAR(v->battery_pro()->fillAmount(), 90.f / 150.f * 0.955f + 0.045f, 1e-4f);
  EXPECT_EQ(v->team_name_tmpu()->text(), engine::EscapeRichText("Night <b>Owls</b>"));
  using S = UITeamTreasureBox::State;
  const float bar = v->battery_pro_valid_rect()->sizeDelta().x;
  for (int i = 0; i < 3; ++i) {
    UITeamTreasureBox* box = v->chest(i, true);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->binder().missing().empty());
    const float t = std::vector<float>{30.f, 80.f, 150.f}[static_cast<size_t>(i)];
    // With a bar 600 wide, for example, the chest for 30 stands at (0.2 - 0.5) * 600 - 50 = -230
    // and the one for 150 at 0.5 * 600 - 50 = 250.
    EXPECT_FLOAT_EQ(dynamic_cast<engine::RectTransform*>(&box->transform())->anchoredPosition().x,
                    (t / 150.f - 0.5f) * bar - 50.f);
    EXPECT_EQ(box->state(), i < 2 ? S::Claim : S::Normal);
  }
  // Two contributors, a separator at 2, nine members without points at 3 to 11, a separator at 12
  // and the banned member at 13.
  ASSERT_EQ(v->entries().size(), 14u) << "12 members and two separators";
  EXPECT_EQ(v->entries()[2].kind, teamrank::RowKind::Seperate);
  EXPECT_STREQ(v->entries()[2].separatorKey, "TeamBattleNoContribution");
  EXPECT_STREQ(v->entries()[12].separatorKey, "TeamTreasureNotParticipate");
  EXPECT_EQ(v->data()[0].reward, PropConfig(ItemId::PreProp1, 1));
  EXPECT_EQ(v->data()[3].reward.Type, ItemId::None) << "no points, no reward";
  Capture("team_treasure_before_claim");
  Tap(v->chest(2, true)->box_img()->gameObject());
  EXPECT_TRUE(IsOpen(ViewIds::ShowBubble)) << "a chest's tap shows its rewards";
  mgr().CloseView(ViewIds::ShowBubble);
  Run(1.f);

  Tap(v->chest(0, true)->claim_btn());
  EXPECT_EQ(TeamRecords::Get().GetTeamTreasureClaimState(0), 1);
  EXPECT_EQ(v->chest(0, true)->state(), S::Complete);
  EXPECT_EQ(src->completes, 1);
  EXPECT_TRUE(IsOpen(ViewIds::Awards));
  const int life = UserDataMgr::GetItemCount(ItemId::InfinityLife);
  // Calls the handler directly, past the button, so the refusal has to come from the claim itself
  // and not from a control that is hidden.
  v->OnClaimClick(0);
  EXPECT_EQ(src->completes, 1) << "a second claim is refused";
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::InfinityLife), life);
  v->OnClaimClick(2);
  EXPECT_EQ(TeamRecords::Get().GetTeamTreasureClaimState(2), 0) << "below its threshold";
  mgr().CloseView(ViewIds::Awards);
  Run(1.f);
  Capture("team_treasure_after_claim");
}

class TreasureFlowTest : public TreasureViewsTest {
 protected:
  TreasureFlowTest() : TreasureViewsTest({.graphics = true, .width = 540, .height = 960}) {}
};

TEST_F(TreasureFlowTest, NoContributionBanAndTheEndOfTheWeek) {
  // The team's 90 points reach the first chest, but the player's own 0 forbid the claim: the tap
  // gives a message and leaves the record at 0.
  RunTreasure(30, 90, 0);
  auto* v = Open<UITeamTreasureRankView>(ViewIds::TeamTreasureRank);
  ASSERT_NE(v, nullptr);
  Run(2.f);
  pops.clear();
  Tap(v->chest(0, true)->claim_btn());
  EXPECT_EQ(pops, std::vector<std::string>{"TeamBattleNoContribution"});
  EXPECT_EQ(TeamRecords::Get().GetTeamTreasureClaimState(0), 0);
  mgr().CloseView(ViewIds::TeamTreasureRank);
  Run(1.f);

  // Changed team after a claim: the greyed bar, whose tap says why.
  TeamRecords::Get().SetTeamTreasureClaimState(1, 1);
  // The last flag is now true; together with the claim recorded just above it swaps the valid bar
  // for the greyed one.
  src->flags = VelmoraDefine::UserTeamData{true, false, false, true, true};
  v = Open<UITeamTreasureRankView>(ViewIds::TeamTreasureRank);
  Run(2.f);
  EXPECT_FALSE(v->battery_pro_valid_rect()->gameObject()->activeSelf());
  EXPECT_TRUE(v->battery_pro_invalid_rect()->gameObject()->activeSelf());
  pops.clear();
  Tap(v->invalid_battery_pro()->gameObject());
  EXPECT_EQ(pops, std::vector<std::string>{"TeamTreasureNotParticipate"});
  mgr().CloseView(ViewIds::TeamTreasureRank);
  // Waits until the next opening refreshes again instead of using what the last one fetched; the
  // end checked below hangs on that refresh.
  Idle(11.f);

  // After the window, nothing left to claim: the opening that refreshes ends it with the rank reward.
  TeamRecords::Get().SetTeamTreasureClaimState(1, 0);
  src->flags = VelmoraDefine::UserTeamData{true, false, false, true, false};
  RunTreasure(-1, 40, 60);
  // With 40 points the chest at 30 is the one reached; marking it claimed leaves nothing open,
  // which is what lets the opening below end the event.
  TeamRecords::Get().SetTeamTreasureClaimState(0, 1);
  const int pre = UserDataMgr::GetItemCount(ItemId::PreProp1);
  ASSERT_NE(Open<UITeamTreasureRankView>(ViewIds::TeamTreasureRank), nullptr);
  Run(2.f);
  EXPECT_FALSE(TeamTreasureManager::Instance().IsRunning());
  // The player's 60 points lead Bob's 20, so the rank reward is the first place's: one PreProp1.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::PreProp1), pre + 1);
  EXPECT_TRUE(IsOpen(ViewIds::Awards));
}

TEST_F(TreasureViewsTest, TreasureIntroModes) {
  RunTreasure(30, 10, 5);
  src->team = "";
  auto* v = Open<UITeamTreasureView>(ViewIds::TeamTreasure);
  ASSERT_NE(v, nullptr);
  Step(3);
  EXPECT_EQ(v->mode(), UITeamTreasureView::Mode::Join);
  EXPECT_TRUE(v->join_btn()->activeSelf());
  Capture("team_treasure_intro_join");
  Tap(v->close_btn());
  Run(1.f);
  src->team = "t25";
  // The arguments are the mode and the view to return to. The mode spares the query for the flags,
  // and the second decides what closing opens.
  v = Open<UITeamTreasureView>(ViewIds::TeamTreasure,
                               {std::any(UITeamTreasureView::Mode::Play), std::any(ViewIds::TeamTreasureRank)});
  Step(3);
  EXPECT_EQ(v->mode(), UITeamTreasureView::Mode::Play);
  EXPECT_EQ(src->flagQueries, 0);
  EXPECT_TRUE(v->play_btn()->activeSelf());
  Capture("team_treasure_intro_play");
  Tap(v->close_btn());
  Run(2.f);
  EXPECT_TRUE(IsOpen(ViewIds::TeamTreasureRank)) << "closing returns to the screen it came from";
}

}  // namespace
