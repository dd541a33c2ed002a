#include "src/tools/ToolsViews.h"
#include "src/core/ViewId.h"

void RegisterToolsViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterStandIn<UIDebugInfoView, DebugInfoViewController>(registry, ViewId::DebugInfo, "UIDebugInfoView");
  RegisterStandIn<UIDebugView, DebugViewController>(registry, ViewId::Debug, "UIDebugView");
  RegisterStandIn<UIMapEditorView, MapEditorViewController>(registry, ViewId::MapEditor, "UIMapEditorView");
  RegisterStandIn<UIAdjustEntityView, AdjustEntityViewController>(registry, ViewId::AdjustEntity, "UIAdjustEntityView");
  RegisterStandIn<UILevelEditorView, LevelEditorViewController>(registry, ViewId::LevelEditor, "UILevelEditorView");
  RegisterStandIn<UIEditorEntitySelectView, EditorEntitySelectViewController>(registry, ViewId::EditorEntitySelect, "UIEditorEntitySelectView");
  RegisterStandIn<UIEditorSelectMapView, EditorSelectMapViewController>(registry, ViewId::EditorSelectMap, "UIEditorSelectMapView");
  RegisterStandIn<UIEditorDialogView, EditorDialogViewController>(registry, ViewId::EditorDialog, "UIEditorDialogView");
  RegisterStandIn<UIGoodsLayerParamView, GoodsLayerParamViewController>(registry, ViewId::GoodsLayerParam, "UIGoodsLayerParamView");
}
