/*
 * Draws the popup's opening animation offscreen and compares the panel's width on screen with its
 * scale at three moments. The panel is white on a full-size black backdrop, so counting bright
 * pixels along one row measures it. Each moment is also saved as a picture in a folder below the
 * working directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/routine/RoutineHost.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "src/core/gameutil/PopupAnim.h"

namespace {

// Width in pixels of the white panel along the middle row of the last frame.
int PanelWidth(engine::testing::Harness& h, int width, int height) {
  int n = 0;
  for (int x = 0; x < width; ++x) {
    auto p = h.ReadPixel(x, height / 2);
    // Above 200 in each channel counts as white, which leaves out darker blended edge pixels.
    if (p.r > 200 && p.g > 200 && p.b > 200) ++n;
  }
  return n;
}

TEST(PopupCapture, OpenAnimationAtThreeTimes) {
  engine::testing::Harness h({.graphics = true, .width = 540, .height = 960});
  ASSERT_TRUE(h.hasGraphics()) << "offscreen GL did not start";
  auto* canvas = engine::UISystem::CreateRootCanvas("Canvas");
  auto* backdrop = engine::UISystem::CreateUIObject("Backdrop", canvas);
  backdrop->GetComponent<engine::RectTransform>()->StretchToParent();
  backdrop->AddComponent<engine::UIImage>()->SetColor(engine::Color::black());
  auto* panelGo = engine::UISystem::CreateUIObject("Panel", canvas);
  auto* panel = panelGo->GetComponent<engine::RectTransform>();
  panel->SetSizeDelta({1000.f, 1000.f});  // 500 px at 540 x 960
  panelGo->AddComponent<engine::UIImage>()->SetColor(engine::Color::white());
  panel->SetLocalScale(glm::vec3(0.5f));
  h.Step();
  // 500 px at half scale is 250.
  EXPECT_NEAR(PanelWidth(h, 540, 960), 250, 2);

  auto* host = engine::GameObject::Create("Host")->AddComponent<engine::RoutineHost>();
  host->StartRoutine(GameUtil::PlayOpenAnimation(panel));
  // The folder has to be there before CapturePng writes into it; one left from an earlier run is
  // no error.
  std::filesystem::create_directories("captures");
  h.Step(1, 0.f);  // the sequence is built at scale 1

  struct Shot {
    float dt;
    const char* file;
    float scale;
  };
  // 0.12 s: the peak of the bounce; 0.21 s: the dip; 0.27 s and later: at rest.
  const Shot shots[] = {{0.12f, "captures/popup_open_1.png", 1.02f},
                        {0.09f, "captures/popup_open_2.png", 0.99f},
                        {0.10f, "captures/popup_open_3.png", 1.f}};
  for (const auto& s : shots) {
    h.Step(1, s.dt);
    ASSERT_TRUE(h.CapturePng(s.file));
    // 510, 495 and 500 px are expected; 0.005 of 500 allows 2.5 px, far less than the 15 px
    // between peak and dip.
    EXPECT_NEAR(PanelWidth(h, 540, 960) / 500.f, s.scale, 0.005f) << s.file;
    EXPECT_NEAR(panel->localScale().x, s.scale, 1e-4f);
  }
}

}  // namespace
