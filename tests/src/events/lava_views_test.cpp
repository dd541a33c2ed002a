// The lava climb's views: every bound path in its template; the entry's clock check (refused:
// the no-network message and nothing joined; closing during the check joins nothing; confirmed:
// joined and the start view opens), its cooldown and daily texts; the start view leading to the
// climb; the climb's guide (once, back key locked), the Win and Fail replays (fallers never the own
// mark in Win, the counters stepping), the background tap ending a replay; the complete view's rows;
// and captures at 1080×1920 (test-artifacts/lava_*.png).
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/UITesting.h"
#include "src/core/PopParam.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/view/Lava.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/LavaComplete.h"
#include "src/core/ids/view/LavaIntro.h"
#include "src/core/ids/view/LavaStart.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/res/names/AudioName/SOUND_JUMP.h"
#include "src/core/res/names/AudioName/SOUND_POP_CAN.h"
#include "src/core/sound/SoundMgr.h"
#include "src/events/lava/LavaActivityMgr.h"
#include "src/events/lava/UILavaActivityView.h"
#include "src/events/lava/UILavaViews.h"
#include "src/player/items/UserDataMgr.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"
#include "src/events/lava/LavaRecords.h"

namespace {

using mainscreen::K;
using mainscreen::PDS;
using Mode = UILavaActivityView::Mode;

// A coarse frame of 1/15 second keeps long animations to few steps. Frame limits below are counted
// in it: 60 frames are 4 seconds.
constexpr float kDt = 1.f / 15.f;

// The clock check under the test's control: it answers when `answer` is set.
struct ClockScript {
  // Empty means the check is still waiting. The answer is not used up when it is read, so a later
  // check gets the same one until a test resets it.
  std::optional<bool> answer;
  int calls = 0;
};

// A coroutine's parameters live in its frame (a lambda's captures would not).
engine::Routine Answer(std::shared_ptr<ClockScript> script, std::function<void(bool)> done) {
  ++script->calls;
  // The condition holds its own copy of the shared pointer, so the script stays alive for as long
  // as something waits on it.
  engine::Wait answered = engine::WaitUntil{[script] { return script->answer.has_value(); }};
  co_yield answered;
  // Reached only once an answer is there, so the optional can be dereferenced.
  done(*script->answer);
}

// Fixture for the climb's views on top of the main screen. It replaces the clock check with a
// scripted one, collects the texts of pop-up messages, and sets up runs directly in the stored
// state.
class LavaViewsTest : public mainscreen::MainScreenTest {
 protected:
  // The options are a parameter so that the capture tests can ask for a larger screen; the other
  // tests use half that size in each direction.
  explicit LavaViewsTest(engine::testing::HarnessOptions o = {.graphics = true, .width = 540, .height = 960})
      : MainScreenTest(o) {
    frameDt = kDt;
  }
  // Opening in coarse frames (the views' animations are a couple of seconds long).
  void Settle(ViewId id) {
    // Waits until the view's controller is no longer busy, for at most 240 frames or 16 seconds.
    harness->StepUntil([&] { return !mgr().GetController(id)->IsBusy; }, 240, kDt);
  }
  void SetUp() override {
    MainScreenTest::SetUp();
    // The hook captures this copy of the pointer and not the fixture, so a check that is still
    // waiting does not depend on the fixture's lifetime.
    auto script = clock;
    LavaClockCheckHook() = [script](std::function<void(bool)> done) { return Answer(script, std::move(done)); };
    // Each message that pops up adds its text to the list, so a test can check both which messages
    // came and how many.
    ZEventSystem::Register(GameEventIds::OnMainPop, this, ZeventHandler(this, [this](const engine::Args& a) {
                             pops.push_back(engine::ArgAt<PopParam>(a, 0, PopParam{}).text);
                           }));
  }
  void TearDown() override {
    // Both registrations reach outside the fixture. The handler writes to this object's list and
    // the hook would go on answering for the next test, so they are removed before the base tears
    // down.
    ZEventSystem::Unregister(GameEventIds::OnMainPop, this);
    LavaClockCheckHook() = nullptr;
    MainScreenTest::TearDown();
  }
  bool Closed(ViewId id) {
    // A view can be marked as closed while its controller is still working, so both must be over
    // before it counts as closed.
    return harness->StepUntil([&] { return !mgr().IsViewOpen(id) && !mgr().GetController(id)->IsBusy; }, 300, kDt);
  }
  // A run at `stage` with the shown stage `shown` and a field of the given members.
  static void Run(int stage, int shown, std::vector<int> members = {100, 58, 54, 37, 30, 24, 20, 12}) {
    // Writes the run straight into the store and the records without Join, so nothing is drawn at
    // random and no clock check is needed. A shown stage below the real one gives a Win replay
    // something to play: stage 1 with 0 shown replays one step.
    PDS::SetBool(K::LavaActivityOpenState, true);
    PDS::SetInt(K::LavaActivityStage, stage);
    LavaRecords::Get().shownLavaStage() = shown;
    LavaRecords::Get().GetLavaStageMembers() = members;
    // The marks to show are reset with each run, so those left by an earlier replay do not carry
    // over into the next view.
    LavaRecords::Get().ResetLavaShowData();
  }
  static int OwnMarksShown(UILavaActivityView* v) {
    // The own mark is the first in the list. An empty list, a mark already destroyed and an
    // inactive one all give 0.
    UILavaPlayer* own = v->marks().empty() ? nullptr : v->marks()[0].GetAlive();
    return own && own->gameObject()->activeSelf() ? 1 : 0;
  }

  // This is the scripted check, not the time: the tests reach the game's clock through
  // harness->clock().
  std::shared_ptr<ClockScript> clock = std::make_shared<ClockScript>();
  std::vector<std::string> pops;
};

TEST_F(LavaViewsTest, EveryBoundPathIsInItsTemplate) {
  // With the guide marked as seen, the climb opens without it and its steps do not get in the way.
  PDS::SetBool(K::LavaActivityGuideState, true);
  Run(0, 0);
  auto check = [&](UIViewBase* v, const char* what) {
    ASSERT_NE(v, nullptr) << what;
    // The message names the first missing path, and the empty text stands in when there is none,
    // so the list is never read at index 0 while empty.
    EXPECT_TRUE(v->missingBindings().empty()) << what << ": " << (v->missingBindings().empty() ? "" : v->missingBindings()[0]);
  };
  check(Open<UILavaView>(ViewIds::Lava), "Lava");
  check(Open<UILavaStartView>(ViewIds::LavaStart), "LavaStart");
  UILavaActivityView* climb = Open<UILavaActivityView>(ViewIds::LavaActivity);
  check(climb, "LavaActivity");
  for (int i = 0; i < UILavaActivityView::kStones; ++i) {
    ASSERT_NE(climb->stone(i), nullptr);
    EXPECT_TRUE(climb->stone(i)->missingBindings().empty()) << i;
    EXPECT_NE(climb->stone(i)->skeleton(), nullptr);
    // The stones' animations are looked up by name, so a renamed one in the skeleton data shows up
    // here.
    for (const char* anim : {"idle", "star", "appear", "end"})
      EXPECT_TRUE(climb->stone(i)->skeleton()->HasAnimation(anim)) << anim;
  }
  ASSERT_FALSE(climb->marks().empty());
  EXPECT_TRUE(climb->marks()[0]->missingBindings().empty());
  check(Open<UILavaCompleteView>(ViewIds::LavaComplete), "LavaComplete");
  check(Open<UILavaIntroView>(ViewIds::LavaIntro), "LavaIntro");
}

TEST_F(LavaViewsTest, EntryChecksTheClockBeforeJoining) {
  // Refused: the message, the view closes, nothing joined.
  UILavaView* v = Open<UILavaView>(ViewIds::Lava);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Tap(v->BindObject(UILavaView::kStart)));
  // The answer is still empty, so the view stays in its waiting state: the buttons are hidden and
  // the waiting sign is shown.
  EXPECT_TRUE(v->joining());
  EXPECT_FALSE(v->BindObject(UILavaView::kButtons)->activeSelf());
  EXPECT_TRUE(v->BindObject(UILavaView::kAsync)->activeSelf());
  clock->answer = false;
  EXPECT_TRUE(Closed(ViewIds::Lava));
  // Comparing the whole list also shows that the message came only once.
  EXPECT_EQ(pops, std::vector<std::string>{"NoInternetPop"});
  EXPECT_FALSE(LavaActivityMgr::Instance().IsRunning());

  // Closed during the check: the check stops, nothing is joined even when it would have passed.
  clock->answer.reset();
  v = Open<UILavaView>(ViewIds::Lava);
  ASSERT_TRUE(Tap(v->BindObject(UILavaView::kStart)));
  // The close button still works during the check, even though the start buttons are hidden.
  ASSERT_TRUE(Tap(v->BindObject(UILavaView::kClose)));
  EXPECT_TRUE(Closed(ViewIds::Lava));
  clock->answer = true;
  // The answer comes after the view has closed; these frames give a check that was still running
  // the chance to join by mistake.
  Step(5, kDt);
  EXPECT_FALSE(LavaActivityMgr::Instance().IsRunning());
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::LavaStart));

  // Confirmed: joined, and the start view leads on to the climb.
  v = Open<UILavaView>(ViewIds::Lava);
  // The answer is still true from the step before, so this check passes without being set again.
  ASSERT_TRUE(Tap(v->BindObject(UILavaView::kStart)));
  EXPECT_TRUE(Closed(ViewIds::Lava));
  EXPECT_TRUE(LavaActivityMgr::Instance().IsRunning());
  // The start view opens after the entry has closed, so it gets a wait of its own.
  ASSERT_TRUE(harness->StepUntil([&] { return mgr().IsViewOpen(ViewIds::LavaStart); }, 60, kDt));
  Settle(ViewIds::LavaStart);
  auto* start = mgr().GetView<UILavaStartView>(ViewIds::LavaStart);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->marks().size(), 12u);
  // The text gives the whole field of 100, while the view draws only 12 marks to stand for it.
  EXPECT_EQ(start->Bind<engine::RichText>(UILavaStartView::kCount)->text(), "100");
  ASSERT_TRUE(Tap(start->BindObject(UILavaStartView::kClose)));
  EXPECT_TRUE(harness->StepUntil([&] { return mgr().IsViewOpen(ViewIds::LavaActivity); }, 60, kDt));
}

TEST_F(LavaViewsTest, EntryShowsTheCooldownThenTheDailyWindow) {
  // 12:00 UTC; a cooldown of 10 minutes left.
  PDS::SetDateTime(K::LavaActivityCd, harness->clock().UtcNow() + std::chrono::minutes(10));
  UILavaView* v = Open<UILavaView>(ViewIds::Lava);
  ASSERT_NE(v, nullptr);
  auto text = [&] { return v->Bind<engine::RichText>(UILavaView::kTime)->text(); };
  const std::string cooling = text();
  // The cooling text is kept, because the later check needs to see that it has changed.
  EXPECT_NE(cooling.find("10"), std::string::npos) << cooling;
  EXPECT_TRUE(v->BindObject(UILavaView::kStartDisable)->activeSelf());
  EXPECT_TRUE(v->BindObject(UILavaView::kInfoDisable)->activeSelf());
  EXPECT_FALSE(v->BindObject(UILavaView::kStart)->activeSelf());
  EXPECT_FALSE(v->BindObject(UILavaView::kInfo)->activeSelf());
  // The cooldown ends: the next update shows the 20 hours to 08:00 UTC and the live button.
  harness->clock().SetUtcNow(harness->clock().UtcNow() + std::chrono::minutes(11));
  // These frames give the view time for its next update. The clock now stands 11 minutes past
  // 12:00, so 19 hours and 49 minutes remain to 08:00, and the text is searched for 19.
  Step(40, kDt);
  EXPECT_NE(text(), cooling);
  EXPECT_NE(text().find("19"), std::string::npos) << text();
  EXPECT_TRUE(v->BindObject(UILavaView::kStart)->activeSelf());
  EXPECT_TRUE(v->BindObject(UILavaView::kInfo)->activeSelf());
  EXPECT_FALSE(v->BindObject(UILavaView::kStartDisable)->activeSelf());
}

TEST_F(LavaViewsTest, TheGuideRunsOnceWithTheBackKeyLocked) {
  // The guide state is left unset here, unlike in the other climb tests, and that is what makes
  // the guide start.
  Run(0, 0);
  auto* v = Open<UILavaActivityView>(ViewIds::LavaActivity);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(harness->StepUntil([&] { return v->guideRunning() && mgr().IsViewOpen(ViewIds::ShowBubble); }, 60, kDt));
  // The flag is already stored while the guide is still running, so a guide that is cut short does
  // not come back either.
  EXPECT_TRUE(PDS::GetBool(K::LavaActivityGuideState));
  EXPECT_TRUE(mgr().BackKeyLocked);
  PressBackKey();
  // The key press is swallowed by the lock, so the climb is still open.
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::LavaActivity));
  // The guide has three steps. Each gets 10 frames, about 0.67 seconds, before its bubble is
  // closed and the tap moves it on.
  for (int step = 0; step < 3; ++step) {
    Step(10, kDt);
    mgr().CloseViewImmediate(ViewIds::ShowBubble);
    ASSERT_TRUE(Tap(v->BindObject(UILavaActivityView::kGuideClick))) << step;
    Step(2, kDt);
  }
  EXPECT_TRUE(harness->StepUntil([&] { return !v->busy(); }, 60, kDt));
  EXPECT_FALSE(v->guideRunning());
  EXPECT_FALSE(mgr().BackKeyLocked);
  // The pieces are home again.
  EXPECT_EQ(v->BindObject(UILavaActivityView::kPlayers)->transform().parent(),
            &v->BindObject(UILavaActivityView::kPlayerRoot)->transform());
  // The guide moves these pieces to another parent while it runs, and each has to return to its
  // own: the players to the player root, the award to the background.
  EXPECT_EQ(v->BindObject(UILavaActivityView::kAward)->transform().parent(),
            &v->BindObject(UILavaActivityView::kBg)->transform());
  // The same key that was ignored during the guide now closes the view, which proves the lock is
  // gone.
  PressBackKey();
  EXPECT_TRUE(Closed(ViewIds::LavaActivity));
  // Not again.
  v = Open<UILavaActivityView>(ViewIds::LavaActivity);
  // A few frames pass first, since the guide starts a moment after the view opens.
  Step(5, kDt);
  EXPECT_FALSE(v->guideRunning());
  EXPECT_FALSE(v->busy());
}

TEST_F(LavaViewsTest, WinReplaysTheStageNeverDroppingTheOwnMark) {
  PDS::SetBool(K::LavaActivityGuideState, true);
  // The second round starts from the same run after a finished replay, so anything the first left
  // behind would change its counts.
  for (int round = 0; round < 2; ++round) {
    Run(1, 0);
    auto* v = Open<UILavaActivityView, UIViews::LavaActivity>({int(Mode::Win)});
    ASSERT_NE(v, nullptr);
    // 12 + 3 marks on stone 0; 3 of them fall, never mark 0; 12 jump.
    ASSERT_EQ(v->falling().size(), 3u);
    for (const auto& f : v->falling()) EXPECT_NE(f.GetAlive(), v->marks()[0].GetAlive());
    EXPECT_TRUE(harness->StepUntil([&] { return !v->replaying() && !v->busy(); }, 400, kDt));
    EXPECT_EQ(v->Bind<engine::RichText>(UILavaActivityView::kLevelsCount)->text(), "1/7");
    // The number is the field's entry for stage 1, while the marks on the stone are only a sample
    // of it: 58 players remain and 12 marks stand.
    EXPECT_EQ(v->Bind<engine::RichText>(UILavaActivityView::kPlayersCount)->text(), "58/100");
    // 15 marks less the 3 that fall leave 12, the number the next replay starts from.
    EXPECT_EQ(v->standingCount(), 12);
    EXPECT_EQ(OwnMarksShown(v), 1);
    // The replay stores the stage it has shown, so the same win is not replayed at the next
    // opening.
    EXPECT_EQ(LavaRecords::Get().shownLavaStage(), 1);
    EXPECT_EQ(LavaRecords::Get().GetLavaShowDataCount(), 12);
    mgr().CloseViewImmediate(ViewIds::LavaActivity);
  }
}

TEST_F(LavaViewsTest, FailDropsTheOwnMarkAndTwoOthers) {
  PDS::SetBool(K::LavaActivityGuideState, true);
  // A lost level gains no stage, so the shown stage equals the real one and the fall happens on
  // the stone of stage 2.
  Run(2, 2);
  auto* v = Open<UILavaActivityView, UIViews::LavaActivity>({int(Mode::Fail)});
  ASSERT_NE(v, nullptr);
  // No extra marks are added in Fail: 12 stand on the stone, the own one and two others fall, and
  // 9 remain.
  ASSERT_EQ(v->falling().size(), 3u);
  int own = 0;
  for (const auto& f : v->falling()) own += f.GetAlive() == v->marks()[0].GetAlive() ? 1 : 0;
  EXPECT_EQ(own, 1);
  EXPECT_TRUE(harness->StepUntil([&] { return !v->replaying() && !v->busy(); }, 400, kDt));
  EXPECT_EQ(v->standingCount(), 9);
  EXPECT_EQ(OwnMarksShown(v), 0);
  EXPECT_EQ(v->Bind<engine::RichText>(UILavaActivityView::kLevelsCount)->text(), "2/7");
  EXPECT_TRUE(v->BindObject(UILavaActivityView::kInfoFail)->activeSelf());
  EXPECT_FALSE(v->BindObject(UILavaActivityView::kInfoNormal)->activeSelf());
  // With the replay over, the same background tap that would have ended it now closes the view.
  ASSERT_TRUE(Tap(v->BindObject(UILavaActivityView::kBgClose)));
  EXPECT_TRUE(Closed(ViewIds::LavaActivity));
}

// The replay's sounds: a jump for each mark that jumps, and the sinking stone's pop once, a third of
// a second after the lava takes it.
TEST_F(LavaViewsTest, TheReplayJumpsAndTheSinkingStonePopsOnceALittleLater) {
  std::map<AudioName, int> sounds;
  // Each request for a clip is counted by its id, and the empty clip given back means that no
  // sound is needed from the resources.
  SoundMgr::clipById() = [&sounds](AudioName id) {
    ++sounds[id];
    return AudioClipPtr();
  };
  PDS::SetBool(K::LavaActivityGuideState, true);
  Run(2, 2);
  auto* v = Open<UILavaActivityView, UIViews::LavaActivity>({int(Mode::Fail)});
  ASSERT_NE(v, nullptr);
  UILavaStone* stone = v->stone(2);
  // The stone's countdown is below 0 until it sinks, so the first value of 0 or more marks that
  // moment.
  ASSERT_TRUE(harness->StepUntil([&] { return stone->popIn() >= 0.f; }, 400, kDt)) << "the stone sinks";
  const float sunk = engine::Time::time();
  // At the moment of sinking the pop must not have been asked for yet.
  EXPECT_EQ(sounds[AudioNames::SOUND_POP_CAN], 0);
  ASSERT_TRUE(harness->StepUntil([&] { return sounds[AudioNames::SOUND_POP_CAN] > 0; }, 60, kDt));
  // The sound can only start on a frame, so the measured delay may differ from the set one by up
  // to one frame, 1/15 second.
  EXPECT_NEAR(engine::Time::time() - sunk, UILavaStone::kPopDelay, kDt);
  EXPECT_TRUE(harness->StepUntil([&] { return !v->replaying() && !v->busy(); }, 400, kDt));
  // 20 more frames, about 1.3 seconds, leave room for a second pop, which would raise the count
  // above 1.
  Step(20, kDt);
  EXPECT_EQ(sounds[AudioNames::SOUND_POP_CAN], 1);
  // One jump for each mark that survives: 12 less the 3 that fall.
  EXPECT_EQ(sounds[AudioNames::SOUND_JUMP], 9);
  // The hook refers to the map in this function, so it is cleared before the map goes out of
  // scope.
  SoundMgr::clipById() = nullptr;
}

TEST_F(LavaViewsTest, ABackgroundTapEndsTheReplayAtOnce) {
  PDS::SetBool(K::LavaActivityGuideState, true);
  Run(1, 0);
  auto* v = Open<UILavaActivityView, UIViews::LavaActivity>({int(Mode::Win)});
  ASSERT_NE(v, nullptr);
  // Ten frames are about 0.67 seconds, enough to be inside the replay but not at its end, as the
  // next line confirms.
  Step(10, kDt);
  ASSERT_TRUE(v->replaying());
  ASSERT_TRUE(Tap(v->BindObject(UILavaActivityView::kBgClose)));
  EXPECT_FALSE(v->replaying());
  // The counter jumps to its final value with the tap instead of stepping there.
  EXPECT_EQ(v->Bind<engine::RichText>(UILavaActivityView::kPlayersCount)->text(), "58/100");
  Step(2, kDt);
  EXPECT_EQ(LavaRecords::Get().shownLavaStage(), 1);
}

TEST_F(LavaViewsTest, CompleteViewRowsAndFallOffsets) {
  struct Case {
    int a, first, second;
  };
  // Up to 8 marks fit in one row. From 9 on they are split in two with the odd one below: 9 gives
  // 4 and 5, 14 gives 7 and 7.
  for (const Case& c : std::vector<Case>{{0, 0, 0}, {8, 8, 0}, {9, 4, 5}, {14, 7, 7}}) {
    EXPECT_EQ(UILavaCompleteView::FirstRowCount(c.a), c.first) << c.a;
    int second = 0;
    // The row is 0 for the first and 1 for the second, so the sum is the number of marks in the
    // second row.
    for (int i = 0; i < c.a; ++i) second += UILavaCompleteView::ShareSlot(i, c.a, 100.f, 100.f).row;
    EXPECT_EQ(second, c.second) << c.a;
  }
  EXPECT_FLOAT_EQ(UILavaCompleteView::ShareHeight(8, 100.f), 120.f);
  // The ninth mark opens a second row, which raises the height from 120 to 230.
  EXPECT_FLOAT_EQ(UILavaCompleteView::ShareHeight(9, 100.f), 230.f);
  // A row is centred: its first and last marks mirror each other.
  const auto first = UILavaCompleteView::ShareSlot(0, 7, 100.f, 100.f), last = UILavaCompleteView::ShareSlot(6, 7, 100.f, 100.f);
  EXPECT_FLOAT_EQ(first.pos.x, -last.pos.x);
  // The fallers land on alternating sides, starting two places out and moving one further after
  // each pair; an odd count ends on the positive side.
  EXPECT_EQ(UILavaActivityView::FallOffsets(5), (std::vector<int>{2, -2, 3, -3, 4}));

  // Fifteen survivors: 14 share marks shown, the coins counted up to the share.
  Run(7, 7, {100, 58, 54, 37, 30, 24, 20, 15});
  // Adds 3 marks to the usual 12, so that there are enough for all fifteen survivors.
  LavaRecords::Get().FillLavaShowData(3);
  auto* v = Open<UILavaCompleteView>(ViewIds::LavaComplete);
  ASSERT_NE(v, nullptr);
  int shown = 0;
  // Marks that are destroyed or switched off are not counted, so this is the number really shown.
  for (const auto& m : v->shares()) shown += m.GetAlive() && m->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 14);
  EXPECT_GE(LavaRecords::Get().GetLavaShowDataCount(), 15);
  // The view must have finished counting the coins up by now; the expected text comes from the
  // manager, which shares among the field's last entry of 15.
  EXPECT_EQ(v->Bind<engine::RichText>(UILavaCompleteView::kWinCoin)->text(),
            std::to_string(LavaActivityMgr::Instance().GetCoinShare()));
  ASSERT_TRUE(Tap(v->BindObject(UILavaCompleteView::kClose)));
  EXPECT_TRUE(Closed(ViewIds::LavaComplete));
}

TEST_F(LavaViewsTest, WinAtTheLastStageOpensTheCompleteViewFirst) {
  PDS::SetBool(K::LavaActivityGuideState, true);
  // Stage 7 is the last, and with 6 shown the replay plays the final step.
  Run(7, 6);
  auto* v = Open<UILavaActivityView, UIViews::LavaActivity>({int(Mode::Win)});
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Tap(v->BindObject(UILavaActivityView::kBgClose)));
  // Stage 7: the tap ends the replay but the view waits for the complete view.
  EXPECT_TRUE(harness->StepUntil([&] { return mgr().IsViewOpen(ViewIds::LavaComplete); }, 60, kDt));
  // The climb stays open under the complete view, where a tap after a normal replay would close
  // it.
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::LavaActivity));
}

TEST_F(LavaViewsTest, IntroOpensFromTheClimbAndClosesOnATap) {
  PDS::SetBool(K::LavaActivityGuideState, true);
  Run(3, 3);
  auto* v = Open<UILavaActivityView>(ViewIds::LavaActivity);
  ASSERT_NE(v, nullptr);
  // Opened without a mode there is no replay to end, so the background does not take taps and the
  // close button is the way out.
  EXPECT_FALSE(v->BindObject(UILavaActivityView::kBgClose)->activeSelf());
  ASSERT_TRUE(Tap(v->BindObject(UILavaActivityView::kInfoBtn)));
  ASSERT_TRUE(harness->StepUntil([&] { return mgr().IsViewOpen(ViewIds::LavaIntro); }, 30, kDt));
  // The intro has to finish opening before its text is read and its background is tapped.
  Settle(ViewIds::LavaIntro);
  auto* intro = mgr().GetView<UILavaIntroView>(ViewIds::LavaIntro);
  EXPECT_NE(intro->Bind<engine::RichText>(UILavaIntroView::kIntro1)->text().find("100"), std::string::npos);
  ASSERT_TRUE(Tap(intro->BindObject(UILavaIntroView::kBg)));
  EXPECT_TRUE(Closed(ViewIds::LavaIntro));
  // The climb is still open under the intro and is closed by its own button.
  ASSERT_TRUE(Tap(v->BindObject(UILavaActivityView::kClose)));
  EXPECT_TRUE(Closed(ViewIds::LavaActivity));
}

class LavaCaptureTest : public LavaViewsTest {
 protected:
  // The sampling grid in Shot is laid out for exactly this size, so the two have to change
  // together.
  LavaCaptureTest() : LavaViewsTest({.graphics = true, .width = 1080, .height = 1920}) {}
  // Captures the frame with the view open and checks that the picture holds a drawn view: a blank,
  // flat or half-built frame shows only a few colours on a coarse grid.
  void Shot(const std::string& name, ViewId id) {
    ASSERT_TRUE(mgr().IsViewOpen(id)) << name;
    ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/lava_" + name + ".png")) << name;
    std::set<uint32_t> colours;
    // The samples sit in the middle of cells 54 wide and 48 high, which makes 20 columns and 40
    // rows, 800 pixels in all.
    for (int y = 24; y < 1920; y += 48)
      for (int x = 27; x < 1080; x += 54) {
        const glm::u8vec4 p = harness->ReadPixel(x, y);
        // The key keeps the upper 5 bits of each channel, so near shades count as one colour: 200
        // and 207 both become 25. Slight gradients or noise on a flat picture therefore add few
        // colours.
        colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
      }
    EXPECT_GE(colours.size(), 12u) << name << ": the capture is nearly flat";
  }
};

TEST_F(LavaCaptureTest, EntryStartAndClimb) {
  PDS::SetBool(K::LavaActivityGuideState, true);
  Open<UILavaView>(ViewIds::Lava);
  Step(2, kDt);
  Shot("entry", ViewIds::Lava);
  // Each view is closed before the next one opens, so it cannot show in the following picture.
  mgr().CloseViewImmediate(ViewIds::Lava);
  Run(0, 0);
  Open<UILavaStartView>(ViewIds::LavaStart);
  Step(2, kDt);
  Shot("start", ViewIds::LavaStart);
  mgr().CloseViewImmediate(ViewIds::LavaStart);
  Open<UILavaActivityView>(ViewIds::LavaActivity);
  Step(2, kDt);
  Shot("climb_stage0", ViewIds::LavaActivity);
  mgr().CloseViewImmediate(ViewIds::LavaActivity);
  // One step lies between the shown and the real stage, so the climb opens with a replay to catch
  // in the picture.
  Run(4, 3);
  Open<UILavaActivityView, UIViews::LavaActivity>({int(Mode::Win)});
  // 45 frames are 3 seconds, which takes the picture from the replay instead of the opening.
  Step(45, kDt);
  Shot("climb_mid_run", ViewIds::LavaActivity);
}

TEST_F(LavaCaptureTest, CompleteAndIntro) {
  // Five survivors fit the shares in one row, and twelve need two.
  for (int s : {5, 12}) {
    Run(7, 7, {100, 58, 54, 37, 30, 24, 20, s});
    Open<UILavaCompleteView>(ViewIds::LavaComplete);
    Step(2, kDt);
    // The own mark is not among the shares, so 9 survivors leave 8, the most that one row holds.
    Shot(s <= 9 ? "complete_one_row" : "complete_two_rows", ViewIds::LavaComplete);
    mgr().CloseViewImmediate(ViewIds::LavaComplete);
  }
  Open<UILavaIntroView>(ViewIds::LavaIntro);
  Step(2, kDt);
  Shot("intro", ViewIds::LavaIntro);
}

}  // namespace
