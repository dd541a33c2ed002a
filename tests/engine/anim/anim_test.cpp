/*
 * Drives the animation, state machine, particle, line and trail components on game objects and
 * compares transforms, sprite names and render commands with values worked out from small
 * descriptions. Time moves either through a component's own Advance, which takes exact seconds, or
 * through the harness's Step, which runs whole frames. A Harness is built before the objects in
 * each test. The animation tests install a sprite resolver before they load a description, so the
 * sprite names in the JSON become sprites whose names can be read back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Keys may leave values out. The scale of "win" runs 1, 2, 1 over 0.5 s, so at 0.3 s it is a fifth
// of the way from 2 back to 1, which gives 1.8.
const char* kSkeleton = R"({"animations": {
  "idle": {"duration": 1.0, "frames": [{"time": 0, "sprite": "idle", "position": [0, 0]},
                                      {"time": 1, "position": [0, 10]}]},
  "win":  {"duration": 0.5, "frames": [{"time": 0, "sprite": "win_0", "scale": 1},
                                      {"time": 0.25, "sprite": "win_1", "scale": 2},
                                      {"time": 0.5, "scale": 1}]}}})";

// The resolver captures this bank by pointer, so the bank must stay alive and in place for as long
// as a component may still ask for sprites.
struct SpriteBank {
  std::vector<std::string> asked;
  SpriteResolver Resolver() {
    return [this](const std::string& name) {
      asked.push_back(name);
      auto s = Sprite::Create(std::make_shared<Texture2D>(4, 4, Color32(255, 255, 255, 255)), 100.f);
      s->name = name;
      return s;
    };
  }
};

// Gives an empty string for a missing renderer as well as for a missing sprite, so a failed check
// reports a mismatch instead of crashing. The tests add no SpriteRenderer themselves; a name read
// back also shows that the animation component brought one.
std::string SpriteName(GameObject* go) {
  auto* sr = go->GetComponent<SpriteRenderer>();
  return sr && sr->sprite() ? sr->sprite()->name : "";
}

TEST(SkeletonAnimation, SetQueueLoopCompleteAndTimeScale) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Hero");
  auto* anim = go->AddComponent<SkeletonAnimation>();
  SpriteBank bank;
  anim->spriteResolver = bank.Resolver();
  ASSERT_TRUE(anim->LoadDescription(std::string(kSkeleton)));
  EXPECT_FLOAT_EQ(anim->AnimationDuration("win"), 0.5f);

  std::vector<std::string> completes;
  anim->onComplete += [&](TrackEntry& e) { completes.push_back(e.animation); };
  auto win = anim->SetAnimation(0, "win", false);
  ASSERT_TRUE(win);
  auto idle = anim->AddAnimation(0, "idle", true, 0.f);
  // SetAnimation poses the object at once; no Advance has run yet.
  EXPECT_EQ(SpriteName(go), "win_0");

  anim->Advance(0.3f);  // sprite swapped at 0.25, scale interpolated
  EXPECT_EQ(SpriteName(go), "win_1");
  EXPECT_NEAR(go->transform().localScale().x, 1.8f, 1e-4f);
  anim->Advance(0.3f);  // win ends at 0.5: complete fired once, idle starts with the 0.1 s left over
  EXPECT_EQ(completes, std::vector<std::string>{"win"});
  EXPECT_EQ(anim->GetCurrent(0), idle);
  // The two steps make 0.6 s: "win" uses 0.5 and "idle" gets 0.1. Its y goes from 0 to 10 in one
  // second, hence 1 below.
  EXPECT_NEAR(idle->trackTime, 0.1f, 1e-4f);
  EXPECT_NEAR(go->transform().localPosition().y, 1.f, 1e-3f);

  anim->timeScale = 2.f;
  anim->Advance(1.f);  // 2 s of idle: two more loop ends
  // Track time is now 0.1 + 2 = 2.1, which wraps by the one-second duration to 0.1. The three
  // completes are one from "win" and two from "idle".
  EXPECT_EQ(completes.size(), 3u);
  EXPECT_EQ(idle->completedLoops, 2);
  EXPECT_NEAR(idle->AnimationTime(), 0.1f, 1e-3f);

  EXPECT_EQ(anim->SetAnimation(1, "nope", false), nullptr);
  EXPECT_FALSE(anim->LoadDescription(std::string("{\"animations\": {\"x\": {\"frames\": 3}}}")));
  EXPECT_TRUE(anim->HasAnimation("idle"));  // the old set is kept
}

TEST(SkeletonAnimation, DrivenByTheFrameLoopAndStoppedByDisable) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Hero");
  auto* anim = go->AddComponent<SkeletonAnimation>();
  SpriteBank bank;
  anim->spriteResolver = bank.Resolver();
  ASSERT_TRUE(anim->LoadDescription(std::string(kSkeleton)));
  auto e = anim->SetAnimation(0, "idle", true);
  // No Advance is called here: the frame loop moves the component, and 30 frames of 1/60 s add 0.5
  // s. After the disable the same number of frames must add nothing.
  h.Step(30, 1.f / 60.f);
  EXPECT_NEAR(e->trackTime, 0.5f, 1e-3f);
  anim->SetEnabled(false);
  h.Step(30, 1.f / 60.f);
  EXPECT_NEAR(e->trackTime, 0.5f, 1e-3f);
}

// A "bool" transition without "value" waits for true, one with "value": false waits for false, and
// an "exit" transition is taken when its state has run to its end.
const char* kAnimator = R"({"default": "closed",
  "states": {
    "closed": {"duration": 1, "loop": true, "frames": [{"time": 0, "sprite": "closed"}]},
    "opening": {"duration": 0.5, "frames": [{"time": 0, "sprite": "opening", "position": [0, 0]},
                                            {"time": 0.5, "position": [10, 0]}]},
    "open": {"duration": 1, "loop": true, "frames": [{"time": 0, "sprite": "open"}]}},
  "transitions": [{"from": "closed", "to": "opening", "bool": "Open"},
                  {"from": "opening", "to": "open", "exit": true},
                  {"from": "open", "to": "closed", "bool": "Open", "value": false}]})";

TEST(Animator, BoolParametersExitTransitionsAndEnable) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Chest");
  auto* an = go->AddComponent<Animator>();
  SpriteBank bank;
  an->spriteResolver = bank.Resolver();
  ASSERT_TRUE(an->LoadDescription(std::string(kAnimator)));
  EXPECT_TRUE(an->IsInState("closed"));
  EXPECT_EQ(SpriteName(go), "closed");
  // Listening starts after the load has entered the default state, so the list begins with the
  // first transition.
  std::vector<std::string> changes;
  an->onStateChanged += [&](const std::string& s) { changes.push_back(s); };

  an->SetBool("Open", true);
  // SetBool takes a matching transition immediately, without waiting for a frame.
  EXPECT_TRUE(an->IsInState("opening"));
  h.Step(15, 1.f / 60.f);
  // 15 frames are 0.25 s, half of "opening", so x is half of 10. The 20 frames that follow bring
  // it to about 0.58 s, past the 0.5 s end, and the exit transition fires.
  EXPECT_NEAR(go->transform().localPosition().x, 5.f, 0.2f);
  h.Step(20, 1.f / 60.f);
  EXPECT_TRUE(an->IsInState("open"));
  EXPECT_EQ(SpriteName(go), "open");

  an->SetEnabled(false);
  an->SetBool("Open", false);  // frozen while disabled
  h.Step(5);
  EXPECT_TRUE(an->IsInState("open"));
  // The value set while disabled is kept, and the first enabled frame acts on it.
  an->SetEnabled(true);
  h.Step(1);
  EXPECT_TRUE(an->IsInState("closed"));
  EXPECT_EQ(changes, (std::vector<std::string>{"opening", "open", "closed"}));

  an->Play("opening", 0.5f);
  EXPECT_NEAR(an->normalizedTime(), 0.5f, 1e-5f);
  // The transition leads to "b", a state this description does not define.
  EXPECT_FALSE(an->LoadDescription(std::string(R"({"states": {"a": {"duration": 1}}, "transitions": [{"from": "a", "to": "b", "bool": "x"}]})")));
}

TEST(ParticleSystem, PlaysOnActivationEmitsOverItsDurationStopsAndClears) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Sparks");
  // Activation starts play by itself, so the object stays inactive until duration, rate and
  // lifetime are set.
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->duration = 1.f;
  ps->looping = false;
  ps->emissionRate = 30.f;
  ps->startLifetime = 0.5f;
  EXPECT_FALSE(ps->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  h.Step(30, 1.f / 60.f);  // 0.5 s at 30/s
  // The lifetime is 0.5 s as well, so the oldest particle is only just due to die; the tolerance
  // of 1 covers that edge.
  EXPECT_NEAR(ps->particleCount(), 15, 1);
  h.Step(36, 1.f / 60.f);  // past the duration: no more emission
  EXPECT_FALSE(ps->isEmitting());
  // 66 frames have made 1.1 s, so emission ended at 1.0 s. Another 40 frames, about 0.67 s,
  // outlast the 0.5 s lifetime of the last particle.
  h.Step(40, 1.f / 60.f);  // the last ones die
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());

  ps->looping = true;
  ps->burstCount = 5;
  ps->Play();
  // The burst is emitted inside Play itself, before any frame runs.
  EXPECT_EQ(ps->particleCount(), 5);
  h.Step(10);
  ps->Stop();
  const int left = ps->particleCount();
  EXPECT_GT(left, 5);
  h.Step(1);
  EXPECT_LE(ps->particleCount(), left);  // no new ones, the live ones go on
  // Stop ends emission only; the system counts as playing while live particles remain.
  EXPECT_TRUE(ps->isPlaying());
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);

  // Deactivating clears; reactivating plays again.
  ps->Play();
  go->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
}

TEST(ParticleSystem, EmitsOneQuadPerParticleAtItsSortingOrder) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Burst");
  auto* ps = go->AddComponent<ParticleSystem>();
  // Keeps automatic play out of the count, so the three particles come from Emit alone. Emit with
  // a number spawns particles, while Emit with a list and a camera writes their draw commands.
  ps->playOnAwake = false;
  ps->SetSortingOrder(-18);
  ps->Emit(3);
  RenderCommandList list;
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  ps->Emit(list, *cam);
  ASSERT_EQ(list.commands().size(), 3u);
  for (const auto& c : list.commands()) EXPECT_EQ(c.sortingOrder, -18);
}

// The game's own random stream (a level's fill, a shuffle) goes on the same whether effects
// played or not, and a spread burst still scatters.
TEST(ParticleSystem, AnEffectLeavesTheGamesRandomStreamAlone) {
  engine::testing::Harness h;
  auto* ps = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  Random::Seed(7);
  const float quiet = Random::value();
  // Seeding again rewinds the stream to where the first value was drawn. An exact match after the
  // burst means that spawning 20 particles used up none of it.
  Random::Seed(7);
  ps->Emit(20);
  EXPECT_EQ(Random::value(), quiet);
  ASSERT_EQ(ps->particleCount(), 20);
  EXPECT_NE(ps->particles()[0].velocity, ps->particles()[1].velocity);
}

TEST(LineAndTrail, SettablePointsAndTrailClear) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Line");
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  line->SetPosition(2, {2, 2, 0});
  line->SetPosition(7, {9, 9, 9});  // out of range: ignored
  EXPECT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->GetPosition(2), glm::vec3(2, 2, 0));
  RenderCommandList list;
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  line->Emit(list, *cam);
  EXPECT_EQ(list.commands().size(), 2u);  // one quad per segment

  auto* mover = GameObject::Create("Comet");
  auto* trail = mover->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  for (int i = 0; i < 10; ++i) {
    // The move comes before the step so that the frame records the new position.
    mover->transform().SetPosition({static_cast<float>(i), 0, 0});
    h.Step(1, 0.05f);
  }
  // A point lives 0.25 s and a frame takes 0.05 s, so about five points are alive; the bounds
  // allow one either way for rounding.
  EXPECT_GE(trail->positionCount(), 4);
  EXPECT_LE(trail->positionCount(), 6);  // older points have expired
  // Points are kept oldest first, so the last index is the newest position.
  EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), glm::vec3(9, 0, 0));
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
