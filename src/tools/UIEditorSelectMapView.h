/*
 * Declares a read-only browser built from a view, a miniature component and small list nodes. The
 * view owns the choice of map and passes its id to the miniature, which loads the map itself and
 * knows nothing of the list or the levels. Data flows from the stored records to the nodes; the
 * miniature can report taps back through a callback if its user supplies one. Nodes are held by
 * weak references and may outnumber the entries on show.
 */
#pragma once
// The map browser of the level designers (ViewIds::EditorSelectMap, args [map id]): every stored map
// id from 1 up to the first missing one, a miniature of the chosen map (UIEditorMapPreview, 50 UI
// units per editor cell) and the levels whose base variant uses it. It changes nothing.
// Templates ui_editor_select_map.json, ui_editor_select_map_node.json,
// ui_editor_select_map_ref_node.json, ui_editor_map_preview.json, ui_editor_map_preview_node.json.
#include <functional>
#include <optional>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/core/ids/view/EditorSelectMap.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/levels/LevelRecords.h"

class UIEditorSelectMapNode : public engine::Component {
 public:
  void Bind() { binder_.SetRoot(gameObject()); }
  int MapId() const { return mapId_; }
  void SetMapId(int id);
  void SetSelected(bool selected);
  ChildBinder& binder() { return binder_; }
  engine::GameObject* select_go() { return binder_.Object("select_go"); }

 private:
  ChildBinder binder_;
  // Kept beside the displayed text so that SelectMap can compare ids without parsing the label.
  int mapId_ = 0;
};

class UIEditorSelectMapRefNode : public engine::Component {
 public:
  void Bind() { binder_.SetRoot(gameObject()); }
  void SetLevelId(int id);
  ChildBinder& binder() { return binder_; }

 private:
  ChildBinder binder_;
};

// Has no child binder and no Bind: its methods work on the image of its own object.
class UIEditorMapPreviewNode : public engine::Component {
 public:
  // Show writes the placement's serial here, and it is what the selection is compared with. The
  // type would not do, as several boxes can share it.
  int BoxSerial = 0;
  void SetBoxType(int type);
  void SetClickAction(std::function<void()> action);
  void SetSelected(bool selected);
};

class UIEditorMapPreview : public engine::Component {
 public:
  // Used for both the positions and the sizes of boxes, so neighbouring cells meet without gaps or
  // overlap.
  static constexpr float kCell = 50.f;
  using ClickCallback = std::function<void(std::optional<int>)>;
  void Init(ClickCallback callback);
  bool ShowMapId(int mapId);
  // Accepts null for an empty preview and does not keep the pointer. Each call drops the current
  // selection without invoking the callback.
  bool Show(const levels::MapData* map);
  std::optional<int> SelectedSerial() const { return selected_; }
  engine::RectTransform* preview_rect() { return binder_.Rect("preview_rect"); }
  // Contains hidden spares as well; check activeSelf before taking an entry for a box of the
  // current map.
  const std::vector<engine::Ref<UIEditorMapPreviewNode>>& nodes() const { return nodes_; }
  ChildBinder& binder() { return binder_; }

 private:
  void RefreshMarks();
  ChildBinder binder_;
  ClickCallback callback_;
  std::optional<int> selected_;
  std::vector<engine::Ref<UIEditorMapPreviewNode>> nodes_;
};

class UIEditorSelectMapViewBinder : public UIViewBase {
 public:
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>("top_rect"); }
  engine::GameObject* close_btn() { return BindObject("top_rect/close_btn"); }
  engine::RectTransform* map_rect() { return Bind<engine::RectTransform>("map_rect"); }
  engine::RectTransform* map_sr_rect() { return Bind<engine::RectTransform>("map_rect/map_sr_rect"); }
  engine::ScrollRect* map_sr() { return Bind<engine::ScrollRect>("map_rect/map_sr_rect/map_sr"); }
  // Becomes the content of map_sr in OnInit, and its height follows the number of maps.
  engine::RectTransform* map_node_rect() {
    return Bind<engine::RectTransform>("map_rect/map_sr_rect/map_sr/viewport/map_node_rect");
  }
  engine::RectTransform* preview_rect() { return Bind<engine::RectTransform>("map_rect/preview_rect"); }
  engine::RectTransform* map_ref_rect() { return Bind<engine::RectTransform>("map_rect/map_ref_rect"); }
  engine::ScrollRect* map_ref_sr() { return Bind<engine::ScrollRect>("map_rect/map_ref_rect/map_ref_sr"); }
  engine::RectTransform* map_ref_content_rect() {
    return Bind<engine::RectTransform>("map_rect/map_ref_rect/map_ref_sr/viewport/map_ref_content_rect");
  }
};

class UIEditorSelectMapView : public UIEditorSelectMapViewBinder {
 public:
  void OnInit() override;
  void OnOpen() override;
  // Does not change a view already on show; the value is read when Refresh runs.
  void SetInitialMapId(int id) { initialMapId_ = id; }
  void Refresh();
  void SelectMap(int mapId);
  void ShowPreview();
  void ShowReferences();

  const std::vector<int>& mapIds() const { return mapIds_; }
  // Remains 0 until a map has been selected; listed ids start at 1.
  int selectedMapId() const { return selected_; }
  const std::vector<int>& referenceIds() const { return refIds_; }
  int referenceColumns() const { return refColumns_; }
  UIEditorMapPreview* preview() const { return preview_.GetAlive(); }
  const std::vector<engine::Ref<UIEditorSelectMapNode>>& mapNodes() const { return mapNodes_; }

 private:
  // The default 0 matches no listed id and so leads to the first map.
  int initialMapId_ = 0;
  std::vector<int> mapIds_;
  int selected_ = 0;
  std::vector<int> refIds_;
  // Kept at 1 or more because the layout divides by it.
  int refColumns_ = 1;
  std::vector<engine::Ref<UIEditorSelectMapNode>> mapNodes_;
  std::vector<engine::Ref<UIEditorSelectMapRefNode>> refNodes_;
  // Stays empty if the prefab could not be made in OnInit; preview() is then null and ShowPreview
  // does nothing.
  engine::Ref<UIEditorMapPreview> preview_;
};

class EditorSelectMapViewController : public ParamsViewController<UIEditorSelectMapView, UIViews::EditorSelectMap> {
 public:
  void OnParams(const Params& params) override;
};
