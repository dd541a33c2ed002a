// The map editor's screenshot of every stored map, through its capture button on the real view:
// one PNG per map under "MapScreenShot", each the screen area above the panel.
#include <chrono>
#include <cmath>
#include <fstream>

#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/ids/view/MapEditor.h"
#include "tests/src/tools/ToolsViewTestSupport.h"

using levels::BoxType;
using levels::LevelRepository;
using toolstest::Box;
using toolstest::Map;
namespace fs = std::filesystem;

namespace {

class MapCaptureTest : public toolstest::ToolsViewsTest {
 protected:
  MapCaptureTest() : ToolsViewsTest(Graphics()) {}
  static engine::testing::HarnessOptions Graphics() {
    engine::testing::HarnessOptions o;
    o.graphics = true;
    return o;
  }
  // Steps until the capture task ends, at most 30 s of real time.
  bool WaitForCapture(UIMapEditorView* v) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (v->Capturing() && std::chrono::steady_clock::now() < deadline) Step();
    return !v->Capturing();
  }
  static float PanelAlpha(UIMapEditorView* v) {
    return v->bottom_rect()->gameObject()->GetComponent<engine::CanvasGroup>()->alpha;
  }
};

TEST_F(MapCaptureTest, EveryStoredMapIsCapturedAboveThePanel) {
  ASSERT_TRUE(harness->hasGraphics());
  // Maps 1 ... 4 of our own (each with another number of boxes) over the shipped ones; the run
  // goes on through the stored ids until the first missing one.
  for (int id = 1; id <= 4; ++id) {
    std::vector<levels::BoxPlacement> boxes;
    for (int k = 0; k < id; ++k)
      boxes.push_back(Box(k + 1, (k % 2) * 6, (k / 2) * 4, k % 2 ? BoxType::LockBox : BoxType::NormalBox, {0, 2}));
    levels::MapData map = Map(id, boxes);
    LevelRepository::SaveMap(&map);
  }
  int last = 0;
  while (LevelRepository::LoadMap(last + 1)) ++last;
  ASSERT_GE(last, 4);
  const fs::path dir = DataFileLoader::WorkingFolder() / "MapScreenShot";
  fs::create_directories(dir);
  {
    std::ofstream stale(dir / "2.png", std::ios::binary);
    stale << "old";  // overwritten
  }

  UIMapEditorView* v = Open<UIMapEditorView>(ViewIds::MapEditor, engine::Args{1, ViewIds::None});
  ASSERT_NE(v, nullptr);
  In().InjectMouseMove({2.f, 958.f});  // over the panel: no hover preview on the map
  Step();
  Tap(v->Button("capture_btn"));
  // While it runs the panel is invisible and taps are blocked.
  EXPECT_TRUE(v->Capturing());
  EXPECT_FLOAT_EQ(PanelAlpha(v), 0.f);
  EXPECT_GT(root->GetBlockCount(), 0);
  ASSERT_TRUE(WaitForCapture(v));
  EXPECT_FLOAT_EQ(PanelAlpha(v), 1.f);
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_EQ(MapEditorMgr::Instance().GetCurrentMapId(), last);  // the last stored map stays in the scene

  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename().string());
  std::vector<std::string> expected;
  for (int id = 1; id <= last; ++id) expected.push_back(std::to_string(id) + ".png");
  std::sort(files.begin(), files.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);

  // Each picture is the area above the panel, cut by the screen fractions (0, P/H, 1, (H-P)/H).
  const float H = v->rect()->size().y, P = v->bottom_rect()->sizeDelta().y;
  ASSERT_GT(P, 0.f);
  const int sw = 540, sh = 960;
  const int y0 = static_cast<int>(std::floor(P / H * sh));
  const int ch = static_cast<int>(std::floor((H - P) / H * sh));
  std::vector<std::shared_ptr<engine::Texture2D>> shots;
  for (int id = 1; id <= last; ++id) {
    std::shared_ptr<engine::Texture2D> t = engine::Texture2D::LoadFile(dir / (std::to_string(id) + ".png"));
    ASSERT_NE(t, nullptr) << id;
    EXPECT_EQ(t->width(), sw) << id;
    EXPECT_EQ(t->height(), ch) << id;
    shots.push_back(t);
  }
  // The last map's picture is the screen showing that map now, from row y0 up (rows count from the bottom).
  Step();
  const fs::path full = DataFileLoader::WorkingFolder() / "full.png";
  ASSERT_TRUE(harness->CapturePng(full.string()));
  std::shared_ptr<engine::Texture2D> screen = engine::Texture2D::LoadFile(full);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->height(), sh);
  auto differ = [](engine::Color32 a, engine::Color32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
  };
  int off = 0, samples = 0;
  for (int y = 0; y < ch; y += 7)
    for (int x = 0; x < sw; x += 5, ++samples)
      if (differ(shots.back()->GetPixel32(x, y), screen->GetPixel32(x, y0 + y))) ++off;
  EXPECT_LT(off, samples / 100) << "the last map's picture is not the screen above the panel";
  // Each of our maps has its own picture.
  for (int a = 0; a < 3; ++a) {
    int changed = 0;
    for (int y = 0; y < ch; y += 7)
      for (int x = 0; x < sw; x += 5)
        if (differ(shots[static_cast<size_t>(a)]->GetPixel32(x, y), shots[static_cast<size_t>(a) + 1]->GetPixel32(x, y))) ++changed;
    EXPECT_GT(changed, 0) << "maps " << a + 1 << " and " << a + 2 << " were captured alike";
  }
}

}  // namespace
