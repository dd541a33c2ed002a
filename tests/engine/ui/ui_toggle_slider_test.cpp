// The toggle and the slider through injected pointer input (no graphics: a 1080x1920 screen).
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITesting.h"

using namespace engine;

namespace {

// Members are built in declaration order, so the harness exists before CreateRootCanvas runs. The
// world must stay where it was built: step captures this, and a copied step would still drive the
// old world's harness.
struct ToggleWorld {
  engine::testing::Harness h;
  GameObject* canvas = UISystem::CreateRootCanvas("Canvas");
  engine::testing::Harness* hp = &h;
  uitest::StepFn step = [this] { hp->Step(); };
  // With no parent given, the box goes on the canvas. The position is an offset within the parent,
  // so the check mark at {0, 0} sits in the middle of its toggle.
  RectTransform* Box(const char* name, glm::vec2 pos, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject* go = UISystem::CreateUIObject(name, parent ? parent : canvas);
    auto* rt = static_cast<RectTransform*>(&go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    go->AddComponent<UIImage>();
    return rt;
  }
  Toggle* MakeToggle(const char* name, glm::vec2 pos) {
    RectTransform* rt = Box(name, pos, {100, 100});
    auto* t = rt->gameObject()->AddComponent<Toggle>();
    // The mark is a child covering the toggle's centre, so a tap there while the toggle is on
    // lands over the mark as well and must still flip it.
    t->graphic = Box("Check", {0, 0}, {60, 60}, rt->gameObject())->gameObject()->GetComponent<UIImage>();
    return t;
  }
  // Screen point of canvas coordinates (scale 1, centre at 540, 960).
  static glm::vec2 P(float x, float y) { return {540 + x, 960 + y}; }
};

}  // namespace

TEST(UIToggle, ATapFlipsItTheMarkFollowsAndListenersHearOnlyChanges) {
  ToggleWorld w;
  Toggle* t = w.MakeToggle("T", {0, 0});
  std::vector<bool> heard;
  t->onValueChanged.Add([&](bool on) { heard.push_back(on); });
  w.h.Step();
  EXPECT_FALSE(t->graphic->gameObject()->activeSelf()) << "off at first: no mark";
  uitest::Tap(ToggleWorld::P(0, 0), w.step);
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(t->graphic->gameObject()->activeSelf());
  uitest::Tap(ToggleWorld::P(0, 0), w.step);
  EXPECT_FALSE(t->isOn());
  t->SetIsOn(false);  // no change: no call
  // The mark must follow this silent change too, though heard gains nothing from it.
  t->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(t->graphic->gameObject()->activeSelf());
  t->interactable = false;
  uitest::Tap(ToggleWorld::P(0, 0), w.step);
  EXPECT_TRUE(t->isOn()) << "a toggle that is not interactable ignores taps";
  // Just the first two taps are heard. Setting the value it already has, the silent set and the
  // tap while not interactable add no entry.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(UIToggle, AGroupKeepsOneOnUnlessItAllowsSwitchingOff) {
  ToggleWorld w;
  auto* group = w.canvas->AddComponent<ToggleGroup>();
  Toggle* a = w.MakeToggle("A", {-200, 0});
  Toggle* b = w.MakeToggle("B", {200, 0});
  a->SetGroup(group);
  b->SetGroup(group);
  a->SetIsOn(true);
  w.h.Step();
  uitest::Tap(ToggleWorld::P(200, 0), w.step);
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn()) << "turning one on turns the other off";
  EXPECT_EQ(group->ActiveToggle(), b);
  // The same tap comes twice: here b is the last one on and the group refuses, while with
  // allowSwitchOff set it turns b off and leaves no active toggle.
  uitest::Tap(ToggleWorld::P(200, 0), w.step);
  EXPECT_TRUE(b->isOn()) << "the last one on stays on";
  group->allowSwitchOff = true;
  uitest::Tap(ToggleWorld::P(200, 0), w.step);
  EXPECT_EQ(group->ActiveToggle(), nullptr);
  // A toggle destroyed before its group leaves it.
  GameObject::Destroy(a->gameObject());
  w.h.Step();
  // The group lists raw pointers, so an entry left for the destroyed toggle would dangle.
  EXPECT_EQ(group->toggles(), (std::vector<Toggle*>{b}));
}

TEST(UISlider, APressOrDragSetsTheValueFromThePointerClampedAndRounded) {
  ToggleWorld w;
  RectTransform* track = w.Box("S", {0, 0}, {400, 40});
  auto* s = track->gameObject()->AddComponent<Slider>();
  RectTransform* fill = w.Box("Fill", {0, 0}, {0, 0}, track->gameObject());
  RectTransform* handle = w.Box("Handle", {0, 0}, {30, 30}, track->gameObject());
  s->fillRect = fill;
  s->handleRect = handle;
  s->SetRange(10, 0);  // given the wrong way round
  EXPECT_EQ(s->minValue(), 0.f);
  EXPECT_EQ(s->maxValue(), 10.f);
  std::vector<float> heard;
  s->onValueChanged.Add([&](float v) { heard.push_back(v); });
  w.h.Step();

  // The track is 400 wide and centred, from -200 to 200, so x = 100 is 300 / 400 = 0.75 along, and
  // 0.75 of the range 0 to 10 is 7.5.
  uitest::Tap(ToggleWorld::P(100, 0), w.step);  // three quarters along the track
  EXPECT_FLOAT_EQ(s->value(), 7.5f);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.75f);
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.75f);

  s->wholeNumbers = true;
  uitest::Press(ToggleWorld::P(-200, 0), w.step);
  uitest::MoveTo(ToggleWorld::P(-118, 0), w.step);  // 0.205 along: rounds to 2
  EXPECT_FLOAT_EQ(s->value(), 2.f);
  // The pointer is still held from the press, so the drag goes on outside the track and the value
  // clamps to 10.
  uitest::MoveTo(ToggleWorld::P(900, 0), w.step);  // past the end
  uitest::Release(ToggleWorld::P(900, 0), w.step);
  EXPECT_FLOAT_EQ(s->value(), 10.f);

  // The value was 10, so falling to the minimum is a change and listeners hear 0 last.
  s->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(s->value(), 0.f) << "a value that is not a number reads as the minimum";
  // A lower bound, since the press and the moves may each report a value; it also keeps front()
  // and back() off an empty vector.
  ASSERT_GE(heard.size(), 3u);
  EXPECT_FLOAT_EQ(heard.front(), 7.5f);
  EXPECT_FLOAT_EQ(heard.back(), 0.f);
}
