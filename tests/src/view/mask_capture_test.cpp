#include "BuildPaths.h"
#include "engine/ui/UISystem.h"
#include "src/core/ids/view/Quit.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

class MaskCaptureTest : public ViewTest {
 protected:
  MaskCaptureTest() : ViewTest({.graphics = true, .width = 270, .height = 480}) {}

  engine::UIImage* Half(const char* name, bool top, engine::Color color) {
    engine::GameObject* go = engine::UISystem::CreateUIObject(name, root->BackCanvas->gameObject());
    auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform());
    rt->SetAnchors({0.f, top ? 0.5f : 0.f}, {1.f, top ? 1.f : 0.5f});
    rt->SetOffsetMin({0.f, 0.f});
    rt->SetOffsetMax({0.f, 0.f});
    auto* img = go->AddComponent<engine::UIImage>();
    img->SetColor(color);
    return img;
  }
};

void ExpectPixel(glm::u8vec4 px, int r, int g, int b) {
  EXPECT_NEAR(px.r, r, 4);
  EXPECT_NEAR(px.g, g, 4);
  EXPECT_NEAR(px.b, b, 4);
}

}  // namespace

// The Texture mask shows a darkened snapshot of what was behind it when it was shown.
TEST_F(MaskCaptureTest, TextureMaskShowsADarkenedCaptureOfWhatWasBehind) {
  ASSERT_TRUE(harness->hasGraphics());
  engine::UIImage* top = Half("top", true, engine::Color(1.f, 0.f, 0.f, 1.f));
  engine::UIImage* bottom = Half("bottom", false, engine::Color(0.f, 0.f, 1.f, 1.f));
  Step(2);
  ExpectPixel(harness->ReadPixel(135, 120), 255, 0, 0);

  root->ShowMask(UIBgMode::Texture, true);
  ASSERT_NE(root->MaskSnapshot, nullptr);
  EXPECT_EQ(root->MaskSnapshot->width(), 270);
  EXPECT_EQ(root->MaskSnapshot->height(), 480);
  // What is behind changes afterwards; the mask keeps the capture.
  top->SetColor(engine::Color(0.f, 1.f, 0.f, 1.f));
  bottom->SetColor(engine::Color(0.f, 1.f, 0.f, 1.f));
  Step(2);
  harness->CapturePng(std::string(GAME_BINARY_DIR) + "/view_texture_mask.png");  // for a look by eye
  const int dark = static_cast<int>(255 * 0.1796875f + 0.5f);
  ExpectPixel(harness->ReadPixel(135, 120), dark, 0, 0);   // upper half: darkened red
  ExpectPixel(harness->ReadPixel(135, 360), 0, 0, dark);   // lower half: darkened blue

  root->HideMask(true);
  Step(2);
  ExpectPixel(harness->ReadPixel(135, 120), 0, 255, 0);

  // The Normal mask is plain black at its alpha over the live picture.
  root->ShowMask(UIBgMode::Normal, true);
  Step(2);
  ExpectPixel(harness->ReadPixel(135, 120), 0, static_cast<int>(255 * (1.f - UIViewRoot::ShowBgAlpha) + 0.5f), 0);
}

// A popup draws its panel while open; closing hides it (its canvas is switched off) and its
// graphics stop taking pointer hits. Disabled until the canvas walk of engine/ui skips the subtree of
// a disabled nested canvas (today it draws it inside the parent canvas and keeps it hittable).
TEST_F(MaskCaptureTest, ClosedViewIsNotDrawn) {
  Step(2);
  const glm::u8vec4 before = harness->ReadPixel(135, 240);
  ASSERT_TRUE(UIMgr::Instance().OpenViewImmediate(ViewIds::Quit, {}));
  Step(2);
  const glm::u8vec4 open = harness->ReadPixel(135, 240);
  EXPECT_GT(open.r, 200);  // the stand-in panel is light
  ASSERT_TRUE(UIMgr::Instance().CloseViewImmediate(ViewIds::Quit));
  Step(2);
  const glm::u8vec4 closed = harness->ReadPixel(135, 240);
  EXPECT_EQ(closed, before);
  EXPECT_FALSE(engine::UISystem::Current().eventSystem().IsPointOverUI({135.f, 240.f}));
}

// A wide window shows the design rectangle fitted in the middle with bars beside it: the mask dims
// the bars too, not only the design rectangle.
class WideMaskCaptureTest : public ViewTest {
 protected:
  WideMaskCaptureTest() : ViewTest({.graphics = true, .width = 480, .height = 270}) {}
};

TEST_F(WideMaskCaptureTest, TheMaskDimsTheBarsBesideTheDesignRectangle) {
  ASSERT_TRUE(harness->hasGraphics());
  harness->engine().clearColor = glm::vec4(1.f);  // the bars show the clear colour
  Step(2);
  ExpectPixel(harness->ReadPixel(20, 135), 255, 255, 255);
  ExpectPixel(harness->ReadPixel(460, 135), 255, 255, 255);
  root->ShowMask(UIBgMode::Normal, true);
  Step(2);
  harness->CapturePng(std::string(GAME_BINARY_DIR) + "/view_wide_mask.png");  // for a look by eye
  const int dimmed = static_cast<int>(255 * (1.f - UIViewRoot::ShowBgAlpha) + 0.5f);
  ExpectPixel(harness->ReadPixel(20, 135), dimmed, dimmed, dimmed);
  ExpectPixel(harness->ReadPixel(460, 135), dimmed, dimmed, dimmed);
}
