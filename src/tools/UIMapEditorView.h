/*
 * Declares the editor screen in layers: the binder finds template objects by path, the view
 * derives from it and holds the behaviour, and the controller feeds the view its arguments and the
 * manager's events. Palette nodes and the parameter widget are separate components that the view
 * creates and refers to through Refs. Map, box type and selection are not stored here, so the
 * refresh methods can be called at any time to match the screen to MapEditorMgr.
 */
#pragma once
// The map editor's screen (ViewIds::MapEditor, args [map id, return view]): the editing scene of
// MapEditorMgr above, and a bottom panel with the palette of the ten box kinds, the function row
// and the box parameter widget. Template ui_map_editor.json; palette node ui_map_editor_box_node.json.
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/MapEditor.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/tools/UIEditorBoxParamWidget.h"

// One palette cell for one box type. Bind has to run before SetType and SetSelected, because it
// gives the binder the root that their lookups start from.
class UIMapEditorBoxNode : public engine::Component {
 public:
  void Bind();
  int Type() const { return type_; }
  void SetType(int type);
  void SetSelected(bool selected);
  engine::GameObject* select_go() { return binder_.Object("select_go"); }
  engine::UIImage* box_img() { return binder_.Get<engine::UIImage>("box_img"); }
  engine::RichText* box_name_txt() { return binder_.Get<engine::RichText>("box_name_txt"); }
  ChildBinder& binder() { return binder_; }

 private:
  ChildBinder binder_;
  // -1 until SetType runs; palette types start at 0, so an unset cell is not marked for any of
  // them.
  int type_ = -1;
};

// The path strings mirror the template's hierarchy, so renaming or moving an object there means
// changing its path here too.
class UIMapEditorViewBinder : public UIViewBase {
 public:
  // Ends with a slash because names are appended directly: "save_btn" gives
  // "bottom_rect/func_rect/save_btn".
  static constexpr const char* kFunc = "bottom_rect/func_rect/";
  engine::RectTransform* bottom_rect() { return Bind<engine::RectTransform>("bottom_rect"); }
  engine::ScrollRect* boxes_sr() { return Bind<engine::ScrollRect>("bottom_rect/boxes_sr"); }
  engine::RectTransform* boxes_content_rect() {
    return Bind<engine::RectTransform>("bottom_rect/boxes_sr/viewport/boxes_content_rect");
  }
  engine::RectTransform* func_rect() { return Bind<engine::RectTransform>("bottom_rect/func_rect"); }
  engine::InputField* map_id_input() { return Bind<engine::InputField>("bottom_rect/func_rect/map_id_input"); }
  engine::RichText* map_id_desc_txt() { return Bind<engine::RichText>("bottom_rect/func_rect/map_id_input/map_id_desc_txt"); }
  engine::RichText* map_id_value_txt() { return Bind<engine::RichText>("bottom_rect/func_rect/map_id_input/map_id_value_txt"); }
  engine::GameObject* Button(const char* name) { return BindObject(std::string(kFunc) + name); }
  engine::GameObject* hide_tile_check_go() { return BindObject("bottom_rect/func_rect/hide_tile_check_rect/hide_tile_check_go"); }
  engine::GameObject* hide_tile_check_flag_go() {
    return BindObject("bottom_rect/func_rect/hide_tile_check_rect/hide_tile_check_go/hide_tile_check_flag_go");
  }
  engine::RectTransform* param_rect() { return Bind<engine::RectTransform>("bottom_rect/param_rect"); }
  engine::RectTransform* view_rect() { return Bind<engine::RectTransform>("view_rect"); }
  engine::RectTransform* view_lb_rect() { return Bind<engine::RectTransform>("view_rect/view_lb_rect"); }
  engine::RectTransform* view_rt_rect() { return Bind<engine::RectTransform>("view_rect/view_rt_rect"); }
  engine::RectTransform* remove_box_root_rect() { return Bind<engine::RectTransform>("view_rect/remove_box_root_rect"); }
  engine::RectTransform* remove_box_btn() { return Bind<engine::RectTransform>("view_rect/remove_box_root_rect/remove_box_btn"); }
  // Every path the view binds, for the template check.
  void BindAll();
};

class UIMapEditorView : public UIMapEditorViewBinder {
 public:
  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;

  // Takes effect at the next OnOpen; it does not change a map that is already shown.
  void SetArgs(int mapId, ViewId returnView);
  void LoadMap(int mapId);
  void RefreshPaletteMarks();
  void RefreshTileCheck();
  // Handles both a new selection and its loss, so it also serves as the first refresh in OnOpen.
  void OnBoxSelected();
  void PlaceDeleteButton();
  void OnModifyParams();
  void OnPaletteClick(int type);
  void OnMapIdInput(const std::string& text);
  void OnClose_Click();
  bool RunGuarded(const std::function<void()>& action);
  void StartCapture();
  // Derived from the routine itself, so no separate flag has to be reset when a capture ends or is
  // stopped.
  bool Capturing() const { return capture_.IsRunning(); }

  UIEditorBoxParamWidget* widget() const { return widget_.GetAlive(); }
  const std::vector<engine::Ref<UIMapEditorBoxNode>>& palette() const { return palette_; }
  int initialMapId() const { return initialMapId_; }

 private:
  // Static and given a Ref because the view may be destroyed while the routine waits between
  // frames.
  static engine::Routine CaptureTask(engine::Ref<UIMapEditorView> self);
  void BuildPalette();
  void Wire(const char* button, void (UIMapEditorView::*action)());
  int initialMapId_ = 1;
  // None means there is no view to go back to, and closing then switches to the main scene.
  ViewId returnView_{};
  engine::Ref<UIEditorBoxParamWidget> widget_;
  // Besides hiding the panel, its alpha tells OnClose whether a capture still has input blocked.
  engine::Ref<engine::CanvasGroup> panelGroup_;
  std::vector<engine::Ref<UIMapEditorBoxNode>> palette_;
  // Stopped in OnClose; StartCapture does nothing while it is running.
  FrameTaskRef capture_;
};

// Listens to the editor's events only while the view is visible; OnOpen therefore refreshes the
// marks, tile check and selection itself.
class MapEditorViewController : public ParamsViewController<UIMapEditorView, UIViews::MapEditor> {
 public:
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;
};
