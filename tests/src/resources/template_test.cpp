// Templates: checks, and instantiation through the component registry.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#if __has_include("engine/ui/RectTransform.h")
#include "engine/ui/RectTransform.h"
// Gates the test that casts to engine::RectTransform, so the rest of the file still builds where
// that header does not exist.
#define TEST_HAVE_RECT_TRANSFORM 1
#endif
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/PrefabTemplate.h"
#include "tests/src/resources/TestSupport.h"

namespace {

enum class Mode { Off = 0, On = 1 };

// Carries one field for each kind of value the registry has to convert from JSON: float, int,
// string, bool, enum, vector and list. The defaults all differ from the values in kWidget, so a
// field that was never written fails its check.
struct Badge : engine::Component {
  float speed = 0.f;
  int count = 0;
  std::string label;
  bool shiny = false;
  Mode mode = Mode::Off;
  glm::vec3 tint{0.f};
  std::vector<int> steps;
  // What the fields held when Awake ran.
  float speedAtAwake = -1.f;
  // Tells three cases apart: -1 means Awake never ran, 0 means it ran before the fields were
  // filled, and 2.5 means the value from kWidget was already there.
  void Awake() override { speedAtAwake = speed; }
};

// Has a single registered field, so "nope" in kWidget is an unknown name and the text "x" is a
// value that cannot become an int.
struct Counter : engine::Component {
  int value = 0;
};

// Mixes valid nodes with deliberately bad ones under "Extra". The root class has to match a
// component on the root node, and the blank at the end of "Title Text " is part of the name that
// lookups must use.
constexpr const char* kWidget = R"({
  "format": 1,
  "class": "Badge",
  "root": {
    "name": "BadgeWidget",
    "layer": 5,
    "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 2]},
    "components": [
      {"class": "Badge", "fields": {"speed": 2.5, "count": 3, "label": "金牌", "shiny": true, "mode": 1,
                                    "tint": [0.5, 0.25, 1], "steps": [1, 2, 3]}},
      {"class": "Counter", "enabled": false, "fields": {"value": 7}}
    ],
    "children": [
      {"name": "Panel", "children": [
        {"name": "Title Text ", "rect": {"anchoredPosition": [10, -20], "sizeDelta": [100, 30]}},
        {"name": "Hidden", "active": false, "components": [{"class": "Counter", "fields": {"value": 1}}]}
      ]},
      {"name": "Extra", "components": [{"class": "NoSuchClass"}, {"class": "Counter", "fields": {"nope": 1, "value": "x"}}]}
    ]
  }
})";

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The strings are the JSON keys and the member pointers say where each value goes. A key
    // missing here is reported as an unknown field at instantiation, so a new field in kWidget
    // needs a line here too.
    registry.Register<Badge>("Badge")
        .Field("speed", &Badge::speed)
        .Field("count", &Badge::count)
        .Field("label", &Badge::label)
        .Field("shiny", &Badge::shiny)
        .Field("mode", &Badge::mode)
        .Field("tint", &Badge::tint)
        .Field("steps", &Badge::steps);
    registry.Register<Counter>("Counter").Field("value", &Counter::value);
  }
  // Declared before the registry, so it is constructed first and destroyed last.
  engine::testing::Harness harness{engine::testing::HarnessOptions{.storeFile = ""}};
  ComponentRegistry registry;
};

TEST_F(TemplateTest, InstantiatesTreeComponentsAndFields) {
  auto tpl = PrefabTemplate::Parse("ui_badge_widget", kWidget);
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->rootClass(), "Badge");
  // Starts after Parse, so the messages checked at the end can only come from Instantiate.
  LogCapture logs;
  engine::GameObject* go = tpl->Instantiate(nullptr, &registry);
  ASSERT_TRUE(go);
  EXPECT_EQ(go->name, "BadgeWidget");
  EXPECT_EQ(go->layer, 5);
  EXPECT_TRUE(go->activeInHierarchy());
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 2.f);
  EXPECT_NEAR(go->transform().localEulerAngles().z, 90.f, 1e-3);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 2.f);

  auto* badge = go->GetComponent<Badge>();
  ASSERT_TRUE(badge);
  EXPECT_FLOAT_EQ(badge->speedAtAwake, 2.5f);  // fields were in place before Awake
  EXPECT_EQ(badge->count, 3);
  EXPECT_EQ(badge->label, "金牌");
  EXPECT_TRUE(badge->shiny);
  EXPECT_EQ(badge->mode, Mode::On);
  EXPECT_FLOAT_EQ(badge->tint.y, 0.25f);
  EXPECT_EQ(badge->steps, (std::vector<int>{1, 2, 3}));
  auto* counter = go->GetComponent<Counter>();
  ASSERT_TRUE(counter);
  // A component with "enabled": false is still created and still gets its fields.
  EXPECT_EQ(counter->value, 7);
  EXPECT_FALSE(counter->enabled());

  // Paths, names with trailing blanks, inactive children.
  engine::GameObject* title = go->Find("Panel/Title Text ");
  ASSERT_TRUE(title);
  // This node has a rect but no transform entry, so the 10 comes from anchoredPosition [10, -20].
  EXPECT_FLOAT_EQ(title->transform().localPosition().x, 10.f);
  engine::GameObject* hidden = go->Find("Panel/Hidden");
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_EQ(hidden->GetComponent<Counter>()->value, 1);
  // Sibling order follows the "children" array, where Panel comes before Extra.
  EXPECT_EQ(go->transform().Find("Panel")->GetSiblingIndex(), 0);

  // Unknown class skipped, unknown field and bad value logged, the rest built.
  engine::GameObject* extra = go->Find("Extra");
  ASSERT_TRUE(extra);
  // The Counter is listed after the unknown class and is still built. Neither of its two entries
  // can be applied, so value keeps its default of 0.
  EXPECT_EQ(extra->GetComponent<Counter>()->value, 0);
  EXPECT_TRUE(logs.Contains("NoSuchClass"));
  EXPECT_TRUE(logs.Contains("Counter has no field nope"));
  EXPECT_TRUE(logs.Contains("bad value for Counter.value"));

  // Two instances are independent.
  engine::GameObject* second = tpl->Instantiate(go, &registry);
  EXPECT_NE(second, go);
  // The first argument of Instantiate becomes the parent; the nullptr used for the first instance
  // gave it none.
  EXPECT_EQ(second->transform().parent(), &go->transform());
}

#ifdef TEST_HAVE_RECT_TRANSFORM
TEST_F(TemplateTest, RectNodesGetRectTransforms) {
  constexpr const char* kRect = R"({"class":"Counter","root":{"name":"Root","components":[{"class":"Counter"}],
    "rect":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
    "children":[{"name":"Title","rect":{"anchorMin":[0.5,1],"anchorMax":[0.5,1],"pivot":[0.5,1],
                 "anchoredPosition":[0,-80],"sizeDelta":[600,90]}}]}})";
  auto tpl = PrefabTemplate::Parse("rect", kRect);
  ASSERT_TRUE(tpl);
  engine::GameObject* go = tpl->Instantiate(nullptr, &registry);
  // Casting the address rather than the reference yields nullptr for a plain transform instead of
  // throwing, which lets the assertion below report it.
  auto* title = dynamic_cast<engine::RectTransform*>(&go->Find("Title")->transform());
  ASSERT_TRUE(title);
  EXPECT_EQ(title->anchorMin(), glm::vec2(0.5f, 1.f));
  EXPECT_EQ(title->pivot(), glm::vec2(0.5f, 1.f));
  EXPECT_EQ(title->sizeDelta(), glm::vec2(600.f, 90.f));
  EXPECT_NEAR(title->anchoredPosition().y, -80.f, 1e-4);
  EXPECT_TRUE(dynamic_cast<engine::RectTransform*>(&go->transform()));
}
#endif

TEST_F(TemplateTest, RectNodesUseTheInstalledHandlers) {
  int applied = 0;
  // Replaces both steps for nodes with a "rect": the first handler creates the object, the second
  // applies the JSON. The "#rect" suffix makes the creation visible in the name, and contains()
  // adds 0 or 1 to the counter. Title Text is the only such node in kWidget, hence exactly one
  // call.
  registry.SetRectNodeHandlers(
      [](std::string name, engine::GameObject* parent) { return engine::GameObject::Create(name + "#rect", parent); },
      [&](engine::GameObject&, const nlohmann::json& rect) { applied += rect.contains("sizeDelta"); });
  auto tpl = PrefabTemplate::Parse("w", kWidget);
  engine::GameObject* go = tpl->Instantiate(nullptr, &registry);
  EXPECT_TRUE(go->Find("Panel/Title Text #rect"));
  EXPECT_EQ(applied, 1);
}

TEST(TemplateCheck, ProblemsAreReported) {
  ComponentRegistry reg;
  // Declares the name without binding a type, which is enough for Validate to recognise the class.
  reg.Declare("Known");
  struct Case {
    const char* text;
    const char* problem;  // nullptr: valid
  };
  // Each broken document is paired with a fragment of the message it must cause, and the valid one
  // with nullptr. For example, layer 40 lies outside 0..31.
  const Case cases[] = {
      {R"({"class":"Known","root":{"name":"a","components":[{"class":"Known"}]}})", nullptr},
      {R"({"root":{"name":"a"}})", "no root class"},
      {R"({"class":"Known"})", "no root node"},
      {R"({"class":"Known","root":{"name":"a"}})", "root node has no component of the root class Known"},
      {R"({"class":"Known","root":{"name":"a","components":[{"class":"Known"}],"children":[{"active":1}]}})", "node without a name"},
      {R"({"class":"Known","root":{"name":"a","components":[{"class":"Known"}],"layer":40}})", "layer is not 0..31"},
      {R"({"class":"Known","root":{"name":"a","components":[{"class":"Known"}],"transform":{"position":[1,2]}}})", "transform.position"},
      {R"({"class":"Known","root":{"name":"a","components":[{"class":"Known"},{"class":"Other"}]}})", "unknown component class Other"},
      {R"([1,2])", "not a JSON object"},
  };
  for (const Case& c : cases) {
    // This json::parse throws on malformed text, so every case has to be well-formed JSON. Syntax
    // errors are tested through PrefabTemplate::Parse after the loop.
    auto problems = PrefabTemplate::Validate(nlohmann::json::parse(c.text), &reg);
    if (!c.problem) {
      EXPECT_TRUE(problems.empty()) << c.text << ": " << (problems.empty() ? "" : problems[0]);
      continue;
    }
    bool found = false;
    // One match among the problems is enough, so a document may report further problems without
    // failing the case.
    for (const auto& p : problems) found |= p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << c.text;
  }
  LogCapture logs;
  // Malformed text gives an empty result and a log line with the template's name, not an
  // exception.
  EXPECT_FALSE(PrefabTemplate::Parse("broken", "{not json"));
  EXPECT_TRUE(logs.Contains("PrefabTemplate broken: not valid JSON"));
}

}  // namespace
