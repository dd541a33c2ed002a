// The hint and function bubbles on their real templates: sizes, edge shifts, closing, buttons.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/UITesting.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ids/view/ShowFuncBubble.h"
#include "src/core/res/names/PrefabName/UI_PROP_QUAD_WIDGET.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/ui/main/widgets/UIBubbleViews.h"
#include "src/ui/widgets/PropQuad.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

// A stand-in for the in-level interface's reward tile: remembers what it shows.
class TestPropQuad : public engine::Component, public IPropQuadWidget {
 public:
  // Counts its calls so that RewardBubbleSizes can require exactly one Bind for a tile on show,
  // also after the hint was closed and opened again with another number of rewards.
  void Bind() override { ++binds; }
  void SetProp(const PropConfig& p) override { shown = p; }
  int binds = 0;
  PropConfig shown;
};

// The class names here must match the name registered in SetUp. The side of 150 feeds the expected
// cell size: 150 x 0.8 = 120.
constexpr const char* kTileTemplate = R"({"format": 1, "class": "TestPropQuad", "root": {"name": "tile",
  "rect": {"sizeDelta": [150, 150]}, "components": [{"class": "TestPropQuad"}, {"class": "Image"}]}})";

// Puts the test tile in the prefab table, then opens hints through the view manager and aims them
// at targets made under the same root.
class BubbleTest : public ViewTest {
 protected:
  // The base set-up comes first, because the manager, the root and the prefab table are used right
  // after it. TestPropQuad is registered before the template naming it is parsed. A failed
  // assertion here keeps the test body from running.
  void SetUp() override {
    ViewTest::SetUp();
    ComponentRegistry::Instance().Register<TestPropQuad>("TestPropQuad");
    Step();
    // Taken by reference, so the assignment below fills the slot of the table itself and a bubble
    // opened later gets this tile.
    auto& tile = ResMgr::InstanceIfAlive()->AllPrefabs[static_cast<int>(PrefabNames::UI_PROP_QUAD_WIDGET)];
    tile.Asset = PrefabTemplate::Parse("ui_prop_quad_widget", kTileTemplate);
    ASSERT_NE(tile.Asset, nullptr);
  }
  // Uses EXPECT and not ASSERT, since gtest's fatal assertions need a function returning void.
  // After a failed open the result may therefore be null.
  UIShowBubbleView* OpenHint(const ShowBubbleParam& p) {
    EXPECT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowBubble, {std::any(p)}));
    return mgr().GetView<UIShowBubbleView>(ViewIds::ShowBubble);
  }
  // The target hangs directly under the root, so its anchored position can be compared with that
  // of "pos_rect" without conversion. The cast is needed because transform() is typed as the base
  // class.
  engine::RectTransform* Target(glm::vec2 pos) {
    engine::GameObject* t = engine::GameObject::CreateWithTransform<engine::RectTransform>("target", root->RootTransform->gameObject());
    auto* r = dynamic_cast<engine::RectTransform*>(&t->transform());
    r->SetAnchoredPosition(pos);
    return r;
  }
  // Neighbours differ in both item and count, so a swapped or stale cell shows up in the
  // comparison: Rewards(3) gives Prop2 x10, Coin x11, Prop2 x12.
  static std::vector<PropConfig> Rewards(int n) {
    std::vector<PropConfig> v;
    for (int i = 0; i < n; ++i) v.emplace_back(i % 2 ? ItemId::Coin : ItemId::Prop2, 10 + i);
    return v;
  }
  // Counts entries that are alive and switched on themselves. Destroyed or hidden entries may stay
  // in the list without changing the result.
  static int Shown(const std::vector<engine::Ref<engine::RectTransform>>& list) {
    int n = 0;
    for (auto& r : list) n += r.GetAlive() && r->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
};

}  // namespace

// Body sizes and the cells and plus signs of 0, 1, 4 and 7 rewards (tile 150 shown at 0.8).
TEST_F(BubbleTest, RewardBubbleSizes) {
  // "plus" counts the signs between neighbours of one row, with four cells to a row: 4 rewards
  // need 3, and 7 rewards need 3 + 2 = 5.
  struct Case {
    int n;
    glm::vec2 body;
    int plus;
  };
  // One cell gives 120 + 60 = 180 by 120 + 65 = 185. Four cells take 480 + 60, which leaves 132 of
  // the 672 for three gaps of 44. A second row adds 120 + 10 to the height, so 185 becomes 315.
  // The single reward is repeated after seven to prove that the larger layout leaves no cells,
  // signs or size behind.
  for (const Case& c : {Case{0, {150.f, 150.f}, 0}, Case{1, {180.f, 185.f}, 0}, Case{4, {672.f, 185.f}, 3},
                        Case{7, {672.f, 315.f}, 5}, Case{1, {180.f, 185.f}, 0}}) {
    SCOPED_TRACE(c.n);
    ShowBubbleParam p;
    p.isProp = true;
    p.props = Rewards(c.n);
    UIShowBubbleView* v = OpenHint(p);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->missingBindings().empty());
    EXPECT_EQ(v->cellSize(), glm::vec2(120.f, 120.f));
    EXPECT_EQ(v->bubble_rect()->sizeDelta(), c.body);
    EXPECT_EQ(Shown(v->cells()), c.n);
    EXPECT_EQ(Shown(v->plusSigns()), c.plus);
    EXPECT_EQ(v->bubble_content_rect()->gameObject()->activeSelf(), true);
    // Rewards and text exclude each other: with isProp set the text object is off, even when the
    // reward list is empty.
    EXPECT_FALSE(v->bubble_tmpu()->gameObject()->activeSelf());
    for (int i = 0; i < c.n; ++i) {
      auto* q = v->cells()[i]->gameObject()->GetComponent<TestPropQuad>();
      EXPECT_EQ(q->shown, p.props[i]);
      EXPECT_EQ(q->binds, 1);
    }
    if (c.n == 7) {
      // Second row starts under the first cell; the content sits 2.5 above the body's centre.
      EXPECT_EQ(v->cells()[4]->anchoredPosition(), v->cells()[0]->anchoredPosition() - glm::vec2(0.f, 130.f));
      EXPECT_FLOAT_EQ(v->bubble_content_rect()->anchoredPosition().y - v->bubble_rect()->anchoredPosition().y, 2.5f);
    }
    ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::ShowBubble));
  }
}

// Opening without arguments: text mode, arrow up, width 300, and "pos_rect" where it was.
TEST_F(BubbleTest, OpenWithoutArgumentsShowsAnEmptyHint) {
  // The argument list itself is empty here, unlike OpenHint({}), which passes a default
  // ShowBubbleParam.
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowBubble, {}));
  auto* v = mgr().GetView<UIShowBubbleView>(ViewIds::ShowBubble);
  EXPECT_TRUE(v->arrow_up_go()->activeSelf());
  EXPECT_FALSE(v->arrow_down_go()->activeSelf());
  EXPECT_TRUE(v->bubble_tmpu()->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(v->bubble_tmpu()->rectTransform()->sizeDelta().x, 300.f);
  EXPECT_EQ(v->pos_rect()->anchoredPosition(), glm::vec2(0.f));
  // The width is the text's 300 plus the same 60 of margin that the reward cells get.
  EXPECT_EQ(v->bubble_rect()->sizeDelta(), glm::vec2(360.f, 150.f));
}

// Near the left edge the body shifts right until its edge meets the view's, but never so far that
// the arrow leaves the body's straight edge; narrow content turns the clamp around.
TEST_F(BubbleTest, EdgeShiftKeepsTheBodyInsideAndTheArrowOnIt) {
  // Opened once only to read the view's width, since the cases below are placed relative to its
  // edges.
  UIShowBubbleView* v = OpenHint({});
  const float half = v->viewSize().x / 2.f;
  ASSERT_GT(half, 200.f);
  // Traced for width 300, half the body being 180: at -half + 100 the body sticks out by 80 and
  // moves by 80; at -half + 10 it would need 170 and stops at 131. For width 20 the body is 80
  // wide and the limit becomes 40 - 49 = -9, so the range runs from 9 down to -9. A wanted 0 or
  // -35 is below the lower bound and gives 9, while a wanted 35 passes it and is cut to -9.
  struct Case {
    float x;
    float width;
    float shift;
  };
  // Width 300: body 360 wide, clamp [-131, 131].
  for (const Case& c : {Case{-half + 100.f, 300.f, 80.f}, Case{-half + 10.f, 300.f, 131.f}, Case{0.f, 300.f, 0.f},
                        Case{half - 40.f, 300.f, -131.f}, Case{0.f, 20.f, 9.f}, Case{-half + 5.f, 20.f, -9.f},
                        Case{half - 5.f, 20.f, 9.f}}) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " width " << c.width);
    ShowBubbleParam p;
    p.target = engine::Ref<engine::RectTransform>(Target({c.x, 0.f}));
    p.width = c.width;
    // Closes the hint of the previous round, or at first the one opened for the width, so each
    // case is laid out by a fresh opening.
    ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::ShowBubble));
    v = OpenHint(p);
    EXPECT_NEAR(v->bubble_rect()->anchoredPosition().x, c.shift, 0.01f);
  }
  // The turned range on its own: 0 is below the lower bound 9, and that bound is compared first. A
  // standard clamp would be undefined with its bounds reversed.
  EXPECT_FLOAT_EQ(BubbleEdgeShift(0.f, 10.f, 100.f, 9.f, -9.f), 9.f);
}

// The offset points away from the target along the chosen direction, so Down negates its y and
// Left its x. From (10, 20) with offset (5, 6) the tip lands at (15, 26) for Up and Right, (15,
// 14) for Down and (5, 26) for Left.
TEST_F(BubbleTest, DirectionsPlaceTheBodyAndArrow) {
  using D = ShowBubbleParam::BubbleDir;
  engine::RectTransform* target = Target({10.f, 20.f});
  // The value 7 names no direction. The hint must then show no arrow, ignore the offset and leave
  // the body on the tip.
  for (D dir : {D::Up, D::Down, D::Left, D::Right, static_cast<D>(7)}) {
    SCOPED_TRACE(static_cast<int>(dir));
    ShowBubbleParam p;
    p.target = engine::Ref<engine::RectTransform>(target);
    p.dir = dir;
    p.offset = {5.f, 6.f};
    UIShowBubbleView* v = OpenHint(p);
    Step();
    const glm::vec2 tip = v->pos_rect()->anchoredPosition();
    // The body's position is relative to the tip, so the checks below bound it on one side only:
    // it has to lie beyond the arrow, at a distance that depends on its size.
    const glm::vec2 body = v->bubble_rect()->anchoredPosition();
    EXPECT_EQ(v->arrow_up_go()->activeSelf(), dir == D::Up);
    EXPECT_EQ(v->arrow_down_go()->activeSelf(), dir == D::Down);
    EXPECT_EQ(v->arrow_left_go()->activeSelf(), dir == D::Left);
    EXPECT_EQ(v->arrow_right_go()->activeSelf(), dir == D::Right);
    const glm::vec2 p0 = glm::vec2(10.f, 20.f);
    switch (dir) {
      case D::Up: EXPECT_EQ(tip, p0 + glm::vec2(5.f, 6.f)); EXPECT_GT(body.y, 33.f); break;
      case D::Down: EXPECT_EQ(tip, p0 + glm::vec2(5.f, -6.f)); EXPECT_LT(body.y, -39.f); break;
      case D::Left: EXPECT_EQ(tip, p0 + glm::vec2(-5.f, 6.f)); EXPECT_LT(body.x, -39.f); break;
      case D::Right: EXPECT_EQ(tip, p0 + glm::vec2(5.f, 6.f)); EXPECT_GT(body.x, 39.f); break;
      default: EXPECT_EQ(tip, p0); EXPECT_EQ(body, glm::vec2(0.f));
    }
    ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::ShowBubble));
  }
}

// The first press anywhere closes the hint (through the real input path); the pop-in is completed.
TEST_F(BubbleTest, PressClosesTheHint) {
  // The text table is tab separated, with a header row naming the language column.
  LanguageMgr::Instance().LoadFromText("key\ten\nHintKey\tLocked until {0}\n");
  ShowBubbleParam p;
  p.key = "HintKey";
  // The argument contains markup on purpose. It must come out as literal characters after the rich
  // text is stripped, which holds only if arguments are escaped before they are put into the text.
  p.args = {std::string("<i>level</i>")};
  UIShowBubbleView* v = OpenHint(p);
  EXPECT_EQ(engine::StripRichText(v->bubble_tmpu()->text()), "Locked until <i>level</i>");
  // Three frames are too few for the pop-in to finish, so the press arrives while the scale is
  // still below 1.
  Step(3);
  EXPECT_LT(v->pos_rect()->localScale().x, 1.f);
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::ShowBubble));
  engine::uitest::Tap(glm::vec2(20.f, 20.f), [&] { Step(); });
  Step(3);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ShowBubble));
  // The view is read after it was closed, so this relies on the manager keeping the closed view
  // object.
  EXPECT_FLOAT_EQ(v->pos_rect()->localScale().x, 1.f);
}

// ---- function bubble ----

TEST_F(BubbleTest, FunctionBubbleWithoutArgumentsIsEmpty) {
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowFuncBubble, {}));
  auto* v = mgr().GetView<UIShowFuncBubbleView>(ViewIds::ShowFuncBubble);
  EXPECT_TRUE(v->missingBindings().empty());
  // With no buttons only the margins remain. The same 60 and 65 are added to the button grid in
  // the next test.
  EXPECT_EQ(v->bubble_rect()->sizeDelta(), glm::vec2(60.f, 65.f));
  EXPECT_TRUE(v->arrow_up_go()->activeSelf());
  EXPECT_FALSE(v->arrow_down_go()->activeSelf());
}

// A button closes the bubble before its action runs; an action that throws is logged.
TEST_F(BubbleTest, ButtonClosesThenRunsItsAction) {
  // The first action writes here by reference, and copies of it travel in the argument, so this
  // list has to outlive both openings.
  std::vector<std::string> order;
  ShowFuncBubbleParam f;
  f.target = engine::Ref<engine::RectTransform>(Target({0.f, -200.f}));
  // Five entries fill one row of four and start a second. The first action records whether the
  // bubble still counts as open when it runs; the second throws.
  f.funcs = {{2, "ViewTeamBtn", [&] { order.push_back(mgr().IsViewOpen(ViewIds::ShowFuncBubble) ? "open" : "closing"); }},
             {1, "", [] { throw std::runtime_error("boom"); }},
             {3, "", nullptr},
             {2, "", nullptr},
             {1, "", nullptr}};
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowFuncBubble, {std::any(f)}));
  auto* v = mgr().GetView<UIShowFuncBubbleView>(ViewIds::ShowFuncBubble);
  Step(30);
  ASSERT_EQ(v->buttons().size(), 5u);
  const glm::vec2 b = v->buttonSize();
  // Four buttons lie side by side without a gap, while the two rows are 10 apart.
  EXPECT_EQ(v->bubble_rect()->sizeDelta(), glm::vec2(4 * b.x + 60.f, 2 * b.y + 10.f + 65.f));
  // Fifth button: second row, first column.
  EXPECT_EQ(v->buttons()[4]->rect()->anchoredPosition(), v->buttons()[0]->rect()->anchoredPosition() - glm::vec2(0.f, b.y + 10.f));
  auto center = engine::uitest::CenterOf(v->buttons()[0]->gameObject());
  ASSERT_TRUE(center.has_value());
  engine::uitest::Tap(*center, [&] { Step(); });
  Step(3);
  EXPECT_EQ(order, (std::vector<std::string>{"closing"}));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ShowFuncBubble));

  // The view pointer is not fetched again, so the test relies on the second opening reusing the
  // same view object.
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowFuncBubble, {std::any(f)}));
  Step(30);
  center = engine::uitest::CenterOf(v->buttons()[1]->gameObject());
  engine::uitest::Tap(*center, [&] { Step(); });
  Step(3);
  // The text must match the log letter for letter; "boom" is the what() of the exception. Since
  // closing precedes the action, the bubble is gone although the action failed.
  EXPECT_TRUE(Logged("Excute act failed, msg:boom"));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ShowFuncBubble));
}

// A press beside the buttons closes the bubble.
TEST_F(BubbleTest, PressBesideTheButtonsCloses) {
  // No target is given either: the bubble has to open, and close again, without one.
  ShowFuncBubbleParam f;
  f.funcs = {{2, "", nullptr}};
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowFuncBubble, {std::any(f)}));
  Step(30);
  engine::uitest::Tap(glm::vec2(20.f, 900.f), [&] { Step(); });
  Step(3);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::ShowFuncBubble));
}
