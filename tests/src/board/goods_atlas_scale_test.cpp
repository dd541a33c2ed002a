// The goods atlas uploaded at the size the board draws its cards: a card drawn from a half-size copy
// matches the whole atlas's draw up to its edges (nothing of the next cell), a screen grown past the
// band draws as a fresh start at its size, and the board's camera fit says how large it draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "src/board/BoardArt.h"
#include "src/board/GameController.h"
#include "src/board/Install.h"
#include "src/core/GameContext.h"
#include "src/core/res/ResMgr.h"

using engine::Color32;

namespace {

constexpr int kCell = 32;
constexpr int kSize = 256;

// Four cells of one colour each: the card's (bottom left) red, its neighbours blue, green, yellow.
std::shared_ptr<engine::Texture2D> FixtureAtlas() {
  const Color32 colours[4] = {Color32(220, 40, 40), Color32(30, 60, 230), Color32(30, 200, 60), Color32(240, 220, 20)};
  std::vector<Color32> px(size_t(4 * kCell * kCell));
  for (int y = 0; y < 2 * kCell; ++y)
    for (int x = 0; x < 2 * kCell; ++x) px[size_t(y * 2 * kCell + x)] = colours[(y / kCell) * 2 + x / kCell];
  // Image bytes: a picture with a source, which may go up reduced.
  return engine::Texture2D::LoadImage(engine::EncodePng(2 * kCell, 2 * kCell, px), "goods atlas");
}

struct Shot {
  engine::Image image;
  int uploadedWidth = 0;
};

// A card face on to the camera, filling most of a kSize x kSize window, drawn from the red cell of
// `atlas`; `designSize` sets the screen's scale (zero: every picture whole).
struct CardScene {
  explicit CardScene(glm::vec2 designSize) : harness({.graphics = true, .width = kSize, .height = kSize}) {
    if (!harness.hasGraphics()) return;
    engine::RenderSystem& render = engine::RenderSystem::Get();
    render.textureDesignSize = designSize;
    render.ambientLight = engine::Color(1.f, 1.f, 1.f, 1.f);
    engine::GameObject* camGo = engine::GameObject::Create("Camera");
    camGo->transform().SetPosition({0.f, 0.f, -3.f});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->fieldOfView = 30.f;
    cam->backgroundColor = engine::Color(0.f, 0.f, 0.f, 1.f);
    atlas = FixtureAtlas();
    // Drawn at one design unit per texel: on a screen of half the design size, a half-size copy.
    atlas->SetDrawnSize(1.f);
    auto material = engine::Material::Create(engine::BuiltinShaders::GoodsNormal);
    material->SetMainTexture(atlas);
    material->SetVector("_PictureRect", glm::vec4(0.f, 0.f, 0.5f, 0.5f));
    material->enableInstancing = true;
    engine::GameObject* card = engine::GameObject::Create("Card");
    card->transform().SetLocalScale({1.f, 1.f, 0.06f});
    card->AddComponent<engine::MeshFilter>()->SetMesh(GoodsShapeMesh("card"));
    card->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  }
  Shot Frame() {
    harness.Step();
    return {harness.lastFrame(), atlas ? atlas->uploadedWidth() : 0};
  }
  engine::testing::Harness harness;
  std::shared_ptr<engine::Texture2D> atlas;
};

int MaxDifference(const engine::Image& a, const engine::Image& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 255;
  int d = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i)
    if (i % 4 != 3) d = std::max(d, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
  return d;
}

}  // namespace

TEST(GoodsAtlasScale, AHalfSizeCopyDrawsTheCardToItsEdgesWithNothingOfTheNextCell) {
  CardScene whole({0.f, 0.f});
  ASSERT_TRUE(whole.harness.hasGraphics()) << "offscreen GL did not start";
  const Shot full = whole.Frame();
  ASSERT_EQ(full.uploadedWidth, 2 * kCell);
  // The card covers the window's middle; its face is the red cell's colour right up to its sides.
  const glm::u8vec4 middle = full.image.At(kSize / 2, kSize / 2);
  EXPECT_GT(int(middle.r), 150);
  EXPECT_LT(int(middle.b), 80);

  CardScene halved({2.f * kSize, 2.f * kSize});
  const Shot half = halved.Frame();
  ASSERT_EQ(half.uploadedWidth, kCell);
  // Half a texel of the whole atlas in from the cell's edge is a quarter texel of the half-size
  // copy: sampled there, the next cell's colour would show along the card's sides.
  EXPECT_LE(MaxDifference(full.image, half.image), 6);
  int cardPixels = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const glm::u8vec4 p = half.image.At(x, y);
      if (p.r + p.g + p.b < 30) continue;  // the background
      ++cardPixels;
      ASSERT_LE(std::abs(int(p.b) - int(middle.b)), 6) << "blue of the next cell at " << x << "," << y;
      ASSERT_LE(std::abs(int(p.g) - int(middle.g)), 6) << "green of the next cell at " << x << "," << y;
    }
  EXPECT_GT(cardPixels, kSize * kSize / 4);
}

TEST(GoodsAtlasScale, AScreenGrownPastTheBandDrawsAsAFreshStartAtItsSize) {
  // A headless window keeps its drawable: the band moves by the design size, as a window twice the
  // size would move it.
  const glm::vec2 atSize{float(kSize), float(kSize)}, twice = atSize * 2.f;
  CardScene fresh(atSize);
  ASSERT_TRUE(fresh.harness.hasGraphics()) << "offscreen GL did not start";
  const Shot expected = fresh.Frame();
  ASSERT_EQ(expected.uploadedWidth, 2 * kCell);

  CardScene grown(twice);
  EXPECT_EQ(grown.Frame().uploadedWidth, kCell);
  engine::RenderSystem::Get().textureDesignSize = atSize;
  ASSERT_TRUE(grown.harness.StepUntil([&] { return grown.atlas->uploadedWidth() == 2 * kCell; }, 30));
  EXPECT_EQ(MaxDifference(expected.image, grown.Frame().image), 0);

  // And back: the half-size copy again at the next draw.
  engine::RenderSystem::Get().textureDesignSize = twice;
  EXPECT_TRUE(grown.harness.StepUntil([&] { return grown.atlas->uploadedWidth() == kCell; }, 30));
}

// The board's fit notes the cards' size on the game's own atlas: a wide board's small cards take the
// half-size copy on a 540x960 window, a board of one box keeps every texel, and a refit at another
// size changes it again at once (during the layout, not at the next level's first frame). The card
// mesh every card shares takes as many corner segments as its drawn size needs, in place (the cards
// already made follow), and stays a closed solid.
TEST(GoodsAtlasScale, TheBoardsFitSaysHowLargeItDrawsItsCards) {
  engine::testing::Harness harness({.graphics = true, .width = 540, .height = 960});
  ASSERT_TRUE(harness.hasGraphics()) << "offscreen GL did not start";
  GameContext::Current().Clear();
  board::Install(GameContext::Current().WithEngine(nullptr));
  engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
  GameController& gc = GameController::Instance();
  BoardHost::SetCurrent(&gc);
  gc.CreateScene();
  engine::RenderSystem::Get().textureDesignSize = {1080.f, 1920.f};
  harness.Step();
  const std::shared_ptr<engine::Texture2D> atlas = GoodsAtlasTexture();
  ASSERT_TRUE(atlas) << "the packed assets have no goods atlas";
  const std::shared_ptr<engine::Mesh> card = GoodsShapeMesh("card");
  struct Case {
    const char* name;
    int columns, rows;  // boxes of the normal kind
    bool halved;
    int cornerSteps;
  };
  const Case cases[] = {{"three boxes across, five rows", 3, 5, true, 3},
                        {"one box", 1, 1, false, 5},
                        {"three across again", 3, 5, true, 3}};
  for (const Case& c : cases) {
    const glm::vec2 cells = GameController::GetCellSize(c.columns * 6, c.rows * 4);
    gc.FitCamera(GameController::CameraFieldOfView, GameController::CameraPitch, engine::Rect(0.f, 0.f, cells.x, cells.y),
                 false);
    const float drawn = gc.LargestCardDesignSize(engine::Rect(0.f, 0.f, cells.x, cells.y));
    EXPECT_EQ(atlas->uploadedWidth(), c.halved ? (atlas->width() + 1) / 2 : atlas->width()) << c.name << ", " << drawn;
    // Each face a centre and 4 (steps + 1) outline corners, the rim a quad per outline segment.
    EXPECT_EQ(card->vertexCount(), 2 + 24 * (c.cornerSteps + 1)) << c.name << ", " << drawn;
    EXPECT_EQ(card->SubmeshSurface(0), engine::Mesh::Surface::ClosedOutward) << c.name;
    EXPECT_EQ(GoodsShapeMesh("card"), card) << c.name;
  }
  gc.DestroyScene();
  BoardHost::SetCurrent(nullptr);
  GameContext::Current().Clear();
}
