/*
 * Checks ScreenUtil's safe area, shadow switch, banner height and low-resolution sizes against a
 * made-up device. The fixture replaces the platform hooks with functions that read its own fields,
 * so a test sets a field and calls ScreenUtil again to see the effect. Device data takes a second
 * path, through TestDevice::Use, which the tests call again after each change. Init comes before
 * most checks because it records the starting size and quality settings that later calls return
 * to.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "src/core/ui/ScreenUtil.h"
#include "platform/SelfMaxSDK.h"
#include "tests/support/TestDevice.h"

namespace {
struct ScreenFixture : ::testing::Test {
  glm::ivec2 screen{1080, 1920};
  // Measured from the bottom: 100 px are cut off below and, as the area ends at 1800, 120 px
  // above.
  engine::Rect platformSafe{0, 100, 1080, 1700};
  PlatformSettings::Device device;
  bool disableShadow = false;
  glm::vec2 heights{1920, 1800};
  std::vector<glm::ivec2> resolutions;
  void SetUp() override {
    TestDevice::Use({});
    ScreenUtil::platform().screenSize = [this] { return screen; };
    ScreenUtil::platform().safeArea = [this] { return platformSafe; };
    ScreenUtil::platform().disableShadowStored = [this] { return disableShadow; };
    ScreenUtil::platform().viewRootHeights = [this] { return heights; };
    // Requested sizes are recorded instead of applied, so a test can count the calls as well as
    // compare the values.
    ScreenUtil::platform().setResolution = [this](int w, int h, bool) { resolutions.push_back({w, h}); };
    ScreenUtil::platform().setVSyncCount = [](int) {};
    ScreenUtil::platform().setTargetFrameRate = [](int) {};
    ScreenUtil::platform().setMultiTouch = [](bool) {};
  }
  void TearDown() override { TestDevice::Reset(); }
};
}  // namespace

TEST_F(ScreenFixture, InitOnTheDesktopAndSafeAreaRules) {
  EXPECT_TRUE(ScreenUtil::IsDesktop());
  EXPECT_FALSE(ScreenUtil::IsMobile());
  device.statusBarHeight = 50;
  TestDevice::Use(device);
  ScreenUtil::Init();
  EXPECT_EQ(ScreenUtil::vSyncCount(), 1);
  EXPECT_EQ(ScreenUtil::targetFrameRate(), 60);
  EXPECT_FALSE(ScreenUtil::multiTouchEnabled());
  EXPECT_EQ(ScreenUtil::initialWidth(), 1080);
  // The 50 px status bar comes off the top only: the height drops from 1700 to 1650 while y stays
  // at 100. The area now ends at 1750, which is the number in the top inset below.
  EXPECT_EQ(ScreenUtil::safeArea(), engine::Rect(0, 100, 1080, 1650)) << "platform safe area minus the status bar";
  EXPECT_NEAR(ScreenUtil::TopInsetFactor(), 1 - 1750.f / 1920, 1e-6);
  EXPECT_NEAR(ScreenUtil::BottomInsetFactor(), 100.f / 1920, 1e-6);
  // In multi-window mode the platform's safe area is ignored, so the bottom inset disappears and
  // 1920 - 50 = 1870 remains. RefreshScreen is enough to pick this up.
  device.multiWindow = true;
  TestDevice::Use(device);
  ScreenUtil::RefreshScreen();
  EXPECT_EQ(ScreenUtil::safeArea(), engine::Rect(0, 0, 1080, 1870)) << "whole screen minus the status bar";
}

TEST_F(ScreenFixture, ShadowsRestoreWhatInitFoundAndTheStoredSwitchTurnsThemOff) {
  engine::testing::Harness harness;  // the renderer that follows the switch
  // These values must be set before Init, which remembers them as the ones to restore. 4 can then
  // be told apart from a fixed default when shadows come back on.
  ScreenUtil::antiAliasing() = 4;
  ScreenUtil::shadows() = 1;
  ScreenUtil::Init();
  ScreenUtil::SetShadows(false);
  EXPECT_EQ(ScreenUtil::antiAliasing(), 0);
  EXPECT_EQ(ScreenUtil::shadows(), 0);
  engine::RenderSystem& renderer = engine::RenderSystem::Get();
  EXPECT_FALSE(renderer.shadowsEnabled);
  EXPECT_FALSE(renderer.antialiasing());
  ScreenUtil::SetShadows(true);
  EXPECT_EQ(ScreenUtil::antiAliasing(), 4);
  EXPECT_EQ(ScreenUtil::shadows(), 1);
  EXPECT_TRUE(renderer.shadowsEnabled);
  EXPECT_TRUE(renderer.antialiasing());
  disableShadow = true;
  ScreenUtil::Init();
  EXPECT_EQ(ScreenUtil::antiAliasing(), 0);
  EXPECT_EQ(ScreenUtil::shadows(), 0);
}

TEST_F(ScreenFixture, BannerHeightFallbackConversionAndLoading) {
  ScreenUtil::Init();
  // No banner yet: 80 units of fallback.
  EXPECT_EQ(ScreenUtil::GetBannerHeight(false), 80);
  EXPECT_EQ(ScreenUtil::GetBannerHeight(true), 75);  // round(1800 × 80 / 1920)
  SelfMaxSDK::bannerHeight() = 150.5f;
  ScreenUtil::LoadBannerHeight(false);
  EXPECT_EQ(ScreenUtil::bannerHeightPx(), 150);
  SelfMaxSDK::bannerHeight() = 300.5f;
  ScreenUtil::LoadBannerHeight(false);
  EXPECT_EQ(ScreenUtil::bannerHeightPx(), 150) << "kept without force";
  ScreenUtil::LoadBannerHeight(true);
  EXPECT_EQ(ScreenUtil::bannerHeightPx(), 300);
  // The device reports 3840 px high while the engine renders 1920: its pixels count half.
  device.screenHeight = 3840;
  TestDevice::Use(device);
  // The stored 300 device pixels are scaled by 1920 / 3840, giving 150.
  EXPECT_EQ(ScreenUtil::GetBannerHeight(false), 150);
  // Before the view root is laid out its height is 0: no division by zero.
  heights = {0, 0};
  SelfMaxSDK::bannerHeight() = 0;
  // An unforced load keeps a stored height, so the 300 is cleared by hand to get back to the
  // fallback of 80.
  ScreenUtil::bannerHeightPx() = 0;
  device.screenHeight = 0;
  TestDevice::Use(device);
  EXPECT_EQ(ScreenUtil::GetBannerHeight(false), 80);
}

TEST_F(ScreenFixture, LowResolutionSizes) {
  // All four sizes fit one rule: keep the shape and scale until the picture just covers 1080 by
  // 1920. For 1536 by 2048 the larger factor is 1920 / 2048 = 0.9375, giving 1440 by 1920; 720 by
  // 1280 is scaled up by 1.5.
  struct Case { int w, h, ew, eh; } cases[] = {{1080, 2400, 1080, 2400}, {1536, 2048, 1440, 1920}, {720, 1280, 1080, 1920},
                                               {1440, 2560, 1080, 1920}};
  for (auto& c : cases) EXPECT_EQ(ScreenUtil::LowResolutionSize(c.w, c.h), glm::ivec2(c.ew, c.eh)) << c.w << "x" << c.h;
  screen = {1536, 2048};
  ScreenUtil::Init();
  ScreenUtil::SetLowResolution(true);
  ScreenUtil::SetLowResolution(true);  // already on: nothing
  ScreenUtil::SetLowResolution(false);
  // Two requests for three calls: the repeated one sent none, and switching off went back to the
  // size found by Init.
  ASSERT_EQ(resolutions.size(), 2u);
  EXPECT_EQ(resolutions[0], glm::ivec2(1440, 1920));
  EXPECT_EQ(resolutions[1], glm::ivec2(1536, 2048));
}
