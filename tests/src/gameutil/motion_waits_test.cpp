/*
 * Runs waits, popup animations and curve moves frame by frame and checks at which step they end. A
 * Host object carries the routines; Mark wraps the one under test and raises a flag when it
 * finishes, so a flag already set after StartRoutine means that no frame was spent. Harness steps
 * then supply the time, and the checks depend on their order and on the seconds given to each
 * step. Hooks for view controllers and formatted text are installed through setters and put back
 * to null at the end of the test.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/routine/RoutineHost.h"
#include "engine/testing/Harness.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/gameutil/BezierMove.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/RandomPicks.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/Pause.h"
#include "src/core/ids/view/Victory.h"

namespace {

engine::RoutineHost* Host() { return engine::GameObject::Create("Host")->AddComponent<engine::RoutineHost>(); }

// done is a plain pointer written when the inner routine ends, so the flag must outlive this
// routine.
engine::Routine Mark(engine::Routine inner, bool* done) {
  co_yield std::move(inner);
  *done = true;
}

TEST(GameUtilWaits, WaitMsSharesOneObjectPerRoundedKey) {
  // Both times round to the key 500, and the shared object keeps the exact time of whoever asked
  // first. The check on seconds therefore needs 499.6 to be the first request for that key in the
  // run.
  const engine::WaitSeconds& a = GameUtil::WaitMs(499.6f);
  const engine::WaitSeconds& b = GameUtil::WaitMs(500.f);
  EXPECT_EQ(&a, &b);
  EXPECT_NEAR(b.seconds, 0.4996f, 1e-6f);  // the first request fixed the duration
  // Halves go to the even neighbour: 20.5 -> 20, 21.5 -> 22.
  EXPECT_EQ(&GameUtil::WaitMs(20.5f), &GameUtil::WaitMs(20.f));
  EXPECT_EQ(&GameUtil::WaitMs(21.5f), &GameUtil::WaitMs(22.f));
  EXPECT_NE(&GameUtil::WaitMs(21.f), &GameUtil::WaitMs(22.f));
}

engine::Routine WaitTwice(int* stage) {
  // Concurrent tasks yield the very same wait object, so the time elapsed has to be kept per task,
  // not in the object.
  co_yield GameUtil::WaitMs(100);
  *stage = 1;
  co_yield GameUtil::WaitMs(100);
  *stage = 2;
}

TEST(GameUtilWaits, SharedWaitServesSeveralTasksAtOnce) {
  engine::testing::Harness h;
  auto* host = Host();
  int s1 = 0, s2 = 0;
  host->StartRoutine(WaitTwice(&s1));
  h.Step(3, 0.02f);
  host->StartRoutine(WaitTwice(&s2));
  // After 6 steps the first task has had 0.12 s and is past its first 0.1 s, while the second has
  // had 0.06 s; 10 more steps take both beyond 0.2 s.
  h.Step(3, 0.02f);
  EXPECT_EQ(s1, 1);
  EXPECT_EQ(s2, 0);
  h.Step(10, 0.02f);
  EXPECT_EQ(s1, 2);
  EXPECT_EQ(s2, 2);
}

struct FakeController {
  bool open = false, busy = false;
};

TEST(GameUtilWaits, ViewClosedWaitsUseTheControllerLookup) {
  engine::testing::Harness h;
  auto* host = Host();
  FakeController pause, shop;
  int lookups = 0;
  GameUtil::SetViewControllerLookup([&](ViewId id) -> std::optional<GameUtil::ViewControllerProbe> {
    ++lookups;
    FakeController* c = id == ViewIds::Pause ? &pause : id == ViewIds::Victory ? &shop : nullptr;
    if (!c) return std::nullopt;
    // The probe copies the pointer, not the flags, so a single lookup still sees later changes of
    // open and busy.
    return GameUtil::ViewControllerProbe{[c] { return c->open; }, [c] { return c->busy; }};
  });

  // No controller: ends at once.
  bool none = false;
  host->StartRoutine(Mark(GameUtil::WaitViewClosed(ViewIds::Main), &none));
  EXPECT_TRUE(none);

  // Open, then busy (closing), then closed.
  pause.open = true;
  bool closed = false;
  lookups = 0;
  host->StartRoutine(Mark(GameUtil::WaitViewClosed(ViewIds::Pause), &closed));
  h.Step(2);
  EXPECT_FALSE(closed);
  pause.open = false;
  pause.busy = true;
  h.Step(2);
  EXPECT_FALSE(closed);
  pause.busy = false;
  h.Step(1);
  EXPECT_TRUE(closed);
  EXPECT_EQ(lookups, 1);  // looked up once

  // Several views: open flags only, further views in order, views without controller count as closed.
  pause.open = false;
  pause.busy = true;
  shop.open = true;
  bool allClosed = false;
  // Pause is busy but not open and Main has no controller, so only Victory, mapped to shop above,
  // holds this wait.
  host->StartRoutine(Mark(GameUtil::WaitViewsClosed(ViewIds::Pause, {ViewIds::Main, ViewIds::Victory}), &allClosed));
  h.Step(2);
  EXPECT_FALSE(allClosed);
  shop.open = false;
  h.Step(1);
  EXPECT_TRUE(allClosed);  // busy does not count
  bool firstOnly = false;
  pause.open = true;
  host->StartRoutine(Mark(GameUtil::WaitViewsClosed(ViewIds::Pause), &firstOnly));
  h.Step(1);
  EXPECT_FALSE(firstOnly);
  pause.open = false;
  h.Step(1);
  EXPECT_TRUE(firstOnly);
  // The lookup holds references to this test's locals, so it has to go before they do.
  GameUtil::SetViewControllerLookup(nullptr);
}

// An object that a query's listener answers: 0 while pending.
class Answering : public engine::Component {
 public:
  int answer = 0;
};

TEST(GameUtilWaits, WaitWhilePendingEndsOnTheAnswerOrWhenTheOwnerGoes) {
  engine::testing::Harness h;
  auto* host = Host();
  auto* owner = engine::GameObject::Create("Owner")->AddComponent<Answering>();
  // Taken before the object is destroyed, so the last check can ask whether the owner still lives
  // without touching it.
  const engine::Ref<Answering> self(owner);

  // Already answered: ends inside the start call, no frame spent.
  owner->answer = 2;
  bool answered = false;
  host->StartRoutine(Mark(GameUtil::WaitWhilePending(self, &Answering::answer, 0), &answered));
  EXPECT_TRUE(answered);

  // Pending: waits until the answer is written, whichever value it is.
  owner->answer = 0;
  bool waited = false;
  host->StartRoutine(Mark(GameUtil::WaitWhilePending(self, &Answering::answer, 0), &waited));
  h.Step(3);
  EXPECT_FALSE(waited);
  owner->answer = 1;
  EXPECT_TRUE(h.StepUntil([&] { return waited; }, 60));

  // The owner destroyed while pending ends the wait too (nothing reads the dead object).
  owner->answer = 0;
  bool gone = false;
  host->StartRoutine(Mark(GameUtil::WaitWhilePending(self, &Answering::answer, 0), &gone));
  h.Step(2);
  EXPECT_FALSE(gone);
  // answer stays 0 here, so nothing but the loss of the owner can end this wait.
  engine::GameObject::Destroy(owner->gameObject());
  EXPECT_TRUE(h.StepUntil([&] { return gone; }, 60));
  EXPECT_EQ(self.GetAlive(), nullptr);
}

TEST(GameUtilPopup, OpenBounceTimelineAndEmptyClose) {
  engine::testing::Harness h;
  auto* host = Host();
  auto* panel = engine::GameObject::Create("Panel")->AddComponent<engine::RectTransform>();
  panel->SetLocalScale(glm::vec3(0.5f));
  bool opened = false;
  host->StartRoutine(Mark(GameUtil::PlayOpenAnimation(panel), &opened));
  EXPECT_FLOAT_EQ(panel->localScale().x, 0.5f);  // the first frame keeps the current scale
  h.Step(1, 0.f);                                  // the sequence is built (scale 1) and starts
  EXPECT_FLOAT_EQ(panel->localScale().x, 1.f);
  // Times add up from the zero-length step: 0.12 s is the peak at 1.02, 0.21 s the dip at 0.99,
  // and 0.27 s the return to 1.
  h.Step(1, 0.12f);
  EXPECT_NEAR(panel->localScale().x, 1.02f, 1e-4f);
  EXPECT_NEAR(panel->localScale().z, 1.02f, 1e-4f);
  h.Step(1, 0.09f);
  EXPECT_NEAR(panel->localScale().y, 0.99f, 1e-4f);
  EXPECT_FALSE(opened);
  h.Step(1, 0.06f);
  EXPECT_NEAR(panel->localScale().x, 1.f, 1e-5f);
  // One more frame is granted for the routine to resume once the sequence has run out.
  h.Step(1);
  EXPECT_TRUE(opened);

  // The close animation waits for an empty sequence and leaves the panel alone.
  panel->SetLocalScale(glm::vec3(0.7f));
  bool closed = false;
  host->StartRoutine(Mark(GameUtil::PlayCloseAnimation(panel), &closed));
  EXPECT_FALSE(closed);
  h.Step(2);
  EXPECT_TRUE(closed);
  EXPECT_FLOAT_EQ(panel->localScale().x, 0.7f);
  EXPECT_EQ(GameUtil::BuildCloseSequence(panel)->ItemCount(), 0u);
  EXPECT_EQ(GameUtil::BuildOpenSequence(panel)->ItemCount(), 3u);
}

TEST(GameUtilPopup, CountdownTextIntoTheLabel) {
  engine::testing::Harness h;
  auto* label = engine::GameObject::Create("Timer")->AddComponent<engine::RichText>();
  std::string lastKey;
  int lastDays = -1;
  GameUtil::SetFormattedTextWriter([&](engine::RichText* l, const std::string& key, const engine::Args& args) {
    lastKey = key;
    lastDays = engine::ArgAt<int>(args, 0, -1);
    l->SetText("<" + key + ">");
  });
  struct Case {
    float seconds;
    const char* text;
  };
  const Case cases[] = {{0.f, "00:00"},       {-5.f, "00:00"},       {59.9f, "00:59"},       {60.f, "00:01:00"},
                        {3599.f, "00:59:59"}, {3600.f, "01:00:00"},  {86399.f, "23:59:59"},  {90000.f, "1d 1h"},
                        {172799.f, "1d 23h"}};
  for (const auto& c : cases) {
    GameUtil::SetCountdownText(label, c.seconds);
    EXPECT_EQ(label->text(), c.text) << c.seconds;
  }
  EXPECT_EQ(lastKey, "");
  // Whole days go through the writer with a key and a day count: 86400 s is 1 day and takes the
  // singular key, 172800 s is 2 and takes the plural.
  GameUtil::SetCountdownText(label, 86400.f);
  EXPECT_EQ(lastKey, "CommonTimeDayDesc");
  EXPECT_EQ(lastDays, 1);
  GameUtil::SetCountdownText(label, 172800.f);
  EXPECT_EQ(lastKey, "CommonTimeDaysDesc");
  EXPECT_EQ(lastDays, 2);
  GameUtil::SetCountdownText(nullptr, 10.f);  // no label: nothing
  GameUtil::SetFormattedTextWriter(nullptr);
}

TEST(GameUtilBezier, ControlPointDurationAndTheMove) {
  engine::testing::Harness h;
  auto* go = engine::GameObject::Create("Coin");
  GameUtil::BezierMoveData d(&go->transform());
  d.start = {0.f, 0.f};
  d.end = {10.f, 0.f};
  d.offset = 2.f;
  d.speed = 5.f;
  d.duration = 99.f;  // ignored while speed > 0
  // The middle of the line is (5, 0), and the offset of 2 is laid off at right angles, to the
  // right of the travel direction, giving (5, -2).
  EXPECT_EQ(d.ControlPoint(), glm::vec2(5.f, -2.f));
  // 10 units at speed 5; the straight distance counts, not the longer curve.
  EXPECT_FLOAT_EQ(d.MoveDuration(), 2.f);
  d.rotate = true;
  auto tw = GameUtil::BezierMove(d);
  ASSERT_TRUE(tw);
  h.Step(60, 1.f / 60.f);  // half way: the curve's midpoint (p0 + 2 c + p2) / 4
  EXPECT_NEAR(go->transform().position().x, 5.f, 1e-3f);
  EXPECT_NEAR(go->transform().position().y, -1.f, 1e-3f);
  // Travelling along +x: turned -90 degrees about z from up.
  EXPECT_NEAR(go->transform().localEulerAngles().z, 270.f, 0.5f);
  // 2 s are 120 frames, and one extra covers rounding in the summed frame times.
  h.Step(61, 1.f / 60.f);
  EXPECT_NEAR(go->transform().position().x, 10.f, 1e-3f);
  EXPECT_FALSE(tw->IsActive());

  EXPECT_EQ(GameUtil::BezierMove(GameUtil::BezierMoveData(nullptr)), nullptr);
  bool done = false;
  Host()->StartRoutine(Mark(GameUtil::BezierMoveTask(GameUtil::BezierMoveData(nullptr)), &done));
  EXPECT_TRUE(done);
}

TEST(GameUtilBezier, PathSequenceOfFiftyPiecesAtAnEvenSpeed) {
  engine::testing::Harness h;
  auto* go = engine::GameObject::Create("Icon");
  auto* rt = go->AddComponent<engine::RectTransform>();
  float total = 0.f;
  auto seq = GameUtil::BuildBezierPathSequence(rt, {0, 0}, {5, 0}, {10, 0}, 10.f, true, total);
  // A straight path of 10 at speed 10 takes 1 s, so 30 frames of 1/60 s reach its middle.
  EXPECT_NEAR(total, 1.f, 1e-5f);
  EXPECT_EQ(seq->ItemCount(), 50u);
  h.Step(30, 1.f / 60.f);
  EXPECT_NEAR(rt->anchoredPosition().x, 5.f, 0.05f);
  h.Step(31, 1.f / 60.f);
  EXPECT_NEAR(rt->anchoredPosition().x, 10.f, 1e-4f);

  // A curved path ends on p2; a speed of 0 gives no time at all instead of an endless piece.
  auto* plain = engine::GameObject::Create("Plain");
  bool done = false;
  Host()->StartRoutine(Mark(GameUtil::BezierPathTask(&plain->transform(), {0, 0}, {0, 10}, {10, 10}, 20.f, false), &done));
  // The curve is shorter than its 20-long control polygon, so at speed 20 it needs under 1 s and 2
  // s of frames are ample.
  h.Step(120, 1.f / 60.f);
  EXPECT_TRUE(done);
  EXPECT_NEAR(plain->transform().localPosition().x, 10.f, 1e-4f);
  EXPECT_NEAR(plain->transform().localPosition().y, 10.f, 1e-4f);
  float zero = -1.f;
  GameUtil::BuildBezierPathSequence(&plain->transform(), {0, 0}, {1, 1}, {2, 0}, 0.f, false, zero);
  EXPECT_FLOAT_EQ(zero, 0.f);
}

}  // namespace
