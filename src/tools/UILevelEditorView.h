#pragma once
// The level editor (ViewIds::LevelEditor, no args): the edited level's board in the upper part, and
// below a menu row, the numeric level fields, the selected box's parameters and the goods list.
// Every edit is written to the level file at once (MapEditorMgr::SaveCurrentLevel); there is no undo.
// Templates ui_level_editor.json, ui_level_editor_entity_node.json,
// ui_level_editor_entity_add_node.json and ui_editor_level_varient.json.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/ViewController.h"
#include "src/levels/LevelRecords.h"
#include "src/tools/UIEditorBoxParamWidget.h"

class ComponentRegistry;

// One entry of the level's goods list: picture or name, count, remove.
class UILevelEditorEntityNode : public engine::Component {
 public:
  void Init(engine::ScrollRect* scroll, std::function<void(const levels::LevelGoodsEntry*)> remove,
            std::function<void()> changed);
  void SetEntry(levels::LevelGoodsEntry* entry);
  void Refresh();
  void OnCountEdit(const std::string& text);
  ChildBinder& binder() { return binder_; }
  engine::GameObject* click_go() { return binder_.Object("click_go"); }
  engine::UIImage* entity_img() { return binder_.Get<engine::UIImage>("click_go/entity_img"); }
  engine::RichText* entity_name_txt() { return binder_.Get<engine::RichText>("click_go/entity_name_txt"); }
  engine::GameObject* close_go() { return binder_.Object("close_go"); }
  engine::InputField* entity_count_input() { return binder_.Get<engine::InputField>("entity_count_input"); }
  engine::GameObject* modified_go() { return binder_.Object("modified_go"); }

 private:
  ChildBinder binder_;
  levels::LevelGoodsEntry* entry_ = nullptr;
  std::function<void(const levels::LevelGoodsEntry*)> remove_;
  std::function<void()> changed_;
};

class UiLevelEditorEntityAddNode : public engine::Component {
 public:
  void Init(engine::ScrollRect* scroll);
  engine::GameObject* click_go() { return binder_.Object("click_go"); }
  ChildBinder& binder() { return binder_; }

 private:
  ChildBinder binder_;
};

class UIEditorLevelVarient : public engine::Component {
 public:
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::GameObject* select_go() { return binder_.Object("select_go"); }
  engine::RichText* varient_txt() { return binder_.Get<engine::RichText>("varient_txt"); }
  ChildBinder& binder() { return binder_; }
  int index = 0;  // -1: the "+" button

 private:
  ChildBinder binder_;
};

class UILevelEditorViewBinder : public UIViewBase {
 public:
  static constexpr const char* kMenu = "bottom_rect/menu_rect/";
  static constexpr const char* kParam = "bottom_rect/param_rect/";
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>("top_rect"); }
  engine::RectTransform* view_lb_rect() { return Bind<engine::RectTransform>("top_rect/view_lb_rect"); }
  engine::RectTransform* view_rt_rect() { return Bind<engine::RectTransform>("top_rect/view_rt_rect"); }
  engine::RectTransform* bottom_rect() { return Bind<engine::RectTransform>("bottom_rect"); }
  engine::RectTransform* menu_rect() { return Bind<engine::RectTransform>("bottom_rect/menu_rect"); }
  engine::RectTransform* param_rect() { return Bind<engine::RectTransform>("bottom_rect/param_rect"); }
  engine::RectTransform* box_param_rect() { return Bind<engine::RectTransform>("bottom_rect/box_param_rect"); }
  engine::RectTransform* entities_rect() { return Bind<engine::RectTransform>("bottom_rect/entities_rect"); }
  engine::ScrollRect* entities_sr() { return Bind<engine::ScrollRect>("bottom_rect/entities_rect/entities_sr"); }
  engine::RectTransform* entities_content_rect() {
    return Bind<engine::RectTransform>("bottom_rect/entities_rect/entities_sr/viewport/entities_content_rect");
  }
  engine::RectTransform* level_varient_rect() { return Bind<engine::RectTransform>("bottom_rect/menu_rect/level_varient_rect"); }
  engine::RichText* difficulty_txt() { return Bind<engine::RichText>("bottom_rect/menu_rect/difficulty_btn/difficulty_txt"); }
  engine::GameObject* editor_info_rect() { return BindObject("editor_info_rect"); }
  engine::RichText* editor_info_txt() { return Bind<engine::RichText>("editor_info_rect/bg/editor_info_txt"); }
  // A menu button by name ("try_btn").
  engine::GameObject* MenuButton(const std::string& name) { return BindObject(kMenu + name); }
  // An input by its name: "level_input", "time_input", "map_id_input" in the menu, the others in the
  // parameter block; each sits in an area of the same name with "_rect".
  engine::InputField* Input(const std::string& name);
  void BindAll();
};

class UILevelEditorView : public UILevelEditorViewBinder {
 public:
  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;

  void SetLevel(int level);
  void RefreshAll();
  void RefreshEntityList();
  void RefreshVariants();
  void RefreshVariantSelection();
  void LoadLevelMap();
  void OnMapSaved() { LoadLevelMap(); }
  void ToggleGoodsEntry(const std::string& name);
  void RemoveGoodsEntry(const levels::LevelGoodsEntry* entry);
  void ShowSelectedBoxParams();
  void ApplyBoxParams();
  void ShowInfo(bool visible, const std::string& text);
  bool RunGuarded(const std::function<void()>& action);
  void OnFieldEdit(const std::string& name, const std::string& text);
  void OnDifficultyTap();
  void TryLevel();

  // ---- the level report (LevelReport.cpp) ----
  // "cal_layer_and_empty_btn": the edited variant's empty slots per layer, shown in the info panel.
  // "capture_btn": every level file from 1 to the first missing one built on the board, a picture
  // of each in ScreenShot/ and the sheet LevelReport.xlsx, input blocked meanwhile.
  void StartReport(bool allLevels);
  bool Reporting() const { return report_.IsRunning(); }
  // Builds the level (variant `variant` of its file), appends its empty slots per layer to the
  // counts and, with a target, writes its picture; the board is torn down whatever happens, and
  // a failure's message goes to `error` (the routine itself never throws).
  static engine::Routine CountEmptySlots(std::optional<levels::LevelData> level, int variant, std::vector<int>* counts,
                                         std::shared_ptr<engine::RenderTexture> target, std::string* error);
  static engine::Routine ReportCurrentLevel(engine::Ref<UILevelEditorView> self);
  static engine::Routine ReportAllLevels(engine::Ref<UILevelEditorView> self);
  static std::string CurrentLevelText(const std::vector<int>& counts);
  static std::vector<std::vector<std::string>> ReportRows(const std::vector<std::vector<int>>& levels);

  static std::vector<int32_t> ParseIntList(const std::string& text);
  static std::vector<levels::GoodsDropBoxLayerWeight> ParseDropLayerWeights(const std::string& text);

  int level() const { return level_; }
  int levelFileId() const { return levelFileId_; }
  UIEditorBoxParamWidget* widget() const { return widget_.GetAlive(); }
  const std::vector<engine::Ref<UILevelEditorEntityNode>>& entityNodes() const { return nodes_; }
  UiLevelEditorEntityAddNode* addNode() const { return addNode_.GetAlive(); }
  const std::vector<engine::Ref<UIEditorLevelVarient>>& variantButtons() const { return variants_; }

  // Grid of the goods list.
  static constexpr float kCellX = 150.f, kCellY = 200.f, kSpacing = 10.f, kMargin = 10.f;

 private:
  void RefreshField(const std::string& name);
  void LayOut();
  int level_ = 1;
  int levelFileId_ = 1;
  engine::Ref<UIEditorBoxParamWidget> widget_;
  engine::Ref<UiLevelEditorEntityAddNode> addNode_;
  std::vector<engine::Ref<UILevelEditorEntityNode>> nodes_;
  std::vector<engine::Ref<UIEditorLevelVarient>> variants_;
  FrameTaskRef report_;
};

class LevelEditorViewController : public ViewController<UILevelEditorView> {
 public:
  void OnVisibleChanged(bool visible) override;
};

void RegisterLevelEditorViews(ComponentRegistry& registry);
