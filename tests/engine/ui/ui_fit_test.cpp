// A fitted canvas keeps the whole 1080×1920 design in view at any window shape: scaled by the smaller
// ratio, centred, clipped to itself, with a covering backdrop canvas filling the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(&c->transform()); }

struct FitStage {
  GameObject* backdrop = nullptr;
  GameObject* canvas = nullptr;
  UIImage* topBar = nullptr;
  Text* title = nullptr;
  UIImage* outside = nullptr;

  FitStage() {
    backdrop = UISystem::CreateRootCanvas("Backdrop", -100);
    auto* green = UISystem::CreateUIObject("bg", backdrop)->AddComponent<UIImage>();
    RectOf(green)->StretchToParent();
    green->SetColor(Color(0.f, 1.f, 0.f, 1.f));

    canvas = UISystem::CreateRootCanvas("Views", 0);
    canvas->GetComponent<CanvasScaler>()->screenMatchMode = CanvasScaler::ScreenMatchMode::Fit;
    auto* blue = UISystem::CreateUIObject("bg", canvas)->AddComponent<UIImage>();
    RectOf(blue)->StretchToParent();
    blue->SetColor(Color(0.f, 0.f, 0.6f, 1.f));
    // A red bar along the top edge of the design and a title under it.
    topBar = UISystem::CreateUIObject("TopBar", canvas)->AddComponent<UIImage>();
    RectOf(topBar)->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    RectOf(topBar)->SetPivot({0.5f, 1.f});
    RectOf(topBar)->SetSizeDelta({0.f, 60.f});
    RectOf(topBar)->SetAnchoredPosition({0.f, 0.f});
    topBar->SetColor(Color(1.f, 0.f, 0.f, 1.f));
    title = UISystem::CreateUIObject("Title", canvas)->AddComponent<Text>();
    RectOf(title)->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    RectOf(title)->SetSizeDelta({700.f, 140.f});
    RectOf(title)->SetAnchoredPosition({0.f, -150.f});
    title->SetFontSize(90);
    title->SetText("Level 12");
    // Parked right of the design area, as a view slid out of sight is.
    outside = UISystem::CreateUIObject("Outside", canvas)->AddComponent<UIImage>();
    RectOf(outside)->SetSizeDelta({300.f, 300.f});
    RectOf(outside)->SetAnchoredPosition({900.f, 0.f});
    outside->SetColor(Color(1.f, 1.f, 0.f, 1.f));
  }
};

// Where the design rectangle lies on a w×h screen (pixels, y down).
struct DesignRect {
  float scale, x0, y0, w, h;
  DesignRect(int sw, int sh) {
    scale = std::min(sw / 1080.f, sh / 1920.f);
    w = 1080.f * scale;
    h = 1920.f * scale;
    x0 = (sw - w) / 2;
    y0 = (sh - h) / 2;
  }
  // Pixel of design units from the top-left corner of the design.
  int X(float u) const { return static_cast<int>(x0 + u * scale); }
  int Y(float u) const { return static_cast<int>(y0 + u * scale); }
};

bool IsColour(glm::u8vec4 p, int r, int g, int b) {
  return std::abs(p.r - r) < 40 && std::abs(p.g - g) < 40 && std::abs(p.b - b) < 40;
}

}  // namespace

TEST(UIFit, WholeDesignInViewAtAnyWindowShape) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{540, 960}, {1280, 720}, {800, 800}, {600, 900}};
  const std::string dir = std::string(GAME_BINARY_DIR) + "/test-artifacts";
  std::filesystem::create_directories(dir);
  for (const Size sz : sizes) {
    const std::string name = std::to_string(sz.w) + "x" + std::to_string(sz.h);
    SCOPED_TRACE(name);
    engine::testing::Harness h({.graphics = true, .width = sz.w, .height = sz.h});
    ASSERT_TRUE(h.hasGraphics()) << "offscreen GL did not start";
    FitStage stage;
    h.Step();
    h.CapturePng(dir + "/ui_fit_" + name + ".png");
    const DesignRect d(sz.w, sz.h);

    // The bar at the top of the design is drawn across its width.
    EXPECT_TRUE(IsColour(h.ReadPixel(d.X(540), d.Y(20)), 255, 0, 0));
    EXPECT_TRUE(IsColour(h.ReadPixel(d.X(10), d.Y(20)), 255, 0, 0));
    EXPECT_TRUE(IsColour(h.ReadPixel(d.X(1070), d.Y(20)), 255, 0, 0));
    // The title's glyphs: bright pixels inside its box.
    int bright = 0;
    for (int y = d.Y(150 + 10); y < d.Y(150 + 130); ++y)
      for (int x = d.X(540 - 340); x < d.X(540 + 340); ++x) {
        const auto p = h.ReadPixel(x, y);
        if (p.r > 150 && p.g > 150 && p.b > 150) ++bright;
      }
    EXPECT_GT(bright, 20) << "title drawn";
    // The bottom of the design is on screen too.
    EXPECT_TRUE(IsColour(h.ReadPixel(d.X(540), d.Y(1900)), 0, 0, 153));
    // Beside the design: the backdrop, never the parked image.
    if (d.x0 >= 4) {
      EXPECT_TRUE(IsColour(h.ReadPixel(static_cast<int>(d.x0 / 2), sz.h / 2), 0, 255, 0));
      EXPECT_TRUE(IsColour(h.ReadPixel(static_cast<int>(d.x0 + d.w + d.x0 / 2), sz.h / 2), 0, 255, 0));
    }
    for (int x = 0; x < sz.w; x += 4) EXPECT_FALSE(IsColour(h.ReadPixel(x, sz.h / 2), 255, 255, 0)) << x;
  }
}

TEST(UIFit, ResizeRelaysOutAtOnceAndClipsHits) {
  engine::testing::Harness h;
  UISystem& ui = h.engine().Service<UISystem>();
  ui.screenSizeOverride = {540, 960};
  FitStage stage;
  h.Step();
  auto barRect = [&] {
    glm::vec3 c[4];
    RectOf(stage.topBar)->GetWorldCorners(c);
    return glm::vec4(c[0].x, c[0].y, c[2].x, c[2].y);  // min x, min y, max x, max y (y up)
  };
  EXPECT_NEAR(barRect().z, 540.f, 0.5f);
  EXPECT_NEAR(barRect().w, 960.f, 0.5f);

  // A window twice as wide as high: the design is 720 high, 405 wide, centred.
  ui.screenSizeOverride = {1440, 720};
  h.Step();
  const glm::vec4 r = barRect();
  EXPECT_NEAR(r.x, (1440 - 405) / 2.f, 0.5f);
  EXPECT_NEAR(r.z, (1440 + 405) / 2.f, 0.5f);
  EXPECT_NEAR(r.w, 720.f, 0.5f);
  EXPECT_NEAR(stage.canvas->GetComponent<Canvas>()->scaleFactor(), 0.375f, 1e-4f);

  // The parked image lies inside the window but outside the design: it takes no hit.
  stage.outside->raycastTarget = true;
  std::vector<RaycastResult> hits;
  const float parkedX = 720.f + 900.f * 0.375f;
  ui.eventSystem().RaycastAll({parkedX, 360.f}, hits);
  for (const auto& hit : hits) EXPECT_NE(hit.gameObject.Get(), stage.outside->gameObject());
  // Inside the design the views' background takes it.
  hits.clear();
  ui.eventSystem().RaycastAll({720.f, 360.f}, hits);
  ASSERT_FALSE(hits.empty());
}
