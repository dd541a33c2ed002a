// Rect transforms, canvas scaling, layout groups, scroll rects and input fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/text/Utf8.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PoolQueue.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITesting.h"

using namespace engine;

namespace {
RectTransform* RT(GameObject* go) { return static_cast<RectTransform*>(&go->transform()); }
}  // namespace

TEST(RectTransform, AnchorsPivotOffsetsAndParentResize) {
  engine::testing::Harness h;
  GameObject* parent = GameObject::CreateWithTransform<RectTransform>("P");
  RT(parent)->SetSizeDelta({400, 200});
  GameObject* child = GameObject::CreateWithTransform<RectTransform>("C", parent);
  RectTransform* c = RT(child);
  // Stretched horizontally with 10-unit margins, 50 high, pinned to the top.
  c->SetAnchors({0, 1}, {1, 1});
  c->SetPivot({0.5f, 1});
  c->SetOffsetMin({10, -50});
  c->SetOffsetMax({-10, 0});
  EXPECT_FLOAT_EQ(c->rect().width, 380);
  EXPECT_FLOAT_EQ(c->rect().height, 50);
  EXPECT_FLOAT_EQ(c->sizeDelta().x, -20);
  EXPECT_NEAR(c->anchoredPosition().x, 0, 1e-4);
  EXPECT_NEAR(c->anchoredPosition().y, 0, 1e-4);
  glm::vec3 corners[4];
  c->GetWorldCorners(corners);
  EXPECT_NEAR(corners[1].x, -190, 1e-3);  // top-left
  EXPECT_NEAR(corners[1].y, 100, 1e-3);
  // The parent grows: the child keeps its margins and stays pinned to the top.
  RT(parent)->SetSizeDelta({600, 400});
  EXPECT_FLOAT_EQ(c->rect().width, 580);
  c->GetWorldCorners(corners);
  EXPECT_NEAR(corners[1].y, 200, 1e-3);
  // Moving the transform directly is seen in the anchored position.
  c->SetLocalPosition({5, 200, 0});
  EXPECT_NEAR(c->anchoredPosition().x, 5, 1e-4);
}

// A grandchild pinned to the bottom of a stretched child stays there when the grandparent grows
// (the stretched child's size changes through its anchors, not through a setter of its own).
TEST(RectTransform, DeeperRectsKeepTheirAnchoredPositionsWhenAnAncestorResizes) {
  engine::testing::Harness h;
  GameObject* top = GameObject::CreateWithTransform<RectTransform>("Top");
  RT(top)->SetSizeDelta({100, 100});
  GameObject* mid = GameObject::CreateWithTransform<RectTransform>("Mid", top);
  RT(mid)->SetAnchors({0, 0}, {1, 1});
  RT(mid)->SetSizeDelta({0, 0});
  GameObject* bar = GameObject::CreateWithTransform<RectTransform>("Bar", mid);
  RT(bar)->SetAnchors({0, 0}, {1, 0});
  RT(bar)->SetPivot({0.5f, 0});
  RT(bar)->SetSizeDelta({0, 20});
  GameObject* tab = GameObject::CreateWithTransform<RectTransform>("Tab", bar);
  RT(tab)->SetAnchors({0.5f, 0}, {0.5f, 0});
  RT(tab)->SetPivot({0.5f, 0});
  RT(tab)->SetAnchoredPosition({10, 2});

  RT(top)->SetSizeDelta({1080, 1920});
  EXPECT_NEAR(RT(bar)->anchoredPosition().y, 0, 1e-3);
  EXPECT_NEAR(RT(tab)->anchoredPosition().x, 10, 1e-3);
  EXPECT_NEAR(RT(tab)->anchoredPosition().y, 2, 1e-3);
  glm::vec3 corners[4];
  RT(bar)->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].y, -960, 1e-3);  // still on the bottom edge
  RT(tab)->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].y, -958, 1e-3);
}

// A rect's size is kept between reads: every way a size can change shows in the next read, down to
// the rects stretched inside the changed one.
TEST(RectTransform, KeptSizesFollowEveryChangeAbove) {
  struct Case {
    const char* what;
    std::function<void(GameObject* top, GameObject* mid, GameObject* other)> change;
    glm::vec2 leafSize;
  };
  const std::vector<Case> cases = {
      {"grandparent resized", [](GameObject* top, GameObject*, GameObject*) { RT(top)->SetSizeDelta({500, 300}); }, {480, 280}},
      {"parent moved under a bigger rect",
       [](GameObject*, GameObject* mid, GameObject* other) { mid->transform().SetParent(&other->transform(), false); }, {780, 580}},
      {"parent's anchors", [](GameObject*, GameObject* mid, GameObject*) { RT(mid)->SetAnchors({0, 0}, {0.5f, 1}); }, {180, 180}},
      {"parent's offsets", [](GameObject*, GameObject* mid, GameObject*) { RT(mid)->SetOffsetMax({-100, 0}); }, {280, 180}},
      {"parent's size", [](GameObject*, GameObject* mid, GameObject*) { RT(mid)->SetSizeDelta({50, 50}); }, {430, 230}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::testing::Harness h;
    GameObject* top = GameObject::CreateWithTransform<RectTransform>("Top");
    RT(top)->SetSizeDelta({400, 200});
    GameObject* other = GameObject::CreateWithTransform<RectTransform>("Other");
    RT(other)->SetSizeDelta({800, 600});
    GameObject* mid = GameObject::CreateWithTransform<RectTransform>("Mid", top);
    RT(mid)->SetAnchors({0, 0}, {1, 1});
    RT(mid)->SetSizeDelta({0, 0});
    GameObject* leaf = GameObject::CreateWithTransform<RectTransform>("Leaf", mid);
    RT(leaf)->SetAnchors({0, 0}, {1, 1});
    RT(leaf)->SetSizeDelta({-20, -20});
    EXPECT_EQ(RT(leaf)->size(), glm::vec2(380, 180));
    c.change(top, mid, other);
    EXPECT_EQ(RT(leaf)->size(), c.leafSize);
  }
  // A plain transform above becomes a rect: the rect below now stretches inside it.
  engine::testing::Harness h;
  GameObject* plain = GameObject::Create("Plain");
  GameObject* inside = GameObject::CreateWithTransform<RectTransform>("Inside", plain);
  RT(inside)->SetAnchors({0, 0}, {1, 1});
  RT(inside)->SetSizeDelta({-20, -20});
  EXPECT_EQ(RT(inside)->size(), glm::vec2(-20, -20));
  plain->AddComponent<RectTransform>()->SetSizeDelta({300, 100});
  EXPECT_EQ(RT(inside)->size(), glm::vec2(280, 80));
}

TEST(RectTransform, RootCanvasScalesTheReferenceResolutionToTheScreen) {
  engine::testing::Harness h;
  UISystem& ui = h.engine().Service<UISystem>();
  ui.screenSizeOverride = {540, 960};
  GameObject* canvas = UISystem::CreateRootCanvas();
  GameObject* b = UISystem::CreateUIObject("B", canvas);
  RT(b)->SetAnchors({1, 1}, {1, 1});
  RT(b)->SetPivot({1, 1});
  RT(b)->SetSizeDelta({100, 100});
  h.Step();
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 0.5f);
  EXPECT_FLOAT_EQ(RT(canvas)->rect().width, 1080);
  glm::vec3 w = RT(b)->position();  // top-right corner of the screen
  EXPECT_NEAR(w.x, 540, 1e-3);
  EXPECT_NEAR(w.y, 960, 1e-3);
  glm::vec2 local;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(RT(b), {515, 935}, canvas->GetComponent<Canvas>()->worldCamera(), local);
  EXPECT_NEAR(local.x, -50, 1e-3);  // 25 px = 50 units left of the pivot
  EXPECT_NEAR(local.y, -50, 1e-3);
}

TEST(LayoutGroup, VerticalSkipsInactiveChildrenAndHonoursSpacingPaddingAndScale) {
  engine::testing::Harness h;
  GameObject* col = GameObject::CreateWithTransform<RectTransform>("Col");
  RT(col)->SetSizeDelta({200, 1000});
  auto* v = col->AddComponent<VerticalLayoutGroup>();
  v->padding.top = 10;
  v->spacing = 5;
  v->childScaleHeight = true;
  GameObject* a = GameObject::CreateWithTransform<RectTransform>("A", col);
  GameObject* hidden = GameObject::CreateWithTransform<RectTransform>("Hidden", col);
  GameObject* b = GameObject::CreateWithTransform<RectTransform>("B", col);
  for (GameObject* g : {a, hidden, b}) RT(g)->SetSizeDelta({100, 50});
  hidden->SetActive(false);
  RT(a)->SetLocalScale({1, 2, 1});
  v->SetLayout();
  glm::vec3 c[4];
  RT(a)->GetWorldCorners(c);
  EXPECT_NEAR(c[1].y, 500 - 10, 1e-3);   // top edge under the padding
  EXPECT_NEAR(c[0].y, 500 - 10 - 100, 1e-3);  // 50 high at scale 2
  RT(b)->GetWorldCorners(c);
  EXPECT_NEAR(c[1].y, 500 - 10 - 100 - 5, 1e-3);  // the hidden child takes no room
  EXPECT_NEAR(v->preferredSize().y, 10 + 100 + 5 + 50, 1e-3);
  auto* hz = GameObject::CreateWithTransform<RectTransform>("Row")->AddComponent<HorizontalLayoutGroup>();
  RT(hz->gameObject())->SetSizeDelta({300, 50});
  hz->spacing = 10;
  for (int i = 0; i < 3; ++i) RT(GameObject::CreateWithTransform<RectTransform>("X", hz->gameObject()))->SetSizeDelta({50, 50});
  hz->SetLayout();
  RT(hz->gameObject())->GetChild(2);
  auto* third = static_cast<RectTransform*>(hz->transform().GetChild(2));
  third->GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, -150 + 2 * 60, 1e-3);
}

// A group lays out in the frame's LateUpdate whenever something its placement is made of changed
// before it (and what it makes equals a layout from scratch), and does nothing in a frame where
// nothing did.
TEST(LayoutGroup, LaysOutInTheFrameOfAChangeAndNotOtherwise) {
  engine::testing::Harness h;
  GameObject* canvas = UISystem::CreateRootCanvas();
  GameObject* row = UISystem::CreateUIObject("Row", canvas);
  RT(row)->SetSizeDelta({600, 100});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  group->spacing = 10;
  group->childControlWidth = true;
  std::vector<GameObject*> kids;
  for (const char* name : {"A", "B", "C"}) {
    kids.push_back(UISystem::CreateUIObject(name, row));
    RT(kids.back())->SetSizeDelta({80, 40});
  }
  auto* label = UISystem::CreateUIObject("Label", row)->AddComponent<Text>();
  label->SetWrap(false);
  label->SetText("Coins");
  GameObject* inner = UISystem::CreateUIObject("Inner", row);
  auto* innerGroup = inner->AddComponent<HorizontalLayoutGroup>();
  GameObject* innerKid = UISystem::CreateUIObject("InnerKid", inner);
  RT(innerKid)->SetSizeDelta({30, 30});

  // Where every active child of the row lies now.
  auto placements = [&] {
    std::vector<glm::vec4> out;
    for (Transform* c : row->transform().children()) {
      auto* rt = static_cast<RectTransform*>(c);
      out.push_back({rt->anchoredPosition(), rt->sizeDelta()});
    }
    return out;
  };
  h.Step();
  const int settled = group->layoutRuns(), innerSettled = innerGroup->layoutRuns();
  EXPECT_GT(settled, 0);
  EXPECT_GT(innerSettled, 0);
  h.Step(3);
  EXPECT_EQ(group->layoutRuns(), settled) << "nothing changed";
  EXPECT_EQ(innerGroup->layoutRuns(), innerSettled) << "nothing changed";

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"a setting", [&] { group->spacing = 25; }},
      {"the group's size", [&] { RT(row)->SetSizeDelta({700, 120}); }},
      {"a child deactivated", [&] { kids[0]->SetActive(false); }},
      {"a child activated", [&] { kids[0]->SetActive(true); }},
      {"a child added", [&] { RT(UISystem::CreateUIObject("D", row))->SetSizeDelta({50, 40}); }},
      {"the sibling order", [&] { kids[2]->transform().SetAsFirstSibling(); }},
      {"a label's text", [&] { label->SetText("Many more coins"); }},
      {"a label disabled", [&] { label->SetEnabled(false); }},
      {"a child's own size", [&] { group->childControlWidth = false; }},
      {"a child's size", [&] { RT(kids[1])->SetSizeDelta({120, 40}); }},
      {"a child moved by hand", [&] { RT(kids[1])->SetAnchoredPosition({333, -7}); }},
      {"a child's pivot", [&] { RT(kids[1])->SetPivot({0, 1}); }},
      {"a child's scale", [&] {
         group->childScaleWidth = true;
         h.Step();
         kids[1]->transform().SetLocalScale({2, 1, 1});
       }},
      {"a nested group's child", [&] {
         group->childControlWidth = true;
         h.Step();
         RT(innerKid)->SetSizeDelta({90, 30});
       }},
      {"a child destroyed", [&] { GameObject::Destroy(kids[2]); }},
  };
  for (const Change& c : changes) {
    c.apply();
    const int before = group->layoutRuns();
    h.Step();
    EXPECT_EQ(group->layoutRuns(), before + 1) << c.what;
    const auto laidOut = placements();
    group->SetLayout();
    EXPECT_EQ(placements(), laidOut) << c.what << ": the frame's layout differs from one made from scratch";
    const int after = group->layoutRuns();
    h.Step(2);
    EXPECT_EQ(group->layoutRuns(), after) << c.what << ": laid out again with nothing changed";
  }
}

TEST(ScrollRect, DragsMoveTheContentClampedAndInertiaStops) {
  engine::testing::Harness h;
  GameObject* canvas = UISystem::CreateRootCanvas();
  GameObject* view = UISystem::CreateUIObject("View", canvas);
  RT(view)->SetSizeDelta({400, 400});
  view->AddComponent<UIImage>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = UISystem::CreateUIObject("Content", view);
  RT(content)->SetAnchors({0, 1}, {1, 1});
  RT(content)->SetPivot({0.5f, 1});
  RT(content)->SetSizeDelta({0, 1200});
  scroll->content = Ref<RectTransform>(RT(content));
  scroll->horizontal = false;
  int changes = 0;
  scroll->onValueChanged.Add([&](glm::vec2) { ++changes; });
  uitest::StepFn step = [&] { h.Step(); };
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-3);
  scroll->inertia = false;
  uitest::Drag({540, 900}, {540, 1100}, 4, step);  // 200 px up; the drag begins after the first 50 px move
  EXPECT_NEAR(RT(content)->anchoredPosition().y, 150, 1e-3);
  EXPECT_GT(changes, 0);
  EXPECT_LT(scroll->verticalNormalizedPosition(), 1.f);
  // Dragging down past the top clamps.
  uitest::Drag({540, 1100}, {540, 500}, 4, step);
  EXPECT_NEAR(RT(content)->anchoredPosition().y, 0, 1e-3);
  scroll->inertia = true;
  scroll->SetVelocity({0, 3000});
  h.Step(120, 1 / 60.f);
  EXPECT_EQ(scroll->velocity(), glm::vec2(0));
  EXPECT_LE(RT(content)->anchoredPosition().y, 800 + 1e-3);  // never past the bottom
  scroll->SetVerticalNormalizedPosition(0.f);
  EXPECT_NEAR(RT(content)->anchoredPosition().y, 800, 1e-3);
}

TEST(InputField, LimitsPlaceholderAndNoListenerLoop) {
  engine::testing::Harness h;
  GameObject* canvas = UISystem::CreateRootCanvas();
  GameObject* fieldGo = UISystem::CreateUIObject("Field", canvas);
  RT(fieldGo)->SetSizeDelta({400, 80});
  fieldGo->AddComponent<UIImage>();
  auto* field = fieldGo->AddComponent<InputField>();
  auto* label = UISystem::CreateUIObject("Text", fieldGo)->AddComponent<RichText>();
  auto* ph = UISystem::CreateUIObject("Placeholder", fieldGo)->AddComponent<Text>();
  field->textComponent = Ref<TextGraphic>(label);
  field->placeholder = Ref<TextGraphic>(ph);
  field->characterLimit = 5;
  int calls = 0;
  field->onValueChanged.Add([&](const std::string& t) {
    ++calls;
    field->SetText(t + "!");  // sets the text from inside the listener
  });
  field->SetText("abc");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(field->text(), "abc!");
  EXPECT_FALSE(ph->gameObject()->activeSelf());
  field->SetText("<b>中文字符太长</b>");
  EXPECT_EQ(field->text(), "<b>中文");  // five characters
  EXPECT_EQ(StripRichText(label->text()), "<b>中文") << "typed tags show as typed";
  // Typing after a tap.
  field->SetTextWithoutNotify("");
  EXPECT_TRUE(ph->gameObject()->activeSelf());
  uitest::Tap("Canvas/Field", [&] { h.Step(); });
  EXPECT_TRUE(field->isFocused());
  h.engine().Service<Input>().InjectText("xy");
  h.Step();
  EXPECT_EQ(field->text(), "xy!");
}

// The caret stands where typing goes on: after the last character, on the label's line, in the
// label's colour; it follows typing and backspace, blinks while the field is focused, shows again
// at once after a change, and goes when editing ends.
TEST(InputField, BlinkingCaretAtTheInsertionPoint) {
  engine::testing::Harness h;
  GameObject* canvas = UISystem::CreateRootCanvas();
  GameObject* fieldGo = UISystem::CreateUIObject("Field", canvas);
  RT(fieldGo)->SetSizeDelta({600, 100});
  fieldGo->AddComponent<UIImage>();
  auto* field = fieldGo->AddComponent<InputField>();
  GameObject* labelGo = UISystem::CreateUIObject("Text", fieldGo);
  RT(labelGo)->SetAnchors({0, 0}, {1, 1});
  RT(labelGo)->SetSizeDelta({0, 0});
  auto* label = labelGo->AddComponent<RichText>();
  label->SetFontSize(40);
  label->SetColor(Color(0.2f, 0.1f, 0.4f, 1));
  field->textComponent = Ref<TextGraphic>(label);
  h.Step();
  EXPECT_EQ(field->caret(), nullptr) << "no caret before the first focus";

  struct Case {
    TextAlignment alignment;
    float emptyX;  // the caret of an empty field
  };
  for (const Case& c : {Case{TextAlignment::MiddleLeft, 0.f}, Case{TextAlignment::MiddleCenter, 300.f}}) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    label->SetAlignment(c.alignment);
    field->SetTextWithoutNotify("");
    uitest::Tap("Canvas/Field", [&] { h.Step(); });
    ASSERT_TRUE(field->isFocused());
    ASSERT_NE(field->caret(), nullptr);
    EXPECT_TRUE(field->caretShown());
    EXPECT_NEAR(field->CaretPoint().x, c.emptyX, 0.5f);
    EXPECT_NEAR(field->CaretPoint().y, 50.f, 1.f) << "on the middle line of the label";

    h.engine().Service<Input>().InjectText("Zed");
    h.Step();
    const float afterZed = field->CaretPoint().x;
    EXPECT_NEAR(afterZed - c.emptyX, label->layout().lineWidths.back() / (c.emptyX > 0 ? 2.f : 1.f), 0.5f);
    EXPECT_GT(afterZed, c.emptyX + 20.f);
    // The caret's image sits at that point, as tall as the line, in the label's colour.
    RectTransform* caretRect = field->caret()->rectTransform();
    EXPECT_NEAR(caretRect->anchoredPosition().x, afterZed, 0.01f);
    EXPECT_GE(caretRect->sizeDelta().y, 40.f);
    EXPECT_EQ(field->caret()->color().b, label->color().b);
    // Every glyph is left of it.
    for (const GlyphQuad& g : label->layout().glyphs) EXPECT_LE(g.max.x, afterZed + 1.f);

    h.engine().Service<Input>().InjectKey(KeyCode::Backspace, true);
    h.Step();
    h.engine().Service<Input>().InjectKey(KeyCode::Backspace, false);
    h.Step();
    EXPECT_EQ(field->text(), "Ze");
    EXPECT_LT(field->CaretPoint().x, afterZed - 5.f);

    // Blinking: shown for the first half of a blink, hidden for the second, shown again after.
    const float period = 1.f / field->caretBlinkRate;
    h.Step(1, period * 0.3f);
    EXPECT_TRUE(field->caretShown());
    h.Step(1, period * 0.4f);
    EXPECT_FALSE(field->caretShown());
    h.Step(1, period * 0.4f);
    EXPECT_TRUE(field->caretShown());
    h.Step(1, period * 0.5f);
    EXPECT_FALSE(field->caretShown());
    // Typing shows it at once.
    h.engine().Service<Input>().InjectText("d");
    h.Step();
    EXPECT_TRUE(field->caretShown());

    // Return ends the edit: no caret.
    h.engine().Service<Input>().InjectKey(KeyCode::Return, true);
    h.Step();
    h.engine().Service<Input>().InjectKey(KeyCode::Return, false);
    EXPECT_FALSE(field->isFocused());
    h.Step(3, period * 0.5f);
    EXPECT_FALSE(field->caretShown());
  }
}

// A pool's queue stays first in, first out through the slides that keep its storage, and erasing
// (pruning dead entries) keeps the order of the rest.
TEST(PoolQueue, FirstInFirstOutAcrossReuse) {
  PoolQueue<int> q;
  std::vector<int> expected;
  int next = 0;
  for (int round = 0; round < 50; ++round) {
    for (int k = 0; k < 1 + round % 4; ++k) {
      q.push_back(next);
      expected.push_back(next++);
    }
    for (int k = 0; k < 1 + (round + 1) % 3 && !q.empty(); ++k) {
      ASSERT_EQ(q.front(), expected.front()) << "round " << round;
      q.pop_front();
      expected.erase(expected.begin());
    }
    ASSERT_EQ(q.size(), expected.size());
    ASSERT_TRUE(std::equal(q.begin(), q.end(), expected.begin(), expected.end()));
  }
  q.erase(std::remove_if(q.begin(), q.end(), [](int v) { return v % 2 == 0; }), q.end());
  expected.erase(std::remove_if(expected.begin(), expected.end(), [](int v) { return v % 2 == 0; }), expected.end());
  EXPECT_TRUE(std::equal(q.begin(), q.end(), expected.begin(), expected.end()));
  while (!q.empty()) q.pop_front();
  q.push_back(7);
  EXPECT_EQ(q.front(), 7);
  EXPECT_EQ(q.size(), 1u);
}

// Two fields on one canvas, as a form has them: the focus moves with the press, a press on the bare
// screen ends the edit, and the keys edit at the caret as in a desktop field.
TEST(InputField, OneFocusAtATimeAndDesktopEditingKeys) {
  engine::testing::Harness h;
  GameObject* canvas = UISystem::CreateRootCanvas();
  auto make = [&](const char* name, float y) {
    GameObject* go = UISystem::CreateUIObject(name, canvas);
    RT(go)->SetSizeDelta({600, 100});
    RT(go)->SetAnchoredPosition({0, y});
    go->AddComponent<UIImage>();
    auto* f = go->AddComponent<InputField>();
    GameObject* labelGo = UISystem::CreateUIObject("Text", go);
    RT(labelGo)->SetAnchors({0, 0}, {1, 1});
    RT(labelGo)->SetSizeDelta({0, 0});
    auto* label = labelGo->AddComponent<RichText>();
    label->SetFontSize(40);
    label->SetAlignment(TextAlignment::MiddleLeft);
    GameObject* phGo = UISystem::CreateUIObject("Placeholder", go);
    RT(phGo)->SetAnchors({0, 0}, {1, 1});
    RT(phGo)->SetSizeDelta({0, 0});
    auto* ph = phGo->AddComponent<Text>();
    ph->SetText("Enter a name");
    f->textComponent = Ref<TextGraphic>(label);
    f->placeholder = Ref<TextGraphic>(ph);
    return f;
  };
  InputField* a = make("A", 300);
  InputField* b = make("B", -300);
  Input& in = h.engine().Service<Input>();
  auto key = [&](KeyCode k) {
    in.InjectKey(k, true);
    h.Step();
    in.InjectKey(k, false);
    h.Step();
  };
  auto type = [&](const char* s) {
    in.InjectText(s);
    h.Step();
  };
  std::vector<std::string> endsA;
  a->onEndEdit.Add([&](const std::string& t) { endsA.push_back(t); });
  h.Step();

  // An empty focused field hides its hint: the caret stands at the start, not inside the hint.
  uitest::Tap("Canvas/A", [&] { h.Step(); });
  ASSERT_TRUE(a->isFocused());
  EXPECT_FALSE(a->placeholder.Get()->gameObject()->activeSelf());
  EXPECT_NEAR(a->CaretPoint().x, 0.f, 0.5f);
  type("abc");
  // Another field takes the focus: the first ends its edit and takes no more keys.
  uitest::Tap("Canvas/B", [&] { h.Step(); });
  EXPECT_FALSE(a->isFocused());
  EXPECT_TRUE(b->isFocused());
  EXPECT_EQ(endsA, std::vector<std::string>{"abc"});
  type("xy");
  key(KeyCode::Backspace);
  EXPECT_EQ(a->text(), "abc");
  EXPECT_EQ(b->text(), "x");
  // A press on the bare screen ends the edit too; the empty field's hint comes back.
  key(KeyCode::Backspace);
  uitest::Tap(glm::vec2{540, 960}, [&] { h.Step(); });
  EXPECT_FALSE(b->isFocused());
  EXPECT_TRUE(b->placeholder.Get()->gameObject()->activeSelf());
  type("q");
  EXPECT_EQ(b->text(), "");
  // Programmatic focus moves it as well.
  b->ActivateInputField();
  a->ActivateInputField();
  h.Step();
  EXPECT_FALSE(b->isFocused());
  ASSERT_TRUE(a->isFocused());
  EXPECT_EQ(a->caretPosition(), 3) << "focus puts the caret after the text";

  struct Step {
    KeyCode key;
    const char* typed;
    const char* text;
    int caret;
  };
  const Step steps[] = {
      {KeyCode::LeftArrow, nullptr, "abc", 2},
      {KeyCode::None, "X", "abXc", 3},
      {KeyCode::Delete, nullptr, "abX", 3},
      {KeyCode::Delete, nullptr, "abX", 3},  // nothing after the caret
      {KeyCode::Home, nullptr, "abX", 0},
      {KeyCode::Backspace, nullptr, "abX", 0},  // nothing before it
      {KeyCode::Delete, nullptr, "bX", 0},
      {KeyCode::RightArrow, nullptr, "bX", 1},
      {KeyCode::Backspace, nullptr, "X", 0},
      {KeyCode::None, "中文", "中文X", 2},
      {KeyCode::End, nullptr, "中文X", 3},
      {KeyCode::UpArrow, nullptr, "中文X", 0},
      {KeyCode::DownArrow, nullptr, "中文X", 3},
      {KeyCode::RightArrow, nullptr, "中文X", 3},
  };
  float lastX = a->CaretPoint().x;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    if (s.typed) type(s.typed);
    else key(s.key);
    EXPECT_EQ(a->text(), s.text);
    EXPECT_EQ(a->caretPosition(), s.caret);
    // The caret stands between the glyphs before and after it.
    const float x = a->CaretPoint().x;
    if (s.caret == 0) EXPECT_NEAR(x, 0.f, 0.5f);
    if (s.caret == static_cast<int>(utf8::Decode(a->text()).size()))
      EXPECT_NEAR(x, a->textComponent.Get()->layout().lineWidths.back(), 0.5f);
    else
      EXPECT_LT(x, a->textComponent.Get()->layout().lineWidths.back() - 5.f);
    if (s.key == KeyCode::LeftArrow) EXPECT_LT(x, lastX);
    lastX = x;
  }
  // The limit cuts what is typed in the middle; the caret stays inside the text.
  a->characterLimit = 4;
  key(KeyCode::Home);
  type("pqr");
  EXPECT_EQ(a->text(), "pqr中");
  EXPECT_LE(a->caretPosition(), 4);
}
