#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnMapEditorCameraChange.h"
#include "src/core/ids/event/OnMapEditorSelectBox.h"
#include "src/core/ids/event/OnSaveMapSuccess.h"
#include "src/tools/BoxParamTable.h"
#include "src/tools/MapEditorMgr.h"
#include "tests/src/tools/ToolsTestSupport.h"

using levels::BoxType;
using levels::LevelRepository;
using toolstest::Box;
using toolstest::Map;

namespace {

class MapEditorCoreTest : public toolstest::ToolsTest {
 protected:
  MapEditorMgr& Mgr() { return MapEditorMgr::Instance(); }
  // The editor opened over the whole 540 x 960 screen on `mapId`.
  MapEditorMgr& OpenOn(int mapId, bool editable = true) {
    MapEditorMgr& m = Mgr();
    m.Open(editable);
    m.SetViewRect({0.f, 0.f, 540.f, 960.f});
    m.LoadMap(mapId);
    Step(2);  // the tick joins the update manager's next pass
    return m;
  }
  // The screen point of the middle of a cell.
  glm::vec2 ScreenOf(MapCell c) {
    glm::vec3 w = MapEditorMgr::CellToWorld(c.x, c.y) + glm::vec3(MapEditorMgr::kCellW / 2, MapEditorMgr::kCellH / 2, 0);
    return glm::vec2(Mgr().camera()->WorldToScreenPoint(w));
  }
  engine::Input& In() { return engine::Engine::Current().Service<engine::Input>(); }
  void Click(glm::vec2 p, int button = 0) {
    In().InjectMouseMove(p);
    Step();
    In().InjectMouseButton(button, true);
    Step();
    In().InjectMouseButton(button, false);
    Step();
  }
  void TearDown() override {
    if (MapEditorMgr* m = MapEditorMgr::InstanceIfMade()) m->Close();
    ToolsTest::TearDown();
  }
};

TEST_F(MapEditorCoreTest, PlacementRefusesOverlapAllowsEdgeContactAndNeverReusesSerials) {
  MapEditorMgr& m = OpenOn(1);
  m.PlaceBox({0, 0});
  struct Case {
    MapCell cell;
    bool placed;
  };
  for (const Case& c : {Case{{5, 3}, false}, Case{{-5, -3}, false}, Case{{0, 3}, false}, Case{{6, 0}, true}, Case{{0, 4}, true},
                        Case{{-6, -4}, true}}) {
    const size_t before = m.CurrentMap()->Placements.size();
    m.PlaceBox(c.cell);
    EXPECT_EQ(m.CurrentMap()->Placements.size(), before + (c.placed ? 1 : 0)) << c.cell.x << "," << c.cell.y;
  }
  EXPECT_TRUE(Logged("空间不足！"));
  ASSERT_EQ(m.CurrentMap()->Placements.size(), 4u);
  // Delete the newest box and place another: it takes a new serial, not the deleted one.
  m.SelectBox(&m.CurrentMap()->Placements.back());
  m.DeleteSelectedBox();
  m.PlaceBox({20, 20});
  EXPECT_EQ(m.CurrentMap()->Placements.back().Serial, 5);
  EXPECT_EQ(m.CurrentMap()->NextSerial, 6);
  EXPECT_EQ(m.BoxViews().size(), 4u);
  EXPECT_EQ(m.SelectedBox(), nullptr);
}

TEST_F(MapEditorCoreTest, MouseClicksPlaceAndSelectWheelZoomsAndMiddleDragPans) {
  MapEditorMgr& m = OpenOn(1);
  int selectEvents = 0, cameraEvents = 0;
  ZEventSystem::Register(GameEventIds::OnMapEditorSelectBox, this,
                         ZeventHandler(this, [&](const engine::Args&) { ++selectEvents; }));
  ZEventSystem::Register(GameEventIds::OnMapEditorCameraChange, this,
                         ZeventHandler(this, [&](const engine::Args&) { ++cameraEvents; }));
  m.SetBoxType(static_cast<int>(BoxType::LockBox), [](std::vector<int>* list) {
    std::vector<int> v{2, 7};
    if (list) *list = v;
    return v;
  });
  // Hovering an empty cell shows the preview there, at the preview's opacity.
  In().InjectMouseMove(ScreenOf({0, 0}));
  Step();
  ASSERT_NE(m.Preview(), nullptr);
  EXPECT_FLOAT_EQ(m.Preview()->alpha(), 0.7f);
  Click(ScreenOf({0, 0}));
  ASSERT_EQ(m.CurrentMap()->Placements.size(), 1u);
  const BoxPlacement& placed = m.CurrentMap()->Placements[0];
  EXPECT_EQ(placed.Column, 0);
  EXPECT_EQ(placed.Row, 0);
  EXPECT_EQ(placed.Params, (std::vector<int32_t>{2, 7}));  // the widget's values
  EXPECT_EQ(m.Preview(), nullptr);                         // a box covers the cell now
  // A click on any cell of the box selects it; a second click clears the selection.
  Click(ScreenOf({5, 3}));
  ASSERT_NE(m.SelectedBox(), nullptr);
  EXPECT_TRUE(m.ViewOf(placed.Serial)->IsSelected());
  Click(ScreenOf({2, 1}));
  EXPECT_EQ(m.SelectedBox(), nullptr);
  EXPECT_EQ(selectEvents, 2);  // select, clear

  // The wheel zooms inside the range; one notch out from the smallest size.
  const glm::vec2 range = m.ZoomRange();
  EXPECT_FLOAT_EQ(range.x, 960.f / 200.f);
  In().InjectScroll({0.f, -1.f});
  Step();
  EXPECT_FLOAT_EQ(m.ZoomFraction(), 0.5f);
  EXPECT_FLOAT_EQ(m.camera()->orthographicSize, range.x + (range.y - range.x) * 0.5f);
  for (int i = 0; i < 3; ++i) In().InjectScroll({0.f, -1.f}), Step();
  EXPECT_FLOAT_EQ(m.ZoomFraction(), 1.f);
  EXPECT_LE(m.TileObjectCount(), MapEditorMgr::kMaxTiles);

  // A middle-button drag moves the camera against the mouse, keeping the grabbed point under it.
  const glm::vec3 camBefore = m.camera()->gameObject()->transform().position();
  const glm::vec2 from = ScreenOf({0, 0});
  In().InjectMouseMove(from);
  In().InjectMouseButton(2, true);
  Step();
  const glm::vec3 grabbed = m.camera()->ScreenToWorldPoint(glm::vec3(from, 10.f));
  In().InjectMouseMove(from + glm::vec2(100.f, 50.f));
  Step();
  In().InjectMouseButton(2, false);
  Step();
  const glm::vec3 camAfter = m.camera()->gameObject()->transform().position();
  EXPECT_LT(camAfter.x, camBefore.x);
  EXPECT_LT(camAfter.y, camBefore.y);
  const glm::vec3 under = m.camera()->ScreenToWorldPoint(glm::vec3(from + glm::vec2(100.f, 50.f), 10.f));
  EXPECT_NEAR(under.x, grabbed.x, 1e-3);
  EXPECT_NEAR(under.y, grabbed.y, 1e-3);
  EXPECT_GE(cameraEvents, 5);
  EXPECT_EQ(m.CurrentMap()->Placements.size(), 1u);  // neither the wheel nor the drag placed a box
  ZEventSystem::UnregisterOwner(this);
}

TEST_F(MapEditorCoreTest, SaveRules) {
  using B = BoxType;
  struct Case {
    const char* name;
    std::vector<levels::BoxPlacement> boxes;
    const char* message;  // empty: the map passes
  };
  const std::vector<Case> cases = {
      {"only drop boxes", {Box(1, 0, 0, B::DropBox), Box(2, 6, 0, B::DropBox)}, ""},
      {"one drop box among others", {Box(1, 0, 0, B::DropBox), Box(2, 6, 0, B::NormalBox)}, "混合了掉落柜和非掉落柜"},
      {"scroll and normal on a row",
       {Box(1, 0, 0, B::ScrollBox), Box(2, 6, 0, B::NormalBox)},
       "同一行只能存在同一种滚动柜(移动柜)"},
      {"two scroll boxes on a row", {Box(1, 0, 0, B::ScrollBox), Box(2, 6, 0, B::ScrollBox)}, ""},
      {"scroll and move on a row", {Box(1, 0, 0, B::ScrollBox), Box(2, 6, 0, B::MoveBox)}, "同一行只能存在同一种滚动柜(移动柜)"},
      {"move box over a normal one row apart", {Box(1, 0, 0, B::MoveBox), Box(2, 6, 2, B::NormalBox)}, ""},
  };
  for (const Case& c : cases) {
    levels::MapData map = Map(1, c.boxes);
    std::string message = "stale";
    EXPECT_EQ(MapEditorMgr::ValidateMap(&map, message), std::string(c.message).empty()) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
  }
  std::string message;
  EXPECT_FALSE(MapEditorMgr::ValidateMap(nullptr, message));
}

TEST_F(MapEditorCoreTest, SavingNormalisesTheMapAndMovesTheCameraByTheShift) {
  MapEditorMgr& m = OpenOn(1);
  m.CurrentMap()->Placements = {Box(1, 3, 2, BoxType::NormalBox), Box(2, 9, 6, BoxType::LockBox, {0, 3})};
  m.CurrentMap()->NextSerial = 3;
  m.RebuildBoxes();
  int savedId = -1;
  ZEventSystem::Register(GameEventIds::OnSaveMapSuccess, this,
                         ZeventHandler(this, [&](const engine::Args& a) { savedId = engine::ArgAt<int>(a, 0, -1); }));
  const glm::vec3 before = m.camera()->gameObject()->transform().position();
  const glm::vec2 screenOfBox = glm::vec2(m.camera()->WorldToScreenPoint(MapEditorMgr::CellToWorld(3, 2)));
  m.SaveMap();  // no similar stored map: saved at once
  EXPECT_TRUE(Logged("保存成功"));
  EXPECT_EQ(savedId, 1);
  const glm::vec3 after = m.camera()->gameObject()->transform().position();
  EXPECT_NEAR(after.x - before.x, -3 * MapEditorMgr::kCellW, 1e-4);
  EXPECT_NEAR(after.y - before.y, -2 * MapEditorMgr::kCellH, 1e-4);
  // The box is where it was on screen, now at cell (0, 0).
  const glm::vec2 screenNow = glm::vec2(m.camera()->WorldToScreenPoint(MapEditorMgr::CellToWorld(0, 0)));
  EXPECT_NEAR(screenNow.x, screenOfBox.x, 1e-2);
  EXPECT_NEAR(screenNow.y, screenOfBox.y, 1e-2);
  std::optional<levels::MapData> stored = LevelRepository::LoadMap(1);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Placements[0].Column, 0);
  EXPECT_EQ(stored->Placements[0].Row, 0);
  EXPECT_EQ(stored->Placements[1].Column, 6);
  EXPECT_EQ(stored->Placements[1].Row, 4);
  EXPECT_EQ(stored->NextSerial, 3);
  // A map that breaks a rule is not written and keeps its boxes in the scene.
  m.CurrentMap()->Placements.push_back(Box(3, 20, 0, BoxType::DropBox));
  m.SaveMapConfirmed();
  EXPECT_TRUE(Logged("混合了掉落柜和非掉落柜"));
  EXPECT_EQ(LevelRepository::LoadMap(1)->Placements.size(), 2u);
  EXPECT_EQ(m.CurrentMap()->Placements.size(), 3u);
  ZEventSystem::UnregisterOwner(this);
}

TEST_F(MapEditorCoreTest, SimilarMapsIgnoreParamsAndPositionButNeverTheirOwnId) {
  for (int id = 1; id <= 4; ++id) {
    levels::MapData other = Map(id, {Box(1, 0, 0, BoxType::NormalBox), Box(2, 6 * id, 0, BoxType::NormalBox)});
    LevelRepository::SaveMap(&other);
  }
  levels::MapData five = Map(5, {Box(1, 0, 0, BoxType::LockBox, {0, 1}), Box(2, 0, 4, BoxType::SingleBox, {1})});
  LevelRepository::SaveMap(&five);
  // Other parameters and serials, moved by (3, 2): after normalising it is map 5.
  levels::MapData edited = Map(9, {Box(7, 3, 6, BoxType::SingleBox, {9}), Box(8, 3, 2, BoxType::LockBox, {4, 4})});
  glm::ivec2 shift;
  MapEditorMgr::NormalizeMap(&edited, shift);
  EXPECT_EQ(shift, glm::ivec2(-3, -2));
  EXPECT_EQ(MapEditorMgr::FindSimilarMap(edited, 1), 5);
  edited.Id = 5;
  EXPECT_EQ(MapEditorMgr::FindSimilarMap(edited, 1), 0);
  edited.Id = 9;
  edited.Placements[0].Type = static_cast<int>(BoxType::SingleBox2);
  EXPECT_EQ(MapEditorMgr::FindSimilarMap(edited, 1), 0);
}

TEST_F(MapEditorCoreTest, LevelsVariantsAndOverridesOfDeletedBoxes) {
  levels::MapData map = Map(3, {Box(1, 0, 0, BoxType::LockBox, {0, 2}), Box(4, 6, 0, BoxType::NormalBox)});
  LevelRepository::SaveMap(&map);
  MapEditorMgr& m = OpenOn(3, false);
  // A missing level is made with 60 seconds and saved.
  m.LoadLevel(7);
  ASSERT_EQ(m.Variants().size(), 1u);
  EXPECT_EQ(m.Variants()[0].TimeLimit, 60);
  EXPECT_TRUE(std::filesystem::exists(LevelFile(7)));
  LevelData* level = m.GetCurrentLevel();
  level->MapId = 3;
  level->BoxParamOverrides = {{1, {0, 9}}, {2, {5}}, {4, {1}}};  // serial 2 is no box of the map
  m.SaveCurrentLevel();
  m.AddVariant(7);
  m.AddVariant(7);
  ASSERT_EQ(m.Variants().size(), 3u);
  EXPECT_TRUE(std::filesystem::exists(LevelFile(7, 2)));
  EXPECT_EQ(m.SelectedVariantIndex(), 0);
  // Selecting a variant drops the override of the missing box and saves that variant.
  m.SelectVariant(2);
  EXPECT_EQ(m.GetCurrentLevel()->BoxParamOverrides.size(), 2u);
  EXPECT_EQ(LevelRepository::LoadLevel(7, 2)->BoxParamOverrides.size(), 2u);
  EXPECT_EQ(LevelRepository::LoadLevel(7, 1)->BoxParamOverrides.size(), 3u);
  // The level's override wins over the map's values and is marked as such.
  std::vector<int> params;
  int serial = 0;
  EXPECT_TRUE(m.GetBoxParams(&m.CurrentMap()->Placements[0], params, serial));
  EXPECT_EQ(params, (std::vector<int>{0, 9}));
  m.SelectVariant(5);  // any index is kept; there is no current level then
  EXPECT_EQ(m.GetCurrentLevel(), nullptr);
  EXPECT_FALSE(m.GetBoxParams(&m.CurrentMap()->Placements[0], params, serial));
  EXPECT_EQ(params, (std::vector<int>{0, 2}));
  EXPECT_EQ(serial, 1);
}

TEST_F(MapEditorCoreTest, EmptyMapFramesThreeCellsAndTilesStayFewAndShared) {
  MapEditorMgr& m = OpenOn(42);
  EXPECT_EQ(m.GetCurrentMapId(), 42);
  EXPECT_EQ(m.CurrentMap()->NextSerial, 1);
  // Cells -1 ... 1 are centred on the screen.
  const glm::vec3 cam = m.camera()->gameObject()->transform().position();
  EXPECT_NEAR(cam.x, -MapEditorMgr::kCellW + 1.5f * MapEditorMgr::kCellW, 1e-4);
  EXPECT_NEAR(cam.y, -MapEditorMgr::kCellH + 1.5f * MapEditorMgr::kCellH, 1e-4);
  EXPECT_GT(m.TileCount(), 0);
  EXPECT_LE(m.TileObjectCount(), MapEditorMgr::kMaxTiles);
  m.SetTilesHidden(true);
  EXPECT_EQ(m.TileCount(), 0);
  m.SetTilesHidden(false);
  EXPECT_LE(m.TileObjectCount(), MapEditorMgr::kMaxTiles);
  m.Close();
  EXPECT_EQ(m.root(), nullptr);
  EXPECT_EQ(m.CurrentMap(), nullptr);
}

// The grid reads on the game's backdrop: a seam between two cells stands out from a pale wall and
// from a dark one, and a tile covering several cells outlines each of them.
TEST_F(MapEditorCoreTest, GridSeamsReadOnPaleAndDarkWallsAndEveryCellIsOutlined) {
  auto luminance = [](engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
  auto over = [](engine::Color32 px, engine::Color wall) {
    const float a = px.a / 255.f;
    return engine::Color(wall.r * (1 - a) + px.r / 255.f * a, wall.g * (1 - a) + px.g / 255.f * a,
                         wall.b * (1 - a) + px.b / 255.f * a);
  };
  const engine::Color paleWall(0.96f, 0.90f, 0.85f), darkWall(0.45f, 0.28f, 0.2f);
  auto tex = [](int step) {
    return std::dynamic_pointer_cast<engine::Texture2D>(MapEditorMgr::TileSprite(step)->texture());
  };
  std::shared_ptr<engine::Texture2D> one = tex(1);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->width(), 58);
  ASSERT_EQ(one->height(), 63);
  // Across a seam (this cell's left border), the strongest contrast with each wall.
  auto contrast = [&](engine::Color wall) {
    float most = 0.f;
    for (int x = 0; x < 3; ++x) most = std::max(most, std::abs(luminance(over(one->GetPixel32(x, 30), wall)) - luminance(wall)));
    return most;
  };
  EXPECT_GT(contrast(paleWall), 0.15f);
  EXPECT_GT(contrast(darkWall), 0.15f);
  EXPECT_EQ(one->GetPixel32(29, 30).a, 0);  // the cell itself stays clear

  // Zoomed out, each tile covers several cells and draws a frame for every one of them.
  MapEditorMgr& m = OpenOn(1);
  for (int i = 0; i < 4; ++i) In().InjectScroll({0.f, -1.f}), Step();
  ASSERT_FLOAT_EQ(m.ZoomFraction(), 1.f);
  int covering = 0;
  for (engine::Transform* t : m.root()->transform().Find("TileRoot")->children()) {
    if (!t->gameObject()->activeSelf()) continue;
    auto* r = t->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    const float cellsWide = r->sprite()->worldSize().x * t->localScale().x / MapEditorMgr::kCellW;
    const float framesWide = r->sprite()->rect().width / 58.f;
    EXPECT_NEAR(cellsWide, framesWide, 0.01f);
    if (framesWide > 1.5f) ++covering;
  }
  EXPECT_GT(covering, 0) << "the zoomed-out grid should use tiles of several cells";
  EXPECT_LE(m.TileObjectCount(), MapEditorMgr::kMaxTiles);
}

TEST_F(MapEditorCoreTest, BoxViewsStandAtTheirPlacementsAndArePooledPerKind) {
  MapEditorMgr& m = OpenOn(1);
  levels::MapData all = Map(1, {});
  for (int t = 0; t < 10; ++t) all.Placements.push_back(Box(t + 1, (t % 2) * 6, (t / 2) * 4, static_cast<BoxType>(t)));
  m.SetCurrentMap(all);
  m.RebuildBoxes();
  for (int t = 0; t < 10; ++t) {
    ASSERT_NE(m.ViewOf(t + 1), nullptr) << t;
    EXPECT_TRUE(m.ViewOf(t + 1)->IsActive()) << t;
    EXPECT_EQ(m.ViewOf(t + 1)->root()->transform().localPosition().x, (t % 2) * 6 * MapEditorMgr::kCellW) << t;
  }
  // Views are pooled per kind: a rebuild reuses them.
  const size_t views = m.BoxViews().size();
  EditorBox* first = m.ViewOf(1);
  m.RebuildBoxes();
  EXPECT_EQ(m.BoxViews().size(), views);
  EXPECT_TRUE(m.ViewOf(1) == first || m.ViewOf(2) == first);
}

TEST(BoxParamTableTest, DefaultsAndRanges) {
  EXPECT_EQ(BoxParamTable::Defaults(static_cast<int>(BoxType::ClosedBox)), nullptr);
  ASSERT_NE(BoxParamTable::Defaults(static_cast<int>(BoxType::SwitchBox)), nullptr);
  EXPECT_EQ(*BoxParamTable::Defaults(static_cast<int>(BoxType::SwitchBox)), (std::vector<int>{0, 5, 0}));
  EXPECT_EQ(*BoxParamTable::Defaults(static_cast<int>(BoxType::ScrollBox)), (std::vector<int>{0, 0, 2}));
  EXPECT_EQ(BoxParamTable::Defaults(2), BoxParamTable::Defaults(2));  // one list per kind
  EXPECT_EQ(BoxParamTable::Defaults(10), nullptr);
  const auto& lock = BoxParamTable::Defs(static_cast<int>(BoxType::LockBox));
  ASSERT_EQ(lock.size(), 2u);
  EXPECT_EQ(lock[1].Label, "回合数");
  EXPECT_EQ(BoxParamTable::Clamp(0, lock[1].Range), 1);
  EXPECT_EQ(BoxParamTable::Clamp(-3, lock[0].Range), 0);
  EXPECT_EQ(BoxParamTable::Clamp(INT32_MAX, lock[0].Range), INT32_MAX);
}

}  // namespace
