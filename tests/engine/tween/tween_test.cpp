/*
 * Drives tweens and sequences by hand-stepped frames and checks the values, callbacks and active
 * counts that come out. The fixture makes its own manager the default, so tweens started through
 * the free functions register there and move only when a test calls Step. The tweens read and
 * write locals of the test through captured references. Exact step sizes matter, because the
 * expected numbers are worked out from the summed time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

struct TweenTest : ::testing::Test {
  TweenManager mgr;
  void SetUp() override { TweenManager::SetDefault(&mgr); }
  // Runs before the fixture is destroyed, so the default never points at a dead manager.
  void TearDown() override { TweenManager::SetDefault(nullptr); }
  // Passes dt as both arguments of Update, so a tween advances alike whichever of the two times it
  // follows.
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) mgr.Update(dt, dt);
  }
  // Getter and setter hold v by reference, so v has to stay in scope for as long as the manager is
  // stepped.
  std::shared_ptr<Tweener<float>> FloatTo(float& v, float end, float dur) {
    return To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, end, dur);
  }
};

// Expected values follow from the formulas: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, and InBack
// at 0.5 is about -0.088, so an ease may leave the range 0 to 1 at the low end as well.
TEST(Ease, FamiliesAtKnownPoints) {
  struct Case { Ease e; float t; float want; };
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::Unset, 0.5f, 0.75f},  // default ease is OutQuad
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InSine, 1.0f, 1.0f},
      {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, 0.125f * (2.70158f) - 0.25f * 1.70158f},
  };
  for (const auto& c : cases) EXPECT_NEAR(EaseEvaluate(c.e, c.t), c.want, 1e-4f) << static_cast<int>(c.e);
  // OutBack overshoots above 1 before settling.
  float peak = 0.f;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseEvaluate(Ease::OutBack, i / 100.f));
  EXPECT_GT(peak, 1.05f);
  EXPECT_FLOAT_EQ(EaseEvaluate(Ease::OutBack, 1.f), 1.f);
  EXPECT_EQ(EaseFromName("InOutCubic"), Ease::InOutCubic);
  // An unknown name yields Unset, which evaluates as OutQuad according to the table above.
  EXPECT_EQ(EaseFromName("nope"), Ease::Unset);
}

TEST_F(TweenTest, ValuesAlongATimeline) {
  float v = 0.f;
  FloatTo(v, 10.f, 1.f)->SetEase(Ease::Linear);
  Step(0.25f);
  EXPECT_NEAR(v, 2.5f, 1e-4f);
  Step(0.5f);
  EXPECT_NEAR(v, 7.5f, 1e-4f);
  Step(1.0f);  // clamped at the end
  EXPECT_FLOAT_EQ(v, 10.f);
  // A finished tween leaves the manager during the update that completes it.
  EXPECT_EQ(mgr.ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayAndZeroLength) {
  float v = 0.f;
  bool done = false;
  FloatTo(v, 1.f, 0.f)->OnComplete([&] { done = true; });
  EXPECT_FALSE(done);
  // A zero-length tween does not finish when it is created; it needs one update, and an update of
  // 0 s is enough.
  Step(0.f);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(v, 1.f);

  float w = 0.f;
  FloatTo(w, 1.f, 1.f)->SetEase(Ease::Linear)->SetDelay(0.5f);
  Step(0.4f);
  EXPECT_FLOAT_EQ(w, 0.f);
  Step(0.35f);  // 0.25 s into the tween: the leftover of the delay is used
  EXPECT_NEAR(w, 0.25f, 1e-4f);
}

TEST_F(TweenTest, KillVersusComplete) {
  float a = 0.f, b = 0.f;
  int completedA = 0, completedB = 0, killedA = 0;
  auto ta = FloatTo(a, 1.f, 1.f);
  ta->SetEase(Ease::Linear)->OnComplete([&] { ++completedA; })->OnKill([&] { ++killedA; });
  auto tb = FloatTo(b, 1.f, 1.f);
  tb->SetEase(Ease::Linear)->OnComplete([&] { ++completedB; });
  Step(0.5f);
  // Kill leaves the value alone and fires only OnKill; Complete jumps to the end value and fires
  // OnComplete.
  ta->Kill();
  tb->Complete();
  EXPECT_NEAR(a, 0.5f, 1e-4f);  // stays where it was
  EXPECT_EQ(completedA, 0);
  EXPECT_EQ(killedA, 1);
  EXPECT_FLOAT_EQ(b, 1.f);
  EXPECT_EQ(completedB, 1);
  tb->Complete();
  EXPECT_EQ(completedB, 1);  // once only
  Step(1.f);
  EXPECT_NEAR(a, 0.5f, 1e-4f);
}

TEST_F(TweenTest, SequenceWithInsertsAndCallbacks) {
  float x = 0.f, y = 0.f;
  std::vector<std::string> log;
  // Returns the same pointer so the call can be nested inside Append. Linear is needed because the
  // default ease would change the mid-step values checked below.
  auto lin = [](auto t) { t->SetEase(Ease::Linear); return t; };
  auto seq = MakeSequence();
  seq->Append(lin(Tweener<float>::Create([&] { return x; }, [&](const float& v) { x = v; }, 1.f, 1.f)));
  // Joins at the start of the step appended last, so it runs from 0 to 0.5 s and adds nothing to
  // the length.
  seq->Join(lin(Tweener<float>::Create([&] { return y; }, [&](const float& v) { y = v; }, 2.f, 0.5f)));
  seq->Append(lin(Tweener<float>::Create([&] { return x; }, [&](const float& v) { x = v; }, 3.f, 1.f)));
  seq->InsertCallback(0.75f, [&] { log.push_back("at0.75"); });
  seq->InsertCallback(1.5f, [&] { log.push_back("at1.5"); });
  seq->AppendCallback([&] { log.push_back("end"); });
  seq->OnComplete([&] { log.push_back("complete"); });
  EXPECT_FLOAT_EQ(seq->Duration(), 2.f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(y, 2.f);  // joined tween finished
  EXPECT_TRUE(log.empty());
  // One big frame crosses the rest of step 1, the callback at 0.75 and half of step 2: nothing skipped.
  Step(0.9f);
  // Total time is 1.4 s, so x = 1 + (3 - 1) * 0.4 = 1.8. Step 2 has to read its start value once
  // step 1 has ended; a start of 0 read at build time would give 1.2.
  EXPECT_NEAR(x, 1.8f, 1e-4f);  // step 1 ended at 1, step 2 is 0.4 s in
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "at0.75");
  // Complete fires the pending callbacks in time order, then completion.
  seq->Complete();
  EXPECT_FLOAT_EQ(x, 3.f);
  EXPECT_EQ(log, (std::vector<std::string>{"at0.75", "at1.5", "end", "complete"}));
}

TEST_F(TweenTest, SecondStepStartsFromWhereTheFirstEnded) {
  float s = 1.f;
  auto seq = MakeSequence();
  auto mk = [&](float end, float d) {
    return Tweener<float>::Create([&] { return s; }, [&](const float& v) { s = v; }, end, d);
  };
  seq->Append(mk(1.02f, 0.12f))->Append(mk(0.99f, 0.09f))->Append(mk(1.f, 0.06f));
  EXPECT_NEAR(seq->Duration(), 0.27f, 1e-5f);
  Step(0.12f);
  EXPECT_NEAR(s, 1.02f, 1e-4f);
  Step(0.09f);
  EXPECT_NEAR(s, 0.99f, 1e-4f);
  // Only 0.06 s remain, so this step runs past the end and the value must stop at exactly 1.
  Step(0.1f);
  EXPECT_FLOAT_EQ(s, 1.f);
  EXPECT_TRUE(seq->IsComplete());
}

TEST_F(TweenTest, LoopsRestartAndYoyoCarryOvershoot) {
  float r = 0.f, y = 0.f;
  int steps = 0;
  FloatTo(r, 1.f, 1.f)->SetEase(Ease::Linear)->SetLoops(3, LoopType::Restart)->OnStepComplete([&] { ++steps; });
  FloatTo(y, 1.f, 1.f)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo);
  // One loop is over and 0.25 s carry into the next: Restart gives 0.25, Yoyo gives 1 - 0.25.
  Step(1.25f);
  EXPECT_NEAR(r, 0.25f, 1e-4f);  // second loop, 0.25 s in
  EXPECT_NEAR(y, 0.75f, 1e-4f);  // coming back
  EXPECT_EQ(steps, 1);
  // Two loops of r end within this one update, and the step callback runs for each, the last
  // included: 1 + 2 = 3. An even number of Yoyo loops ends back at the start value.
  Step(2.0f);
  EXPECT_FLOAT_EQ(r, 1.f);
  EXPECT_FLOAT_EQ(y, 0.f);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(mgr.ActiveCount(), 0u);
}

TEST_F(TweenTest, InfiniteLoopsKeepGoingUntilKilled) {
  float v = 0.f;
  auto t = FloatTo(v, 1.f, 0.5f);
  t->SetEase(Ease::Linear)->SetLoops(-1);
  // 100 frames of 0.1 s make 10 s, or 20 loops of 0.5 s.
  Step(0.1f, 100);
  EXPECT_TRUE(t->IsActive());
  EXPECT_EQ(mgr.KillAll(), 1);
  EXPECT_FALSE(t->IsActive());
}

// Angles are interpolated as plain numbers: no shortest path is taken, so -360 is a full turn and
// not a standstill.
TEST_F(TweenTest, UnwrappedRotationToMinus360) {
  float z = 0.f;
  FloatTo(z, -360.f, 1.f)->SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_NEAR(z, -180.f, 1e-3f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(z, -360.f);
}

TEST_F(TweenTest, DeadLinkStopsSilentlyAndKillByTarget) {
  float v = 0.f;
  bool alive = true;
  int callbacks = 0;
  FloatTo(v, 1.f, 1.f)->SetLink([&] { return alive; })->OnComplete([&] { ++callbacks; })->OnKill([&] { ++callbacks; });
  Step(0.1f);
  // The link is asked during the update; once it answers false the tween is dropped without
  // writing a value or firing OnComplete or OnKill.
  alive = false;
  float before = v;
  Step(0.1f);
  EXPECT_FLOAT_EQ(v, before);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(mgr.ActiveCount(), 0u);

  float a = 0.f, b = 0.f;
  FloatTo(a, 1.f, 1.f)->SetTarget(7);
  FloatTo(b, 1.f, 1.f)->SetTarget(8);
  // With complete set, the tween is moved to its end value before it goes. The result counts the
  // tweens matched, and target 8 keeps running.
  EXPECT_EQ(mgr.KillByTarget(7, /*complete=*/true), 1);
  EXPECT_FLOAT_EQ(a, 1.f);
  EXPECT_EQ(mgr.ActiveCount(), 1u);
}

TEST_F(TweenTest, IntTweenRoundsAndPauseHolds) {
  int coins = 0;
  auto t = To<int>([&] { return coins; }, [&](const int& v) { coins = v; }, 100, 1.f);
  t->SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_EQ(coins, 50);
  t->Pause();
  // Paused time is not counted: 0.5 s before and 0.5 s after make up the full second.
  Step(0.3f);
  EXPECT_EQ(coins, 50);
  t->Play();
  Step(0.5f);
  EXPECT_EQ(coins, 100);
}

TEST_F(TweenTest, TweenCreatedInsideACallbackStartsNextPass) {
  float a = 0.f, b = 0.f;
  // The inner tween is added while the manager is updating and must not receive that pass's 0.5 s,
  // or b would already have moved.
  FloatTo(a, 1.f, 0.f)->OnComplete([&] { FloatTo(b, 1.f, 1.f)->SetEase(Ease::Linear); });
  Step(0.5f);
  EXPECT_FLOAT_EQ(a, 1.f);
  EXPECT_FLOAT_EQ(b, 0.f);
  Step(0.5f);
  EXPECT_NEAR(b, 0.5f, 1e-4f);
}

}  // namespace

TEST_F(TweenTest, ItemsStartingTogetherRunInTheOrderTheyWereAdded) {
  std::vector<std::string> log;
  auto seq = MakeSequence();
  // Gives the sequence its length of 1 s; the callbacks take no time themselves.
  seq->AppendInterval(1.f);
  seq->InsertCallback(0.5f, [&] { log.push_back("b1"); });
  seq->InsertCallback(0.25f, [&] { log.push_back("a"); });
  seq->InsertCallback(0.5f, [&] { log.push_back("b2"); });
  seq->InsertCallback(0.f, [&] { log.push_back("start"); });
  // Three callbacks share 0.5 s, so ordering by time must keep insertion order among equals.
  seq->InsertCallback(0.5f, [&] { log.push_back("b3"); });
  Step(1.f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "a", "b1", "b2", "b3"}));
}

TEST_F(TweenTest, AFinishedSequenceGivesItsMemoryToTheNext) {
  float v = 0.f;
  // Builds a sequence of six tweens and a callback, runs it out, and reports how many pooled
  // blocks were waiting while it existed.
  auto run = [&] {
    auto seq = MakeSequence();
    for (int i = 0; i < 6; ++i) seq->Join(FloatTo(v, 1.f, 0.1f));
    seq->AppendCallback([] {});
    const size_t during = tweenpool::CachedBlocks();
    // Drops the test's own reference, leaving the manager to release the sequence in the steps
    // below.
    seq.reset();
    Step(0.2f, 2);  // finishes, and the manager lets go of it
    return during;
  };
  // The first run only fills the pool, so its count is ignored.
  run();
  const size_t after = tweenpool::CachedBlocks();
  ASSERT_GE(after, 8u);  // the sequence, its six tweens and its timeline came back
  // The second sequence is built from those blocks and gives them all back: the pool did not grow.
  EXPECT_LE(run(), after - 8u);
  EXPECT_EQ(tweenpool::CachedBlocks(), after);
}
