/*
 * Declares a view that keeps its choices as names and mirrors them in three lists of reusable
 * nodes. Chosen categories and the active tab are the view's own state, and the two entity lists
 * share one node type and one routine for showing names. Parts of a template are looked up by
 * child name or path through accessors, so code and template have to agree on those strings. A
 * node needs its Bind call first, because its accessors search below the root set there.
 */
#pragma once
// The level editor's goods picker (ViewIds::EditorEntitySelect, no args): the catalogue's
// categories, the entities of the chosen ones and the edited variant's goods. A tap on an entity
// dispatches OnEditorSelectEntity with its name; the level editor adds it to the goods list, or
// removes it when it is there. The two top buttons exchange the categories with a spreadsheet.
// Templates ui_editor_entity_select.json, ui_editor_entity_select_tab_node.json,
// ui_editor_category_node.json and ui_editor_select_entity_node.json.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/ViewController.h"
#include "src/tools/EditorGrid.h"

class ComponentRegistry;

// A Tab record in the view carries one of these values beside the node and page belonging to it.
enum class EditorEntitySelectTab { Category = 0, SelectedEntity = 1 };

class UIEditorEntitySelectTabNode : public engine::Component {
 public:
  // Call once the component sits on its object and before using any accessor: the lookups by name
  // start from the root set here.
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RichText* tab_txt() { return binder_.Get<engine::RichText>("tab_txt"); }
  engine::GameObject* select_go() { return binder_.Object("select_go"); }
  ChildBinder& binder() { return binder_; }
  // Starts as Category, so a node made for the other tab has to be given its value explicitly.
  EditorEntitySelectTab TabState = EditorEntitySelectTab::Category;

 private:
  ChildBinder binder_;
};

class UIEditorCategoryNode : public engine::Component {
 public:
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RichText* category_txt() { return binder_.Get<engine::RichText>("category_txt"); }
  engine::GameObject* select_go() { return binder_.Object("select_go"); }
  ChildBinder& binder() { return binder_; }
  // A plain string of the same kind ToggleCategory takes, kept apart from the text component that
  // displays something to the user.
  std::string name;

 private:
  ChildBinder binder_;
};

class UIEditorSelectEntityNode : public engine::Component {
 public:
  void Bind() { binder_.SetRoot(gameObject()); }
  void SetEntity(const std::string& name);
  void SetSelected(bool selected);
  engine::UIImage* entity_img() { return binder_.Get<engine::UIImage>("entity_img"); }
  engine::RichText* entity_name_txt() { return binder_.Get<engine::RichText>("entity_name_txt"); }
  engine::GameObject* modified_go() { return binder_.Object("modified_go"); }
  engine::GameObject* select_go() { return binder_.Object("select_go"); }
  ChildBinder& binder() { return binder_; }
  std::string EntityName;
  static constexpr float kPictureLimit = 90.f;

 private:
  ChildBinder binder_;
};

// Paths run from the view's root with a slash for each level, so "top_rect/close_btn" is the child
// close_btn of top_rect. Moving or renaming an object in the template means changing its path here
// too.
class UIEditorEntitySelectViewBinder : public UIViewBase {
 public:
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>("top_rect"); }
  engine::GameObject* export_category_btn() { return BindObject("top_rect/export_category_btn"); }
  engine::GameObject* import_category_btn() { return BindObject("top_rect/import_category_btn"); }
  engine::GameObject* close_btn() { return BindObject("top_rect/close_btn"); }
  engine::RectTransform* func_rect() { return Bind<engine::RectTransform>("func_rect"); }
  engine::RectTransform* func_tab_rect() { return Bind<engine::RectTransform>("func_rect/func_tab_rect"); }
  engine::ScrollRect* category_sr() { return Bind<engine::ScrollRect>("func_rect/category_sr"); }
  // The content of a scroll area lies under its viewport, hence the longer path than that of the
  // ScrollRect itself.
  engine::RectTransform* category_rect() { return Bind<engine::RectTransform>("func_rect/category_sr/viewport/category_rect"); }
  engine::ScrollRect* selected_entity_sr() { return Bind<engine::ScrollRect>("func_rect/selected_entity_sr"); }
  engine::RectTransform* selected_entity_rect() {
    return Bind<engine::RectTransform>("func_rect/selected_entity_sr/viewport/selected_entity_rect");
  }
  // Unlike the category and selected goods lists, this one hangs directly under the view's root
  // and not under func_rect, so it is not part of the area that holds the tabs.
  engine::ScrollRect* entities_sr() { return Bind<engine::ScrollRect>("entities_sr"); }
  engine::RectTransform* entities_rect() { return Bind<engine::RectTransform>("entities_sr/viewport/entities_rect"); }
};

class UIEditorEntitySelectView : public UIEditorEntitySelectViewBinder {
 public:
  void OnInit() override;
  void OnOpen() override;

  void RefreshCategories();
  void RefreshEntities();
  void RefreshTabs();
  void RefreshSelectedGoods();
  void RefreshMarks();
  void ToggleCategory(const std::string& name);
  void SetTab(EditorEntitySelectTab tab);
  void PickEntity(const std::string& name);

  EditorEntitySelectTab tab() const { return tab_; }
  // This and the following list getters return references to the view's own vectors. Copy the list
  // before doing anything that may change it while looping, such as toggling a category.
  const std::vector<std::string>& selectedCategories() const { return selected_; }
  const std::vector<std::string>& entityNames() const { return names_; }
  const std::vector<engine::Ref<UIEditorCategoryNode>>& categoryNodes() const { return categoryNodes_; }
  // Spare nodes are hidden and not removed, so the size of this list can exceed the number of
  // names on show; compare with entityNames() for the real count.
  const std::vector<engine::Ref<UIEditorSelectEntityNode>>& entityNodes() const { return entityNodes_; }
  const std::vector<engine::Ref<UIEditorSelectEntityNode>>& goodsNodes() const { return goodsNodes_; }
  UIEditorEntitySelectTabNode* tabNode(EditorEntitySelectTab tab) const;

 private:
  // Ties a tab value to its button node and to the page object it stands for, so that switching
  // can treat the tabs alike.
  struct Tab {
    EditorEntitySelectTab value;
    engine::Ref<UIEditorEntitySelectTabNode> node;
    engine::Ref<engine::GameObject> page;
  };
  // A template over the node type because category nodes and entity nodes live in vectors of
  // different types while needing the same growth.
  template <class Node>
  void Grow(std::vector<engine::Ref<Node>>& nodes, size_t count, int prefab, engine::RectTransform* parent,
            engine::ScrollRect* scroll, float scale);
  // Shows the names in the nodes (taps pick them), hides the spare nodes.
  void ShowNames(std::vector<engine::Ref<UIEditorSelectEntityNode>>& nodes, const std::vector<std::string>& names,
                 const EditorGrid& grid);
  void LayOut();
  void Exchange(bool import);

  EditorEntitySelectTab tab_ = EditorEntitySelectTab::Category;
  // A vector because several categories can be chosen at the same time.
  std::vector<std::string> selected_;
  std::vector<std::string> names_;
  std::vector<Tab> tabs_;
  std::vector<engine::Ref<UIEditorCategoryNode>> categoryNodes_;
  std::vector<engine::Ref<UIEditorSelectEntityNode>> entityNodes_;
  std::vector<engine::Ref<UIEditorSelectEntityNode>> goodsNodes_;
};

// Adds nothing to the base because no arguments have to be handed on; the map browser, which takes
// a map id, derives from ParamsViewController instead.
class EditorEntitySelectViewController : public ViewController<UIEditorEntitySelectView> {};

void RegisterEditorEntitySelectView(ComponentRegistry& registry);
