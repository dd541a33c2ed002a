// Screen capture at the end of the frame, on the headless GL window.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/routine/RoutineHost.h"
#include "engine/testing/Harness.h"
#include "src/core/util/GameUtilTextures.h"
#include "tests/src/resources/TestSupport.h"

namespace {

TEST(ScreenCapture, CapturesTheFrameAndSavesAScreenshot) {
  engine::testing::Harness h({.graphics = true, .width = 64, .height = 32, .storeFile = ""});
  // Without a GL context there is no frame to read, so the test stops here.
  ASSERT_TRUE(h.hasGraphics()) << "offscreen GL did not start";
  // A pure red clear colour makes the expected pixel known: red 255, green 0.
  h.engine().clearColor = glm::vec4(1.f, 0.f, 0.f, 1.f);
  auto* host = engine::GameObject::Create("Host")->AddComponent<engine::RoutineHost>();

  std::shared_ptr<engine::Texture2D> shot;
  int calls = 0;
  host->StartRoutine(GameUtil::CaptureScreen([&](std::shared_ptr<engine::Texture2D> t) {
    shot = std::move(t);
    ++calls;
  }));
  // Starting the routine must not call back at once; the texture arrives while the frames below
  // are stepped.
  EXPECT_EQ(calls, 0);  // waits for the end of the frame
  h.Step(2);
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 64);
  EXPECT_EQ(shot->height(), 32);
  EXPECT_EQ(shot->GetPixel32(10, 10).r, 255);
  EXPECT_EQ(shot->GetPixel32(10, 10).g, 0);

  res_test::TempDir dir;
  // Collects the messages so the test can check that exactly one was shown.
  struct Toasts : ScreenshotToast {
    std::vector<std::string> shown;
    void Show(const std::string& t) override { shown.push_back(t); }
  } toasts;
  Port<ScreenshotToast>::Install(&toasts);
  const auto file = dir.path / "shot.png";
  host->StartRoutine(GameUtil::SaveScreenshot(file.string()));
  h.Step(2);
  // Uninstalled before the assertions, because the port holds a pointer to a local object and a
  // failed ASSERT leaves the function at once.
  Port<ScreenshotToast>::Install(nullptr);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(toasts.shown, std::vector<std::string>{"截图完成"});
  std::ifstream in(file, std::ios::binary);
  char sig[4] = {};
  in.read(sig, 4);
  // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

}  // namespace
