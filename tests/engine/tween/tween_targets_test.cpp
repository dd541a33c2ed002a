/*
 * Runs tweens on the engine's frame loop and reads the results back from transforms, callbacks and
 * waiting routines. Each test builds its Harness first, starts tweens, then calls Step, which
 * moves the clock by a number of frames; values are checked between steps. The tweens register
 * with the shared TweenManager::Default(), whose active count shows whether finished, killed or
 * orphaned ones have left it.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/routine/RoutineHost.h"
#include "engine/testing/Harness.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"

using namespace engine;

namespace {

TEST(TweenTargets, MoveScaleAndRotateOnTheFrameLoop) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Box");
  Transform* t = &go->transform();
  LocalMoveTo(t, glm::vec3(10, 0, 0), 1.f)->SetEase(Ease::Linear);
  ScaleTo(t, 2.f, 1.f)->SetEase(Ease::Linear);
  RotateZTo(t, -360.f, 1.f)->SetEase(Ease::Linear);
  // 30 frames of 1/60 s make 0.5 s, half of each tween: x goes from 0 to 5 of 10, and scale from 1
  // to 1.5 of 2.
  h.Step(30, 1.f / 60.f);
  EXPECT_NEAR(t->localPosition().x, 5.f, 1e-3f);
  EXPECT_NEAR(t->localScale().y, 1.5f, 1e-3f);
  h.Step(30, 1.f / 60.f);
  EXPECT_NEAR(t->localPosition().x, 10.f, 1e-3f);
  EXPECT_NEAR(t->localScale().x, 2.f, 1e-3f);
  EXPECT_EQ(TweenManager::Default().ActiveCount(), 0u);
}

TEST(TweenTargets, ShakeReturnsToRestAndDestroyedTargetStopsSilently) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Shaky");
  Transform* t = &go->transform();
  t->SetLocalPosition(glm::vec3(1, 2, 3));
  ShakePosition(t, 0.5f, glm::vec3(5.f), 20);
  h.Step(10);
  EXPECT_NE(t->localPosition(), glm::vec3(1, 2, 3));
  h.Step(30);
  // Compared exactly, so the shake must put back the stored rest position and leave no small
  // offset.
  EXPECT_EQ(t->localPosition(), glm::vec3(1, 2, 3));

  auto* doomed = GameObject::Create("Doomed");
  bool completed = false;
  LocalMoveTo(&doomed->transform(), glm::vec3(5), 1.f)->OnComplete([&] { completed = true; });
  GameObject::Destroy(doomed);
  h.Step(120);
  EXPECT_FALSE(completed);
  EXPECT_EQ(TweenManager::Default().ActiveCount(), 0u);
}

// The tween pointer is taken by value so the suspended coroutine holds its own copy. The flag is a
// raw pointer and must outlive the wait.
Routine WaitThenMark(TweenPtr tw, bool* done) {
  co_yield WaitForTween(tw);
  *done = true;
}

TEST(TweenTargets, RoutineWaitEndsOnCompletionAndOnKill) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Host");
  auto* host = go->AddComponent<RoutineHost>();
  float v = 0.f;
  auto a = FloatFromTo(0.f, 1.f, 0.5f, [&](float x) { v = x; });
  // Has no setter and lasts far longer than the steps below, so only Kill can end the wait on it.
  auto b = FloatFromTo(0.f, 1.f, 10.f, nullptr);
  bool doneA = false, doneB = false;
  host->StartRoutine(WaitThenMark(a, &doneA));
  host->StartRoutine(WaitThenMark(b, &doneB));
  h.Step(40);
  EXPECT_TRUE(doneA);
  EXPECT_FLOAT_EQ(v, 1.f);
  EXPECT_FALSE(doneB);
  b->Kill();
  h.Step(2);
  EXPECT_TRUE(doneB);
}

TEST(TweenTargets, KillByTargetTouchesOnlyThatObject) {
  engine::testing::Harness h;
  auto* a = GameObject::Create("A");
  auto* b = GameObject::Create("B");
  LocalMoveTo(&a->transform(), glm::vec3(1), 1.f);
  ScaleTo(&a->transform(), 3.f, 1.f);
  LocalMoveTo(&b->transform(), glm::vec3(1), 1.f);
  // With true, killed tweens jump to their end values: the scale reads 3 without a single Step.
  EXPECT_EQ(TweenManager::Default().KillByTarget(TargetId(&a->transform()), true), 2);
  EXPECT_EQ(a->transform().localScale(), glm::vec3(3.f));
  EXPECT_EQ(TweenManager::Default().ActiveCount(), 1u);
}

}  // namespace

namespace {

// Each ease family on the engine's frame loop under the manual clock: the value a quarter and half
// way through a 1 s tween from 0 to 100.
TEST(TweenTargets, EaseFamiliesOnTheManualClock) {
  struct Case {
    Ease ease;
    float atQuarter, atHalf;
  };
  // For example, InQuad at a quarter is 0.25 squared, giving 6.25, and OutQuad is 1 - 0.75
  // squared, giving 43.75. Unset behaves as OutQuad. The Back eases leave the 0 to 100 range on
  // purpose.
  const Case cases[] = {
      {Ease::Linear, 25.f, 50.f},         {Ease::InQuad, 6.25f, 25.f},     {Ease::OutQuad, 43.75f, 75.f},
      {Ease::Unset, 43.75f, 75.f},        {Ease::InCubic, 1.5625f, 12.5f}, {Ease::OutCubic, 57.8125f, 87.5f},
      {Ease::InOutCubic, 6.25f, 50.f},    {Ease::InQuart, 0.390625f, 6.25f}, {Ease::InQuint, 0.0977f, 3.125f},
      {Ease::OutQuint, 76.27f, 96.875f},  {Ease::InSine, 7.612f, 29.289f}, {Ease::OutSine, 38.268f, 70.711f},
      {Ease::InOutSine, 14.645f, 50.f},   {Ease::InBack, -6.413f, -8.770f}, {Ease::OutBack, 81.741f, 108.77f},
  };
  for (const auto& c : cases) {
    engine::testing::Harness h;
    float v = 0.f;
    FloatFromTo(0.f, 100.f, 1.f, [&](float x) { v = x; })->SetEase(c.ease);
    // One frame of 0.25 s: the value follows elapsed time, not the number of frames.
    h.Step(1, 0.25f);
    EXPECT_NEAR(v, c.atQuarter, 0.01f) << static_cast<int>(c.ease);
    h.Step(1, 0.25f);
    EXPECT_NEAR(v, c.atHalf, 0.01f) << static_cast<int>(c.ease);
    h.Step(1, 0.5f);
    EXPECT_FLOAT_EQ(v, 100.f);
  }
}

}  // namespace
