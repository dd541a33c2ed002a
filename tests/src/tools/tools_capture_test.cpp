// Captures of the developer tools at 1080 x 1920 under build/.../test-artifacts, for a look by eye.
#include "src/board/BoardArt.h"
#include "src/board/BoxComponents.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/AdjustEntity.h"
#include "src/core/ids/view/Debug.h"
#include "src/core/ids/view/DebugInfo.h"
#include "src/core/ids/view/EditorDialog.h"
#include "src/core/ids/view/EditorEntitySelect.h"
#include "src/core/ids/view/EditorSelectMap.h"
#include "src/core/ids/view/GoodsLayerParam.h"
#include "src/core/ids/view/LevelEditor.h"
#include "src/core/ids/view/MapEditor.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/tools/AdjustEntityMgr.h"
#include "src/tools/FpsCounter.h"
#include "src/tools/UIAdjustEntityView.h"
#include "src/tools/UIDebugView.h"
#include "src/tools/UIEditorEntitySelectView.h"
#include "src/tools/UIGoodsLayerParamView.h"
#include "src/tools/UILevelEditorView.h"
#include "tests/src/tools/ToolsViewTestSupport.h"

namespace {

// The screens at the design size, for a look by eye.
class ToolsCaptureTest : public toolstest::ToolsViewsTest {
 protected:
  // Big() is static because it runs while the base class is being constructed, before this
  // object's own part exists.
  ToolsCaptureTest() : ToolsViewsTest(Big()) {}
  static engine::testing::HarnessOptions Big() {
    engine::testing::HarnessOptions o;
    o.graphics = true;
    o.width = 1080;
    o.height = 1920;
    return o;
  }
};

// Puts one box of each type 0 to 9 on a single map and captures it, then captures the parameter
// widget for each type, the dialog over the editor, and the map selection by itself.
TEST_F(ToolsCaptureTest, EditorScreens) {
  ASSERT_TRUE(harness->hasGraphics());
  // The arguments are the map id and the view that closing the editor returns to.
  UIMapEditorView* v = Open<UIMapEditorView>(ViewIds::MapEditor, engine::Args{900, ViewIds::None});
  ASSERT_NE(v, nullptr);
  MapEditorMgr& m = MapEditorMgr::Instance();
  levels::MapData all;
  all.Id = 900;
  for (int t = 0; t < 10; ++t) {
    levels::BoxPlacement p;
    p.Serial = t + 1;
    // Two columns six cells apart and rows four cells apart keep the boxes separate: t = 7 lands
    // at column 6, row 12.
    p.Column = (t % 2) * 6;
    p.Row = (t / 2) * 4;
    p.Type = t;
    // A null result means the type has no default list, and Params then stays empty.
    if (const std::vector<int>* d = BoxParamTable::Defaults(t)) p.Params.assign(d->begin(), d->end());
    all.Placements.push_back(p);
  }
  // Serials 1 to 10 are taken by the loop, so 11 is the next free one.
  all.NextSerial = 11;
  m.SetCurrentMap(all);
  m.FitCamera();
  m.RebuildBoxes();
  // The pointer comes from the manager's current map, not from the local one, so it must be taken
  // after SetCurrentMap. Index 1 is the type 1 box with serial 2, at column 6, row 0.
  m.SelectBox(&m.CurrentMap()->Placements[1]);
  Shot("tools_map_editor_every_kind");
  UIEditorBoxParamWidget* w = v->widget();
  for (int t = 0; t < 10; ++t) {
    // Null stands for no stored values, as no placed box is being edited here.
    w->Show(t, nullptr);
    Shot("tools_param_widget_" + std::to_string(t));
  }
  EditorDialogParam question("相似地图", "发现已有地图5与当前地图相似，是否继续保存？", EditorDialogType::YesOrNo, nullptr,
                             "确定", "取消");
  Open<UIEditorDialogView>(ViewIds::EditorDialog, engine::Args{question});
  Shot("tools_editor_dialog");
  // The dialog is closed through the manager without an answer, and before the editor beneath it,
  // so neither shows in the map selection capture.
  mgr().CloseView(ViewIds::EditorDialog);
  SettleView(ViewIds::EditorDialog);
  mgr().CloseView(ViewIds::MapEditor);
  SettleView(ViewIds::MapEditor);
  Open<UIEditorSelectMapView>(ViewIds::EditorSelectMap, engine::Args{1});
  Shot("tools_select_map");
}

TEST_F(ToolsCaptureTest, LevelEditor) {
  // The view is opened without arguments, so the level to edit has to be stored beforehand.
  PlayerDataStore::SetInt(PlayerDataKey::EditorLevel, 2);
  UILevelEditorView* v = Open<UILevelEditorView>(ViewIds::LevelEditor);
  ASSERT_NE(v, nullptr);
  Tap(v->variantButtons()[0].GetAlive()->gameObject());  // a second variant button
  ClickScreen(ScreenOfCell(1, 1));                       // a selected box shows its parameters
  Shot("tools_level_editor");
  // The frame-rate overlay over it.
  FpsCounter::Create();
  PlayerDataStore::SetBool(PlayerDataKey::ShowFpsState, true);
  ASSERT_TRUE(mgr().OpenView(ViewIds::DebugInfo, {}));
  SettleView(ViewIds::DebugInfo);
  Step(40);
  Shot("tools_debug_info_over_level_editor");
}

TEST_F(ToolsCaptureTest, PickersAndPanel) {
  PlayerDataStore::SetInt(PlayerDataKey::EditorLevel, 3);
  // This view stays open under the next two, because the pointer is used again for the info
  // capture after they close.
  UILevelEditorView* editor = Open<UILevelEditorView>(ViewIds::LevelEditor);
  ASSERT_NE(editor, nullptr);
  auto* layers = Open<UIGoodsLayerParamView>(ViewIds::GoodsLayerParam);
  ASSERT_NE(layers, nullptr);
  for (int i = 0; i < 3; ++i) layers->AddRow();
  Shot("tools_goods_layer_param");
  mgr().CloseView(ViewIds::GoodsLayerParam);
  SettleView(ViewIds::GoodsLayerParam);
  auto* picker = Open<UIEditorEntitySelectView>(ViewIds::EditorEntitySelect);
  ASSERT_NE(picker, nullptr);
  // Indices 1 and 2 need at least three names in the list. The two picks give the selected-entity
  // tab something to show.
  picker->PickEntity(picker->entityNames()[1]);
  picker->PickEntity(picker->entityNames()[2]);
  Shot("tools_entity_select");
  picker->SetTab(EditorEntitySelectTab::SelectedEntity);
  Shot("tools_entity_select_goods");
  mgr().CloseView(ViewIds::EditorEntitySelect);
  SettleView(ViewIds::EditorEntitySelect);
  editor->ShowInfo(true, UILevelEditorView::CurrentLevelText({3, 2, 2}));
  Shot("tools_level_editor_info");
  // Closed first so that the debug panel is captured without the level editor behind it.
  mgr().CloseView(ViewIds::LevelEditor);
  SettleView(ViewIds::LevelEditor);
  auto* panel = Open<UIDebugView>(ViewIds::Debug);
  ASSERT_NE(panel, nullptr);
  Shot("tools_debug_panel");
  Tap(panel->BindObject(std::string(UIDebugView::kInputs) + "add_prop_pos_rect/add_prop_rect"));
  Shot("tools_debug_panel_item_list");
  // The item list opened by the tap is hidden before the tab changes, which keeps it out of the
  // last capture.
  panel->HidePopList();
  panel->SetTab(DebugTab::OnlineParam);
  Shot("tools_debug_panel_online_params");
}

TEST_F(ToolsCaptureTest, EntityAdjustment) {
  // The goods and box models, as the game registers them, so the previews draw.
  RegisterBoardArt(ComponentRegistry::Instance());
  RegisterBoxComponents(ComponentRegistry::Instance());
  auto* v = Open<UIAdjustEntityView>(ViewIds::AdjustEntity);
  ASSERT_NE(v, nullptr);
  Step(2);
  Shot("tools_adjust_entity");
  AdjustEntityMgr& m = AdjustEntityMgr::Instance();
  m.SetRotation(0, 30.f);
  m.SetRotation(1, 40.f);
  m.SetScale(0.8f);
  m.SetHasHideAdjust(true);
  m.Save();
  // The edits went straight to the manager and not through the view's controls, so each affected
  // part of the view is refreshed by hand.
  v->RefreshRotationAndScale();
  v->RefreshHide();
  v->RefreshModifiedMarks();
  Step(2);
  Shot("tools_adjust_entity_edited");
  // The entity edited and saved above gives this filter an entry to list.
  v->SetFilter(AdjustEntityFilter::Modified);
  Step(2);
  Shot("tools_adjust_entity_modified_tab");
}

}  // namespace
