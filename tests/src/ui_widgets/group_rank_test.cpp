// The group rank list on its real template: row views only for the members in sight, the own row
// pinned at the bottom until its place scrolls into view, rebuilds and the enter animation.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITesting.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/FrameTask.h"
#include "src/core/res/names/PrefabName/UI_COMMON_GROUP_RANK_WIDGET.h"
#include "src/ui/widgets/UICommonGroupRankWidget.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

constexpr int kSlot = 1;
constexpr float kRowH = 120.f;

// The group as the test sets it: no re-sorting, no local data written over it.
class TestServices : public VelmoraHelper {
 public:
  void onSetLocalDataOfGroup(int, VelmoraData*) override {}
  void reSortGroup(int, std::vector<RankField>&) override {}
};

class TestRow : public engine::Component, public IGroupRankNode {
 public:
  engine::RectTransform* GetRect() override { return dynamic_cast<engine::RectTransform*>(&transform()); }
  void SetMaskable(bool m) override { maskable = m; }
  bool maskable = true;
  int rank = 0;
};

class TestEntry : public IGroupRankEntry {
 public:
  glm::vec2 GetPosition() const override { return target; }
  void SetPosition(glm::vec2 p) override { target = p; }
  IGroupRankNode* GetNode() const override { return node; }
  void SetNode(IGroupRankNode* n) override { node = static_cast<TestRow*>(n); }
  void Refresh() override {
    if (node) node->rank = rank;
  }
  void SetData(int r, glm::vec2 t, const VelmoraDefine::VelmoraData& d, bool me, const std::string& id, const std::string&,
               const std::string&) override {
    rank = r, target = t, isMe = me, userId = id;
    name = d.Name;
  }
  int rank = 0;
  glm::vec2 target{0.f};
  bool isMe = false;
  std::string userId, name;
  TestRow* node = nullptr;
};

class GroupRankTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    auto services = std::make_unique<TestServices>();
    services->Init();
    GameContext::Current().Add<VelmoraInstance>(std::move(services));
    Step();
    auto tpl = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_COMMON_GROUP_RANK_WIDGET);
    ASSERT_NE(tpl, nullptr);
    engine::GameObject* go = tpl->Instantiate(root->RootTransform->gameObject());
    widget = go->GetComponent<UICommonGroupRankWidget>();
    ASSERT_NE(widget, nullptr);
    widget->Init(
        kSlot, [this] { return &entries.emplace_back(); }, [this](IGroupRankEntry*) { ++released; },
        [this](engine::RectTransform* parent) -> IGroupRankNode* {
          ++created;
          engine::GameObject* row = engine::UISystem::CreateUIObject("row", parent->gameObject());
          auto* r = dynamic_cast<engine::RectTransform*>(&row->transform());
          r->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
          r->SetPivot({0.5f, 1.f});
          r->SetSizeDelta({900.f, kRowH});
          row->AddComponent<engine::UIImage>();
          return row->AddComponent<TestRow>();
        },
        {900.f, kRowH});
    EXPECT_TRUE(widget->binder().missing().empty());
    widget->SetViewSize({1000.f, 1000.f}, 60.f);
  }
  void TearDown() override {
    if (widget) widget->Close();
    ViewTest::TearDown();
  }
  // n members, the player at `me` (1-based, 0: not in the group).
  void Seed(int n, int me) {
    VelmoraBase& v = VelmoraHelper::GetInstance();
    v.GroupId.Set(kSlot, "g1");
    auto& list = v.GetGroupRankData(kSlot);
    list.clear();
    for (int i = 1; i <= n; ++i) {
      VelmoraDefine::RankField f;
      f.EncryptUserId = "u" + std::to_string(i);
      f.Data.Name = "P" + std::to_string(i);
      f.IsMe = i == me;
      list.push_back(f);
    }
  }
  std::vector<TestEntry*> WithRows() {
    std::vector<TestEntry*> out;
    for (IGroupRankEntry* e : widget->entries())
      if (e->GetNode()) out.push_back(static_cast<TestEntry*>(e));
    return out;
  }
  int ActiveRowViews() {
    int n = 0;
    for (auto& c : widget->GetContent()->gameObject()->transform().children()) n += c->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  void ScrollTo(float a) {
    widget->GetContent()->SetAnchoredPosition({0.f, a});
    widget->OnScroll();
  }
  float ViewportInset() { return widget->GetViewport()->offsetMin().y; }

  std::deque<TestEntry> entries;
  int released = 0, created = 0;
  UICommonGroupRankWidget* widget = nullptr;
};

TEST_F(GroupRankTest, OnlyRowsInSightHoldViewsAndTheOwnRowIsPinnedUntilItsPlaceIsReached) {
  Seed(100, 80);
  widget->Open();
  ASSERT_EQ(widget->entries().size(), 100u);
  const float H = widget->scrollRect()->size().y;
  EXPECT_FLOAT_EQ(H, 1060.f);
  EXPECT_FLOAT_EQ(widget->pinLimit(), kRowH - 1000.f);
  EXPECT_FLOAT_EQ(widget->GetContent()->size().y, 60.f + 99 * 10.f + 100 * kRowH + 30.f);
  auto* own = static_cast<TestEntry*>(widget->ownEntry());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->rank, 80);
  const float natural = -((kRowH + 10.f) * 79 + 15.f);

  struct Case {
    float a;
    bool pinned;
  };
  for (const Case& c : std::vector<Case>{{0.f, true}, {3000.f, true}, {-natural - 500.f, false}, {-natural, false}, {0.f, true}}) {
    SCOPED_TRACE(c.a);
    ScrollTo(c.a);
    // The own row: bottom edge on the view's bottom above the strip, or at its place.
    EXPECT_FLOAT_EQ(own->target.y, std::max(natural, widget->pinLimit() - c.a));
    EXPECT_EQ(own->target.y != natural, c.pinned);
    EXPECT_FLOAT_EQ(ViewportInset(), c.pinned ? 60.f + 20.f : 0.f);
    for (IGroupRankEntry* e : widget->entries()) {
      const float y = e->GetPosition().y;
      const bool inSight = c.a + (y - kRowH) < 0.f && -H < c.a + y;
      EXPECT_EQ(e->GetNode() != nullptr, inSight) << static_cast<TestEntry*>(e)->rank;
    }
    EXPECT_EQ(ActiveRowViews(), static_cast<int>(WithRows().size()));
    ASSERT_NE(own->node, nullptr);
    EXPECT_EQ(own->node->rank, 80);
    EXPECT_EQ(own->node->maskable, !c.pinned);
    EXPECT_EQ(own->node->GetRect()->anchoredPosition(), own->target);
    // Drawn above the others.
    EXPECT_EQ(&own->node->transform(), widget->GetContent()->children().back());
  }
  // Views were reused: about a screenful, never one per member.
  EXPECT_LE(created, static_cast<int>(1060.f / (kRowH + 10.f)) + 4);
}

TEST_F(GroupRankTest, RebuildsReleaseEverythingAndForgetTheOwnEntry) {
  Seed(30, 25);
  widget->Open();
  ScrollTo(1500.f);
  ASSERT_NE(widget->ownEntry(), nullptr);
  // Cleared while fresh data comes: every entry released, no row views shown.
  widget->Refresh(false);
  EXPECT_TRUE(widget->entries().empty());
  EXPECT_EQ(released, 30);
  EXPECT_EQ(widget->ownEntry(), nullptr);
  EXPECT_EQ(ActiveRowViews(), 0);
  EXPECT_FLOAT_EQ(widget->GetContent()->size().y, 60.f + 20.f);
  EXPECT_FLOAT_EQ(ViewportInset(), 80.f);
  // Fresh data without the player: rebuilt from the top, nothing pinned.
  Seed(12, 0);
  widget->Refresh(true);
  EXPECT_EQ(widget->entries().size(), 12u);
  EXPECT_EQ(widget->ownEntry(), nullptr);
  EXPECT_EQ(widget->GetContent()->anchoredPosition().y, 0.f);
  EXPECT_EQ(static_cast<TestEntry*>(widget->entries().front())->name, "P1");
  for (TestEntry* e : WithRows()) EXPECT_TRUE(e->node->maskable);
  // No group at all: empty.
  VelmoraHelper::GetInstance().GroupId.Set(kSlot, "");
  widget->Refresh(true);
  EXPECT_TRUE(widget->entries().empty());
}

TEST_F(GroupRankTest, EnterAnimationSlidesTheTopRowsInThenRaisesThePinnedRow) {
  Seed(60, 50);
  widget->Open();
  std::vector<TestEntry*> rows = WithRows();
  ASSERT_GT(rows.size(), 3u);
  FrameTaskRef task = FrameTask::Start(widget->PlayEnterAnimation());
  EXPECT_TRUE(widget->IsAnimating());
  EXPECT_FALSE(widget->GetRankScrollRect()->vertical);
  auto* own = static_cast<TestEntry*>(widget->ownEntry());
  // At the start: the top rows wait to the right, the pinned own row below.
  EXPECT_FLOAT_EQ(rows[1]->node->GetRect()->anchoredPosition().x, 900.f);
  EXPECT_FLOAT_EQ(own->node->GetRect()->anchoredPosition().y, own->target.y - 2 * kRowH);
  // Scrolling changes nothing while the rows fly.
  ScrollTo(400.f);
  EXPECT_FLOAT_EQ(own->node->GetRect()->anchoredPosition().y, own->target.y - 2 * kRowH);
  ScrollTo(0.f);
  Step(6, 0.05f);  // 0.3 s: the first row arrived about, the own row not yet started
  EXPECT_GT(rows[0]->node->GetRect()->anchoredPosition().x, -100.f);
  EXPECT_FLOAT_EQ(own->node->GetRect()->anchoredPosition().y, own->target.y - 2 * kRowH);
  harness->StepUntil([&] { return !task.IsRunning(); }, 200, 0.05f);
  EXPECT_FALSE(widget->IsAnimating());
  EXPECT_TRUE(widget->GetRankScrollRect()->vertical);
  for (TestEntry* e : WithRows()) EXPECT_EQ(e->node->GetRect()->anchoredPosition(), e->target);

  // Closing mid-flight puts every row at its place and ends the task.
  task = FrameTask::Start(widget->PlayEnterAnimation());
  Step(2, 0.05f);
  widget->Close();
  Step(2);
  EXPECT_FALSE(task.IsRunning());
  EXPECT_FALSE(widget->IsAnimating());
  for (TestEntry* e : WithRows()) EXPECT_EQ(e->node->GetRect()->anchoredPosition(), e->target);
}

TEST_F(GroupRankTest, WhenEveryEntryHasAViewAllSlideInWithoutAPause) {
  Seed(4, 2);
  widget->Open();
  ASSERT_EQ(WithRows().size(), 4u);
  FrameTaskRef task = FrameTask::Start(widget->PlayEnterAnimation());
  int frames = 0;
  harness->StepUntil([&] { return !task.IsRunning() || (++frames, false); }, 200, 0.01f);
  // Four rows 0.05 s apart, each 0.4 s: 0.55 s in all (a pause would add 0.4 s).
  EXPECT_GE(frames, 54);
  EXPECT_LE(frames, 60);
  for (TestEntry* e : WithRows()) EXPECT_EQ(e->node->GetRect()->anchoredPosition(), e->target);
}

}  // namespace
