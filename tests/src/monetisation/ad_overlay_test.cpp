/*
 * Plays ads from the simulated network in a real graphics window and checks what appears on
 * screen. The fixture swaps in a graphical engine, installs ad settings, strategy rows and event
 * counters, and draws a coloured backdrop. Rewarded tests call Ready, start a video and then move
 * time on with Frame; its end arrives as an event that raises over or cancel. The banner test
 * creates and shows a banner instead, then reads pixels back.
 */
#include <filesystem>

#include "BuildPaths.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITesting.h"
#include "platform/AdSDKListener.h"
#include "platform/SelfMaxSDK.h"
#include "platform/SimulatedAdNetwork.h"
#include "src/core/ids/event/OnVideoAdCancel.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/monetisation/AdsMgr.h"
#include "src/monetisation/UIAdOverlayView.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/support/StandInView.h"

using namespace playertest;

namespace {

// A rewarded video played by the simulated network in the game window: the overlay from its
// template over the level, a countdown, and the skip button tapped through the real input path.
class AdOverlayTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // Assignment alone would build the new engine before destroying the old one, so the reset has
    // to be a step of its own.
    harness.reset();  // the player fixture's engine goes first: one engine at a time
    harness = std::make_unique<engine::testing::Harness>(engine::testing::HarnessOptions{.graphics = true, .width = 540, .height = 960});
    clock().SetUtcNow(Utc(2026, 3, 10, 12, 0, 0));
    // The clock is pinned first, so the stored install time is exactly the test's now.
    PDS::SetDateTime(K::AppInstallTime, clock().Now());
    UserSegmentCounters::Init();
    PlatformSettings s;
    s.ads.desktopAds = true;
    s.ads.sdkKey = "test-sdk-key";
    s.ads.rewardedUnit = "r000000000000000";
    s.ads.bannerUnit = "b000000000000000";
    s.ads.bannerHeightDp = 50.0;
    s.ads.screenDensity = 2.0;
    s.ads.loadSeconds = 0.0;
    s.ads.rewardedSeconds = 5;
    PlatformSettings::Set(s);
    RegisterViewBasics(ComponentRegistry::Instance());
    InstallAds(GameContext::Current());
    InstallAdOverlay(ComponentRegistry::Instance());
    // The placement needs a row of its own besides the loading row, or IsRewardedReady refuses it.
    std::vector<std::vector<std::string>> rows{{"ad_load_video", "", ""}, {"v_get_life", "", ""}};
    AdStrategy::Instance().Load(TableText(rows));
    ZEventSystem::Register(GameEventIds::OnVideoAdOver, this, ZeventHandler(this, [this](const engine::Args&) { ++over; }));
    ZEventSystem::Register(GameEventIds::OnVideoAdCancel, this, ZeventHandler(this, [this](const engine::Args&) { ++cancel; }));
    Level();
  }
  // What is behind the ad: a level's shelves of goods, drawn as coloured blocks.
  void Level() {
    auto* canvas = engine::UISystem::CreateRootCanvas("Level");
    // Corners are fractions of the canvas; zero offsets make the rectangle end exactly at its
    // anchors.
    auto block = [&](float x0, float y0, float x1, float y1, engine::Color c) {
      auto* go = engine::UISystem::CreateUIObject("b", canvas);
      auto* rt = go->GetComponent<engine::RectTransform>();
      rt->SetAnchors({x0, y0}, {x1, y1});
      rt->SetOffsetMin({0, 0});
      rt->SetOffsetMax({0, 0});
      go->AddComponent<engine::UIImage>()->SetColor(c);
    };
    block(0, 0, 1, 1, engine::Color(0.85f, 0.78f, 0.62f, 1));
    const engine::Color goods[] = {{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.7f, 0.35f, 1}, {0.3f, 0.45f, 0.9f, 1}, {0.95f, 0.8f, 0.2f, 1}};
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 3; ++col) {
        // The last column ends at 0.06 + 2 * 0.31 + 0.27 = 0.95 and the top row's goods at 0.69 +
        // 0.12 = 0.81. Nothing but backdrop lies below 0.15, which the banner's pixel checks rely
        // on.
        const float x = 0.06f + col * 0.31f, y = 0.15f + row * 0.18f;
        block(x, y, x + 0.27f, y + 0.02f, engine::Color(0.45f, 0.3f, 0.2f, 1));
        for (int g = 0; g < 3; ++g)
          block(x + 0.01f + g * 0.09f, y + 0.02f, x + 0.08f + g * 0.09f, y + 0.12f, goods[(row + col + g) % 4]);
      }
  }
  // Gives Init a frame to be answered before asking for a load, then runs two more for the load's
  // own answer.
  void Ready() {
    SelfMaxSDK::Init(nullptr);
    Frame(0.02f);  // the network answers its initialisation
    SelfMaxSDK::LoadRewardedAds();
    Frame(0.02f);
    Frame(0.02f);
    ASSERT_TRUE(SDKInterface::IsRewardedReady("v_get_life"));
  }
  std::string Countdown() {
    // A closed overlay yields a text no countdown can equal, so a comparison fails readably
    // without touching a null object.
    engine::GameObject* go = engine::uitest::Find("UIAdOverlayView/panel_rect/countdown");
    return go ? go->GetComponent<engine::Text>()->text() : std::string("(none)");
  }
  int over = 0, cancel = 0;
};

TEST_F(AdOverlayTest, TemplateHoldsEveryBoundPath) {
  ASSERT_TRUE(harness->hasGraphics());
  Ready();
  SDKInterface::PlayRewardedVideo("v_get_life");
  Frame(0.02f);
  for (const char* path : {UIAdOverlayView::kCountdownPath, UIAdOverlayView::kSkipPath, UIAdOverlayView::kTitlePath, UIAdOverlayView::kSubtitlePath}) {
    engine::GameObject* go = engine::uitest::Find(std::string("UIAdOverlayView/") + path);
    ASSERT_NE(go, nullptr) << path;
  }
  EXPECT_NE(engine::uitest::Find(std::string("UIAdOverlayView/") + UIAdOverlayView::kCountdownPath)->GetComponent<engine::Text>(), nullptr);
  EXPECT_NE(engine::uitest::Find(std::string("UIAdOverlayView/") + UIAdOverlayView::kSkipPath)->GetComponent<engine::UIImage>(), nullptr);
}

TEST_F(AdOverlayTest, CountdownToTheRewardWithACapture) {
  ASSERT_TRUE(harness->hasGraphics());
  Ready();
  SDKInterface::PlayRewardedVideo("v_get_life");
  Frame(0.02f);
  EXPECT_EQ(Countdown(), "5");
  // About 2.02 of the 5 seconds have run after this frame; the 2.98 left show as 3, so the number
  // isn't cut down to whole seconds.
  Frame(2.f);
  EXPECT_EQ(Countdown(), "3");
  const std::string dir = std::string(GAME_BINARY_DIR) + "/test-artifacts";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness->CapturePng(dir + "/ad_overlay_rewarded.png"));
  EXPECT_EQ(over, 0);
  // The running time passes 5 seconds in the third of these frames, at 5.02; the fourth shows that
  // the reward isn't sent again.
  for (int i = 0; i < 4; ++i) Frame(1.f);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(engine::uitest::Find("UIAdOverlayView"), nullptr);
  EXPECT_EQ(PDS::GetInt(K::TotalVideoTimes), 1);
}

TEST_F(AdOverlayTest, SkipTappedBeforeTheEndCancels) {
  ASSERT_TRUE(harness->hasGraphics());
  Ready();
  SDKInterface::PlayRewardedVideo("v_get_life");
  // Only 1 of 5 seconds has run, so no reward can be due when the tap lands.
  Frame(1.f);
  ASSERT_TRUE(engine::uitest::Tap(std::string("UIAdOverlayView/") + UIAdOverlayView::kSkipPath, [this] { Frame(0.02f); }));
  Frame(0.02f);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(over, 0);
  EXPECT_EQ(engine::uitest::Find("UIAdOverlayView"), nullptr);
}

// The banner is drawn: a strip of its height in screen pixels along the bottom, above the level,
// for as long as it is shown.
TEST_F(AdOverlayTest, TheShownBannerIsAStripAlongTheBottom) {
  ASSERT_TRUE(harness->hasGraphics());
  SelfMaxSDK::Init(nullptr);
  Frame(0.02f);
  SelfMaxSDK::CreateBanner();
  Frame(0.02f);
  Frame(0.02f);
  ASSERT_TRUE(SelfMaxSDK::IsBannerLoaded());
  SelfMaxSDK::ShowBanner();
  Frame(0.02f);
  UIBannerStrip* strip = UIBannerStrip::Current();
  ASSERT_NE(strip, nullptr);
  engine::GameObject* rect = strip->gameObject()->Find(UIBannerStrip::kStripPath);
  ASSERT_NE(rect, nullptr);
  ASSERT_NE(rect->GetComponent<engine::UIImage>(), nullptr);
  // 50 dp at density 2 is 100 of the window's 960 pixels: the bottom tenth and a bit.
  const auto px = harness->ReadPixel(100, 960 - 20);
  // Row 940 lies 20 pixels above the bottom edge, inside the strip. The bare backdrop has a red of
  // 0.85 * 255, about 217, so a value below 80 shows that the strip covers it.
  EXPECT_LT(px.r, 80);
  EXPECT_LT(px.g, 80);
  // 110 pixels up is 0.115 of the height: above the strip, which ends at 0.104, and below the
  // lowest shelf at 0.15, so the backdrop must be visible here.
  const auto above = harness->ReadPixel(270, 960 - 110);
  EXPECT_GT(above.r, 150);
  const std::string dir = std::string(GAME_BINARY_DIR) + "/test-artifacts";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(harness->CapturePng(dir + "/ad_banner_strip.png"));
  SelfMaxSDK::HideBanner();
  Frame(0.02f);
  EXPECT_EQ(UIBannerStrip::Current(), nullptr);
}

}  // namespace
