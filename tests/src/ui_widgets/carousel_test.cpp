// The offer carousel on its real templates, paged through injected mouse drags.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITesting.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnHorizonScrollEmpty.h"
#include "src/core/res/names/PrefabName/UI_HORIZON_SCROLL_WIDGET.h"
#include "src/ui/widgets/UIHorizonScrollWidget.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

// A page: a full-width image that takes the pointer, with a log of what the widget asked of it.
class TestPage : public engine::Component, public IHorizonScrollNode {
 public:
  // The cast gives null on a plain transform; Pages() builds its objects through UISystem, so
  // these have a rect.
  engine::RectTransform* GetRect() override { return dynamic_cast<engine::RectTransform*>(&transform()); }
  void Localize() override { ++localized; }
  // The three drag handlers are dropped, so a page forwards no drags and the widget has to receive
  // them without its help.
  void Setup(UIHorizonScrollWidget* w, DragHandler, DragHandler, DragHandler) override { widget = w; }
  void Close() override { ++closed; }
  // Calls back into the widget while NotifyPaySuccess is still running, so the node list changes
  // in the middle of the notification. With product left at -1, a page ignores the ids used here.
  void OnPaySuccess(int id, int) override {
    if (id == product && widget) removeOnPay ? widget->RemoveNode(this) : widget->MoveNodeToEnd(this);
  }
  void OnVideoAdOver(const std::string&) override {}
  UIHorizonScrollWidget* widget = nullptr;
  int localized = 0, closed = 0, product = -1;
  bool removeOnPay = true;
};

// Fixture with one widget built from its prefab and an event log. Tests hand pages to SetNodes,
// move time through Step or Drag, then read the widget's state back.
class CarouselTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Step();
    auto tpl = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_HORIZON_SCROLL_WIDGET);
    ASSERT_NE(tpl, nullptr);
    engine::GameObject* go = tpl->Instantiate(root->RootTransform->gameObject());
    widget = go->GetComponent<UIHorizonScrollWidget>();
    ASSERT_NE(widget, nullptr);
    // Init comes before the binder check and before any pages are made, since Pages() takes its
    // width from the widget.
    widget->Init(root->UICanvas.Get());
    EXPECT_TRUE(widget->binder().missing().empty());
    widget->rect()->SetAnchoredPosition({0.f, 300.f});
    // The handler captures this fixture, so TearDown must unregister it under the same key before
    // the base class takes the view down.
    ZEventSystem::Register(GameEventIds::OnHorizonScrollEmpty, this, ZeventHandler(this, [this](const engine::Args& a) {
                             emptied.push_back(engine::ArgAt<UIHorizonScrollWidget*>(a, 0, nullptr));
                           }));
  }
  void TearDown() override {
    ZEventSystem::Unregister(GameEventIds::OnHorizonScrollEmpty, this);
    ViewTest::TearDown();
  }
  // Page i is 300 + 20 * i high, so three pages measure 300, 320 and 340 and the tallest is known.
  // Top-centre anchors and pivot make an anchored position of zero mean centred and flush with the
  // top.
  std::vector<IHorizonScrollNode*> Pages(int n) {
    std::vector<IHorizonScrollNode*> list;
    for (int i = 0; i < n; ++i) {
      engine::GameObject* go = engine::UISystem::CreateUIObject("page" + std::to_string(i), root->RootTransform->gameObject());
      auto* r = dynamic_cast<engine::RectTransform*>(&go->transform());
      r->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
      r->SetPivot({0.5f, 1.f});
      r->SetSizeDelta({widget->pageWidth(), 300.f + 20.f * i});
      go->AddComponent<engine::UIImage>()->SetColor(engine::Color(0.2f * i, 0.5f, 0.8f, 1.f));
      pages.push_back(go->AddComponent<TestPage>());
      list.push_back(pages.back());
    }
    return list;
  }
  // Screen point on the shown page.
  glm::vec2 OnPage() {
    // CenterOf may yield nothing; the fixed point then stands in, so a drag still has a start.
    auto c = engine::uitest::CenterOf(widget->show_rect()->gameObject());
    return c ? glm::vec2(c->x, c->y - 50.f) : glm::vec2(270.f, 500.f);
  }
  // Each move takes one step of dt, so moves * dt sets the speed: 4 moves at 0.01 s last 0.04 s,
  // while 20 at 0.05 s last a full second.
  void Drag(float dx, int moves, float dt) {
    const glm::vec2 from = OnPage();
    engine::uitest::Drag(from, from + glm::vec2(dx, 0.f), moves, [&] { Step(1, dt); });
  }
  // Bounded at 300 steps of 0.01 s. Those 3 s are shorter than the 5 s advance period, so waiting
  // out a snap does not by itself use up a whole period.
  void Settle() { harness->StepUntil([&] { return !widget->IsSnapping(); }, 300, 0.01f); }
  // Hidden dots are skipped even if still marked selected; -1 means no visible dot is selected.
  int SelectedDot() {
    for (int i = 0; i < static_cast<int>(widget->dots().size()); ++i)
      if (widget->dots()[i]->selected() && widget->dots()[i]->gameObject()->activeSelf()) return i;
    return -1;
  }

  UIHorizonScrollWidget* widget = nullptr;
  // Kept in creation order. The widget's own order changes when nodes move or go, so pages[1]
  // stays the same page whatever its index there.
  std::vector<TestPage*> pages;
  std::vector<UIHorizonScrollWidget*> emptied;
};

}  // namespace

TEST_F(CarouselTest, PagesSitSideBySideWithCentredDots) {
  widget->SetNodes(Pages(3));
  widget->Localize();
  const float w = widget->pageWidth();
  ASSERT_GT(w, 0.f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages[i]->GetRect()->anchoredPosition(), glm::vec2(w * i, 0.f));
    EXPECT_EQ(pages[i]->localized, 1);
  }
  // The shown area takes the tallest page's height, the dots hang directly below it, and the whole
  // widget adds 60: 340 + 60 = 400.
  EXPECT_FLOAT_EQ(widget->show_rect()->sizeDelta().y, 340.f);
  EXPECT_FLOAT_EQ(widget->select_rect()->anchoredPosition().y, -340.f);
  EXPECT_FLOAT_EQ(widget->rect()->sizeDelta().y, 400.f);
  ASSERT_EQ(widget->dots().size(), 3u);
  EXPECT_TRUE(widget->select_rect()->gameObject()->activeSelf());
  // Dots stand 44 apart around the middle one: (0 - 1) * 44 = -44 and (2 - 1) * 44 = 44.
  EXPECT_FLOAT_EQ(widget->dots()[0]->rect()->anchoredPosition().x, -44.f);
  EXPECT_FLOAT_EQ(widget->dots()[2]->rect()->anchoredPosition().x, 44.f);
  EXPECT_EQ(SelectedDot(), 0);
}

// A fast short flick pages; a slow drag pages only past a quarter page; the ends never wrap.
TEST_F(CarouselTest, DragsPageByFlickOrDistance) {
  widget->SetNodes(Pages(3));
  Step();
  Drag(-80.f, 4, 0.01f);  // 60 px past the drag threshold in 0.04 s: a flick
  EXPECT_TRUE(widget->IsSnapping());
  EXPECT_FALSE(widget->RaycastEnabled());
  Settle();
  EXPECT_EQ(widget->current(), 1);
  EXPECT_EQ(SelectedDot(), 1);
  EXPECT_TRUE(widget->RaycastEnabled());
  // Paging shifts the strip, so the page now shown sits at zero, where page 0 was before.
  EXPECT_EQ(pages[1]->GetRect()->anchoredPosition(), glm::vec2(0.f));

  // Taken from the real page width, so the 30 px margins on either side of the limit hold at any
  // canvas size.
  const float quarter = 0.25f * widget->pageWidth();
  Drag(-(quarter - 30.f), 20, 0.05f);  // slow and short: springs back
  Settle();
  EXPECT_EQ(widget->current(), 1);
  Drag(-(quarter + 30.f), 20, 0.05f);  // slow and long: pages
  Settle();
  EXPECT_EQ(widget->current(), 2);
  Drag(-(quarter + 30.f), 20, 0.05f);  // past the last page: no wrap
  Settle();
  EXPECT_EQ(widget->current(), 2);
  EXPECT_EQ(pages[2]->GetRect()->anchoredPosition(), glm::vec2(0.f));
}

// The strip advances every 5 s and wraps from the last page to the first; a drag restarts the period.
TEST_F(CarouselTest, AutomaticAdvanceWraps) {
  widget->SetNodes(Pages(2));
  // With two pages the second pass, from 1 to 0, is the wrap. The due time is read afresh in each
  // pass because every advance moves it.
  for (int expected : {1, 0, 1}) {
    const float due = widget->nextAdvanceTime();
    while (engine::Time::time() + 0.01f < due) Step(1, 0.01f);
    widget->Tick();
    EXPECT_FALSE(widget->IsSnapping());
    // The loop stops at most 0.01 s before the due time, so two more steps carry the clock past
    // it.
    Step(2, 0.01f);
    widget->Tick();
    EXPECT_TRUE(widget->IsSnapping());
    EXPECT_EQ(widget->current(), expected);
    Settle();
  }
}

// A finger resting on a page keeps it through the advance, which starts its period again; once the
// finger lifts, the next advance comes a period later.
TEST_F(CarouselTest, AHeldPressKeepsThePageThroughTheAdvance) {
  widget->SetNodes(Pages(2));
  const glm::vec2 p = OnPage();
  engine::uitest::Press(p, [&] { Step(1, 0.01f); });
  const float due = widget->nextAdvanceTime();
  while (engine::Time::time() < due) Step(1, 0.05f);
  widget->Tick();
  EXPECT_FALSE(widget->IsSnapping()) << "the page slid away under the finger";
  EXPECT_EQ(widget->current(), 0);
  // The refused advance still sets a new due time about one period on; 0.1 s of slack covers step
  // rounding.
  EXPECT_GE(widget->nextAdvanceTime(), due + UIHorizonScrollWidget::AdvancePeriod - 0.1f);
  engine::uitest::Release(p, [&] { Step(1, 0.01f); });
  const float next = widget->nextAdvanceTime();
  while (engine::Time::time() < next) Step(1, 0.05f);
  widget->Tick();
  EXPECT_TRUE(widget->IsSnapping());
  EXPECT_EQ(widget->current(), 1);
}

// Covers removal from inside a notification, the fallback of the shown index, and the empty event,
// which must come once.
TEST_F(CarouselTest, RemovingNodesMovesTheShownPageAndReportsEmpty) {
  std::vector<IHorizonScrollNode*> list = Pages(3);
  for (TestPage* p : pages) p->product = 7;
  pages[1]->removeOnPay = false;  // page 1 has a next offer: it moves to the end
  widget->SetNodes(list);
  // StopSnap ends the animation at once, so the last page is the shown one when it gets removed.
  widget->SnapTo(2);
  widget->StopSnap();
  widget->NotifyPaySuccess(7, 0);  // 0 and 2 remove themselves, 1 moves to the end
  Step();
  EXPECT_EQ(widget->NodeCount(), 1);
  // Index 2 no longer exists with one page left, so the shown index falls to 0, and the dot row
  // hides.
  EXPECT_EQ(widget->current(), 0);
  EXPECT_FALSE(widget->select_rect()->gameObject()->activeSelf());
  EXPECT_TRUE(emptied.empty());
  widget->RemoveNode(pages[1]);
  Step();
  EXPECT_EQ(widget->NodeCount(), 0);
  EXPECT_EQ(widget->current(), -1);
  EXPECT_EQ(emptied, (std::vector<UIHorizonScrollWidget*>{widget}));
  // Neither a tick nor removing null on an empty widget may report empty a second time.
  widget->Tick();
  widget->RemoveNode(nullptr);
  EXPECT_EQ(emptied.size(), 1u);
}

TEST_F(CarouselTest, MoveToEndShowsTheFollowingPageWithoutAnimation) {
  widget->SetNodes(Pages(3));
  widget->MoveNodeToEnd(pages[0]);
  EXPECT_FALSE(widget->IsSnapping());
  // The order becomes 1, 2, 0. The index stays 0 but now names page 1, which is put in place
  // directly.
  EXPECT_EQ(widget->current(), 0);
  EXPECT_EQ(widget->NodeAt(0), pages[1]);
  EXPECT_EQ(pages[1]->GetRect()->anchoredPosition(), glm::vec2(0.f));
  EXPECT_EQ(SelectedDot(), 0);
}

// Closing during a snap leaves every page at its target; a drag begun during a snap is ignored whole.
TEST_F(CarouselTest, CloseDuringSnapAndDragsDuringSnap) {
  widget->SetNodes(Pages(3));
  widget->SnapTo(1);
  Step(3, 0.01f);
  ASSERT_TRUE(widget->IsSnapping());
  engine::PointerEventData e;
  e.position = {300.f, 400.f};
  widget->OnStartDrag(e);
  EXPECT_FALSE(widget->dragging());
  widget->Close();
  EXPECT_FALSE(widget->IsSnapping());
  EXPECT_TRUE(widget->RaycastEnabled());
  EXPECT_EQ(pages[1]->GetRect()->anchoredPosition(), glm::vec2(0.f));
  EXPECT_EQ(pages[0]->closed, 1);
  // This release lies 200 px left of the start, yet it must not page: the drag was refused at its
  // start, so its end has nothing to finish.
  e.position = {100.f, 400.f};
  widget->OnStopDrag(e);
  EXPECT_EQ(widget->current(), 1);
}

TEST_F(CarouselTest, OneOrNoNode) {
  // Null counts as no pages: the shown area collapses to 0 and only the fixed 60 remains of the
  // height.
  widget->SetNodes(nullptr);
  EXPECT_FLOAT_EQ(widget->show_rect()->sizeDelta().y, 0.f);
  EXPECT_FLOAT_EQ(widget->rect()->sizeDelta().y, 60.f);
  EXPECT_FALSE(widget->select_rect()->gameObject()->activeSelf());
  // 510 steps of 0.01 s make 5.1 s, just over one advance period, and still nothing may snap.
  Step(510, 0.01f);
  widget->Tick();
  EXPECT_FALSE(widget->IsSnapping());
  widget->SetNodes(Pages(1));
  EXPECT_FALSE(widget->select_rect()->gameObject()->activeSelf());
  // The same flick that pages a three-page strip; a single page has to return to zero.
  Drag(-80.f, 4, 0.01f);
  Settle();
  EXPECT_EQ(widget->current(), 0);
  EXPECT_EQ(pages[0]->GetRect()->anchoredPosition(), glm::vec2(0.f));
}
