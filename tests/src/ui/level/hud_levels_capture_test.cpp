// Levels 1, 12, 24 and 40 as the player meets them on a phone screen (1080x1920): the board under its
// HUD, the level's title, timer and collect targets in the top panel and the props in the bottom
// one, every goods card inside the band between them. Kept as test-artifacts/hud_level<N>_1080x1920.png.
#include <algorithm>
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "tests/src/ui/level/HudTestSupport.h"

namespace {

const std::string kLevelArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";
constexpr int kW = 1080, kH = 1920;
// A harness that draws, at the window size given.
engine::testing::HarnessOptions Drawing(int width, int height) {
  engine::testing::HarnessOptions o;
  o.graphics = true;
  o.width = width;
  o.height = height;
  return o;
}

// A drawing HUD fixture at a window size: enters a level on that screen, lets the entrance settle and
// keeps its picture as test-artifacts/hud_level<N>_<W>x<H>.png.
class LevelCaptureTest : public HudTest, public ::testing::WithParamInterface<int> {
 protected:
  LevelCaptureTest(int width, int height) : HudTest(Drawing(width, height)), width_(width), height_(height) {}

  bool EnterAndCapture(int level) {
    ScreenUtil::ScreenWidth() = width_;
    ScreenUtil::ScreenHeight() = height_;
    ScreenUtil::safeArea() = engine::Rect(0.f, 0.f, float(width_), float(height_));
    GameController::screenSizeOverride() = glm::ivec2(width_, height_);
    mgr().ResizeAll();
    PlayerDataStore::SetInt(PlayerDataKey::CurLevel, level);
    if (!Enter(level)) return false;
    // Long frames: the entrance is the same, the window is read back fewer times.
    if (!harness->StepUntil([&] { return gc->State == GameState::Play && gc->AreAllBoxesIdle(); }, 200, 0.1f)) return false;
    harness->Step(5, 0.1f);
    std::filesystem::create_directories(kLevelArtifacts);
    return harness->CapturePng(kLevelArtifacts + "/hud_level" + std::to_string(level) + "_" + std::to_string(width_) + "x" +
                               std::to_string(height_) + ".png");
  }

 private:
  int width_, height_;
};

class HudLevelsCaptureTest : public LevelCaptureTest {
 protected:
  HudLevelsCaptureTest() : LevelCaptureTest(kW, kH) {}
};

TEST_P(HudLevelsCaptureTest, TheBoardUnderItsHudOnAPhoneScreen) {
  const int level = GetParam();
  ASSERT_TRUE(harness->hasGraphics());
  ASSERT_TRUE(EnterAndCapture(level));

  EXPECT_NE(engine::StripRichText(Text(UIGameViewBinder::TopLevelTmpu)->text()).find(std::to_string(level)), std::string::npos);
  // The board stands in its room: the wall behind it wears the room's picture.
  engine::GameObject* wall = gc->Background.GetAlive();
  ASSERT_NE(wall, nullptr);
  auto* wallRenderer = wall->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(wallRenderer && wallRenderer->sharedMaterial() && wallRenderer->sharedMaterial()->mainTexture());
  EXPECT_EQ(wallRenderer->sharedMaterial()->mainTexture()->name, "gamebg");
  // Every front goods card lies in the band the HUD leaves (1% slack for the camera's pitch), and
  // inside the window's width unless it rides a scrolling belt that runs past the edges.
  const engine::Rect vp = gc->BoardViewport;
  const float y0 = vp.y * kH - 0.01f * kH, y1 = vp.yMax() * kH + 0.01f * kH;
  int seen = 0;
  for (GoodsBox* b : gc->Boxes) {
    const bool belt = b->GetBoxType() == BoxType::ScrollBox;
    for (int slot = 0; slot < 3; ++slot)
      if (Goods* g = b->GetGoods(0, slot); g && g->HasView()) {
        const glm::vec3 p = gc->GetCamera()->WorldToScreenPoint(g->GetCenterPosition());
        EXPECT_GE(p.y, y0) << g->EntityName << " sits under the prop bar";
        EXPECT_LE(p.y, y1) << g->EntityName << " sits under the top panel";
        if (!belt) {
          EXPECT_GE(p.x, 0.f) << g->EntityName;
          EXPECT_LE(p.x, float(kW)) << g->EntityName;
        }
        ++seen;
      }
  }
  EXPECT_GT(seen, 0);
}

// A window much wider than the design: the HUD is a column in its middle, and the camera fit keeps
// every box of the board inside that column and between the panels.
class WideWindowCaptureTest : public LevelCaptureTest {
 protected:
  static constexpr int kWideW = 2400, kWideH = 1000;
  WideWindowCaptureTest() : LevelCaptureTest(kWideW, kWideH) {}
};

TEST_P(WideWindowCaptureTest, TheBoardKeepsToTheHudsColumn) {
  const int level = GetParam();
  ASSERT_TRUE(EnterAndCapture(level));

  // The HUD's column: the top panel's width on the screen.
  glm::vec3 corners[4];
  hud()->elements().Rect(UIGameViewBinder::TopRect)->GetWorldCorners(corners);
  float left = corners[0].x, right = corners[0].x;
  for (const glm::vec3& c : corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
  }
  ASSERT_LT(right - left, 0.6f * kWideW) << "the HUD is a column, not the window's width";
  const engine::Rect vp = gc->BoardViewport;
  EXPECT_NEAR(vp.x * kWideW, left, 2.f);
  EXPECT_NEAR(vp.xMax() * kWideW, right, 2.f);
  const float slack = 0.01f * kWideW;
  const float y0 = vp.y * kWideH - 0.01f * kWideH, y1 = vp.yMax() * kWideH + 0.01f * kWideH;
  for (GoodsBox* b : gc->Boxes) {
    if (b->AddedInPlay || b->GetBoxType() == BoxType::ScrollBox) continue;
    for (int slot = 0; slot < b->GetSlotCount(); ++slot) {
      engine::Transform* anchor = b->GetSlotAnchor(0, slot);
      if (!anchor) continue;
      const glm::vec3 p = gc->GetCamera()->WorldToScreenPoint(anchor->position());
      EXPECT_GE(p.x, left - slack) << "box " << b->Placement.Serial << " slot " << slot;
      EXPECT_LE(p.x, right + slack) << "box " << b->Placement.Serial << " slot " << slot;
      EXPECT_GE(p.y, y0) << "box " << b->Placement.Serial;
      EXPECT_LE(p.y, y1) << "box " << b->Placement.Serial;
    }
  }
}

// A conveyor level whose belt has run for a while, refitted as a window resize does: the camera
// keeps the placement the level was laid out with (the belt's boxes change their columns as they
// run; the board's frame does not).
class BeltRefitTest : public HudLevelsCaptureTest {};

TEST_P(BeltRefitTest, ARefitAfterTheBeltRanKeepsTheLaidOutPlacement) {
  ASSERT_TRUE(EnterAndCapture(GetParam()));
  engine::Transform* camera = gc->CameraTransform.GetAlive();
  ASSERT_NE(camera, nullptr);
  const glm::vec3 laidOut = camera->localPosition();
  std::vector<std::pair<GoodsBox*, int>> belt;
  for (GoodsBox* b : gc->Boxes)
    if (b->GetBoxType() == BoxType::ScrollBox) belt.emplace_back(b, b->Column);
  ASSERT_FALSE(belt.empty());
  const auto moved = [&] {
    return std::any_of(belt.begin(), belt.end(), [](const auto& e) { return e.first->Column != e.second; });
  };
  ASSERT_TRUE(harness->StepUntil(moved, 300, 0.1f)) << "the belt never stepped";
  mgr().ResizeAll();
  const glm::vec3 refitted = camera->localPosition();
  EXPECT_NEAR(refitted.x, laidOut.x, 1e-4f);
  EXPECT_NEAR(refitted.y, laidOut.y, 1e-4f);
  EXPECT_NEAR(refitted.z, laidOut.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Levels, BeltRefitTest, ::testing::Values(40),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

INSTANTIATE_TEST_SUITE_P(Levels, WideWindowCaptureTest, ::testing::Values(1, 12),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

INSTANTIATE_TEST_SUITE_P(Levels, HudLevelsCaptureTest, ::testing::Values(1, 12, 24, 40),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

}  // namespace
