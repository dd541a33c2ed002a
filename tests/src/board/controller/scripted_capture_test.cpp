// The scripted player's run of level 1 in offscreen GL, captured at its moments: the goods lifted
// under the pointer, the drop that completes a triple, the triple cleared, the won board. The
// pictures are kept under <build>/test-artifacts.
#include <filesystem>
#include <map>

#include "BuildPaths.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "src/board/BoardArt.h"
#include "tests/src/board/controller/ControllerFixture.h"
#include "tests/support/ScriptedPlayer.h"

using namespace controller_test;

namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

// Pixels of two captures that differ clearly.
int ChangedPixels(const engine::Image& a, const engine::Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
    if (d > 60) ++n;
  }
  return n;
}

// Pixels of the goods' strong red (apples, cans).
int RedPixels(const engine::Image& a) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    if (a.rgba[i] > 150 && a.rgba[i + 1] < 90 && a.rgba[i + 2] < 90) ++n;
  return n;
}

}  // namespace

TEST_F(ControllerTest, TheScriptedRunOfLevelOneIsCapturedAtItsMoments) {
  Screen(540, 960, true);
  ASSERT_TRUE(harness->hasGraphics()) << "offscreen GL did not start";
  std::filesystem::create_directories(kArtifacts);
  PDS::SetInt(K::CurLevel, 1);
  FillRandom::Seed(11);
  // The board's programs, built as the boot's loading does: the entry and the first lift and drop
  // build none.
  for (engine::Routine prepare = PrepareBoardArt(); prepare.Step();) Step(1);
  const engine::RenderContext& context = engine::RenderSystem::Get().context();
  const int builds = context.programBuilds();
  // The HUD's band of a phone screen.
  Start(Level(1), {0.f, 0.16f, 1.f, 0.68f});
  // The game scene's backdrop clears behind the board; here the board's camera does.
  engine::Camera* cam = gc->GetCamera();
  cam->clearFlags = engine::CameraClearFlags::SolidColor;
  cam->backgroundColor = engine::Color(0.36f, 0.62f, 0.45f, 1.f);
  // The room's wall (its red awning) would count as goods' red: the shelves alone are looked at.
  if (engine::GameObject* wall = gc->Background.GetAlive()) wall->SetActive(false);
  Step(2);
  EXPECT_EQ(context.programBuilds(), builds) << "the level's entry built a program";
  engine::Image start = harness->lastFrame();

  testplay::ScriptedPlayer player(*harness, *gc);
  std::map<std::string, engine::Image> shots;
  auto shoot = [&](const std::string& name) {
    if (shots.count(name)) return;
    shots[name] = harness->lastFrame();
    EXPECT_TRUE(harness->CapturePng(kArtifacts + "/scripted_level1_" + name + ".png")) << name;
  };
  bool tripleDrop = false;
  int buildsAtFirstDrop = -1;
  player.onMoment = [&](testplay::Moment m) {
    if (m == testplay::Moment::Dropped && buildsAtFirstDrop < 0) buildsAtFirstDrop = context.programBuilds();
    if (m == testplay::Moment::Lifted) shoot("1_lifted");
    if (m == testplay::Moment::Dropped && tripleDrop) shoot("2_triple");
    if (m == testplay::Moment::Cleared) shoot("3_cleared");
    if (m == testplay::Moment::Won) shoot("4_won");
  };
  // Every move of level 1's fill completes a triple.
  tripleDrop = true;
  const testplay::PlayResult r = player.PlayLevel();
  ASSERT_TRUE(r.won) << r.log;
  ASSERT_EQ(shots.size(), 4u);
  // Each moment looks different from the board at the start, the won board most of all.
  for (const auto& [name, image] : shots) EXPECT_GT(ChangedPixels(start, image), 200) << name;
  // Red apples (and the cups' red straws) at the start, fewer once the apples are cleared, none left
  // on the won shelves.
  EXPECT_GT(RedPixels(start), 150);
  EXPECT_LT(RedPixels(shots["3_cleared"]), RedPixels(start)) << "the apples are still there";
  EXPECT_GT(RedPixels(shots["3_cleared"]), 0) << "the cups went with the apples";
  EXPECT_EQ(RedPixels(shots["4_won"]), 0);
  EXPECT_EQ(buildsAtFirstDrop, builds) << "the first lift built a program";
}
