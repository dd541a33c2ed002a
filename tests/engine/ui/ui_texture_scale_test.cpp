// Pictures uploaded at the size the window draws them: a half-size copy on a half-size window draws
// what the whole picture draws there, and a window that grows past the band makes the copies again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

const glm::vec2 kDesign{1080.f, 1920.f};

// A picture with a source (image bytes), so it can be uploaded reduced; rows bottom first.
std::shared_ptr<Texture2D> Picture(int w, int h, const std::function<Color32(int, int)>& at) {
  std::vector<Color32> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = at(x, y);
  return Texture2D::LoadImage(EncodePng(w, h, px), "picture");
}

// Fine stripes one texel wide, a soft disc edge over a gradient: what a wrong filter or a copy
// shifted by a texel shows at once.
std::shared_ptr<Texture2D> PlainPicture() {
  return Picture(128, 128, [](int x, int y) {
    const float d = std::hypot(float(x) - 63.5f, float(y) - 63.5f);
    const uint8_t a = uint8_t(std::clamp((60.f - d) * 64.f, 0.f, 255.f));
    if (x < 32) return Color32(x % 2 ? 255 : 0, 40, 200, a);
    return Color32(uint8_t(x * 2), uint8_t(y * 2), 90, a);
  });
}

// A panel: a red rim 8 texels wide and a one-texel white line in the 16-texel border, its green
// fill running on into the centre (a stretched centre keeps its seam out of sight).
std::shared_ptr<Texture2D> FramePicture() {
  return Picture(64, 64, [](int x, int y) {
    const int edge = std::min({x, y, 63 - x, 63 - y});
    if (edge == 11) return Color32(255, 255, 255);
    return edge < 8 ? Color32(220, 20, 20) : Color32(20, 200, 40);
  });
}

// Two cells of an atlas: blue on the left, yellow on the right.
std::shared_ptr<Texture2D> AtlasPicture() {
  return Picture(128, 64, [](int x, int) { return x < 64 ? Color32(30, 60, 230) : Color32(240, 220, 20); });
}

struct PictureScene {
  std::function<std::shared_ptr<Texture2D>()> make;
  Rect spriteRect;      // in texels
  glm::vec4 border;     // 9-slice borders; zero for a simple image
  glm::vec2 size;       // drawn size in design units
};

struct Shot {
  Image image;
  int uploadedWidth = 0, fullWidth = 0;
};

GameObject* AddImage(GameObject* canvas, const PictureScene& scene, const std::shared_ptr<Texture2D>& tex) {
  auto* bg = UISystem::CreateUIObject("Bg", canvas)->AddComponent<UIImage>();
  bg->rectTransform()->StretchToParent();
  bg->SetColor(Color(0.1f, 0.1f, 0.1f, 1.f));
  GameObject* go = UISystem::CreateUIObject("Picture", canvas);
  auto* rt = static_cast<RectTransform*>(&go->transform());
  rt->SetSizeDelta(scene.size);
  // Whole design units at even screen pixels, so both draws land on the same grid.
  rt->SetAnchoredPosition({0.f, 0.f});
  auto* img = go->AddComponent<UIImage>();
  img->SetSprite(Sprite::Create(tex, scene.spriteRect, {0.5f, 0.5f}, 100.f, scene.border));
  if (scene.border != glm::vec4(0.f)) img->SetType(UIImage::Type::Sliced);
  return go;
}

// The scene drawn in a width x height window; `designSize` zero uploads every picture whole.
Shot Draw(const PictureScene& scene, int width, int height, glm::vec2 designSize) {
  engine::testing::Harness h({.graphics = true, .width = width, .height = height});
  Shot shot;
  if (!h.hasGraphics()) return shot;
  RenderSystem::Get().textureDesignSize = designSize;
  auto tex = scene.make();
  AddImage(UISystem::CreateRootCanvas("Canvas"), scene, tex);
  h.Step(2);
  shot.image = h.lastFrame();
  shot.uploadedWidth = tex->uploadedWidth();
  shot.fullWidth = tex->width();
  return shot;
}

struct Difference {
  int max = 0;
  double mean = 0;
};
Difference Compare(const Image& a, const Image& b) {
  Difference d;
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return {255, 255};
  long long sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    if (i % 4 == 3) continue;
    const int diff = std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    d.max = std::max(d.max, diff);
    sum += diff;
  }
  d.mean = double(sum) / double(a.rgba.size() * 3 / 4);
  return d;
}

const PictureScene kPlain{PlainPicture, Rect(0, 0, 128, 128), glm::vec4(0.f), {128.f, 128.f}};
const PictureScene kSliced{FramePicture, Rect(0, 0, 64, 64), glm::vec4(16.f), {400.f, 240.f}};
const PictureScene kSlicedAtItsSize{FramePicture, Rect(0, 0, 64, 64), glm::vec4(16.f), {64.f, 64.f}};
const PictureScene kPlainAtTwiceItsSize{PlainPicture, Rect(0, 0, 128, 128), glm::vec4(0.f), {256.f, 256.f}};
const PictureScene kAtlasCell{AtlasPicture, Rect(0, 0, 64, 64), glm::vec4(0.f), {64.f, 64.f}};

}  // namespace

TEST(UITextureScale, HalfSizeCopiesDrawLikeTheWholePictureOnAHalfSizeWindow) {
  struct Case {
    const char* name;
    PictureScene scene;
    bool halved;  // uploaded at half size on the half-size window
  };
  const Case cases[] = {
      {"a plain picture", kPlain, true},
      {"a 9-slice drawn at its size", kSlicedAtItsSize, true},
      {"an atlas cell at its edge", kAtlasCell, true},
      // Its centre is stretched past a texel per pixel: it keeps every texel.
      {"a stretched 9-slice", kSliced, false},
      {"a picture drawn at twice its size", kPlainAtTwiceItsSize, false},
  };
  for (const Case& c : cases) {
    const Shot whole = Draw(c.scene, 540, 960, {0.f, 0.f});
    const Shot scaled = Draw(c.scene, 540, 960, kDesign);
    ASSERT_FALSE(whole.image.empty()) << "offscreen GL did not start";
    EXPECT_EQ(whole.uploadedWidth, whole.fullWidth) << c.name;
    EXPECT_EQ(scaled.uploadedWidth, c.halved ? scaled.fullWidth / 2 : scaled.fullWidth) << c.name;
    const Difference d = Compare(whole.image, scaled.image);
    // Sampling a whole picture at half size averages texel pairs, as the copy's box filter does;
    // only the alpha-weighted edge colours and rounding differ.
    EXPECT_LE(d.max, 40) << c.name;
    EXPECT_LE(d.mean, 0.5) << c.name;
  }
}

TEST(UITextureScale, TheAtlasCellsEdgeTakesNothingFromItsNeighbour) {
  const Shot half = Draw(kAtlasCell, 540, 960, kDesign);
  ASSERT_FALSE(half.image.empty()) << "offscreen GL did not start";
  // The cell is 32 screen pixels wide around the centre; its outer columns stay blue.
  for (int x : {270 - 16, 270 + 15})
    for (int y : {480 - 15, 480, 480 + 14}) {
      const glm::u8vec4 p = half.image.At(x, y);
      EXPECT_LT(int(p.r), 60) << x << "," << y;
      EXPECT_GT(int(p.b), 200) << x << "," << y;
    }
}

TEST(UITextureScale, AScreenGrownPastTheBandRemakesTheCopiesAtTheLargerSize) {
  // The screen's scale to the design is what moves the band: a 1080x1920 screen for art made for
  // twice that size draws it at half, as a 540x960 window does for the real design size. (A headless
  // window keeps the drawable it started with, so the scale moves by the design size here.)
  const glm::vec2 twiceTheDesign = kDesign * 2.f;
  const PictureScene& scene = kPlain;
  const Shot fresh = Draw(scene, 1080, 1920, kDesign);
  ASSERT_FALSE(fresh.image.empty()) << "offscreen GL did not start";
  EXPECT_EQ(fresh.uploadedWidth, fresh.fullWidth);

  engine::testing::Harness h({.graphics = true, .width = 1080, .height = 1920});
  ASSERT_TRUE(h.hasGraphics());
  RenderSystem& render = RenderSystem::Get();
  render.textureDesignSize = twiceTheDesign;
  auto tex = scene.make();
  AddImage(UISystem::CreateRootCanvas("Canvas"), scene, tex);
  // A picture the interface never drew (the 3D scene's) has no size it is drawn at: it goes up whole.
  auto unnoted = scene.make();
  h.Step(2);
  EXPECT_EQ(Texture2D::uploadReduction(), 1);
  EXPECT_EQ(tex->uploadedWidth(), tex->width() / 2);
  ASSERT_NE(unnoted->BindableName(), 0u);
  EXPECT_EQ(unnoted->uploadedWidth(), unnoted->width());
  EXPECT_GT(Compare(fresh.image, h.lastFrame()).max, 40) << "the half-size copy drawn at full size is softer";

  render.textureDesignSize = kDesign;
  ASSERT_TRUE(h.StepUntil([&] { return tex->uploadedWidth() == tex->width(); }, 30));
  h.Step();
  EXPECT_EQ(Texture2D::uploadReduction(), 0);
  EXPECT_EQ(Compare(fresh.image, h.lastFrame()).max, 0) << "the grown screen draws as a fresh start at its size";

  // And back down: the half-size copy again, once drawn.
  render.textureDesignSize = twiceTheDesign;
  EXPECT_TRUE(h.StepUntil([&] { return tex->uploadedWidth() == tex->width() / 2; }, 30));
}
