// The home page: its template's paths, the play button styled by the level's difficulty, the
// settling of a level left unfinished, the lives click routes, the developer buttons, the
// page's events registered once, the festival flag, and a capture of a level-12 player's page.
#include "engine/ui/Graphic.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/event/OnFestvalActivityStateChange.h"
#include "src/core/ids/event/OnLevelChange.h"
#include "src/core/ids/event/OnPauseMainLoop.h"
#include "src/core/ids/event/OnRefreshFestvalGift.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/event/OnRefreshNewbieGiftShowState.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/FreeLives.h"
#include "src/core/ids/view/Main.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/startup/Entry.h"
#include "src/ui/home/FestivalActivity.h"
#include "src/ui/home/UIMainHomePageWidget.h"
#include "tests/src/ui_home/HomeTestSupport.h"

namespace mainscreen {
namespace {

using H = UIMainHomePageWidgetBinder;

// Fixture for the page tests. It adds only a switch for the config flag that the level button's
// styling depends on; opening the page, player data and the clock come from the base.
class HomePageTest : public HomeTest {
 protected:
  // Loads the whole misc_config section from inline JSON. Off is an empty object rather than an
  // explicit false, so those cases rely on the flag being off when its key is absent.
  static void ShowHardLevels(bool on) {
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config, on ? R"({"show_hard_level": true})" : "{}", true);
  }
};

// Guards the link between the binder's path constants and the page's template: renaming or moving
// a node in the template fails here with the path printed.
TEST_F(HomePageTest, TemplateHoldsEveryPath) {
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  for (const char* path : {H::kBg, H::kMain, H::kTop, H::kSetting, H::kShow, H::kPlayArea, H::kPlayGo, H::kPlayBtn, H::kPlayBg,
                           H::kPlayFestival, H::kGraduateGo, H::kGraduateBtn, H::kGraduateAct, H::kGraduateDrop, H::kStarChestGo,
                           H::kStarChestBtn, H::kStarChestSg, H::kPlayBigGo, H::kPlayBigBtn, H::kPlayBigBg, H::kCollectBg,
                           H::kEditor, H::kEntityEditor, H::kEntry, H::kLeft, H::kRight})
    EXPECT_NE(home->binder().Object(path), nullptr) << path;
  // Looking the paths up by component type checks more than existence: a node that is there but
  // carries no RichText fails too.
  for (const char* path : {H::kLevelDesc, H::kLevel, H::kPlayText, H::kWarnText, H::kRoundText, H::kGraduateText, H::kGraduateRank,
                           H::kGraduateTime, H::kPlayBigText, H::kWarnBigText, H::kRoundBigText})
    EXPECT_NE(home->binder().Get<engine::RichText>(path), nullptr) << path;
  EXPECT_NE(home->binder().Get<engine::RawImage>(H::kBg), nullptr);
  EXPECT_NE(home->binder().Get<engine::UIImage>(H::kPlayBigBg), nullptr);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(home->binder().missing().empty()) << home->binder().missing().front();
}

// One open page is restyled row by row. Level 20 appears twice: with the flag off it shows as
// difficulty 0, with the flag on as 2, so the shown difficulty depends on the flag as well as on
// the level.
TEST_F(HomePageTest, PlayButtonStyleFollowsTheLevelsDifficulty) {
  struct Case {
    const char* what;
    int level;
    bool showHard;
    int difficulty;
    float labelY;
    bool warn;
    std::string warnText;
  } cases[] = {
      {"a super-hard level with hard levels hidden", 20, false, 0, 10.f, false, ""},
      {"a normal level", 12, true, 0, 10.f, false, ""},
      {"a hard level", 45, true, 1, 35.f, true, "Hard"},
      {"a super-hard level", 20, true, 2, 35.f, true, "Super hard"},
  };
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Flag and level are both written before the explicit refresh, which reads them and restyles
    // the button.
    ShowHardLevels(c.showHard);
    PDS::SetInt(K::CurLevel, c.level);
    home->RefreshLevelButton();
    EXPECT_EQ(home->shownDifficulty(), c.difficulty);
    EXPECT_TRUE(Shown(home, H::kPlayBigGo));  // no graduate round: the big button
    EXPECT_FALSE(Shown(home, H::kPlayGo));
    EXPECT_EQ(Text(home, H::kLevel), std::to_string(c.level));
    EXPECT_NE(Text(home, H::kPlayBigText).find("Level " + std::to_string(c.level)), std::string::npos) << Text(home, H::kPlayBigText);
    // The vertical anchor is only on RectTransform, hence the cast. The label sits at 10 on its
    // own and at 35 when the warning text is shown with it.
    auto* label = dynamic_cast<engine::RectTransform*>(&home->binder().Get<engine::RichText>(H::kPlayBigText)->transform());
    EXPECT_FLOAT_EQ(label->anchoredPosition().y, c.labelY);
    EXPECT_EQ(Shown(home, H::kWarnBigText), c.warn);
    if (c.warn) {
      EXPECT_NE(Text(home, H::kWarnBigText).find(c.warnText), std::string::npos);
    }
    // Indexed by the row's difficulty, so 0 expects green, 1 yellow and 2 red; a new row must stay
    // within 0 to 2.
    const char* sprites[] = {"ui_common_btn_green", "ui_common_btn_yellow", "ui_common_btn_red"};
    EXPECT_EQ(home->binder().Get<engine::UIImage>(H::kPlayBigBg)->sprite(), SpriteByName(sprites[c.difficulty]));
  }
  // A level past the last one: coming soon.
  PDS::SetInt(K::CurLevel, 100000);
  home->RefreshLevelButton();
  EXPECT_NE(Text(home, H::kPlayBigText).find("Coming soon"), std::string::npos);
}

// The stub makes the graduate activity available with every round present. The first half checks
// the page before the activity runs, the second half after its state is set to 1.
TEST_F(HomePageTest, GraduateRoundUsesTheSmallButtonAndItsRound) {
  struct Graduate : GraduateMgrPort {
    bool IsAvailable() const override { return true; }
    int GetRoundLevelKind(int) const override { return 1; }
    bool HasRoundLevel(int) const override { return true; }
    int GetMyRank() const override { return 7; }
  } graduate;
  // The port is given the address of a local object, so the test must install null again before
  // that object goes out of scope.
  Port<GraduateMgrPort>::Install(&graduate);
  UIMainHomePageWidget* home = OpenHome();
  ShowHardLevels(true);
  home->RefreshLevelButton();
  EXPECT_TRUE(Shown(home, H::kPlayGo));
  EXPECT_TRUE(Shown(home, H::kGraduateGo));
  EXPECT_FALSE(Shown(home, H::kPlayBigGo));
  EXPECT_TRUE(Shown(home, H::kRoundText));
  EXPECT_TRUE(Shown(home, H::kGraduateText));  // available but not running
  EXPECT_FALSE(Shown(home, H::kGraduateAct));
  PDS::SetInt(K::GraduateActivityState, 1);
  // The counter holds completed rounds and the button names the next one: 2 completed gives "Round
  // 3". The difficulty of 1 then comes from the stub's round kind, not from the player's level.
  PDS::SetInt(K::RoundCompCnt, 2);
  home->RefreshLevelButton();
  EXPECT_NE(Text(home, H::kRoundText).find("Round 3"), std::string::npos) << Text(home, H::kRoundText);
  EXPECT_EQ(home->shownDifficulty(), 1);
  EXPECT_TRUE(Shown(home, H::kGraduateAct));
  EXPECT_EQ(Text(home, H::kGraduateRank), "Rank 7");
  Port<GraduateMgrPort>::Install(nullptr);
}

// An event manager's port, running while the test says so, that writes what it is told into a list.
template <class P>
struct Told : P {
  // Both members are references to the test's own locals. One shared list records the order across
  // different managers, and flipping one flag starts or stops all of them; the locals must outlive
  // the stubs.
  std::vector<std::string>& told;
  const bool& running;
  Told(std::vector<std::string>& t, const bool& r) : told(t), running(r) {}
  bool IsRunning() const override { return running; }
};

// Four recording stubs stand in for the event managers, and each row settles one abandoned level.
// Normal levels reset the win streak, round levels keep it but still count against the events, and
// challenge and try levels touch neither.
TEST_F(HomePageTest, UnfinishedLevelIsSettledAsAFailByKind) {
  // The running events a left level counts against, in the order they are told.
  std::vector<std::string> told;
  bool running = true;
  struct Space : Told<SpaceMissionMgrPort> {
    using Told::Told;
    void ResetCount() override { told.push_back("space mission count reset"); }
  } space{told, running};
  struct Cup : Told<CupRaceMgrPort> {
    using Told::Told;
    void ResetMultiplier() override { told.push_back("cup multiplier reset"); }
  } cup{told, running};
  struct Streak : Told<WinStreakMgrPort> {
    using Told::Told;
    void OnLevelFail() override { told.push_back("win streak fail"); }
  } streak{told, running};
  struct Lava : Told<LavaActivityMgrPort> {
    using Told::Told;
    void OnLevelFail() override { told.push_back("lava fail"); }
  } lava{told, running};
  Port<SpaceMissionMgrPort>::Install(&space);
  Port<CupRaceMgrPort>::Install(&cup);
  Port<WinStreakMgrPort>::Install(&streak);
  Port<LavaActivityMgrPort>::Install(&lava);
  // Compared as a whole vector, so the order of the calls matters as well as their presence.
  const std::vector<std::string> all = {"space mission count reset", "cup multiplier reset", "win streak fail", "lava fail"};
  struct Case {
    LevelKind kind;
    bool eventsRun;
    bool streakReset;
    std::vector<std::string> told;
  } cases[] = {{LevelKind::Normal, true, true, all},
               {LevelKind::Round, true, false, all},
               {LevelKind::Normal, false, true, {}},
               {LevelKind::Challenge, true, false, {}},
               {LevelKind::Try, true, false, {}}};
  UIMainHomePageWidget* home = OpenHome();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    told.clear();
    running = c.eventsRun;
    // Settling clears this marker, and some rows zero the streak, so both are written again for
    // each row. A streak of 4 makes a reset to 0 distinguishable from no change.
    PDS::SetBool(K::IsInGame, true);
    PDS::SetInt(K::GameType, static_cast<int>(c.kind));
    PDS::SetInt(K::ContinuosWinningTimes, 4);
    home->SettleLastGame();
    EXPECT_FALSE(PDS::GetBool(K::IsInGame));
    EXPECT_EQ(PDS::GetInt(K::ContinuosWinningTimes), c.streakReset ? 0 : 4);
    EXPECT_EQ(told, c.told);
  }
  // Nothing to settle: nothing changes.
  PDS::SetInt(K::ContinuosWinningTimes, 4);
  told.clear();
  running = true;
  // The last row's settling already cleared the in-game marker, so this call finds no unfinished
  // level.
  home->SettleLastGame();
  EXPECT_EQ(PDS::GetInt(K::ContinuosWinningTimes), 4);
  EXPECT_TRUE(told.empty());
  Port<SpaceMissionMgrPort>::Install(nullptr);
  Port<CupRaceMgrPort>::Install(nullptr);
  Port<WinStreakMgrPort>::Install(nullptr);
  Port<LavaActivityMgrPort>::Install(nullptr);
}

// Five lives count as full here: at 4 the click opens the purchase view, at 5 it opens neither
// view and makes the hint group fully opaque.
TEST_F(HomePageTest, LivesClickBuysLivesOrShowsTheFullHint) {
  UIMainHomePageWidget* home = OpenHome();
  PDS::SetInt(K::Life, 4);
  home->OnLivesClick();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::BuyLives));
  SettleView(ViewIds::BuyLives);
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::BuyLives));
  PDS::SetInt(K::Life, 5);
  home->OnLivesClick();
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyLives));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::FreeLives));  // no give-life mail
  EXPECT_FLOAT_EQ(home->GetTopWidget()->GetLifeFullGroup()->alpha, 1.f);
}

TEST_F(HomePageTest, DeveloperButtonsOnlyInDeveloperMode) {
  UIMainHomePageWidget* home = OpenHome();
  EXPECT_FALSE(home->binder().Object(H::kEditor)->activeSelf());
  EXPECT_FALSE(home->binder().Object(H::kEntityEditor)->activeSelf());
  // Outside developer mode the button is not merely hidden: no click listener has been attached to
  // it either.
  EXPECT_EQ(home->binder().Object(H::kEditor)->GetComponent<ZEventListener>(), nullptr);
}

TEST_F(HomePageTest, DeveloperButtonsShownAndBoundInDeveloperMode) {
  // Set before the page opens, so that the opening itself shows the buttons and binds their
  // clicks.
  DeveloperMode::Set(true);
  UIMainHomePageWidget* home = OpenHome();
  EXPECT_TRUE(home->binder().Object(H::kEditor)->activeSelf());
  ZEventListener* l = home->binder().Object(H::kEntityEditor)->GetComponent<ZEventListener>();
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(static_cast<bool>(l->OnClick));
}

TEST_F(HomePageTest, EventsRegisterOnceAndGoWithTheView) {
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnLevelChange), 1u);
  // Refreshing the page repeatedly must not register its handlers again, or one level change would
  // run them several times.
  for (int i = 0; i < 3; ++i) ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnLevelChange), 1u);
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnRefreshNewbieGiftShowState), 1u);
  // The pause state travels as the event's first argument; the same event sent without arguments
  // means false and releases the queue.
  ZEventSystem::DispatchEvent(GameEventIds::OnPauseMainLoop, engine::Args{std::any(true)});
  EXPECT_TRUE(home->IsQueuePaused);
  ZEventSystem::DispatchEvent(GameEventIds::OnPauseMainLoop);
  EXPECT_FALSE(home->IsQueuePaused);
  PDS::SetInt(K::CurLevel, 7);
  ZEventSystem::DispatchEvent(GameEventIds::OnLevelChange);
  EXPECT_EQ(Text(home, H::kLevel), "7");
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Main));
  // Closing the view must drop its handlers, otherwise later events would still reach a closed
  // page.
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnLevelChange), 0u);
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnPauseMainLoop), 0u);
}

// The run is split at 0.6 s, and another 0.8 s follows.
TEST_F(HomePageTest, TimersAreReadAtMostOncePerSecond) {
  UIMainHomePageWidget* home = OpenHome();
  const int before = home->timerRefreshes();
  Step(30, 0.02f);  // 0.6 s
  const int afterHalf = home->timerRefreshes();
  Step(30, 0.02f);
  Step(10, 0.02f);
  // The count before the split cancels out on both sides, so this says that the last 0.8 s may add
  // at most one refresh, wherever the one-second tick happens to fall.
  EXPECT_LE(home->timerRefreshes() - before, 1 + (afterHalf - before));
  EXPECT_GE(home->timerRefreshes(), 1);
}

// The window is half-open, from 21 December 2023 00:00 up to but excluding 5 January 2024 00:00
// UTC.
TEST_F(HomePageTest, FestivalFlagFollowsItsWindow) {
  int changes = 0, gifts = 0;
  ZEventSystem::Register(GameEventIds::OnFestvalActivityStateChange, this,
                         ZeventHandler(this, [&](const engine::Args&) { ++changes; }));
  ZEventSystem::Register(GameEventIds::OnRefreshFestvalGift, this, ZeventHandler(this, [&](const engine::Args&) { ++gifts; }));
  FestivalActivity& f = FestivalActivity::Instance();
  // The rows must stay in time order, because each starts from the flag the previous one left. An
  // event is expected only where the flag flips, so the four rows give two.
  struct Case {
    engine::DateTime now;
    bool active;
    int events;
  } cases[] = {
      {Utc(2023, 12, 20, 23, 59, 59), false, 0},  // before: already matching
      {Utc(2023, 12, 21, 0, 0, 0), true, 1},      // the start is inside
      {Utc(2024, 1, 4, 23, 59, 59), true, 0},     // still inside: no write, no event
      {Utc(2024, 1, 5, 0, 0, 0), false, 1},       // the end is outside
  };
  for (const Case& c : cases) {
    harness->clock().SetUtcNow(c.now);
    const int before = changes;
    f.CheckWindow();
    EXPECT_EQ(f.IsActive(), c.active);
    EXPECT_EQ(changes - before, c.events);
  }
  // Every flip sends both events, so the two counters stay equal.
  EXPECT_EQ(gifts, changes);
  harness->clock().SetUtcNow(Utc(2024, 1, 6));
  // One day past the end gives minus 86400 seconds: the time left goes negative instead of
  // stopping at zero.
  EXPECT_DOUBLE_EQ(f.GetTimeLeft().count(), -86400.0);
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(HomePageTest, CaptureOfALevelTwelvePlayer) {
  ASSERT_TRUE(harness->hasGraphics());
  // The player's data is written before the page opens, so the first capture shows these values.
  PDS::SetInt(K::CurLevel, 12);
  PDS::SetInt(K::Coin, 2480);
  PDS::SetInt(K::Life, 3);
  PDS::SetFloat(K::LifeRecoverTime, 812.f);
  PDS::SetInt(K::PortraitId, 7);
  PDS::SetInt(K::FrameId, 3);
  ASSERT_NE(OpenHome(), nullptr);
  Step(10);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/home_level12.png"));
  PDS::SetInt(K::CurrentLanguage, 2);
  // Changing the language key is followed by a refresh of the open views, so that the second
  // capture shows the Russian texts without reopening the page.
  mgr().RefreshAll();
  Step(3);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/home_level12_ru.png"));
}

}  // namespace
}  // namespace mainscreen
