// The home page's popup queue: its entries open one at a time in builder order, a stop-queue entry
// drops the rest, the pause flag holds the queue, views without a controller cost no frame, the
// challenge branch, the unlock-prop candidate, and the run's ownership: a new run or a closing
// page stops the old run and every input block comes back once.
#include "src/core/ids/event/OnDebugCollect.h"
#include "src/core/ids/event/OnPauseMainLoop.h"
#include "src/core/ids/event/ShowBuyPassOver.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/BuyPassOver.h"
#include "src/core/ids/view/CupRace.h"
#include "src/core/ids/view/CupRaceStart.h"
#include "src/core/ids/view/JoinTeamHint.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/Rate.h"
#include "src/core/ids/view/Season.h"
#include "src/core/ids/view/SeasonEnd.h"
#include "src/core/ids/view/SeasonStart.h"
#include "src/core/ids/view/SkyRace.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/ids/view/TeamBattle.h"
#include "src/core/ids/view/UnlockProp.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/startup/Entry.h"
#include "src/ui/home/UIMainHomePageWidget.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {
namespace {

// A team event that starts when asked.
struct StartingTeamEvent : TeamBattleManagerPort {
  bool running = false;
  int starts = 0;
  bool IsRunning() const override { return running; }
  void TryStart() override {
    ++starts;
    running = true;
  }
};

class PopupQueueTest : public MainScreenTest {
 protected:
  // These cases read no pixels: a quarter of the screen draws the same layout in less time.
  PopupQueueTest() : MainScreenTest({.graphics = true, .width = 270, .height = 480}) {}
  void SetUp() override {
    MainScreenTest::SetUp();
    PDS::SetInt(K::HasInit, 1);
    PDS::SetInt(K::Life, 5);
    PDS::SetBool(K::UnlockTeam, true);  // no join-team hint unless a test asks for it
    PDS::SetBool(K::DisablePopChest, true);  // no chest claims either
    Entry::RegisterStrategyVariables();
  }
  UIMainHomePageWidget* OpenHome() {
    UIMainView* main = OpenMain();
    return main ? dynamic_cast<UIMainHomePageWidget*>(main->GetPage(2)) : nullptr;
  }
  int Blocks() { return UIViewRoot::InstanceIfAlive()->GetBlockCount(); }
  bool Open(ViewId id) { return mgr().IsViewOpen(id); }
  void Close(ViewId id) {
    SettleView(id);
    ASSERT_TRUE(mgr().CloseViewImmediate(id)) << static_cast<int>(id);
  }
  // Past the queue's 500 ms and the enter animation's 500 ms.
  void PastTheAnimations() { Step(70, 0.02f); }
  // The next entry opens within a few frames of the last one's close (the queue makes sure no
  // companion view follows it first).
  bool OpensNext(ViewId id) { return harness->StepUntil([&] { return Open(id); }, 30); }
};

TEST_F(PopupQueueTest, EntriesOpenOneAfterAnotherAndAStopEntryDropsTheRest) {
  PDS::SetInt(K::SeasonStage, 2);  // season stage above the shown one: Season
  PDS::SetInt(K::CurLevel, 16);    // level 16 reached, never rated: Rate
  UserDataMgr::shownLevel() = 15;
  PDS::SetBool(K::UnlockTeam, false);  // team level reached (0 when not configured): JoinTeamHint, stop-queue
  PDS::SetBool(K::ShouldShowBuyPassOver, true);
  StartingTeamEvent battle;  // starts in this run: TeamBattle, after the stop entry
  Port<TeamBattleManagerPort>::Install(&battle);

  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  EXPECT_GE(Blocks(), 1);  // the queue's first 500 ms
  EXPECT_FALSE(Open(ViewIds::Season));
  PastTheAnimations();
  EXPECT_EQ(battle.starts, 1);  // the builders ran
  EXPECT_TRUE(Open(ViewIds::Season));
  EXPECT_FALSE(Open(ViewIds::Rate));
  Step(10);
  EXPECT_FALSE(Open(ViewIds::Rate));  // only after Season closes
  Close(ViewIds::Season);
  EXPECT_TRUE(OpensNext(ViewIds::Rate));
  EXPECT_FALSE(Open(ViewIds::JoinTeamHint));
  Close(ViewIds::Rate);
  EXPECT_TRUE(OpensNext(ViewIds::JoinTeamHint));
  EXPECT_TRUE(PDS::GetBool(K::UnlockTeam));  // the marker comes with the open
  Close(ViewIds::JoinTeamHint);
  // Nothing after the stop entry but the end step: the pass-over popup, its key already off.
  EXPECT_TRUE(OpensNext(ViewIds::BuyPassOver));
  EXPECT_FALSE(Open(ViewIds::TeamBattle));
  EXPECT_FALSE(PDS::GetBool(K::ShouldShowBuyPassOver));
  Close(ViewIds::BuyPassOver);
  EXPECT_TRUE(harness->StepUntil([&] { return !home->queueRun().queue.IsRunning(); }, 30));
  EXPECT_EQ(home->queueRun().entriesOpened, 3);
  EXPECT_TRUE(UserDataMgr::IsNewFrame(6));
  EXPECT_EQ(Blocks(), 0);
  Port<TeamBattleManagerPort>::Install(nullptr);
}

TEST_F(PopupQueueTest, PauseFlagHoldsTheQueueUntilItComesWithFalse) {
  PDS::SetInt(K::SeasonStage, 2);
  PDS::SetInt(K::CurLevel, 16);
  UserDataMgr::shownLevel() = 15;
  UIMainHomePageWidget* home = OpenHome();
  PastTheAnimations();
  ASSERT_TRUE(Open(ViewIds::Season));
  ZEventSystem::DispatchEvent(GameEventIds::OnPauseMainLoop, engine::Args{true});
  Close(ViewIds::Season);
  Step(20);
  EXPECT_FALSE(Open(ViewIds::Rate));  // held
  // A view opened under the pause (the cup rank after the cup-race start) is waited for too.
  mgr().OpenViewImmediate(ViewIds::Season, {});
  ZEventSystem::DispatchEvent(GameEventIds::OnPauseMainLoop);  // no argument: false
  Step(5);
  EXPECT_FALSE(Open(ViewIds::Rate));
  Close(ViewIds::Season);
  EXPECT_TRUE(OpensNext(ViewIds::Rate));
  EXPECT_FALSE(home->IsQueuePaused);
}

// A pass bought while the queue waits on an entry: the celebration closes the entry and the queue
// holds until the celebration ends, so its next entry never opens on top of it.
TEST_F(PopupQueueTest, APassBoughtMidQueueHoldsTheNextEntryUntilTheCelebrationCloses) {
  PDS::SetInt(K::SeasonStage, 2);
  PDS::SetInt(K::CurLevel, 16);
  UserDataMgr::shownLevel() = 15;
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  PastTheAnimations();
  ASSERT_TRUE(Open(ViewIds::Season));
  PDS::SetBool(K::ShouldShowBuyPassOver, true);
  ZEventSystem::DispatchEvent(GameEventIds::ShowBuyPassOver);
  Step(60);  // the page switch, then the celebration opens
  EXPECT_FALSE(Open(ViewIds::Season));
  ASSERT_TRUE(Open(ViewIds::BuyPassOver));
  EXPECT_FALSE(Open(ViewIds::Rate));
  Close(ViewIds::BuyPassOver);
  EXPECT_TRUE(OpensNext(ViewIds::Rate));
  EXPECT_FALSE(home->IsQueuePaused);
}

TEST_F(PopupQueueTest, AnEntryWithoutAControllerMovesOnInTheSameFrame) {
  // A win-streak stage reward reached: its view has no controller, so the next entry opens at once.
  struct Streak : WinStreakMgrPort {
    bool IsRunning() const override { return true; }
    bool TryGetStageReward(int) const override { return true; }
  } streak;
  Port<WinStreakMgrPort>::Install(&streak);
  PDS::SetInt(K::WinStreakStage, 2);
  PDS::SetInt(K::CurLevel, 16);
  UserDataMgr::shownLevel() = 15;
  UIMainHomePageWidget* home = OpenHome();
  // Step until the queue has taken its first entry; the second is open in that same frame.
  for (int i = 0; i < 200 && home->queueRun().entriesOpened == 0; ++i) Step(1, 0.02f);
  EXPECT_EQ(home->queueRun().entriesOpened, 2);
  EXPECT_TRUE(Open(ViewIds::Rate));
  Port<WinStreakMgrPort>::Install(nullptr);
}

TEST_F(PopupQueueTest, ChallengeBranchSkipsTheAnimationsAndClearsTheDate) {
  PDS::SetInt(K::CompleteChallengeYear, 2026);
  PDS::SetInt(K::CompleteChallengeMonth, 3);
  PDS::SetInt(K::CompleteChallengeDay, 9);
  PDS::SetInt(K::CurStar, 5);  // stars that would fly in the normal branch
  UserDataMgr::shownStar() = 2;
  PDS::SetInt(K::SeasonStage, 1);
  UIMainHomePageWidget* home = OpenHome();
  Step(30, 0.02f);  // the queue's 500 ms only
  Step(2);
  EXPECT_EQ(PDS::GetInt(K::CompleteChallengeYear), 0);
  EXPECT_EQ(PDS::GetInt(K::CompleteChallengeMonth), 0);
  EXPECT_EQ(PDS::GetInt(K::CompleteChallengeDay), 0);
  EXPECT_EQ(UserDataMgr::shownStar(), 2);  // no enter animation
  EXPECT_TRUE(Open(ViewIds::Season));      // the entries still open
  // Only the season view's own catch-up (stage 0 to 1) blocks input, and only while it plays.
  for (int i = 0; i < 300 && Blocks() > 0; ++i) Step(1, 0.02f);
  EXPECT_EQ(Blocks(), 0);
  (void)home;
}

TEST_F(PopupQueueTest, UnlockPropComesAtItsLevelsOnce) {
  struct Case {
    int level;
    PlayerDataKey key;
  } cases[] = {{10, K::UnlockPreProp1}, {12, K::UnlockPreProp2}, {14, K::UnlockPreProp3}};
  UIMainHomePageWidget* home = OpenHome();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    PDS::SetInt(K::CurLevel, c.level);
    UIMainHomePageWidget::EntryList list;
    home->CheckUnlockPropPopup(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].viewId, ViewIds::UnlockProp);
    EXPECT_FALSE(PDS::GetBool(c.key));  // built, not shown: no marker yet
    list[0].openAction();
    EXPECT_TRUE(PDS::GetBool(c.key));
    EXPECT_TRUE(Open(ViewIds::UnlockProp));
    Close(ViewIds::UnlockProp);
    list.clear();
    home->CheckUnlockPropPopup(list);
    EXPECT_TRUE(list.empty());
  }
  for (int level : {9, 11, 13, 15}) {
    PDS::SetInt(K::CurLevel, level);
    UIMainHomePageWidget::EntryList list;
    home->CheckUnlockPropPopup(list);
    EXPECT_TRUE(list.empty()) << level;
  }
}

TEST_F(PopupQueueTest, ClosingTheMainViewStopsTheRunAndGivesItsBlocksBack) {
  PDS::SetInt(K::SeasonStage, 2);
  const int before = 0;
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_GE(Blocks(), 1);
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Main));  // e.g. a level started from a companion view
  Step(2);
  EXPECT_EQ(Blocks(), before);
  EXPECT_FALSE(home->queueRun().queue.IsRunning());
  Step(80, 0.02f);
  EXPECT_FALSE(Open(ViewIds::Season));  // nothing opens over what came next
}

TEST_F(PopupQueueTest, ANewRunStopsTheOldOne) {
  PDS::SetInt(K::SeasonStage, 2);
  UIMainHomePageWidget* home = OpenHome();
  Step(40, 0.02f);  // the first run is inside its enter animation, blocking input
  ASSERT_GE(Blocks(), 1);
  ZEventSystem::DispatchEvent(GameEventIds::OnDebugCollect);  // reruns the queue
  EXPECT_EQ(home->queueRun().runs, 2);
  EXPECT_EQ(Blocks(), 1);  // the old run's block came back; the new run holds its own
  PastTheAnimations();
  EXPECT_TRUE(Open(ViewIds::Season));
  Close(ViewIds::Season);
  Step(10);
  EXPECT_FALSE(Open(ViewIds::Season));  // opened once, not once per run
  EXPECT_EQ(Blocks(), 0);
}


// The builders' conditions and markers, each through the entries it appends and what their open
// actions write.
std::vector<ViewId> Views(const UIMainHomePageWidget::EntryList& list) {
  std::vector<ViewId> out;
  for (const MainPopupEntry& e : list) out.push_back(e.viewId);
  return out;
}

TEST_F(PopupQueueTest, RateComesOnTheFirstReturnAtLevel16And26) {
  UIMainHomePageWidget* home = OpenHome();
  struct Case {
    int level, shown, rateStar;
    bool due;
  } cases[] = {{16, 15, 0, true}, {16, 16, 0, false}, {26, 25, 0, true}, {21, 20, 0, false}, {36, 35, 4, false}};
  for (const Case& c : cases) {
    PDS::SetInt(K::CurLevel, c.level);
    PDS::SetInt(K::RateStar, c.rateStar);
    UserDataMgr::shownLevel() = c.shown;
    UIMainHomePageWidget::EntryList list;
    home->CheckRatePopup(list);
    EXPECT_EQ(list.size(), c.due ? 1u : 0u) << c.level << " " << c.shown;
  }
}

TEST_F(PopupQueueTest, SeasonStartForOldAndNewPlayersAndSeasonEndGrantsAtOnce) {
  struct Season : SeasonPassMgrPort {
    bool running = true;
    std::optional<std::vector<PropConfig>> awards;
    bool IsRunning() const override { return running; }
    // The season grants its awards with its end, as the real one does.
    std::optional<std::vector<PropConfig>> EndAndCollectAwards() override {
      if (awards)
        for (const PropConfig& p : *awards) UserDataMgr::AddItem(p.Type, p.Count, ItemChangeReason::Season);
      return std::exchange(awards, std::nullopt);
    }
  } season;
  Port<SeasonPassMgrPort>::Install(&season);
  UIMainHomePageWidget* home = OpenHome();
  PDS::SetBool(K::SeasonOldUser, true);
  UIMainHomePageWidget::EntryList list;
  home->CheckSeasonStartPopup(list);
  EXPECT_EQ(Views(list), (std::vector<ViewId>{ViewIds::SeasonStart, ViewIds::Season}));
  PDS::SetBool(K::SeasonOldUser, false);
  list.clear();
  home->CheckSeasonStartPopup(list);
  ASSERT_EQ(Views(list), std::vector<ViewId>{ViewIds::Season});
  list[0].openAction();
  EXPECT_TRUE(PDS::GetBool(K::SeasonPopState));
  EXPECT_TRUE(PDS::GetBool(K::SeasonOldUser));  // a new season player becomes an old one
  list.clear();
  home->CheckSeasonStartPopup(list);
  EXPECT_TRUE(list.empty());

  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  season.awards = std::vector<PropConfig>{PropConfig(ItemId::Coin, 50)};
  list.clear();
  home->CheckSeasonEndPopup(list);
  EXPECT_EQ(Views(list), (std::vector<ViewId>{ViewIds::SeasonEnd, ViewIds::Awards}));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 50);  // before any popup opens
  Port<SeasonPassMgrPort>::Install(nullptr);
}

TEST_F(PopupQueueTest, RacesStartEndAndShowTheirResults) {
  struct Race : SkyRaceMgrPort {
    bool running = false, expired = false, group = false, joinable = true;
    int starts = 0, ends = 0;
    bool IsRunning() const override { return running; }
    bool IsExpired() const override { return expired; }
    bool HasGroupId() const override { return group; }
    bool CanJoin() const override { return joinable; }
    void TryStart() override {
      ++starts;
      running = true;
    }
    void TryEnd() override {
      ++ends;
      running = false;
    }
  } sky;
  Port<SkyRaceMgrPort>::Install(&sky);
  struct Cup : CupRaceMgrPort {
    bool running = false;
    bool IsRunning() const override { return running; }
    void TryStart() override { running = true; }
  } cup;
  Port<CupRaceMgrPort>::Install(&cup);
  UIMainHomePageWidget* home = OpenHome();
  UIMainHomePageWidget::EntryList list;
  home->CheckSkyRacePopup(list);  // started now and joinable: the intro
  EXPECT_EQ(Views(list), std::vector<ViewId>{ViewIds::SkyRace});
  sky.expired = true;  // expired without a group: ended silently
  list.clear();
  home->CheckSkyRacePopup(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(sky.ends, 1);

  home->CheckCupRacePopup(list);  // started by this call
  ASSERT_EQ(Views(list), std::vector<ViewId>{ViewIds::CupRace});
  EXPECT_EQ(list[0].extraUI->size(), 5u);
  list.clear();
  home->CheckCupRacePopup(list);  // running before, no cup yet
  EXPECT_TRUE(list.empty());
  PDS::SetInt(K::CupCnt, 1);
  home->CheckCupRacePopup(list);
  EXPECT_EQ(Views(list), std::vector<ViewId>{ViewIds::CupRaceStart});
  Port<SkyRaceMgrPort>::Install(nullptr);
  Port<CupRaceMgrPort>::Install(nullptr);
}

// A race invitation that joins hands over to its race view only after its own close: the next
// entry waits for the race view instead of opening underneath it in the frame between the two.
TEST_F(PopupQueueTest, TheNextEntryWaitsForTheRaceViewThatFollowsItsInvitation) {
  struct Race : SkyRaceMgrPort {
    bool running = false;
    bool IsRunning() const override { return running; }
    bool CanJoin() const override { return true; }
    void TryStart() override { running = true; }
  } sky;
  Port<SkyRaceMgrPort>::Install(&sky);
  PDS::SetInt(K::CurLevel, 16);  // and the rate popup after it
  UserDataMgr::shownLevel() = 15;
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  PastTheAnimations();
  ASSERT_TRUE(Open(ViewIds::SkyRace));
  Close(ViewIds::SkyRace);
  Step(1);
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::SkyRaceRank, {}));  // the join's hand-over
  Step(10);
  EXPECT_FALSE(Open(ViewIds::Rate)) << "not under the race view";
  Close(ViewIds::SkyRaceRank);
  EXPECT_TRUE(OpensNext(ViewIds::Rate));
  Port<SkyRaceMgrPort>::Install(nullptr);
}

TEST_F(PopupQueueTest, RemoveAdsAfterTheFirstInterstitialThenAfterTenMore) {
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config, R"({"enable_pop_endless_treasure": true})", true);
  UIMainHomePageWidget* home = OpenHome();
  UIMainHomePageWidget::EntryList list;
  ActivityStrategy::Instance().Load(playertest::TableText(std::vector<std::vector<std::string>>{}));
  UserDataMgr::interstitialsSinceRemoveAdsPop() = 1;
  home->CheckRemoveAdsPopup(list);
  EXPECT_TRUE(list.empty());  // no remove-ads row: the feature is off
  ActivityStrategy::Instance().Load(playertest::TableText({{"store_node_removead_gold", "g", "", ""}}));
  UserDataMgr::interstitialsSinceRemoveAdsPop() = 0;
  home->CheckRemoveAdsPopup(list);
  EXPECT_TRUE(list.empty());  // no interstitial yet
  UserDataMgr::interstitialsSinceRemoveAdsPop() = 1;
  home->CheckRemoveAdsPopup(list);
  ASSERT_EQ(list.size(), 1u);
  list[0].openAction();
  EXPECT_TRUE(UserDataMgr::removeAdsPopShown());
  EXPECT_EQ(UserDataMgr::interstitialsSinceRemoveAdsPop(), 0);
  list.clear();
  UserDataMgr::interstitialsSinceRemoveAdsPop() = 9;
  home->CheckRemoveAdsPopup(list);
  EXPECT_TRUE(list.empty());
  UserDataMgr::interstitialsSinceRemoveAdsPop() = 10;
  home->CheckRemoveAdsPopup(list);
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace mainscreen
