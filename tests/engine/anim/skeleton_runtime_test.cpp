/*
 * Loads small JSON descriptions into a Rig and moves the component by hand with Advance, so that
 * samples, events and fades fall at known times. SetAnimation and AddAnimation turn a named
 * animation into a track entry, and Advance turns the entries' clocks into poses on the root and
 * on the children that carry the names of the description's parts. The tests pin down how entries
 * share one object: queued one after another, cross-faded, layered on higher tracks, and recycled
 * once released. Event and complete handlers can sit on the component or on a single entry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Logger.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// Makes a fresh white sprite for each request; only the name tells them apart. The lambda captures
// nothing, so it has no lifetime to watch.
SpriteResolver NamedSprites() {
  return [](const std::string& name) {
    auto s = Sprite::Create(std::make_shared<Texture2D>(4, 4, Color32(255, 255, 255, 255)), 100.f);
    s->name = name;
    return s;
  };
}

// Members are initialised in the order they are declared, so the harness is running before the
// root is created, and the root exists before the component is added to it. Keep that order;
// destruction runs in reverse and takes the harness down last.
struct Rig {
  engine::testing::Harness h;
  GameObject* root = GameObject::Create("Rig");
  SkeletonAnimation* anim = root->AddComponent<SkeletonAnimation>();
  explicit Rig(const std::string& description) {
    anim->spriteResolver = NamedSprites();
    // EXPECT and not ASSERT, because googletest's fatal assertions return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(anim->LoadDescription(description));
  }
  // Local position of the given object, or of the root when none is given.
  glm::vec3 pos(GameObject* go = nullptr) const { return (go ? go : root)->transform().localPosition(); }
};

TEST(SkeletonRuntime, TimelinesSampleWithTheirEasesPerPartAndLeaveUnkeyedValuesAlone) {
  const std::string desc = R"({"animations": {"a": {"duration": 1,
      "frames": [{"time": 0, "position": [0, 0]}, {"time": 1, "position": [10, 0]}],
      "parts": {
        "quad": {"frames": [{"time": 0, "scale": 1, "ease": "InQuad"}, {"time": 1, "scale": [3, 5]}]},
        "step": {"frames": [{"time": 0, "rotation": 0, "ease": "Step"}, {"time": 1, "rotation": 90}]},
        "tint": {"frames": [{"time": 0, "color": [1, 0, 0]}, {"time": 1, "color": [0, 0, 1, 0]}]}}}}})";
  Rig r(desc);
  // Parts are matched to children by name. The children are created after the description is
  // loaded, so the match cannot depend on the load.
  GameObject* quad = GameObject::Create("quad", r.root);
  GameObject* step = GameObject::Create("step", r.root);
  // A "color" key needs something to tint, so this part is an interface object with an image.
  GameObject* tint = UISystem::CreateUIObject("tint", r.root);
  auto* img = tint->AddComponent<UIImage>();
  r.root->transform().SetLocalScale(glm::vec3(2.f));  // the root's scale is not keyed: it stays
  quad->transform().SetLocalPosition({7, 7, 0});      // nor the part's position

  r.anim->SetAnimation(0, "a", false);
  r.anim->Advance(0.5f);
  EXPECT_NEAR(r.pos().x, 5.f, 1e-4f);
  EXPECT_FLOAT_EQ(r.root->transform().localScale().x, 2.f);
  EXPECT_NEAR(quad->transform().localScale().x, 1.f + 2.f * 0.25f, 1e-4f);  // InQuad: 0.5 -> 0.25
  // A single number scales both axes and a pair gives each its own: x goes from 1 to 3 and reaches
  // 1.5, y goes from 1 to 5 and reaches 2.
  EXPECT_NEAR(quad->transform().localScale().y, 1.f + 4.f * 0.25f, 1e-4f);
  EXPECT_EQ(quad->transform().localPosition(), glm::vec3(7, 7, 0));
  EXPECT_NEAR(step->transform().localEulerAngles().z, 0.f, 1e-3f);  // held until the next key
  EXPECT_NEAR(img->color().r, 0.5f, 1e-4f);
  EXPECT_NEAR(img->color().b, 0.5f, 1e-4f);
  // The first colour has three channels and its alpha counts as 1; halfway to the second key's 0
  // that is 0.5.
  EXPECT_NEAR(img->color().a, 0.5f, 1e-4f);
  r.anim->Advance(0.6f);  // past the end: the last keys hold
  EXPECT_NEAR(r.pos().x, 10.f, 1e-4f);
  EXPECT_NEAR(step->transform().localEulerAngles().z, 90.f, 1e-3f);
  EXPECT_NEAR(img->color().a, 0.f, 1e-4f);
}

TEST(SkeletonRuntime, EventsFireOncePerCrossingAndQueuedLoopsRepeatThem) {
  const std::string desc = R"({"animations": {
      "appear": {"duration": 0.5, "frames": [{"time": 0, "scale": 0}, {"time": 0.5, "scale": 1}],
                 "events": [{"time": 0, "name": "start"}, {"time": 0.5, "name": "landed", "int": 3}]},
      "idle": {"duration": 1, "frames": [{"time": 0, "position": [0, 0]}],
               "events": [{"time": 0.25, "name": "blink", "string": "eyes"}]}}})";
  Rig r(desc);
  std::vector<std::string> fired;
  r.anim->onEvent += [&](TrackEntry& e, const AnimEvent& ev) { fired.push_back(e.animation + ":" + ev.name); };
  std::vector<std::string> completes;
  r.anim->onComplete += [&](TrackEntry& e) { completes.push_back(e.animation); };
  int landedInt = 0;
  auto appear = r.anim->SetAnimation(0, "appear", false);
  // This handler belongs to the one entry, while those above hear every entry of the component.
  appear->event += [&](TrackEntry&, const AnimEvent& ev) {
    if (ev.name == "landed") landedInt = ev.intValue;
  };
  auto idle = r.anim->AddAnimation(0, "idle", true, 0.f);

  r.anim->Advance(0.f);  // no time passed: nothing fires
  EXPECT_TRUE(fired.empty());
  // 0.125 is exact in binary, so four steps add up to 0.5 without rounding. The event keyed at 0
  // comes with the first step that has time in it, and the one keyed at the very end still fires
  // before "idle" takes over.
  for (int i = 0; i < 4; ++i) r.anim->Advance(0.125f);  // exactly to the end of "appear"
  EXPECT_EQ(fired, (std::vector<std::string>{"appear:start", "appear:landed"}));
  EXPECT_EQ(landedInt, 3);
  EXPECT_EQ(r.anim->GetCurrent(0), idle);
  r.anim->Advance(0.3f);  // idle 0.3: blink once
  r.anim->Advance(2.0f);  // idle 2.3: two more loops, two more blinks
  // "idle" has run from 0 to 2.3 and passed its event at 0.25, 1.25 and 2.25; its loop ends at 1
  // and 2 give the two completes below.
  EXPECT_EQ(fired, (std::vector<std::string>{"appear:start", "appear:landed", "idle:blink", "idle:blink", "idle:blink"}));
  EXPECT_EQ(completes, (std::vector<std::string>{"appear", "idle", "idle"}));
  EXPECT_EQ(idle->completedLoops, 2);
  EXPECT_NEAR(r.root->transform().localScale().x, 1.f, 1e-4f);  // idle does not key the scale
}

TEST(SkeletonRuntime, MixingCrossFadesByWeightAndTheFadingEntryFiresNoEvents) {
  const std::string desc = R"({"defaultMix": 0.2,
      "mix": [{"from": "right", "to": "left", "duration": 0}],
      "animations": {
        "left": {"duration": 1, "frames": [{"time": 0, "position": [0, 0]}]},
        "right": {"duration": 1, "frames": [{"time": 0, "position": [10, 0], "attachment": "right"}],
                  "events": [{"time": 0.5, "name": "tick"}]}}})";
  Rig r(desc);
  int ticks = 0;
  r.anim->onEvent += [&](TrackEntry&, const AnimEvent&) { ++ticks; };
  // Mix times depend on direction: the listed pair has its own duration, and the reverse pair
  // falls back to the default.
  EXPECT_FLOAT_EQ(r.anim->GetMix("left", "right"), 0.2f);
  EXPECT_FLOAT_EQ(r.anim->GetMix("right", "left"), 0.f);

  r.anim->SetAnimation(0, "right", true);
  r.anim->Advance(0.45f);
  auto left = r.anim->SetAnimation(0, "right", true);  // the same name again: a fresh entry, mixed
  ASSERT_TRUE(left->mixingFrom);
  r.anim->SetMix("right", "right", 0.f);
  left = r.anim->SetAnimation(0, "left", true);  // right -> left: no mix set, cut at once
  // A zero mix also ends the fade that was still running: the new entry has nothing to mix from
  // and its pose applies in full at once.
  EXPECT_FALSE(left->mixingFrom);
  EXPECT_NEAR(r.pos().x, 0.f, 1e-4f);

  auto right = r.anim->SetAnimation(0, "right", true);  // left -> right: 0.2 s cross-fade
  ASSERT_TRUE(right->mixingFrom);
  EXPECT_EQ(right->mixingFrom, left);
  struct Case {
    float step, alpha, x;
  };
  // The steps accumulate, and the weight is elapsed time over 0.2 s: 0.05 gives 0.25, 0.1 gives
  // 0.5, and 0.25 is capped at 1. With x = 0 on the left and 10 on the right, x is ten times the
  // weight.
  for (Case c : {Case{0.05f, 0.25f, 2.5f}, Case{0.05f, 0.5f, 5.f}, Case{0.15f, 1.f, 10.f}}) {
    r.anim->Advance(c.step);
    EXPECT_NEAR(right->MixAlpha(), c.alpha, 1e-4f);
    EXPECT_NEAR(r.pos().x, c.x, 1e-3f) << "at weight " << c.alpha;
  }
  EXPECT_FALSE(right->mixingFrom);  // the fade is over
  auto* sr = r.root->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(sr && sr->sprite());
  EXPECT_EQ(sr->sprite()->name, "right");
  ticks = 0;
  // "right" stands at 0.25 s when the fade to "left" begins. 0.4 s later its clock is at 0.65,
  // past the tick, and the 0.5 s fade has not finished, so a tick would be counted if fading
  // entries fired events.
  r.anim->SetMix("right", "left", 0.5f);
  r.anim->SetAnimation(0, "left", true);
  r.anim->Advance(0.4f);  // "right" passes 0.5 while fading out: no tick
  EXPECT_EQ(ticks, 0);
}

TEST(SkeletonRuntime, HigherTracksLayOverLowerOnesByAlpha) {
  const std::string desc = R"({"animations": {
      "walk": {"duration": 1, "frames": [{"time": 0, "position": [0, 0], "scale": 1}]},
      "wave": {"duration": 1, "frames": [{"time": 0, "position": [20, 0]}]}}})";
  Rig r(desc);
  r.anim->SetAnimation(0, "walk", true);
  auto wave = r.anim->SetAnimation(1, "wave", true);
  // Alpha blends from the pose of the tracks below towards this one, it does not add: 0 + (20 - 0)
  // * 0.25 = 5.
  wave->alpha = 0.25f;
  r.anim->Advance(0.1f);
  EXPECT_NEAR(r.pos().x, 5.f, 1e-4f);
  // With the upper track gone, the next Advance poses from track 0 alone and x returns to 0.
  r.anim->ClearTrack(1);
  r.anim->Advance(0.1f);
  EXPECT_NEAR(r.pos().x, 0.f, 1e-4f);
}

TEST(SkeletonRuntime, AttachmentsSwitchAtTheirKeysAndNullHidesAPart) {
  const std::string desc = R"({"animations": {"open": {"duration": 1, "parts": {
      "lid": {"frames": [{"time": 0, "attachment": "lid_shut"}, {"time": 0.5, "attachment": "lid_open"},
                         {"time": 0.8, "attachment": null}]}}}}})";
  Rig r(desc);
  GameObject* lid = UISystem::CreateUIObject("lid", r.root);
  auto* img = lid->AddComponent<UIImage>();
  auto name = [&] { return img->sprite() ? img->sprite()->name : std::string("-"); };
  r.anim->SetAnimation(0, "open", false);
  // The first key is applied by SetAnimation itself, before any time passes.
  EXPECT_EQ(name(), "lid_shut");
  // The steps put the clock at 0.49, 0.51 and 0.81, just either side of the key at 0.5 and then
  // past the null key at 0.8. Attachments switch there and never blend.
  r.anim->Advance(0.49f);
  EXPECT_EQ(name(), "lid_shut");
  r.anim->Advance(0.02f);
  EXPECT_EQ(name(), "lid_open");
  EXPECT_TRUE(lid->activeSelf());
  r.anim->Advance(0.3f);
  // A null attachment hides the part by deactivating its object.
  EXPECT_FALSE(lid->activeSelf());
  r.anim->SetAnimation(0, "open", false);  // from the start: shown again with its first attachment
  EXPECT_TRUE(lid->activeSelf());
  EXPECT_EQ(name(), "lid_shut");
  EXPECT_EQ(lid->GetComponent<SpriteRenderer>(), nullptr);  // an interface part keeps its image
}

TEST(SkeletonRuntime, BadDescriptionsAreLoggedAndKeepTheLoadedSet) {
  Rig r(R"({"animations": {"idle": {"duration": 1}}})");
  std::vector<std::string> lines;
  // The sink is handed a view, so each message is copied into a string of its own.
  Logger::SetSink([&](LogLevel, std::string_view m) { lines.emplace_back(m); });
  // Each text breaks one thing: the syntax, the type of "animations", a negative duration, an
  // unknown ease, a colour of two numbers, a numeric attachment, an event without a name, a mix
  // time that is text, a mix pair without its target.
  const char* bad[] = {
      "not json",
      R"({"animations": []})",
      R"({"animations": {"x": {"duration": -1}}})",
      R"({"animations": {"x": {"duration": 1, "frames": [{"time": 0, "ease": "Wobbly"}]}}})",
      R"({"animations": {"x": {"duration": 1, "frames": [{"time": 0, "color": [1, 0]}]}}})",
      R"({"animations": {"x": {"duration": 1, "parts": {"lid": {"frames": [{"time": 0, "attachment": 4}]}}}}})",
      R"({"animations": {"x": {"duration": 1, "events": [{"time": 0}]}}})",
      R"({"defaultMix": "soon", "animations": {"x": {"duration": 1}}})",
      R"({"mix": [{"from": "x"}], "animations": {"x": {"duration": 1}}})",
  };
  for (const char* text : bad) {
    lines.clear();
    EXPECT_FALSE(r.anim->LoadDescription(std::string(text))) << text;
    // Must be an ASSERT, since the next line reads the first element.
    ASSERT_EQ(lines.size(), 1u) << text;
    EXPECT_NE(lines[0].find("SkeletonAnimation"), std::string::npos) << lines[0];
  }
  // The sink refers to a local vector that is destroyed before the rig, so it has to be removed
  // before teardown can log anything.
  Logger::SetSink(nullptr);
  EXPECT_TRUE(r.anim->HasAnimation("idle"));
  // Some of the rejected texts hold a valid "x" beside the broken value; a failed load takes over
  // none of it.
  EXPECT_FALSE(r.anim->HasAnimation("x"));
  EXPECT_NE(r.anim->SetAnimation(0, "idle", true), nullptr);
}

}  // namespace

// Entries are recycled once nothing but the animation holds them: a recycled entry starts clean
// (its old handlers gone, its clock at zero), and one the caller still holds is never taken.
TEST(SkeletonRuntime, RecycledEntriesStartCleanAndHeldOnesAreNeverReused) {
  const std::string desc = R"({"animations": {
      "idle": {"duration": 0.5, "frames": [{"time": 0, "position": [0, 0]}, {"time": 0.5, "position": [4, 0]}]},
      "star": {"duration": 1, "frames": [{"time": 0, "position": [0, 0]}, {"time": 1, "position": [8, 0]}]}}})";
  Rig r(desc);
  int staleCompletes = 0;
  {
    // The reference is dropped at the end of this block, which leaves the finished entry, with its
    // handler and doubled time scale, free for reuse.
    auto first = r.anim->SetAnimation(0, "idle", false);
    first->complete += [&](TrackEntry&) { ++staleCompletes; };
    first->timeScale = 2.f;
    r.anim->AddAnimation(0, "star", true, 0.f);
    r.anim->Advance(0.4f);  // "idle" ran out (twice as fast); "star" plays
  }
  EXPECT_EQ(staleCompletes, 1);
  r.anim->ClearTracks();
  EXPECT_EQ(r.anim->GetCurrent(0), nullptr);

  // Holding this entry across ClearTracks keeps it out of the pool, although no track uses it any
  // more.
  auto held = r.anim->SetAnimation(0, "star", true);
  r.anim->ClearTracks();
  // Several rounds, so that entries released in one are there to be taken in the next.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto e = r.anim->SetAnimation(0, "idle", false);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e, held) << "the caller's entry is not taken";
    EXPECT_FLOAT_EQ(e->trackTime, 0.f);
    EXPECT_FLOAT_EQ(e->timeScale, 1.f);
    EXPECT_EQ(e->completedLoops, 0);
    EXPECT_EQ(e->mixingFrom, nullptr);
    r.anim->AddAnimation(0, "star", true, 0.f);
    r.anim->Advance(0.75f);  // "idle" ends at 0.5, "star" plays for 0.25
    // "star" covers 8 units in one second, so a quarter of a second gives 2.
    EXPECT_NEAR(r.pos().x, 2.f, 1e-4f);
    EXPECT_EQ(r.anim->GetCurrent(0)->animation, "star");
    r.anim->ClearTracks();
  }
  EXPECT_EQ(staleCompletes, 1) << "an old handler never fires for a recycled entry";
  // The rounds above started non-looping "idle" entries; had one of them taken this object, its
  // name and loop flag would have changed.
  EXPECT_EQ(held->animation, "star");
  EXPECT_TRUE(held->loop);
}
