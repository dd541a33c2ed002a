/*
 * Runs the tool views on the graphics-side view fixture, with saved files going to a temporary
 * folder. SetUp builds the base fixture first and then adds the folder, developer mode and the box
 * facts, so views are opened after it. The helpers turn map cells into screen points and send
 * clicks through the injected input, as a real pointer would.
 */
#pragma once
// The developer tools' views on their real templates: the box facts as the board gives them,
// developer mode on and a temporary working folder.
#include <gtest/gtest.h>
#include <filesystem>
#include <random>
#include "BuildPaths.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UITesting.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/data/DataFileLoader.h"
#include "src/levels/LevelRepository.h"
#include "src/tools/BoxParamTable.h"
#include "src/tools/MapEditorMgr.h"
#include "src/tools/UIEditorDialogView.h"
#include "src/tools/UIEditorSelectMapView.h"
#include "src/tools/UIMapEditorView.h"
#include "tests/src/tools/ToolsTestSupport.h"
#include "tests/src/view/ViewTestSupport.h"

namespace toolstest {

class ToolsViewsTest : public ViewTest {
 protected:
  explicit ToolsViewsTest(engine::testing::HarnessOptions options = {}) : ViewTest(options) {}
  void SetUp() override {
    ViewTest::SetUp();
    std::random_device rd;
    work_ = std::filesystem::temp_directory_path() / ("tools_views_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(work_);
    DataFileLoader::SetWorkingFolder(work_);
    DeveloperMode::Set(true);
    Port<EditorBoxRegistry>::Install(&registry_);
    Step();
  }
  void TearDown() override {
    // InstanceIfMade keeps the teardown from creating an editor just to close it. The close comes
    // before the base teardown, while the view system is still up.
    if (MapEditorMgr* m = MapEditorMgr::InstanceIfMade()) m->Close();
    DataFileLoader::SetWorkingFolder({});
    std::error_code ec;
    std::filesystem::remove_all(work_, ec);
    ViewTest::TearDown();
  }
  void Shot(const std::string& name) {
    const std::string dir = std::string(GAME_BINARY_DIR) + "/test-artifacts";
    std::filesystem::create_directories(dir);
    // One frame is drawn first so that the picture shows the latest changes.
    Step();
    EXPECT_TRUE(harness->CapturePng(dir + "/" + name + ".png"));
  }
  // The controller must exist, since the result is dereferenced unchecked.
  bool IsOpen(ViewId id) { return mgr().GetController(id)->IsOpen; }
  engine::Input& In() { return engine::Engine::Current().Service<engine::Input>(); }
  glm::vec2 ScreenOfCell(int x, int y) {
    // The offset moves the point off the exact position CellToWorld returns for the cell.
    glm::vec3 w = MapEditorMgr::CellToWorld(x, y) + glm::vec3(0.3f, 0.3f, 0.f);
    return glm::vec2(MapEditorMgr::Instance().camera()->WorldToScreenPoint(w));
  }
  void ClickScreen(glm::vec2 p) {
    // The pointer arrives a frame before the press, so code that follows the mouse position has
    // seen the new place when the tap begins.
    In().InjectMouseMove(p);
    Step();
    engine::uitest::Tap(p, [&] { Step(); });
    Step();
  }
  std::filesystem::path work_;
  toolstest::TableRegistry registry_;
};

}  // namespace toolstest
