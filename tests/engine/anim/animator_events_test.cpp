// The animator's keyed events and cross-fades: a state's events fire as its time passes them, once
// per loop; a transition with a fade blends the pose of the state it leaves into the new one's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

const char* kLamp = R"({"default": "off", "defaultFade": 0.5,
  "states": {
    "off": {"duration": 1, "loop": true, "frames": [{"time": 0, "position": [0, 0]}],
            "events": [{"time": 0, "name": "tick"}, {"time": 0.5, "name": "half", "int": 7}]},
    "on":  {"duration": 1, "frames": [{"time": 0, "position": [100, 0]}],
            "events": [{"time": 0.25, "name": "glow", "string": "warm"}]},
    "blink": {"duration": 1, "frames": [{"time": 0, "position": [0, 40]}]}},
  "transitions": [{"from": "off", "to": "on", "bool": "On"},
                  {"from": "on", "to": "blink", "bool": "Blink", "fade": 0},
                  {"from": "*", "to": "off", "bool": "Off", "fade": 1.0}]})";

struct Heard {
  std::vector<std::string> events;
  void Listen(Animator* an) {
    an->onEvent += [this](const std::string& state, const AnimEvent& e) {
      events.push_back(state + ":" + e.name + (e.intValue ? std::to_string(e.intValue) : "") + e.stringValue);
    };
  }
};

TEST(AnimatorEvents, KeyedEventsFireOncePerPassAndPerLoop) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Lamp");
  auto* an = go->AddComponent<Animator>();
  ASSERT_TRUE(an->LoadDescription(std::string(kLamp)));
  Heard heard;
  heard.Listen(an);
  an->Advance(0.25f);  // the start's event at 0
  an->Advance(0.5f);   // 0.75: half
  an->Advance(1.0f);   // 1.75: the loop's wrap (tick) and half again
  EXPECT_EQ(heard.events, (std::vector<std::string>{"off:tick", "off:half7", "off:tick", "off:half7"}));
  heard.events.clear();
  an->Advance(3.0f);  // three loops in one step: every pass counts
  EXPECT_EQ(heard.events.size(), 6u);

  // A handler that changes state: the events already due still arrive, with the state they came from.
  heard.events.clear();
  an->Play("off");
  an->onEvent += [&](const std::string&, const AnimEvent& e) {
    if (e.name == "tick") an->Play("on");
  };
  an->Advance(0.3f);
  EXPECT_TRUE(an->IsInState("on"));
  an->Advance(0.3f);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"off:tick", "on:glowwarm"}));
}

TEST(AnimatorEvents, ATransitionsFadeBlendsTheStateItLeaves) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Lamp");
  auto* an = go->AddComponent<Animator>();
  ASSERT_TRUE(an->LoadDescription(std::string(kLamp)));
  auto x = [&] { return go->transform().localPosition().x; };

  an->SetBool("On", true);  // the description's default fade, half a second
  EXPECT_TRUE(an->IsInState("on"));
  EXPECT_TRUE(an->IsFading());
  EXPECT_NEAR(x(), 0.f, 1e-3f);
  an->Advance(0.25f);
  EXPECT_NEAR(x(), 50.f, 0.5f);
  an->Advance(0.3f);
  EXPECT_FALSE(an->IsFading());
  EXPECT_NEAR(x(), 100.f, 1e-3f);

  an->SetBool("Blink", true);  // "fade": 0 cuts
  EXPECT_FALSE(an->IsFading());
  EXPECT_NEAR(go->transform().localPosition().y, 40.f, 1e-3f);

  // A new fade that starts during one fades out from the state being left; Play cuts a fade short.
  an->SetBool("On", false);
  an->SetBool("Blink", false);
  an->SetBool("Off", true);
  EXPECT_TRUE(an->IsInState("off"));
  an->Advance(0.5f);
  EXPECT_NEAR(go->transform().localPosition().y, 20.f, 0.5f);
  an->SetBool("Off", false);
  an->Play("on");
  EXPECT_FALSE(an->IsFading());
  EXPECT_NEAR(x(), 100.f, 1e-3f);
  an->CrossFade("blink", 0.2f);
  an->Advance(0.1f);
  EXPECT_NEAR(x(), 50.f, 0.5f);
  EXPECT_NEAR(go->transform().localPosition().y, 20.f, 0.5f);

  EXPECT_FALSE(an->LoadDescription(std::string(R"({"states": {"a": {"duration": 1}}, "defaultFade": -1})")));
  EXPECT_FALSE(an->LoadDescription(std::string(
      R"({"states": {"a": {"duration": 1}}, "transitions": [{"from": "a", "to": "a", "bool": "x", "fade": "slow"}]})")));
  EXPECT_TRUE(an->IsInState("blink"));  // the loaded description is kept
}

}  // namespace
