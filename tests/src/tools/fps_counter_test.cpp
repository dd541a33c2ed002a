// The frame-rate counter under the harness's hand-driven clock and the overlay following the
// stored switch.
#include "engine/core/Time.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnFpsStateChange.h"
#include "src/core/ids/view/DebugInfo.h"
#include "src/player/PlayerDataStore.h"
#include "src/tools/FpsCounter.h"
#include "src/tools/UIDebugInfoView.h"
#include "tests/src/tools/ToolsViewTestSupport.h"

using toolstest::ToolsViewsTest;

namespace {

class FpsCounterTest : public ToolsViewsTest {
 protected:
  void SetUp() override {
    ToolsViewsTest::SetUp();
    FpsCounter::Create();
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.f);
    ToolsViewsTest::TearDown();
  }
};

TEST_F(FpsCounterTest, RoundingHalvesToEven) {
  const std::pair<double, int> cases[] = {{59.67, 60}, {2.5, 2}, {3.5, 4}, {59.4, 59}, {0.5, 0}, {0.0, 0}};
  for (auto [value, want] : cases) EXPECT_EQ(FpsCounter::RoundHalfEven(value), want) << value;
}

TEST_F(FpsCounterTest, WindowsOfHalfASecondAndLevelRecording) {
  FpsCounter& c = FpsCounter::Instance();
  // Nothing recorded yet: zeros, and a stop without a start says the same.
  c.StartRecording();
  EXPECT_EQ(c.StopRecording(), (std::array<int, 3>{0, 0, 0}));
  // Frames of 1/8 s: a window closes every fifth frame (0.625 s > 0.5 s), 5 / 0.625 = 8 per second.
  Step(20, 0.125f);
  EXPECT_FLOAT_EQ(c.GetFps(), 8.f);
  EXPECT_EQ(c.GetRoundedFps(), 8);
  c.StartRecording();
  Step(15, 0.125f);
  EXPECT_EQ(c.StopRecording(), (std::array<int, 3>{8, 8, 8}));
  // Stopping again gives the same triple; a new start clears it.
  EXPECT_EQ(c.StopRecording(), (std::array<int, 3>{8, 8, 8}));
  c.StartRecording();
  EXPECT_EQ(c.StopRecording(), (std::array<int, 3>{0, 0, 0}));

  // At game speed 10 each real frame covers 1.25 s of game time: the rate falls to a tenth.
  engine::Time::SetTimeScale(10.f);
  Step(4, 0.125f);
  EXPECT_FLOAT_EQ(c.GetFps(), 0.8f);
  EXPECT_EQ(c.GetRoundedFps(), 1);
}

TEST_F(FpsCounterTest, OverlayFollowsTheSwitchOnlyInDeveloperMode) {
  PlayerDataStore::SetBool(PlayerDataKey::ShowFpsState, false);
  ASSERT_TRUE(mgr().OpenView(ViewIds::DebugInfo, {}));
  SettleView(ViewIds::DebugInfo);
  auto* v = mgr().GetView<UIDebugInfoView>(ViewIds::DebugInfo);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->missingBindings(), std::vector<std::string>{});
  Step(20, 0.125f);
  EXPECT_FALSE(v->fps_tmpu()->gameObject()->activeSelf());
  // The panel's switch: shown at once, without reopening the overlay.
  PlayerDataStore::SetBool(PlayerDataKey::ShowFpsState, true);
  ZEventSystem::DispatchEvent(GameEventIds::OnFpsStateChange);
  EXPECT_TRUE(v->fps_tmpu()->gameObject()->activeSelf());
  EXPECT_EQ(v->fps_tmpu()->text(), "8");
  Step(5, 0.125f);
  EXPECT_EQ(v->fps_tmpu()->text(), "8");
  PlayerDataStore::SetBool(PlayerDataKey::ShowFpsState, false);
  ZEventSystem::DispatchEvent(GameEventIds::OnFpsStateChange);
  EXPECT_FALSE(v->fps_tmpu()->gameObject()->activeSelf());
  // A player never sees it, whatever the stored switch says.
  DeveloperMode::Set(false);
  PlayerDataStore::SetBool(PlayerDataKey::ShowFpsState, true);
  ZEventSystem::DispatchEvent(GameEventIds::OnFpsStateChange);
  EXPECT_FALSE(v->fps_tmpu()->gameObject()->activeSelf());
  v->RefreshVisibility(true);
  EXPECT_FALSE(v->fps_tmpu()->gameObject()->activeSelf());
}

}  // namespace
