// The lucky wheel: the sector draw at each range edge, a spin coming to rest on the drawn sector
// with the award granted and shown, the coin spin refused below 500 (the shop opens), the video
// spin's cooldown, one grant for every double-spin attempt (close and reopen mid-spin, a video
// ending during a coin spin), and captures at rest and mid-spin (test-artifacts/wheel_*.png).
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/UITesting.h"
#include "src/core/GameEvents.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/ids/view/Wheel.h"
#include "src/events/lava/UIAwardsView.h"
#include "src/events/lava/UIWheelView.h"
#include "src/levels/GameConst.h"
#include "src/player/items/UserDataMgr.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace {

using mainscreen::K;
using mainscreen::PDS;

class WheelViewTest : public mainscreen::MainScreenTest {
 protected:
  explicit WheelViewTest(engine::testing::HarnessOptions o = {.graphics = true, .width = 540, .height = 960})
      : MainScreenTest(o) {
    frameDt = kDt;
  }
  // Coarse frames keep the spins short to run; the spin works on any frame step.
  static constexpr float kDt = 0.1f;

  UIWheelView* Open() {
    EXPECT_TRUE(mgr().OpenView(ViewIds::Wheel, {}));
    SettleView(ViewIds::Wheel);
    return mgr().GetView<UIWheelView>(ViewIds::Wheel);
  }
  bool SpinEnds(UIWheelView* v) {
    return harness->StepUntil([&] { return !v->spinning(); }, 900, kDt);
  }
  // The wheel's distance to the sector's angle, in degrees.
  static float OffSector(UIWheelView* v, int sector) {
    const float target = std::fmod(UIWheelView::SectorAngle(sector) + 360.f, 360.f);
    const float d = std::fabs(v->wheelAngle() - target);
    return std::min(d, 360.f - d);
  }
  int Coins() const { return UserDataMgr::GetItemCount(ItemId::Coin); }
  int Awards() const {
    return static_cast<int>(UserDataMgr::GetItemCount(ItemId::Prop1) + UserDataMgr::GetItemCount(ItemId::Prop4) +
                            UserDataMgr::GetItemCount(ItemId::PreProp1) + UserDataMgr::GetItemCount(ItemId::PreProp2));
  }
};

TEST(WheelPickSector, EachDrawEdgeWinsItsSector) {
  const struct {
    int draw, sector;
  } cases[] = {{0, 0},   {1, 0},   {2, 1},   {301, 1}, {302, 2}, {401, 2}, {402, 3}, {631, 3},
               {632, 4}, {671, 4}, {672, 5}, {721, 5}, {722, 6}, {951, 6}, {952, 7}, {1000, 7}};
  for (const auto& c : cases) EXPECT_EQ(UIWheelView::PickSector(c.draw), c.sector) << c.draw;
}

TEST_F(WheelViewTest, ACoinSpinComesToRestOnTheDrawnSectorAndGrantsItOnce) {
  UIWheelView* v = Open();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->missingBindings().empty());
  for (const std::string& p : UIWheelView::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
  ASSERT_EQ(v->nodes().size(), 8u);
  EXPECT_EQ(v->Text(UIWheelView::kPriceText)->text(), "500");
  // No video: the buy button is centred and the video area hidden.
  EXPECT_FALSE(v->adReady());
  EXPECT_FALSE(v->Rect(UIWheelView::kAdRect)->gameObject()->activeSelf());
  EXPECT_NEAR(v->Rect(UIWheelView::kBuy)->anchoredPosition().x, 0.f, 1e-3f);
  // Lights 1, 3, 5, 7 first, then they flip every 0.7 s.
  const bool phase = v->blinkPhase();
  Step(8, kDt);
  EXPECT_NE(v->blinkPhase(), phase);

  // Below 500 coins: nothing spent, the shop opens.
  PDS::SetInt(K::Coin, 499);
  Tap(v->BindObject(UIWheelView::kBuy));
  EXPECT_FALSE(v->spinning());
  EXPECT_EQ(Coins(), 499);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Shop));
  SettleView(ViewIds::Shop);
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Shop));

  for (uint32_t seed : {3u}) {
    SCOPED_TRACE(seed);
    PDS::SetInt(K::Coin, 1000);
    engine::Random::Seed(seed);
    const int before = Coins();
    Tap(v->BindObject(UIWheelView::kBuy));
    ASSERT_TRUE(v->spinning());
    EXPECT_EQ(Coins(), before - 500);
    EXPECT_FALSE(v->BindObject(UIWheelView::kBuy)->activeSelf());
    // Mid-spin the lights blink fast; a second coin spin is ignored.
    Step(12, kDt);
    EXPECT_LT(v->blinkInterval(), 0.2f);
    v->OnCoinSpin();
    EXPECT_EQ(Coins(), before - 500);
    ASSERT_TRUE(SpinEnds(v));
    const int sector = v->lastSector();
    EXPECT_LT(OffSector(v, sector), 0.01f);
    const auto& a = levels::GameConst::WheelRewards()[static_cast<size_t>(sector)];
    auto* awards = mgr().GetView<UIAwardsView>(ViewIds::Awards);
    ASSERT_TRUE(mgr().IsViewOpen(ViewIds::Awards));
    ASSERT_EQ(awards->awards().size(), 1u);
    EXPECT_EQ(awards->awards()[0].Type, a.Type);
    EXPECT_EQ(awards->awards()[0].Count, a.Count);
    if (a.Type == ItemId::Coin) { EXPECT_EQ(Coins(), before - 500 + a.Count); }
    EXPECT_TRUE(v->BindObject(UIWheelView::kBuy)->activeSelf());
    SettleView(ViewIds::Awards);
    mgr().CloseView(ViewIds::Awards);
    harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::Awards); }, 200, kDt);
  }
}

TEST_F(WheelViewTest, TheVideoSpinCoolsDownAndNoDoubleSpinGrantsTwice) {
  harness->clock().SetUtcNow(playertest::Utc(2026, 3, 10, 12, 0, 0));
  UIWheelView* v = Open();
  ASSERT_NE(v, nullptr);
  PDS::SetInt(K::Coin, 5000);
  engine::Random::Seed(5);

  // A video that ends during a coin spin starts no second spin and sets no cooldown.
  Tap(v->BindObject(UIWheelView::kBuy));
  ASSERT_TRUE(v->spinning());
  GameEvents::Send(GameEvents::OnVideoAdOver{UIWheelView::kPlacement});
  // Closed and reopened mid-spin: still one spin, controls hidden until it ends.
  mgr().CloseView(ViewIds::Wheel);
  harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::Wheel); }, 200, kDt);
  v = Open();
  EXPECT_TRUE(v->spinning());
  EXPECT_FALSE(v->BindObject(UIWheelView::kBuy)->activeSelf());
  v->OnCoinSpin();
  EXPECT_EQ(Coins(), 4500);
  const int propsBefore = Awards();
  ASSERT_TRUE(SpinEnds(v));
  EXPECT_LT(OffSector(v, v->lastSector()), 0.01f);
  const auto& a = levels::GameConst::WheelRewards()[static_cast<size_t>(v->lastSector())];
  EXPECT_EQ(a.Type == ItemId::Coin ? Coins() - 4500 : (a.Type == ItemId::InfinityLife ? a.Count : Awards() - propsBefore),
            a.Count);
  EXPECT_LT(PDS::GetDateTime(K::WheelAdTime, true), harness->clock().UtcNow() + std::chrono::seconds(1));
  SettleView(ViewIds::Awards);
  mgr().CloseViewImmediate(ViewIds::Awards);

  // The video spin: cooldown 900 s from the reward, the countdown shown meanwhile.
  GameEvents::Send(GameEvents::OnVideoAdOver{std::string("v_box_again")});
  EXPECT_FALSE(v->spinning());
  GameEvents::Send(GameEvents::OnVideoAdOver{UIWheelView::kPlacement});
  EXPECT_TRUE(v->spinning());
  const auto cooldown = PDS::GetDateTime(K::WheelAdTime) - harness->clock().UtcNow();
  EXPECT_NEAR(std::chrono::duration<double>(cooldown).count(), 900.0, 0.01);
  EXPECT_FALSE(v->BindObject(UIWheelView::kAdBtn)->activeSelf());
  EXPECT_TRUE(v->BindObject(UIWheelView::kAdCd)->activeSelf());
  EXPECT_FALSE(v->Text(UIWheelView::kAdCdText)->text().empty());
  // The back key closes the view during the spin; the award is still granted and shown.
  PressBackKey();
  harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::Wheel); }, 200, kDt);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Wheel));
  ASSERT_TRUE(SpinEnds(v));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Awards));
}

class WheelCaptureTest : public WheelViewTest {
 protected:
  WheelCaptureTest() : WheelViewTest({.graphics = true, .width = 1080, .height = 1920}) {}
};

TEST_F(WheelCaptureTest, AtRestAndMidSpin) {
  UIWheelView* v = Open();
  ASSERT_NE(v, nullptr);
  Step(2, kDt);
  harness->CapturePng(ArtifactDir() + "/wheel_at_rest.png");
  PDS::SetInt(K::Coin, 1000);
  Tap(v->BindObject(UIWheelView::kBuy));
  Step(14, kDt);
  harness->CapturePng(ArtifactDir() + "/wheel_mid_spin.png");
}

}  // namespace
