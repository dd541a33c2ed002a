// Captures of the main screen for a look by eye (under build/.../test-artifacts): the home page
// with its top bar and the tab bar, the shop page, the background view, and the tab labels in
// the languages with the longest and the widest texts.
#include "src/core/ids/view/Background.h"
#include "src/core/ids/view/Main.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {
namespace {

class MainCaptureTest : public MainScreenTest {};

TEST_F(MainCaptureTest, HomeShopAndLanguages) {
  ASSERT_TRUE(harness->hasGraphics());
  PDS::SetInt(K::Coin, 1250);
  PDS::SetInt(K::Life, 4);
  PDS::SetFloat(K::LifeRecoverTime, 1234.f);
  PDS::SetInt(K::FrameId, 2);
  PDS::SetInt(K::PortraitId, 4);
  UIMainView* main = OpenMain();
  ASSERT_NE(main, nullptr);
  Step(10);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/main_home.png"));
  // The tab bar sits on the bottom edge, the top bar on the top edge.
  const glm::u8vec4 bar = harness->ReadPixel(10, 955);
  EXPECT_LT(bar.r, 90);
  main->SwitchPage(0, false);
  Step(40);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/main_shop.png"));
  main->SwitchPage(3, false);
  Step(40);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/main_team.png"));
  for (auto [lang, name] : {std::pair{2, "ru"}, std::pair{4, "de"}, std::pair{8, "ja"}}) {
    PDS::SetInt(K::CurrentLanguage, lang);
    mgr().RefreshAll();
    Step(3);
    ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/main_team_" + name + ".png"));
  }
}

class DesktopCaptureTest : public MainScreenTest {
 protected:
  DesktopCaptureTest() : MainScreenTest({.graphics = true, .width = 960, .height = 540}) {}
};

TEST_F(DesktopCaptureTest, WideWindowAndBackground) {
  ASSERT_TRUE(harness->hasGraphics());
  UIMainView* main = OpenMain();
  ASSERT_NE(main, nullptr);
  Step(5);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/main_home_wide.png"));
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Main));
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Background, {}));
  Step(3);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/background_wide.png"));
}

}  // namespace
}  // namespace mainscreen
