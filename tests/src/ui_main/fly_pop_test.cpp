// The floating message and the fly-items effect on their real templates.
#include <string>
#include <vector>

#include "engine/text/RichText.h"
#include "src/core/GameContext.h"
#include "src/core/ids/view/ShowFly.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/main/Install.h"
#include "src/ui/main/widgets/UICommonPop.h"
#include "src/ui/main/widgets/UIShowFlyView.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

class FlyTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    GameContext& game = GameContext::Current().WithEngine(nullptr);
    ui_main::Install(game);
    ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowFly, {}));
    Step();
    view = mgr().GetView<UIShowFlyView>(ViewIds::ShowFly);
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    Port<ItemFlyView>::Install(nullptr);
    ViewTest::TearDown();
  }
  // Steps in 10 ms frames for `seconds`.
  void Run(float seconds) { Step(static_cast<int>(seconds * 100.f + 0.5f), 0.01f); }

  ShowFlyParam Param(int count, ShowFlyParam::FlyType type) {
    ShowFlyParam p;
    p.itemId = ItemId::Prop1;
    p.count = count;
    p.flyType = type;
    p.interval = 0.2f;
    p.duration = 0.5f;
    p.startPos = {100.f, 100.f, 0.f};
    p.endPos = {400.f, 800.f};
    return p;
  }
  UIShowFlyView* view = nullptr;
};

}  // namespace

// Three icons arrive one after another; each arrival is reported before the count drops, and the
// completion comes once, after the last arrival, when the handle already reads 0.
TEST_F(FlyTest, IconsArriveInOrderThenTheFlightCompletesOnce) {
  std::vector<std::string> events;
  FlyHandle h;
  ShowFlyParam p = Param(3, ShowFlyParam::FlyType::ScaleAndMove);
  p.onArrive = [&] { events.push_back("arrive " + std::to_string(h.RemainCount())); };
  p.onComplete = [&] { events.push_back("complete " + std::to_string(h.RemainCount())); };
  const int liveBefore = FlyHandle::LiveCount();
  h = GameUtil::ShowFly(p);
  ASSERT_TRUE(h);
  EXPECT_EQ(h.RemainCount(), 3);
  EXPECT_EQ(FlyHandle::LiveCount(), liveBefore + 1);
  EXPECT_EQ(view->ElementCount(), 3u);
  // The first icon lands at 0.4 s + 0.5 s, the others 0.2 s apart.
  Run(0.85f);
  EXPECT_TRUE(events.empty());
  Run(0.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"arrive 3"}));
  EXPECT_EQ(h.RemainCount(), 2);
  Run(0.5f);
  EXPECT_EQ(events, (std::vector<std::string>{"arrive 3", "arrive 2", "arrive 1", "complete 0"}));
  EXPECT_FALSE(h);
  EXPECT_EQ(FlyHandle::LiveCount(), liveBefore);
  EXPECT_TRUE(view->LiveHandles().empty());
  // Elements go back to the pool 0.02 s after they land.
  Run(0.1f);
  EXPECT_EQ(view->PooledCount(), 3u);
}

TEST_F(FlyTest, NoIconsGiveNoHandleAndNoCalls) {
  for (int count : {0, -2}) {
    int calls = 0;
    ShowFlyParam p = Param(count, ShowFlyParam::FlyType::Bezier);
    p.onArrive = [&] { ++calls; };
    p.onComplete = [&] { ++calls; };
    FlyHandle h = GameUtil::ShowFly(p);
    EXPECT_FALSE(h);
    EXPECT_EQ(h.RemainCount(), 0);
    Run(2.f);
    EXPECT_EQ(calls, 0);
  }
  EXPECT_EQ(view->ElementCount(), 0u);
}

// A Bezier icon lands after its duration; a pop-in icon after 0.4 s more.
TEST_F(FlyTest, ArrivalTimesOfThePathKinds) {
  for (auto [type, arrival] : {std::pair{ShowFlyParam::FlyType::Bezier, 0.5f}, std::pair{ShowFlyParam::FlyType::ScaleAndMove, 0.9f}}) {
    bool arrived = false;
    ShowFlyParam p = Param(1, type);
    p.onArrive = [&] { arrived = true; };
    FlyHandle h = GameUtil::ShowFly(p);
    Run(arrival - 0.03f);
    EXPECT_FALSE(arrived);
    EXPECT_EQ(h.RemainCount(), 1);
    Run(0.05f);
    EXPECT_TRUE(arrived);
    Run(0.1f);
  }
}

// The icon ends on the end point at its end scale; a zero random range starts exactly at the start.
TEST_F(FlyTest, IconsEndOnTheEndPoint) {
  ShowFlyParam p = Param(1, ShowFlyParam::FlyType::ScaleAndMove);
  p.startScale = glm::vec3(0.5f);
  p.endScale = glm::vec3(1.5f);
  GameUtil::ShowFly(p);
  UIShowFlyElement* e = nullptr;
  for (engine::Transform* c : view->fly_rect()->children()) e = c->gameObject()->GetComponent<UIShowFlyElement>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->rect()->anchoredPosition(), view->ScreenToLocal({100.f, 100.f}));
  EXPECT_EQ(e->rect()->localScale(), glm::vec3(0.f));
  Run(0.3f);
  EXPECT_NEAR(e->rect()->localScale().x, 0.5f, 1e-4f);
  Run(0.61f);  // landed (and hidden where it landed)
  const glm::vec2 end = view->ScreenToLocal({400.f, 800.f});
  EXPECT_NEAR(e->rect()->anchoredPosition().x, end.x, 0.5f);
  EXPECT_NEAR(e->rect()->anchoredPosition().y, end.y, 0.5f);
  EXPECT_NEAR(e->rect()->localScale().x, 1.5f, 1e-3f);
}

// A handle kept past its flight reads 0 even when a later flight took its slot.
TEST_F(FlyTest, StaleHandleDoesNotSeeTheNextFlight) {
  FlyHandle first = GameUtil::ShowFly(Param(1, ShowFlyParam::FlyType::Bezier));
  Run(0.6f);
  ASSERT_FALSE(first);
  FlyHandle second = GameUtil::ShowFly(Param(2, ShowFlyParam::FlyType::Bezier));
  EXPECT_EQ(second.slot(), first.slot());
  EXPECT_EQ(second.RemainCount(), 2);
  EXPECT_EQ(first.RemainCount(), 0);
  EXPECT_FALSE(first);
}

// Two flights in one frame share the pool only once an element's release delay has passed.
TEST_F(FlyTest, ElementsAreReusedAfterTheirReleaseDelay) {
  GameUtil::ShowFly(Param(2, ShowFlyParam::FlyType::Bezier));
  GameUtil::ShowFly(Param(2, ShowFlyParam::FlyType::Bezier));
  EXPECT_EQ(view->ElementCount(), 4u);
  Run(1.f);
  EXPECT_EQ(view->PooledCount(), 4u);
  GameUtil::ShowFly(Param(3, ShowFlyParam::FlyType::Bezier));
  EXPECT_EQ(view->ElementCount(), 4u);
  EXPECT_EQ(view->PooledCount(), 1u);
}

// Without an open fly view the effect answers with an empty handle.
TEST_F(FlyTest, ClosedViewGivesAnEmptyHandle) {
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::ShowFly));
  Step();
  EXPECT_FALSE(GameUtil::ShowFly(Param(2, ShowFlyParam::FlyType::Bezier)));
}

// ---- floating message ----

namespace {

class PopTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Step();
    pop = dynamic_cast<UICommonPop*>(root->CommonPop.GetAlive());
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->binder().missing().empty());
  }
  UICommonPop* pop = nullptr;
};

}  // namespace

TEST_F(PopTest, MessageLastsTwoPointSixSecondsAndRises) {
  PopParam p;
  p.text = "hello";
  pop->Show(p);
  ASSERT_TRUE(pop->IsShown());
  engine::RectTransform* node = pop->ui_pop_node_rect();
  const float y0 = node->anchoredPosition().y;
  EXPECT_FLOAT_EQ(node->anchoredPosition().x, 0.f);
  EXPECT_FLOAT_EQ(node->localScale().x, 0.4f);
  Step(60, 0.0265f);  // 1.59 s: scaled up and risen by its height + 50
  EXPECT_FLOAT_EQ(node->localScale().x, 1.f);
  EXPECT_NEAR(node->anchoredPosition().y, y0 + node->size().y + 50.f, 1.f);
  EXPECT_TRUE(pop->IsShown());
  Step(100, 0.01f);  // 2.59 s
  EXPECT_TRUE(pop->IsShown());
  Step(2, 0.01f);
  EXPECT_FALSE(pop->IsShown());
  EXPECT_FALSE(pop->IsRunning());
}

// A second message replaces the first at once and runs its full time.
TEST_F(PopTest, SecondMessageReplacesTheFirst) {
  PopParam a;
  a.text = "first";
  pop->Show(a);
  Step(100, 0.02f);
  PopParam b;
  b.text = "second";
  pop->Show(b);
  EXPECT_EQ(pop->text()->text(), "second");
  EXPECT_FLOAT_EQ(pop->ui_pop_node_rect()->localScale().x, 0.4f);
  Step(250, 0.01f);
  EXPECT_TRUE(pop->IsShown());
  Step(20, 0.01f);
  EXPECT_FALSE(pop->IsShown());
  pop->Hide();  // idle: nothing
  EXPECT_FALSE(pop->IsShown());
}

// The height follows the target or the world point; x stays the pop's centre.
TEST_F(PopTest, TargetMovesTheMessageVerticallyOnly) {
  engine::GameObject* t = engine::GameObject::CreateWithTransform<engine::RectTransform>("t", root->RootTransform->gameObject());
  auto* tr = dynamic_cast<engine::RectTransform*>(&t->transform());
  tr->SetAnchoredPosition({300.f, 400.f});
  Step();
  PopParam p;
  p.target = engine::Ref<engine::Transform>(tr);
  pop->Show(p);
  const glm::vec3 local = pop->transform().InverseTransformPoint(tr->position());
  EXPECT_FLOAT_EQ(pop->ui_pop_node_rect()->anchoredPosition().x, 0.f);
  EXPECT_NEAR(pop->ui_pop_node_rect()->anchoredPosition().y, local.y, 0.01f);
  PopParam w;
  w.useWorldPos = true;
  w.worldPos = pop->transform().position() + glm::vec3(0.f, 50.f, 0.f);
  w.target = p.target;  // the world point wins
  pop->Show(w);
  const float expectY = pop->transform().InverseTransformPoint(w.worldPos).y;
  EXPECT_NEAR(pop->ui_pop_node_rect()->anchoredPosition().y, expectY, 0.01f);
  pop->Show(PopParam{});
  EXPECT_NEAR(pop->ui_pop_node_rect()->anchoredPosition().y, 0.f, 0.01f);
}

// Plain texts and text arguments from outside show as typed: they cannot inject markup.
TEST_F(PopTest, OutsideTextIsEscaped) {
  PopParam plain;
  plain.text = "<color=red>Bob</color>";
  pop->Show(plain);
  EXPECT_EQ(engine::StripRichText(pop->text()->text()), "<color=red>Bob</color>");
  LanguageMgr::Instance().LoadFromText("key\ten\nPopHello\tHello {0}!\n");
  PopParam key;
  key.text = "PopHello";
  key.isKey = true;
  key.args = {std::string("<b>Eve</b>")};
  pop->Show(key);
  EXPECT_EQ(engine::StripRichText(pop->text()->text()), "Hello <b>Eve</b>!");
  key.args = {};
  pop->Show(key);
  EXPECT_EQ(pop->text()->text(), "Hello {0}!");
  key.text = "NoSuchKey";
  pop->Show(key);
  EXPECT_EQ(pop->text()->text(), "");
}

// A long text wraps at the text rect's width and the node takes the text's height.
TEST_F(PopTest, LongTextGrowsTheNode) {
  PopParam shortText;
  shortText.text = "short";
  pop->Show(shortText);
  const float h1 = pop->ui_pop_node_rect()->size().y;
  PopParam longText;
  longText.text = std::string(400, 'w');
  for (size_t i = 5; i < longText.text.size(); i += 6) longText.text[i] = ' ';
  pop->Show(longText);
  const float h2 = pop->ui_pop_node_rect()->size().y;
  EXPECT_GT(h2, h1 * 2.f);
  EXPECT_FLOAT_EQ(pop->ui_pop_node_rect()->size().x, 760.f);
}
