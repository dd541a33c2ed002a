// The awards popup: its paths, the pop-in and its input block, the tap to close, the back key, the
// queue of a second list, and captures at 1080×1920 with 1, 4 and 8 tiles (test-artifacts/).
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UITesting.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/Awards.h"
#include "src/events/lava/UIAwardsView.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

std::vector<PropConfig> Awards(int n) {
  const PropConfig all[] = {{ItemId::Coin, 500},        {ItemId::Prop1, 2},    {ItemId::InfinityLife, 1800}, {ItemId::PreProp2, 3},
                            {ItemId::InfinityPreProp1, 3600}, {ItemId::Prop4, 1}, {ItemId::PreProp1, 1},        {ItemId::Prop3, 5}};
  return std::vector<PropConfig>(all, all + n);
}

class AwardsViewTest : public ViewTest {
 protected:
  AwardsViewTest() : ViewTest({.graphics = true, .width = 540, .height = 960}) {}
  UIAwardsView* Open(const engine::Args& args) {
    EXPECT_TRUE(mgr().OpenView(ViewIds::Awards, args));
    Step();
    return mgr().GetView<UIAwardsView>(ViewIds::Awards);
  }
  // Frames of 1/60 s until the pop-in has ended; the time it took.
  float PopInTime(UIAwardsView* v) {
    int frames = 0;
    while (v->IsPoppingIn() && frames < 600) {
      Step();
      ++frames;
    }
    return frames / 60.f;
  }
  void TapBackground() {
    engine::uitest::Tap(glm::vec2(270.f, 60.f), [&] { Step(); });
    Step();
  }
  std::vector<float> Scales(UIAwardsView* v) {
    std::vector<float> out;
    for (const auto& t : v->tiles())
      if (engine::RectTransform* r = t.GetAlive(); r && r->gameObject()->activeSelf()) out.push_back(r->localScale().x);
    return out;
  }
};

TEST_F(AwardsViewTest, EveryPathIsThereAndTheTilesPopInWhileInputIsBlocked) {
  UIAwardsView* v = Open({Awards(4), std::string("SeasonLegacyTittle"), std::string("SeasonLegacyDesc")});
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->missingBindings().empty());
  for (const char* p : UIAwardsView::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
  EXPECT_NE(v->awards_rect()->gameObject()->GetComponent<engine::HorizontalLayoutGroup>(), nullptr);
  EXPECT_FALSE(v->tittle_tmpu()->text().empty());
  EXPECT_FALSE(v->close_tmpu()->text().empty());
  ASSERT_EQ(v->tiles().size(), 4u);
  EXPECT_TRUE(v->IsPoppingIn());
  EXPECT_GT(root->GetBlockCount(), 0);
  TapBackground();  // blocked: nothing
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Awards));
  // 4 tiles: 0.3 s of pops plus 0.3 s to the last one, then 0.2 s of the description.
  EXPECT_NEAR(PopInTime(v) + 3 / 60.f, 0.8f, 0.1f);
  EXPECT_EQ(root->GetBlockCount(), 0);
  for (float s : Scales(v)) EXPECT_NEAR(s, 1.3f, 1e-3f);
  EXPECT_NEAR(v->desc_tmpu()->color().a, 1.f, 1e-3f);

  PressBackKey();  // not on the back list
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Awards));
  TapBackground();
  SettleView(ViewIds::Awards);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Awards));
  for (const auto& t : v->tiles()) EXPECT_EQ(t.GetAlive()->localScale().x, 0.f);

  // A shorter list reuses the tiles and hides the rest; only the list gives empty texts.
  v = Open({Awards(2)});
  EXPECT_EQ(v->tiles().size(), 4u);
  PopInTime(v);
  EXPECT_EQ(Scales(v).size(), 2u);
  EXPECT_TRUE(v->tittle_tmpu()->text().empty());
  EXPECT_TRUE(v->desc_tmpu()->text().empty());
  TapBackground();
  SettleView(ViewIds::Awards);

  // An empty list: only the description fades in.
  v = Open({std::vector<PropConfig>{}});
  EXPECT_NEAR(PopInTime(v) + 1 / 60.f, 0.2f, 0.06f);
  EXPECT_TRUE(Scales(v).empty());
}

TEST_F(AwardsViewTest, ASecondListWaitsForTheFirstAndAWaitEndsAfterTheLast) {
  UIAwardsView* v = Open({Awards(1)});
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(mgr().OpenView(ViewIds::Awards, {Awards(3)}));
  EXPECT_FALSE(Logged("has been opend"));
  bool waited = false;
  FrameTask::Start(
      [](bool& done) -> engine::Routine {
        co_yield GameUtil::WaitViewClosed(ViewIds::Awards);
        done = true;
      }(waited),
      false);
  PopInTime(v);
  EXPECT_EQ(v->awards().size(), 1u);
  TapBackground();
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Awards));
  EXPECT_EQ(v->awards().size(), 3u);
  EXPECT_FALSE(waited);
  PopInTime(v);
  TapBackground();
  SettleView(ViewIds::Awards);
  Step();
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Awards));
  EXPECT_TRUE(waited);
}

class AwardsCaptureTest : public AwardsViewTest {
 protected:
  AwardsCaptureTest() { options_ = {.graphics = true, .width = 1080, .height = 1920}; }
};

TEST_F(AwardsCaptureTest, OneFourAndEightTiles) {
  std::filesystem::create_directories(kArtifacts);
  for (int n : {1, 4, 8, 5}) {
    SCOPED_TRACE(n);
    // The last one as most callers open it: the list alone, no title or description.
    UIAwardsView* v = n == 5 ? Open({Awards(n)}) : Open({Awards(n), std::string("SeasonLegacyTittle"), std::string("SeasonLegacyDesc")});
    ASSERT_NE(v, nullptr);
    PopInTime(v);
    Step();
    // Every popped tile stays on the screen.
    for (const auto& t : v->tiles()) {
      engine::RectTransform* r = t.GetAlive();
      if (!r || !r->gameObject()->activeSelf()) continue;
      const auto c = engine::uitest::CenterOf(r->gameObject());
      ASSERT_TRUE(c.has_value());
      const float half = r->sizeDelta().x * 1.3f * v->awards_rect()->localScale().x / 2.f;
      EXPECT_GE(c->x - half, 0.f);
      EXPECT_LE(c->x + half, 1080.f);
    }
    harness->CapturePng(kArtifacts + (n == 5 ? std::string("/awards_5_list_only.png") : "/awards_" + std::to_string(n) + ".png"));
    TapBackground();
    SettleView(ViewIds::Awards);
  }
}

}  // namespace
