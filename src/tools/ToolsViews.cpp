/*
 * Makes the tool views known in two places: component classes go into the given ComponentRegistry
 * under a string name, and controllers go into ViewRegistry under a view id. Part of the work is
 * done here directly and the rest by helper functions; RegisterAdjustEntityView, for instance,
 * adds three classes and one controller in one call.
 */
#include "src/tools/ToolsViews.h"
#include "engine/routine/Routine.h"
#include "src/core/ids/view/EditorDialog.h"
#include "src/core/ids/view/EditorSelectMap.h"
#include "src/core/ids/view/MapEditor.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/tools/UIAdjustEntityView.h"
#include "src/tools/UIDebugInfoView.h"
#include "src/tools/EditorBoxParts.h"
#include "src/tools/UIDebugView.h"
#include "src/tools/UIEditorBoxParamWidget.h"
#include "src/tools/UIEditorDialogView.h"
#include "src/tools/UIEditorEntitySelectView.h"
#include "src/tools/UIEditorSelectMapView.h"
#include "src/tools/UIGoodsLayerParamView.h"
#include "src/tools/UILevelEditorView.h"
#include "src/tools/UIMapEditorView.h"

void RegisterToolsViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterBoxParamWidget(registry);
  RegisterEditorBoxParts(registry);
  // Views and their row or node classes are registered separately, since each is a component of
  // its own; the string is spelled exactly like the class.
  registry.Register<UIEditorDialogView>("UIEditorDialogView");
  // ViewRegistry is reached statically, not through the registry argument, so passing another
  // registry changes where component classes go but not where this controller goes.
  ViewRegistry::Register<EditorDialogViewController>(ViewIds::EditorDialog);
  registry.Register<UIMapEditorView>("UIMapEditorView");
  registry.Register<UIMapEditorBoxNode>("UIMapEditorBoxNode");
  ViewRegistry::Register<MapEditorViewController>(ViewIds::MapEditor);
  registry.Register<UIEditorSelectMapView>("UIEditorSelectMapView");
  registry.Register<UIEditorSelectMapNode>("UIEditorSelectMapNode");
  registry.Register<UIEditorSelectMapRefNode>("UIEditorSelectMapRefNode");
  registry.Register<UIEditorMapPreview>("UIEditorMapPreview");
  registry.Register<UIEditorMapPreviewNode>("UIEditorMapPreviewNode");
  ViewRegistry::Register<EditorSelectMapViewController>(ViewIds::EditorSelectMap);
  RegisterDebugInfoView(registry);
  RegisterDebugView(registry);
  RegisterAdjustEntityView(registry);
  RegisterLevelEditorViews(registry);
  RegisterEditorEntitySelectView(registry);
  RegisterGoodsLayerParamView(registry);
}
