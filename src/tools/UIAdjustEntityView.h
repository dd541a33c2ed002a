/*
 * Splits the screen into a binder that finds controls by their path in the template, a view
 * derived from it that holds the state and behaviour, and a controller type to register under the
 * view id. Rows and tabs are separate components with their own ChildBinder; the view instantiates
 * them from templates and keeps Refs to them. The view's filter decides which rows are active, and
 * each row remembers whether its selected and modified marks are on. Init has to run on a row or
 * tab before its child getters are used.
 */
#pragma once
// The entity-adjustment tool's screen (ViewIds::AdjustEntity, no args; opened by the scene switch
// into the game scene in tools mode): every goods entity template in a list with four filter tabs
// and a search field on the left; on the right the two previews of AdjustEntityMgr (the entity in
// every slot of a box, and alone, where a drag turns it) and under them the rotation, scale and
// hidden-goods controls with the save and capture buttons. Templates ui_adjust_entity.json,
// ui_adjust_entity_node.json and ui_adjust_entity_tab_node.json.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/ViewController.h"

class ComponentRegistry;

// An entity counts as modified when AdjustEntityMgr has data for it. Deleted entities are left out
// of the other three, All included.
enum class AdjustEntityFilter { All = 0, NotModified = 1, Modified = 2, Deleted = 3 };

// The tab label of a filter; empty for any other value.
const char* AdjustEntityFilterLabel(AdjustEntityFilter filter);

// One list row for one entity template. Rows are made when the view is initialised and then shown
// or hidden by the filter; deleting an entity changes the catalog's list, not the row.
class UIAdjustEntityNode : public engine::Component {
 public:
  void Init(const std::string& entityName);
  engine::RectTransform* rect() { return gameObject()->GetComponent<engine::RectTransform>(); }
  engine::GameObject* select_go() { return binder_.Object("select_go"); }
  engine::RichText* entity_name_txt() { return binder_.Get<engine::RichText>("entity_name_txt"); }
  engine::GameObject* modified_go() { return binder_.Object("modified_go"); }
  engine::GameObject* delete_btn() { return binder_.Object("delete_btn"); }
  engine::RichText* delete_txt() { return binder_.Get<engine::RichText>("delete_btn/delete_txt"); }
  ChildBinder& binder() { return binder_; }

  const std::string& EntityName() const { return name_; }
  bool Selected() const { return selected_; }
  bool Modified() const { return modified_; }
  void SetSelected(bool on);
  void SetModified(bool on);

 private:
  ChildBinder binder_;
  // The key under which the row's entity is looked up in the manager and in the deleted list, as
  // well as the text on the row.
  std::string name_;
  // Mirrors whether select_go is active, so change it through SetSelected; modified_ does the same
  // for modified_go.
  bool selected_ = false;
  bool modified_ = false;
};

// One filter tab. It stores just its filter: RefreshTabs compares that with the view's current one
// to decide which tab is marked.
class UIAdjustEntityTabNode : public engine::Component {
 public:
  void Init(AdjustEntityFilter filter);
  engine::GameObject* select_go() { return binder_.Object("select_go"); }
  engine::RichText* desc_txt() { return binder_.Get<engine::RichText>("desc_txt"); }
  ChildBinder& binder() { return binder_; }
  AdjustEntityFilter Filter() const { return filter_; }
  void SetSelected(bool on);

 private:
  ChildBinder binder_;
  AdjustEntityFilter filter_ = AdjustEntityFilter::All;
};

// Looks up the controls by path. A lookup can come back null, and the view's code tests for that
// before using the result, so a new getter's callers should do so too.
class UIAdjustEntityViewBinder : public UIViewBase {
 public:
  static constexpr const char* kFunc = "func_rect/";
  static constexpr const char* kButtons = "func_rect/btn_rects/";
  static constexpr const char* kHideButtons = "func_rect/hide_adjust_btn_rect/";
  static constexpr const char* kHideValues = "func_rect/hide_adjust_rect/";

  engine::RectTransform* entities_sr_rect() { return Bind<engine::RectTransform>("entities_sr_rect"); }
  engine::ScrollRect* entities_sr() { return Bind<engine::ScrollRect>("entities_sr_rect/entities_sr"); }
  engine::RectTransform* entities_rect() {
    return Bind<engine::RectTransform>("entities_sr_rect/entities_sr/viewport/entities_rect");
  }
  engine::RectTransform* entities_viewport() { return Bind<engine::RectTransform>("entities_sr_rect/entities_sr/viewport"); }
  engine::InputField* search_input() { return Bind<engine::InputField>("entities_sr_rect/search_input"); }
  engine::RectTransform* tabs_rect() { return Bind<engine::RectTransform>("entities_sr_rect/tabs_rect"); }
  engine::RectTransform* monitor_rect() { return Bind<engine::RectTransform>("monitor_rect"); }
  engine::RawImage* monitor_raw() { return Bind<engine::RawImage>("monitor_rect/monitor_raw"); }
  engine::RawImage* single_monitor_raw() { return Bind<engine::RawImage>("monitor_rect/single_monitor_raw"); }
  engine::RectTransform* func_rect() { return Bind<engine::RectTransform>("func_rect"); }
  // axis 0, 1, 2 = x, y, z.
  engine::InputField* rotate_input(int axis);
  engine::Slider* rotate_slider(int axis);
  // The path says scale_x, but the field and its slider edit the entity's single scale value
  // through SetScale.
  engine::InputField* scale_input() { return Bind<engine::InputField>("func_rect/scale_rect/scale_entity_rect/scale_x_input"); }
  engine::Slider* scale_slider() { return Bind<engine::Slider>("func_rect/scale_rect/scale_entity_rect/scale_x_slider"); }
  // Takes the name under the button group: Button("save_btn") looks up
  // func_rect/btn_rects/save_btn.
  engine::GameObject* Button(const std::string& name) { return BindObject(std::string(kButtons) + name); }
  // Takes a path, not just a name, because the two hidden-goods save and reset buttons sit one
  // level deeper and the flag objects deeper still.
  engine::GameObject* HideButton(const std::string& path) { return BindObject(std::string(kHideButtons) + path); }
  engine::GameObject* enable_hide_adjust_flag_go() { return HideButton("enable_hide_adjust_btn/bg/enable_hide_adjust_flag_go"); }
  engine::GameObject* disable_hide_flag_go() { return HideButton("disable_hide_btn/bg/disable_hide_flag_go"); }
  engine::GameObject* view_hide_flag_go() { return HideButton("view_hide_btn/bg/view_hide_flag_go"); }
  // axis 0 = x, 1 = y.
  engine::InputField* hide_pos_input(int axis);
  engine::Slider* hide_pos_slider(int axis);
  engine::InputField* hide_scale_input() {
    return Bind<engine::InputField>("func_rect/hide_adjust_rect/hide_scale_rect/hide_scale_s_rect/hide_scale_input");
  }
  engine::Slider* hide_scale_slider() {
    return Bind<engine::Slider>("func_rect/hide_adjust_rect/hide_scale_rect/hide_scale_s_rect/hide_scale_slider");
  }
  engine::GameObject* hide_adjust_block_go() { return BindObject("func_rect/hide_adjust_rect/hide_adjust_block_go"); }
};

// The view keeps the list, the current tab and the drag position; the values being adjusted belong
// to AdjustEntityMgr. Code that changes them there has to call the matching refresh, or the
// controls go on showing the old ones.
class UIAdjustEntityView : public UIAdjustEntityViewBinder {
 public:
  // Width and height of each preview texture. It does not depend on the on-screen size, which
  // LayOut computes.
  static constexpr int kTextureSize = 512;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;

  void SetFilter(AdjustEntityFilter filter);
  void RefreshList();
  void RefreshTabs();
  void RefreshModifiedMarks();
  void Select(UIAdjustEntityNode* row);
  void Search(const std::string& text);
  void ToggleDeleted(UIAdjustEntityNode* row);
  void RefreshRotationAndScale();
  void RefreshHide();
  // The drag on the single preview, from the last pointer position to `position`.
  void DragSingle(glm::vec2 position, bool aboutZ);

  AdjustEntityFilter filter() const { return filter_; }
  // Includes rows hidden by the filter; test each Ref with GetAlive() before use.
  const std::vector<engine::Ref<UIAdjustEntityNode>>& rows() const { return rows_; }
  const std::vector<engine::Ref<UIAdjustEntityTabNode>>& tabs() const { return tabs_; }
  UIAdjustEntityNode* Row(const std::string& entityName) const;
  UIAdjustEntityNode* SelectedRow() const;
  std::vector<std::string> VisibleNames() const;
  const std::shared_ptr<engine::RenderTexture>& boxTexture() const { return boxTexture_; }
  const std::shared_ptr<engine::RenderTexture>& singleTexture() const { return singleTexture_; }

 private:
  void LayOut();
  void BindControls();
  bool Visible(const UIAdjustEntityNode& row, const std::vector<std::string>& deleted) const;

  // In entity-name order from OnInit and not reordered later; filtering changes just the active
  // state and position of the rows.
  std::vector<engine::Ref<UIAdjustEntityNode>> rows_;
  std::vector<engine::Ref<UIAdjustEntityTabNode>> tabs_;
  // Default for when the row template gives no usable size; the height is the step from one
  // visible row to the next.
  glm::vec2 rowSize_{480.f, 70.f};
  AdjustEntityFilter filter_ = AdjustEntityFilter::All;
  // Shared with the RawImages that display them, and handed to the manager at each opening.
  std::shared_ptr<engine::RenderTexture> boxTexture_, singleTexture_;
  // The pointer position up to which the current drag has already been applied; set at drag start
  // and after each step.
  glm::vec2 lastDrag_{0.f};
};

class AdjustEntityViewController : public ViewController<UIAdjustEntityView> {};

void RegisterAdjustEntityView(ComponentRegistry& registry);
