// World-space text: glyph quads drawn by a camera in the 3D pass, centred on the object.
#include <gtest/gtest.h>

#include <filesystem>

#include "BuildPaths.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/TextMesh.h"

using namespace engine;

namespace {

constexpr int kMeshW = 200, kMeshH = 150;

int BrightPixels(const engine::testing::Harness& h, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      auto p = h.ReadPixel(x, y);
      if (p.r > 150 && p.g > 150 && p.b > 150) ++n;
    }
  return n;
}

}  // namespace

TEST(TextMeshRender, GlyphsDrawCentredOnTheObjectInThe3DPass) {
  engine::testing::Harness h(engine::testing::HarnessOptions{.graphics = true, .width = kMeshW, .height = kMeshH});
  ASSERT_TRUE(h.hasGraphics()) << "no offscreen GL context";
  auto* camGo = GameObject::Create("Camera");
  camGo->transform().SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = Color::black();
  cam->fieldOfView = 60.f;

  auto* go = GameObject::Create("Label");
  go->transform().SetPosition({-3.f, 0, 0});
  auto* text = go->AddComponent<TextMesh>();
  text->characterSize = 2.f;
  text->SetText("Fp");
  h.Step();
  std::filesystem::create_directories(GAME_BINARY_DIR "/test-artifacts");
  h.CapturePng(GAME_BINARY_DIR "/test-artifacts/text_mesh.png");
  // The label sits left of the centre: bright glyph pixels there, none on the right half.
  glm::vec3 s = cam->WorldToScreenPoint({-3.f, 0, 0});
  const int cx = static_cast<int>(s.x), cy = kMeshH - static_cast<int>(s.y);
  EXPECT_GT(BrightPixels(h, cx - 25, cy - 15, cx + 25, cy + 15), 40);
  EXPECT_EQ(BrightPixels(h, kMeshW / 2 + 10, 0, kMeshW, kMeshH), 0);
  ASSERT_EQ(text->layout().glyphs.size(), 2u);

  // A new text draws in place of the old; an empty one draws nothing.
  text->SetText("");
  h.Step();
  EXPECT_EQ(BrightPixels(h, 0, 0, kMeshW, kMeshH), 0);
  text->SetText("文字");
  h.Step();
  EXPECT_GT(BrightPixels(h, cx - 30, cy - 20, cx + 30, cy + 20), 20);
}
