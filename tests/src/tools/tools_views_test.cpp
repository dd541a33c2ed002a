// The map editor, its dialog, its parameter widget and the map selection on their real templates,
// driven by taps and mouse input.
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/EditorDialog.h"
#include "src/core/ids/view/EditorSelectMap.h"
#include "src/core/ids/view/LevelEditor.h"
#include "src/core/ids/view/MapEditor.h"
#include "tests/src/tools/ToolsViewTestSupport.h"

using levels::BoxType;
using levels::LevelRepository;
using toolstest::ToolsViewsTest;

namespace {

TEST_F(ToolsViewsTest, DialogShowsItsRecordAndConfirmsBeforeClosing) {
  int confirmed = 0;
  EditorDialogParam question(
      "相似地图", "发现已有地图5与当前地图相似，是否继续保存？", EditorDialogType::YesOrNo,
      [&] {
        EXPECT_TRUE(IsOpen(ViewIds::EditorDialog));  // before the close
        ++confirmed;
      },
      "确定", "取消");
  UIEditorDialogView* v = Open<UIEditorDialogView>(ViewIds::EditorDialog, engine::Args{question});
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->tittle_txt()->text(), "相似地图");
  EXPECT_EQ(v->yes_txt()->text(), "确定");
  EXPECT_TRUE(v->no_btn()->activeSelf());
  Tap(v->yes_btn());
  SettleView(ViewIds::EditorDialog);
  EXPECT_EQ(confirmed, 1);
  EXPECT_FALSE(IsOpen(ViewIds::EditorDialog));

  // OK hides the cancel button even with a cancel text; no arguments: an empty dialog.
  EditorDialogParam ok("提示", "内容", EditorDialogType::OK, nullptr, "好", "取消");
  v = Open<UIEditorDialogView>(ViewIds::EditorDialog, engine::Args{ok});
  EXPECT_FALSE(v->no_btn()->activeSelf());
  Tap(v->yes_btn());  // no action: only closes
  SettleView(ViewIds::EditorDialog);
  EXPECT_FALSE(IsOpen(ViewIds::EditorDialog));
  v = Open<UIEditorDialogView>(ViewIds::EditorDialog);
  EXPECT_EQ(v->tittle_txt()->text(), "");
  EXPECT_FALSE(v->no_btn()->activeSelf());
  Tap(v->yes_btn());
  SettleView(ViewIds::EditorDialog);
}

TEST_F(ToolsViewsTest, MapEditorPlacesSelectsEditsAndDeletesByMouse) {
  UIMapEditorView* v = Open<UIMapEditorView>(ViewIds::MapEditor, engine::Args{900, ViewIds::LevelEditor});
  ASSERT_NE(v, nullptr);
  MapEditorMgr& m = MapEditorMgr::Instance();
  EXPECT_EQ(m.GetCurrentMapId(), 900);
  ASSERT_EQ(v->palette().size(), 10u);
  EXPECT_EQ(v->palette()[1].GetAlive()->box_name_txt()->text(), "锁柜");

  // Place one box of every kind by palette taps and clicks on the map.
  for (int t = 0; t < 10; ++t) {
    Tap(v->palette()[static_cast<size_t>(t)].GetAlive()->gameObject());
    EXPECT_EQ(m.CurrentBoxType(), t);
    EXPECT_TRUE(v->palette()[static_cast<size_t>(t)].GetAlive()->select_go()->activeSelf());
    ClickScreen(ScreenOfCell((t % 3) * 6 - 8, (t / 3) * 4 - 6));
  }
  ASSERT_EQ(m.CurrentMap()->Placements.size(), 10u);
  In().InjectMouseMove({20.f, 1900.f});  // off the map: no preview in the capture
  Step();

  // Select the lock box: the widget shows its values and the delete button its corner.
  Tap(v->palette()[1].GetAlive()->gameObject());
  const BoxPlacement lock = m.CurrentMap()->Placements[1];
  ClickScreen(ScreenOfCell(lock.Column + 1, lock.Row + 1));
  ASSERT_NE(m.SelectedBox(), nullptr);
  EXPECT_EQ(m.SelectedBox()->Serial, lock.Serial);
  EXPECT_TRUE(v->remove_box_btn()->gameObject()->activeSelf());
  UIEditorBoxParamWidget* w = v->widget();
  ASSERT_EQ(w->Shown().size(), 2u);
  EXPECT_EQ(w->Shown()[1]->GetValue(), 1);
  w->Shown()[1]->SetValue(6);
  Tap(w->modifyButton());
  EXPECT_EQ(m.SelectedBox()->Params, (std::vector<int32_t>{0, 6}));
  EXPECT_EQ(m.ViewOf(lock.Serial)->label()->text(), "6");
  // A palette tap deselects and hides the delete button.
  Tap(v->palette()[6].GetAlive()->gameObject());
  EXPECT_EQ(m.SelectedBox(), nullptr);
  EXPECT_FALSE(v->remove_box_btn()->gameObject()->activeSelf());
  ASSERT_EQ(w->Shown().size(), 3u);
  EXPECT_EQ(w->Shown()[1]->GetValue(), 5);
  // Select again and delete with the button.
  ClickScreen(ScreenOfCell(lock.Column + 1, lock.Row + 1));
  Tap(v->remove_box_btn()->gameObject());
  EXPECT_EQ(m.CurrentMap()->Placements.size(), 9u);
  // The wheel over the panel zooms the map too.
  const float size = m.camera()->orthographicSize;
  In().InjectMouseMove(*engine::uitest::CenterOf(v->boxes_sr()->gameObject()));
  In().InjectScroll({0.f, -1.f});
  Step();
  EXPECT_GT(m.camera()->orthographicSize, size);
  // The tile switch.
  Tap(v->hide_tile_check_go());
  EXPECT_TRUE(m.TilesHidden());
  EXPECT_TRUE(v->hide_tile_check_flag_go()->activeSelf());
  // Previous from map 1 stays on map 1; close returns to the return view.
  v->LoadMap(1);
  Tap(v->Button("pre_map_btn"));
  EXPECT_EQ(m.GetCurrentMapId(), 1);
  Tap(v->Button("next_map_btn"));
  EXPECT_EQ(m.GetCurrentMapId(), 2);
  Tap(v->Button("close_btn"));
  SettleView(ViewIds::MapEditor);
  EXPECT_FALSE(IsOpen(ViewIds::MapEditor));
  EXPECT_TRUE(IsOpen(ViewIds::LevelEditor));
  EXPECT_FALSE(m.Editable());  // the level editor's own, read-only editing scene
}

TEST_F(ToolsViewsTest, SimilarMapQuestionAnsweredBothWays) {
  ASSERT_TRUE(LevelRepository::LoadMap(1));
  Open<UIMapEditorView>(ViewIds::MapEditor, engine::Args{1, ViewIds::None});
  MapEditorMgr& m = MapEditorMgr::Instance();
  for (bool yes : {false, true}) {
    levels::MapData copy = *LevelRepository::LoadMap(1);
    copy.Id = 950;
    for (auto& p : copy.Placements) p.Column += 2;  // only moved: still map 1
    m.SetCurrentMap(copy);
    Tap(mgr().GetView<UIMapEditorView>(ViewIds::MapEditor)->Button("save_btn"));
    SettleView(ViewIds::EditorDialog);
    auto* d = mgr().GetView<UIEditorDialogView>(ViewIds::EditorDialog);
    ASSERT_TRUE(IsOpen(ViewIds::EditorDialog));
    EXPECT_EQ(d->content_txt()->text(), "发现已有地图1与当前地图相似，是否继续保存？");
    Tap(yes ? d->yes_btn() : d->no_btn());
    SettleView(ViewIds::EditorDialog);
    EXPECT_EQ(std::filesystem::exists(work_ / "Maps" / "950.bytes"), yes);
  }
}

TEST_F(ToolsViewsTest, ParameterWidgetPerKind) {
  UIMapEditorView* v = Open<UIMapEditorView>(ViewIds::MapEditor, engine::Args{1, ViewIds::None});
  UIEditorBoxParamWidget* w = v->widget();
  ASSERT_NE(w, nullptr);
  w->Show(static_cast<int>(BoxType::ClosedBox), nullptr);
  EXPECT_TRUE(w->Shown().empty());
  EXPECT_FALSE(w->modifyRect()->activeSelf());
  w->Show(static_cast<int>(BoxType::SwitchBox), nullptr);
  ASSERT_EQ(w->Shown().size(), 3u);
  EXPECT_EQ(w->ReadValues(nullptr), (std::vector<int>{0, 5, 0}));
  const std::vector<int> two{2};
  w->Show(static_cast<int>(BoxType::SwitchBox), &two);
  EXPECT_EQ(w->ReadValues(nullptr), (std::vector<int>{2, 0, 0}));  // missing values are 0
  const std::vector<int> scroll{1, 1, 4};
  w->Show(static_cast<int>(BoxType::ScrollBox), &scroll);
  std::vector<int> given{9, 9, 9, 9};
  w->ReadValues(&given);
  EXPECT_EQ(given, scroll);
  // Typing clamps into the range; a letter stays as typed and reads 0.
  w->Show(static_cast<int>(BoxType::LockBox), nullptr);
  auto* rounds = dynamic_cast<UIMapEditorParamInputNode*>(w->Shown()[1]);
  auto* layers = dynamic_cast<UIMapEditorParamInputNode*>(w->Shown()[0]);
  ASSERT_TRUE(rounds && layers);
  EXPECT_EQ(w->idleCount(MapEditorParamUIType::CheckBox), 1);  // the scroll box's check box is parked
  rounds->input()->SetText("0");
  EXPECT_EQ(rounds->input()->text(), "1");
  layers->input()->SetText("-3");
  EXPECT_EQ(layers->input()->text(), "0");
  layers->input()->SetText("a");
  EXPECT_EQ(layers->input()->text(), "a");
  EXPECT_EQ(layers->GetValue(), 0);
  // A tap on the check box toggles it.
  w->Show(static_cast<int>(BoxType::MoveBox), nullptr);
  auto* right = dynamic_cast<UIMapEditorParamCheckNode*>(w->Shown()[1]);
  ASSERT_NE(right, nullptr);
  Tap(right->checkTarget());
  EXPECT_EQ(right->GetValue(), 1);
}

TEST_F(ToolsViewsTest, MapSelectionListsMapsUpToTheFirstMissingOne) {
  int stored = 0;
  while (LevelRepository::LoadMap(stored + 1)) ++stored;
  ASSERT_GT(stored, 0);
  auto* v = Open<UIEditorSelectMapView>(ViewIds::EditorSelectMap, engine::Args{stored + 50});
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(static_cast<int>(v->mapIds().size()), stored);
  EXPECT_EQ(v->selectedMapId(), 1);  // a missing initial id selects the first
  // Every listed level uses the selected map in its base variant.
  for (int id : v->referenceIds()) EXPECT_EQ(LevelRepository::LoadLevel(id, 0)->MapId, 1);
  EXPECT_EQ(v->referenceColumns(), 3);  // an area 780 units wide
  // A map of 12 x 8 editor cells previews at 600 x 400.
  levels::MapData wide;
  wide.Id = 77;
  wide.Placements = {{1, 0, 0, 0, {}}, {2, 6, 4, 0, {}}};
  EXPECT_TRUE(v->preview()->Show(&wide));
  auto* r = v->preview()->gameObject()->GetComponent<engine::RectTransform>();
  EXPECT_EQ(r->sizeDelta(), glm::vec2(600.f, 400.f));
  if (stored >= 2) {
    Tap(v->mapNodes()[1].GetAlive()->gameObject());
    EXPECT_EQ(v->selectedMapId(), 2);
  }
  Tap(v->close_btn());
  SettleView(ViewIds::EditorSelectMap);
  EXPECT_FALSE(IsOpen(ViewIds::EditorSelectMap));
}

TEST_F(ToolsViewsTest, ToolViewsCloseThemselvesOutsideDeveloperMode) {
  DeveloperMode::Set(false);
  for (ViewId id : {ViewIds::MapEditor, ViewIds::EditorSelectMap, ViewIds::EditorDialog}) {
    mgr().OpenView(id, {});
    SettleView(id);
    Step(3);
    SettleView(id);
    EXPECT_FALSE(IsOpen(id)) << ViewIdName(id);
  }
  EXPECT_TRUE(Logged("developer mode is off"));
  EXPECT_FALSE(MapEditorMgr::InstanceIfMade() && MapEditorMgr::Instance().IsOpen());
}

}  // namespace
