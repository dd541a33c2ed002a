// The team screens' virtual list: rows laid out with the margins and spacing, widgets only on rows
// in sight, handed back and reused per kind as the content scrolls, and freed with their rows.
#include <set>

#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/UISystem.h"
#include "src/teams/TeamVirtualList.h"

namespace {

class RowWidget : public engine::Component {
 public:
  int kind = -1;
  size_t index = 0;
  int fills = 0;
};

class TeamVirtualListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = std::make_unique<engine::testing::Harness>(engine::testing::HarnessOptions{});
    engine::GameObject* canvas = engine::UISystem::CreateUIObject("canvas", nullptr);
    content = dynamic_cast<engine::RectTransform*>(&engine::UISystem::CreateUIObject("content", canvas)->transform());
    content->SetAnchorMin({0.f, 1.f});
    content->SetAnchorMax({1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    list.Init(
        content,
        [this](int kind, engine::RectTransform* parent) -> engine::Component* {
          auto* w = engine::UISystem::CreateUIObject("row", parent->gameObject())->AddComponent<RowWidget>();
          w->kind = kind;
          made.insert(w);
          return w;
        },
        [](engine::Component* c, const TeamVirtualList::Record& r) {
          auto* w = static_cast<RowWidget*>(c);
          EXPECT_EQ(w->kind, r.kind);
          w->index = r.index;
          ++w->fills;
        });
  }
  void TearDown() override {
    list.Clear();
    harness.reset();
  }
  void ScrollTo(float y, float viewport) {
    content->SetAnchoredPosition({0.f, y});
    list.Refresh(viewport);
  }
  // Every record has a widget exactly when in sight, placed at its row.
  void ExpectOnlyRowsInSight(float viewport) {
    const float c = content->anchoredPosition().y;
    size_t inSight = 0;
    for (const TeamVirtualList::Record* r : list.records()) {
      const bool shown = TeamVirtualList::InSight(*r, c, viewport);
      inSight += shown ? 1 : 0;
      auto* w = static_cast<RowWidget*>(r->widget.GetAlive());
      EXPECT_EQ(w != nullptr, shown) << r->index;
      if (!w) continue;
      EXPECT_EQ(w->index, r->index);
      EXPECT_TRUE(w->gameObject()->activeSelf());
      EXPECT_FLOAT_EQ(dynamic_cast<engine::RectTransform*>(&w->transform())->anchoredPosition().y, r->y);
    }
    EXPECT_EQ(list.boundCount(), inSight);
  }

  std::unique_ptr<engine::testing::Harness> harness;
  engine::RectTransform* content = nullptr;
  TeamVirtualList list;
  std::set<RowWidget*> made;
};

TEST_F(TeamVirtualListTest, LaysRowsOutWithMarginsAndSpacing) {
  list.SetRows({{0, 100.f}, {1, 60.f}, {0, 100.f}});
  ASSERT_EQ(list.records().size(), 3u);
  EXPECT_FLOAT_EQ(list.records()[0]->y, -15.f);
  EXPECT_FLOAT_EQ(list.records()[1]->y, -125.f);
  EXPECT_FLOAT_EQ(list.records()[2]->y, -195.f);
  EXPECT_FLOAT_EQ(list.contentHeight(), 2 * 10.f + 260.f + 30.f);
  EXPECT_FLOAT_EQ(content->sizeDelta().y, list.contentHeight());
  list.SetRows({});
  EXPECT_FLOAT_EQ(list.contentHeight(), 20.f);  // no rows: the margins less one spacing
}

TEST_F(TeamVirtualListTest, OnlyRowsInSightHoldWidgetsAndScrollingReusesThem) {
  // 60 team rows of 150 in a viewport of three and a bit rows.
  const float V = 500.f;
  list.SetRows(std::vector<TeamVirtualList::Row>(60, {0, 150.f}));
  ScrollTo(0.f, V);
  ExpectOnlyRowsInSight(V);
  EXPECT_EQ(list.boundCount(), 4u);
  for (float y : {80.f, 1000.f, 4321.f, list.contentHeight() - V, 0.f}) {
    SCOPED_TRACE(y);
    ScrollTo(y, V);
    ExpectOnlyRowsInSight(V);
  }
  // Widgets leaving the view went to the rows entering it: never more made than one view holds.
  EXPECT_LE(made.size(), 5u);
  EXPECT_EQ(list.boundCount() + list.freeCount(0), made.size());
}

TEST_F(TeamVirtualListTest, KindsKeepTheirOwnQueuesAndShrinkingFreesWidgets) {
  const float V = 1000.f;
  std::vector<TeamVirtualList::Row> rows;
  for (int i = 0; i < 20; ++i) rows.push_back({i % 2, i % 2 ? 80.f : 120.f});
  list.SetRows(rows);
  ScrollTo(0.f, V);
  ExpectOnlyRowsInSight(V);
  const size_t bound = list.boundCount();
  // Rows changing kind: a widget never shows a row of another kind (the fill checks it).
  for (auto& r : rows) r.kind = 1 - r.kind;
  list.SetRows(rows);
  list.Refresh(V);
  ExpectOnlyRowsInSight(V);
  // Shrinking to two rows frees the others' widgets into their queues.
  rows.resize(2);
  list.SetRows(rows);
  list.Refresh(V);
  ExpectOnlyRowsInSight(V);
  EXPECT_EQ(list.boundCount(), 2u);
  EXPECT_EQ(list.boundCount() + list.freeCount(0) + list.freeCount(1), made.size());
  EXPECT_GE(made.size(), bound);
  // A widget destroyed by someone else is simply made anew.
  engine::GameObject::Destroy(list.records()[0]->widget.GetAlive()->gameObject());
  harness->Step(1);
  list.Refresh(V);
  ExpectOnlyRowsInSight(V);
}

}  // namespace
