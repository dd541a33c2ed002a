// Levels 1, 12, 24 and 40 as the player meets them on a phone screen (1080x1920): the board under its
// HUD, the level's title, timer and collect targets in the top panel and the props in the bottom
// one, every goods card inside the band between them. Kept as test-artifacts/hud_level<N>_1080x1920.png.
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "tests/src/ui/level/HudTestSupport.h"

namespace {

const std::string kLevelArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";
constexpr int kW = 1080, kH = 1920;

class HudLevelsCaptureTest : public HudTest, public ::testing::WithParamInterface<int> {
 protected:
  HudLevelsCaptureTest() : HudTest(Options()) {}
  static engine::testing::HarnessOptions Options() {
    engine::testing::HarnessOptions o;
    o.graphics = true;
    o.width = kW;
    o.height = kH;
    return o;
  }
};

TEST_P(HudLevelsCaptureTest, TheBoardUnderItsHudOnAPhoneScreen) {
  const int level = GetParam();
  ASSERT_TRUE(harness->hasGraphics());
  ScreenUtil::ScreenWidth() = kW;
  ScreenUtil::ScreenHeight() = kH;
  ScreenUtil::safeArea() = engine::Rect(0.f, 0.f, float(kW), float(kH));
  GameController::screenSizeOverride() = glm::ivec2(kW, kH);
  mgr().ResizeAll();
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, level);
  ASSERT_TRUE(Enter(level));
  // Long frames: the entrance is the same, the window is read back fewer times.
  ASSERT_TRUE(harness->StepUntil([&] { return gc->State == GameState::Play && gc->AreAllBoxesIdle(); }, 200, 0.1f));
  harness->Step(5, 0.1f);
  std::filesystem::create_directories(kLevelArtifacts);
  ASSERT_TRUE(harness->CapturePng(kLevelArtifacts + "/hud_level" + std::to_string(level) + "_1080x1920.png"));

  EXPECT_NE(engine::StripRichText(Text(UIGameViewBinder::TopLevelTmpu)->text()).find(std::to_string(level)), std::string::npos);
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

INSTANTIATE_TEST_SUITE_P(Levels, HudLevelsCaptureTest, ::testing::Values(1, 12, 24, 40),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

}  // namespace
