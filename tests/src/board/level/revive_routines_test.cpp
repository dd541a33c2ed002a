// Revives and extra time (the price, the remote extra seconds and their range checks, the
// step-wise clock), the collect display, and the level routines: the play-blocking counters, the
// guide of each level with the unlock step, and holds given back by routines cut short.
#include <cmath>
#include <functional>

#include "src/board/LevelHold.h"
#include "src/core/ids/event/OnHandlePreProp.h"
#include "src/core/ids/event/OnRefreshDuration.h"
#include "src/core/ids/view/GuideEntity.h"
#include "src/core/ids/view/GuideProp.h"
#include "src/core/ids/view/GuideTime.h"
#include "src/core/ids/view/UnlockProp.h"
#include "src/core/res/names/SpriteName/UI_CROWN_LV_CROWN_3.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/level/UiLevelViews.h"
#include "tests/src/board/level/LevelTestSupport.h"

namespace {

// A misc strategy table with one row of that name and those parameters.
std::string MiscTable(const std::string& name, const std::string& params, const std::string& conditions = "") {
  // The row's four columns are the name, a fixed "level", the conditions and the parameters. The
  // texts go in unescaped, so a quote or backslash in one would break the JSON.
  return R"({"Lines": [{"Datas": [")" + name + R"(", "level", ")" + conditions + R"(", ")" + params + R"("]}]})";
}

// The unlock popup, keeping what it was opened with.
class UnlockPropRecorder : public ViewController<UIUnlockPropView> {
 public:
  // Static because the registry is given the type and not an object, so the tests have no instance
  // to ask. It holds the latest opening only.
  static inline engine::Args lastArgs;
  void SetArgs(const engine::Args& args) override { lastArgs = args; }
};

// A guide's controller that counts its openings (without a HUD the time and prop guides close at
// once by themselves, so the routine's wait ends at once).
template <class TView>
class OpenCounter : public ViewController<TView> {
 public:
  static inline int opens = 0;
  void SetArgs(const engine::Args&) override { ++opens; }
};

class ReviveTest : public LevelTest {};

class RoutinesTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    ViewRegistry::Clear();
    RegisterUiLevelViews(ComponentRegistry::Instance());
    ViewRegistry::Register<UnlockPropRecorder>(ViewIds::UnlockProp);
    ViewRegistry::Register<OpenCounter<UIGuidePropView>>(ViewIds::GuideProp);
    ViewRegistry::Register<OpenCounter<UIGuideTimeView>>(ViewIds::GuideTime);
    // Statics keep their values from one test to the next, and the tests compare exact counts.
    UnlockPropRecorder::lastArgs.clear();
    OpenCounter<UIGuidePropView>::opens = OpenCounter<UIGuideTimeView>::opens = 0;
    UIViewRoot::Build();
  }
  bool Open(ViewId id) const { return UIMgr::Instance().IsViewOpen(id); }
  // Closes the view once its open animation has played.
  void Close(ViewId id) {
    // Thirty steps are half a second of frames. The second run lets the waiting routine go on
    // before the caller checks anything.
    Step(30);
    UIMgr::Instance().CloseView(id);
    Step(30);
  }
};

}  // namespace

// The paid count is TimeRevives, less one when the free revive is on. With it on, 0 revives give
// -1, which costs 0; 1 gives 0, the first paid one at 900; 4 gives 3. With it off, 0 revives
// already cost 900.
TEST_F(ReviveTest, TheTimeUpRevivePriceStartsAfterTheFreeReviveAndStopsAtTheLastEntry) {
  struct Case {
    bool free;
    int timeRevives, paid, price;
  } cases[] = {{true, 0, -1, 0}, {true, 1, 0, 900}, {false, 0, 0, 900}, {false, 3, 3, 900}, {true, 4, 3, 900}};
  for (const Case& c : cases) {
    gc->FreeRevive = c.free;
    gc->TimeRevives = c.timeRevives;
    EXPECT_EQ(gc->GetPaidReviveCount(), c.paid) << c.free << " " << c.timeRevives;
    EXPECT_EQ(gc->GetRevivePrice(), c.price) << c.free << " " << c.timeRevives;
  }
}

// times_failed is the failure count from which extra time is added to a base of 120 seconds. In
// the first row it is 2, so 0 and 1 failures give 120, 2 give 120 + 10 = 130, 3 give 140, 4 give
// 150, and 5 stay on the last entry. Empty pieces are skipped: 5||15| counts as 5 and 15. Text
// that is no number gives no extra and no warning.
TEST_F(ReviveTest, TheReviveTimeGrowsWithFailuresAndAnOutOfRangeRemoteRowFallsBackToThePackagedOne) {
  struct Case {
    const char* params;
    std::vector<int> byFailures;  // seconds for 0, 1, 2, ... failures of the current level
    bool warned;
  } cases[] = {
      {"[times_failed=2],[time=10|20|30]", {120, 120, 130, 140, 150, 150}, false},
      {"[times_failed=0],[time=5||15|]", {125, 135, 135}, false},
      {"[times_failed=1],[time=|||]", {120, 120, 120}, false},
      {"[times_failed=x],[time=10]", {120, 120}, false},
      {"[times_failed=1],[time=abc]", {120, 120}, false},
      // Out of range: the packaged row (times_failed 2, time 30|45|60) answers.
      {"[times_failed=-1],[time=10]", {120, 120, 150, 165, 180}, true},
      {"[times_failed=0],[time=-30]", {120, 120, 150, 165, 180}, true},
      {"[times_failed=0],[time=100000]", {120, 120, 150, 165, 180}, true},
  };
  for (const Case& c : cases) {
    MiscStrategy::Instance().Load(MiscTable("d_revive_extra_add_time", c.params));
    lines.clear();
    for (size_t f = 0; f < c.byFailures.size(); ++f) {
      PDS::SetInt(K::CurLevelFailCount, int(f));
      int extra = -1;
      EXPECT_EQ(gc->GetReviveTime(extra), c.byFailures[f]) << c.params << " after " << f << " failures";
      EXPECT_EQ(extra, c.byFailures[f] - 120) << c.params;
    }
    EXPECT_EQ(Logged("d_revive_extra_add_time out of range"), c.warned) << c.params;
  }
  // Absurdly many pieces.
  std::string many = "[times_failed=0],[time=1";
  // The list grows to 501 entries. If it were accepted, 2 failures would give 120 + 1 = 121; the
  // expected 150 is the packaged row's 120 + 30.
  for (int i = 0; i < 500; ++i) many += "|1";
  MiscStrategy::Instance().Load(MiscTable("d_revive_extra_add_time", many + "]"));
  PDS::SetInt(K::CurLevelFailCount, 2);
  int extra = 0;
  EXPECT_EQ(gc->GetReviveTime(extra), 150);
  // No row at all.
  MiscStrategy::Instance().Load(MiscTable("d_other", "[time=1]"));
  // The packaged row replaces a bad row, not an absent one: the failure count is still 2, for
  // which it would give 150. The extra, 30 after the call before, is overwritten with 0.
  EXPECT_EQ(gc->GetReviveTime(extra), 120);
  EXPECT_EQ(extra, 0);
}

// Text that is no number counts as 0 and passes without a warning; nan, inf, negative and huge
// values give the packaged 15 and a warning. 1e99 is beyond what a float can hold. The hint stays
// enabled in all these cases.
TEST_F(ReviveTest, TheHintDelayIsRangeCheckedAndFallsBackToThePackagedRow) {
  struct Case {
    const char* time;
    float delay;
    bool warned;
  } cases[] = {{"8", 8.f, false},     {"2.5", 2.5f, false}, {"abc", 0.f, false}, {"nan", 15.f, true},
               {"inf", 15.f, true},   {"-3", 15.f, true},   {"1e9", 15.f, true}, {"1e99", 15.f, true}};
  for (const Case& c : cases) {
    MiscStrategy::Instance().Load(MiscTable("d_game_hint", std::string("[time=") + c.time + "]"));
    lines.clear();
    Start(Level(4));
    EXPECT_TRUE(gc->HintEnabled) << c.time;
    EXPECT_FLOAT_EQ(gc->HintDelay, c.delay) << c.time;
    EXPECT_EQ(Logged("d_game_hint time out of range"), c.warned) << c.time;
  }
}

// AddTimeRoutine sends one OnRefreshDuration for each second it adds, so 60 seconds make 60 events
// spread over many frames, and 0 seconds make none. Half a second in, the count must lie between
// the two ends, which a single jump would fail.
TEST_F(ReviveTest, TheClockAddsItsSecondsOneByOneAndAReviveCountsOnNormalLevelsOnly) {
  Start(Level(4));
  int refreshes = 0;
  ZEventSystem::Register(GameEventIds::OnRefreshDuration, this, ZeventHandler(this, [&](const engine::Args&) { ++refreshes; }));
  // The countdown runs meanwhile: what it took is in TimeUsed.
  const float before = gc->TimeLeft + gc->TimeUsed;
  FrameTaskRef task = gc->StartBoardRoutine(gc->AddTimeRoutine(60));
  Step(30);  // half a second: part of the way
  EXPECT_GT(refreshes, 5);
  EXPECT_LT(refreshes, 60);
  ASSERT_TRUE(harness->StepUntil([&] { return !task.IsRunning(); }, 200));
  EXPECT_EQ(refreshes, 60);
  // The countdown moves seconds from TimeLeft to TimeUsed, so the sum of the two shifts by the
  // added 60 alone.
  EXPECT_NEAR(gc->TimeLeft + gc->TimeUsed, before + 60.f, 1e-3f);
  gc->StartBoardRoutine(gc->AddTimeRoutine(0));
  Step(5);
  EXPECT_EQ(refreshes, 60);
  ZEventSystem::Unregister(GameEventIds::OnRefreshDuration, this);

  for (auto [kind, counted] : {std::pair{LevelKind::Normal, 1}, {LevelKind::Challenge, 0}, {LevelKind::Round, 0}, {LevelKind::Try, 0}}) {
    // Zeroed in each pass, so the value read below is this revive's own. The state is put back to
    // Lose too, because the revive before left it at Play.
    PDS::SetInt(K::ReviveCount, 0);
    ChangeSession([&](LevelSession& s) { s.Kind = kind; });
    gc->State = GameState::Lose;
    gc->Revive();
    EXPECT_EQ(gc->State, GameState::Play);
    EXPECT_EQ(PDS::GetInt(K::ReviveCount), counted) << int(kind);
  }
}

TEST_F(ReviveTest, AFinishedLockBoxVideoBreaksTheChainOfTheBoxThatAskedForIt) {
  FixtureScene();
  GoodsBox* asked = AddBox(1, 0, 0, {{"a", "b", "c"}});
  GoodsBox* other = AddBox(2, 6, 0, {{"d", "e", "f"}});
  asked->AttachLockChain(3);
  other->AttachLockChain(3);
  // The pending serial ties the finished video to a box, here the first. A video of another
  // placement must leave its three links alone, and the right one must not touch the second box.
  gc->PendingLockBoxSerial = 1;
  gc->OnRewardVideoFinished("v_other_placement");
  EXPECT_EQ(asked->ChainLinks, 3);
  gc->OnRewardVideoFinished(GoodsBox::LockBoxPlacement);
  EXPECT_LE(asked->ChainLinks, 0);
  EXPECT_EQ(other->ChainLinks, 3);
}

// The list depends on the session kind, the stars and items of the level and the saved crown
// level. A round adds a graduate entry after the stars, and noCrown leaves the crown out even when
// there is one to lose.
TEST_F(ReviveTest, TheCollectDisplayListsWhatAGiveUpLosesAtMostFour) {
  struct Case {
    const char* what;
    LevelKind kind;
    int stars, collect, crown;
    bool noCrown;
    std::vector<CollectShowKind> kinds;
  } cases[] = {
      {"nothing to lose", LevelKind::Normal, 0, 0, 0, false, {}},
      {"stars and items", LevelKind::Normal, 3, 2, 0, false, {CollectShowKind::Star, CollectShowKind::Collect}},
      {"a round", LevelKind::Round, 3, 0, 0, false, {CollectShowKind::Star, CollectShowKind::Graduate}},
      {"a crown", LevelKind::Normal, 0, 0, 2, false, {CollectShowKind::Crown}},
      {"a crown not asked for", LevelKind::Normal, 0, 0, 2, true, {}},
  };
  Start(Level(4));
  PDS::SetInt(K::CurLevel, 20);  // win-streak levels from 20
  for (const Case& c : cases) {
    ChangeSession([&](LevelSession& s) { s.Kind = c.kind; });
    gc->Stars = c.stars;
    gc->CollectItems = c.collect;
    PDS::SetInt(K::CrownLv, c.crown);
    std::vector<CollectShowKind> kinds;
    for (const CollectShowData& d : gc->GetCollectShowList(c.noCrown)) {
      kinds.push_back(d.Kind);
      if (d.Kind == CollectShowKind::Crown) { EXPECT_EQ(d.Count, 0) << "a crown entry carries no count"; }
    }
    EXPECT_EQ(kinds, c.kinds) << c.what;
  }
  // For a crown the number picks the picture and the count stays 0; for a star the number is the
  // count.
  EXPECT_EQ(CollectShowData(CollectShowKind::Crown, 3).Sprite,
            ResMgr::InstanceIfAlive()->GetSprite(SpriteNames::UI_CROWN_LV_CROWN_3));
  EXPECT_EQ(CollectShowData(CollectShowKind::Star, 4).Count, 4);

  // Every source at once on a round: stars, collect, season, cup stay; the rest is cut.
  struct Season : SeasonPassMgrPort {
    bool IsRunning() const override { return true; }
    bool HasTimeLeft() const override { return true; }
  } season;
  struct Cup : CupRaceMgrPort {
    bool IsRunning() const override { return true; }
    // The same factor for every index. The cup's expected 6 below is the season's 3 times this 2.
    int GetMultiplier(int index) const override { return 2; }
  } cup;
  struct Battle : TeamBattleManagerPort {
    int GetJoinStatus() const override { return 0; }
  } battle;
  struct Treasure : TeamTreasureManagerPort {
    int GetJoinStatus() const override { return 0; }
  } treasure;
  Port<SeasonPassMgrPort>::Install(&season);
  Port<CupRaceMgrPort>::Install(&cup);
  Port<TeamBattleManagerPort>::Install(&battle);
  Port<TeamTreasureManagerPort>::Install(&treasure);
  ChangeSession([](LevelSession& s) {
    s.Kind = LevelKind::Round;
    s.Difficulty = levels::LevelDifficulty::Hard;
  });
  gc->Stars = 1;
  gc->CollectItems = 1;
  std::vector<std::pair<CollectShowKind, int>> shown;
  // The graduate entry that a round showed in the table above now falls outside the limit of four.
  for (const CollectShowData& d : gc->GetCollectShowList(false)) shown.push_back({d.Kind, d.Count});
  EXPECT_EQ(shown, (std::vector<std::pair<CollectShowKind, int>>{
                       {CollectShowKind::Star, 1}, {CollectShowKind::Collect, 1}, {CollectShowKind::Season, 3}, {CollectShowKind::Cup, 6}}));
  ChangeSession([](LevelSession& s) { s.Kind = LevelKind::Challenge; });
  EXPECT_TRUE(gc->GetStakes().empty()) << "a challenge counts for no event";
  // The ports were given addresses of locals of this test, so they are emptied before those go out
  // of scope.
  Port<SeasonPassMgrPort>::Install(nullptr);
  Port<CupRaceMgrPort>::Install(nullptr);
  Port<TeamBattleManagerPort>::Install(nullptr);
  Port<TeamTreasureManagerPort>::Install(nullptr);
}

TEST_F(RoutinesTest, TheHoldCountersNeverGoBelowZeroAndAHoldFromBeforeARestartGivesBackNothing) {
  // Giving back without holding must leave 0. At -1 the next real holder would bring the count
  // only to 0, and its pause would be lost.
  gc->SetPaused(false);
  gc->SetPropInUse(false);
  EXPECT_EQ(gc->PauseCount, 0);
  EXPECT_EQ(gc->PropInUseCount, 0);
  gc->SetPaused(true);
  gc->SetPaused(true);
  gc->SetPaused(false);
  EXPECT_TRUE(gc->IsPaused()) << "nested holders: one still holds";
  gc->SetPaused(false);
  EXPECT_FALSE(gc->IsPaused());

  Start(Level(4));
  auto old = std::make_unique<LevelHold>(*gc, LevelHold::Pause | LevelHold::PropInUse | LevelHold::InputBlock);
  EXPECT_EQ(UIViewRoot::InstanceIfAlive()->GetBlockCount(), 1);
  gc->StartLevel();  // the restart zeroes the counters
  gc->SetPaused(true);  // a holder of the new level
  // This hold dates from before the restart, so its pause is no longer in the count. If it gave
  // one back now, the count would fall from 1 to 0 and the new holder would lose its pause.
  old.reset();
  EXPECT_EQ(gc->PauseCount, 1) << "the new level's holder still holds";
  EXPECT_EQ(gc->PropInUseCount, 0);
  EXPECT_EQ(UIViewRoot::InstanceIfAlive()->GetBlockCount(), 0) << "the input block is the view root's: always given back";
}

TEST_F(RoutinesTest, EachLevelGetsItsGuideAndTheUnlockStepHoldsTheLevelUntilItsPopupAnswers) {
  // Level 1: the entity guide, waited for until its view closes.
  Start(Level(1));
  EXPECT_EQ(gc->Guide, GuideKind::BaseGuide);
  EXPECT_TRUE(Open(ViewIds::GuideEntity));
  EXPECT_TRUE(gc->GuideActive);
  EXPECT_EQ(gc->State, GameState::Play);
  Close(ViewIds::GuideEntity);
  EXPECT_FALSE(gc->GuideActive);

  // Level 3, prop 1 still locked: the unlock popup first, the level paused until it answers.
  PDS::SetBool(K::UnlockProp1, false);
  Start(Level(3));
  EXPECT_EQ(gc->Guide, GuideKind::GuideProp1);
  ASSERT_TRUE(Open(ViewIds::UnlockProp));
  EXPECT_TRUE(PDS::GetBool(K::UnlockProp1)) << "the flag is set right after the opening";
  EXPECT_EQ(gc->PauseCount, 1);
  // The recorder keeps the callback, the third argument, without calling it. That lets the test
  // tell a popup that has closed from one that has answered.
  ASSERT_EQ(UnlockPropRecorder::lastArgs.size(), 3u);
  EXPECT_EQ(engine::ArgAt<ItemId>(UnlockPropRecorder::lastArgs, 0), ItemId::Prop1);
  EXPECT_EQ(engine::ArgAt<int>(UnlockPropRecorder::lastArgs, 1), 3);
  Close(ViewIds::UnlockProp);
  EXPECT_EQ(gc->PauseCount, 1) << "closed, but its callback has not come";
  EXPECT_FALSE(Open(ViewIds::GuideProp));
  // This call is what the routine waits for. any_cast needs the exact stored type and throws for
  // anything else, even another callable of the same signature.
  std::any_cast<std::function<void()>>(UnlockPropRecorder::lastArgs[2])();
  Step(2);

  EXPECT_EQ(OpenCounter<UIGuidePropView>::opens, 1);
  Close(ViewIds::GuideProp);
  EXPECT_EQ(gc->PauseCount, 0);
  EXPECT_FALSE(gc->GuideActive);

  // Level 3 again, unlocked now: only the prop guide.
  UnlockPropRecorder::lastArgs.clear();
  Start(Level(3));
  EXPECT_FALSE(Open(ViewIds::UnlockProp));
  EXPECT_TRUE(UnlockPropRecorder::lastArgs.empty());
  EXPECT_EQ(OpenCounter<UIGuidePropView>::opens, 2);
  Close(ViewIds::GuideProp);

  // Level 4: no guide. Level 10: the pre-prop guide belongs to the level-start popup.
  for (auto [level, guide] : {std::pair{4, GuideKind::None}, {10, GuideKind::GuidePreProp1}, {12, GuideKind::GuidePreProp2}}) {
    // Guide holds the decision, GuideActive tells whether a guide is running. Levels 10 and 12
    // choose a guide while nothing opens here, so Guide alone does not mean that something is
    // shown.
    Start(Level(level));
    EXPECT_EQ(gc->Guide, guide) << level;
    EXPECT_FALSE(gc->GuideActive) << level;
    for (ViewId v : {ViewIds::GuideEntity, ViewIds::GuideTime, ViewIds::GuideProp, ViewIds::UnlockProp})
      EXPECT_FALSE(Open(v)) << level;
  }

  // Other kinds keep the last decision: a challenge after level 2 shows the time guide again.
  Start(Level(2));
  EXPECT_EQ(OpenCounter<UIGuideTimeView>::opens, 1);
  Close(ViewIds::GuideTime);
  // A normal level 4 chose None above. As a challenge it makes no choice of its own, so GuideTime
  // from level 2 is still set and is shown a second time.
  Start(Level(4), LevelKind::Challenge);
  EXPECT_EQ(gc->Guide, GuideKind::GuideTime);
  EXPECT_EQ(OpenCounter<UIGuideTimeView>::opens, 2);
  Close(ViewIds::GuideTime);
}

// A routine can be cut while it waits, so its holds must be given back when it is destroyed and
// not at its last line. Here the popup has neither closed nor answered when the scene goes.
TEST_F(RoutinesTest, ARoutineStoppedByAResetGivesBackItsHolds) {
  PDS::SetBool(K::UnlockProp2, false);
  Start(Level(5));
  ASSERT_TRUE(Open(ViewIds::UnlockProp));
  EXPECT_EQ(gc->PauseCount, 1);
  EXPECT_TRUE(gc->GuideActive);
  gc->DestroyScene();
  EXPECT_EQ(gc->PauseCount, 0) << "the unlock step gave its pause back";
  EXPECT_FALSE(gc->GuideActive);

  // The screenshot holds the pause and the input block; a reset in the middle gives both back.
  Start(Level(4));
  gc->CaptureLevelScreenshot();
  EXPECT_EQ(gc->PauseCount, 1);
  EXPECT_EQ(UIViewRoot::InstanceIfAlive()->GetBlockCount(), 1);
  Step(1);
  gc->ResetBoard();
  EXPECT_EQ(gc->PauseCount, 0);
  EXPECT_EQ(UIViewRoot::InstanceIfAlive()->GetBlockCount(), 0);
}

TEST_F(RoutinesTest, ThePlayWaitsForTheHudsPrePropPresentation) {
  std::vector<ItemId> presented;
  // Plays the HUD's part: it notes the props and raises PrePropShowActive, which keeps the level
  // in Prepare until the flag drops. The pointer form of any_cast gives null for another type, so
  // a wrong payload shows up as an empty list below.
  ZEventSystem::Register(GameEventIds::OnHandlePreProp, this, ZeventHandler(this, [&](const engine::Args& a) {
                           if (auto* list = std::any_cast<std::vector<PropRecord>>(&a.at(0)))
                             for (const PropRecord& r : *list) presented.push_back(r.Item);
                           gc->PrePropShowActive = true;
                         }));
  LevelSession session = LevelSession::Of(Level(4));
  session.StartProps = {{ItemId::PreProp1, 0, false}, {ItemId::PreProp2, 0, true}};
  Start(session);
  EXPECT_EQ(presented, (std::vector<ItemId>{ItemId::PreProp1, ItemId::PreProp2}));
  EXPECT_FLOAT_EQ(gc->ExtraTime, 60.f);
  Step(10);
  EXPECT_EQ(gc->State, GameState::Prepare) << "the presentation runs";
  gc->PrePropShowActive = false;
  Step(2);
  EXPECT_EQ(gc->State, GameState::Play);
  // Presented once: the same session started again shows them no more and adds no time.
  gc->StartLevel();
  SettleBoard();
  Step(2);
  EXPECT_EQ(presented.size(), 2u);
  EXPECT_FLOAT_EQ(gc->ExtraTime, 0.f);
  // The handler writes to the local list, so it must not outlive it.
  ZEventSystem::Unregister(GameEventIds::OnHandlePreProp, this);
}
