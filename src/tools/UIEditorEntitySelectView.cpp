/*
 * Fills three scrolling grids: the categories, the entities of the chosen categories and the goods
 * of the current level. A tap on a category changes selected_ and rebuilds the first two grids; a
 * tap on an entity sends an event and then reads the level's goods again. The view itself never
 * writes to the level. The refreshes share one pattern: Grow adds missing nodes, FitContent sizes
 * the scroll content, and then each node is filled, placed or hidden. Nodes are kept for reuse and
 * not destroyed when a list gets shorter.
 */
#include "src/tools/UIEditorEntitySelectView.h"

#include <algorithm>
#include <exception>

#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnEditorSelectEntity.h"
#include "src/core/ids/view/EditorEntitySelect.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_CATEGORY_NODE.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_ENTITY_SELECT_TAB_NODE.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_SELECT_ENTITY_NODE.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/EntityCatalog.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/tools/AdjustEntityMgr.h"
#include "src/tools/EditorEntityPicture.h"
#include "src/tools/EditorGuard.h"
#include "src/tools/MapEditorMgr.h"
#include "src/tools/ToolsMode.h"

using levels::EntityCatalog;

namespace {

constexpr EditorGrid kCategoryGrid{150.f, 80.f, 10.f, 10.f, 10.f, 10.f, 10.f, 10.f};
constexpr EditorGrid kEntityGrid{100.f, 100.f, 10.f, 10.f, 10.f, 10.f, 10.f, 10.f};
constexpr float kGoodsScale = 0.7f;
// The cell shrinks along with the nodes, which Grow scales by the same factor: 100 becomes 70. The
// remaining numbers are left unscaled.
constexpr EditorGrid kGoodsGrid{100.f * kGoodsScale, 100.f * kGoodsScale, 10.f, 10.f, 10.f, 10.f, 10.f, 10.f};

// Null when there is no map editor or no current level; asking does not create the editor. The
// pointer leads into the level's own data, so fetch it anew and do not store it.
const std::vector<levels::LevelGoodsEntry>* CurrentGoods() {
  MapEditorMgr* m = MapEditorMgr::InstanceIfMade();
  LevelData* l = m ? m->GetCurrentLevel() : nullptr;
  return l ? &l->GoodsEntries : nullptr;
}

bool LevelHas(const std::string& name) {
  const auto* goods = CurrentGoods();
  return goods && std::any_of(goods->begin(), goods->end(), [&](const levels::LevelGoodsEntry& e) { return e.Name == name; });
}

// Fits the grid to the parent's width, sizes the content for n cells and returns the grid.
EditorGrid FitContent(EditorGrid grid, engine::RectTransform* content, int n) {
  // Without a content rect the grid comes back as it was passed in, not fitted to a width.
  if (!content) return grid;
  // The grid is a copy, so the constants above stay untouched. Cells must be placed with the
  // returned grid, because the fit depends on the content's width.
  grid.Fit(content->size().x);
  // Only the height changes, so that the scroll range covers the rows needed for n cells.
  content->SetSizeDelta({content->sizeDelta().x, grid.Height(n)});
  return grid;
}

void Place(engine::Component* node, const EditorGrid& grid, int k) {
  if (auto* rt = node->gameObject()->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(grid.Cell(k));
}

void OnTap(engine::GameObject* go, std::function<void()> action) {
  // Assigning replaces the earlier handler, which is what lets a reused node take a new name
  // without reacting twice.
  if (go) ZEventListener::Get(go)->OnClick = std::move(action);
}

}  // namespace

// ---- nodes -----------------------------------------------------------------------------------

void UIEditorSelectEntityNode::SetEntity(const std::string& name) {
  EntityName = name;
  ShowEntityPicture(entity_img(), entity_name_txt(), name, kPictureLimit);
  if (engine::GameObject* m = modified_go()) m->SetActive(HasAdjustment(name));
}

void UIEditorSelectEntityNode::SetSelected(bool selected) {
  // The state is written only when it differs, since RefreshMarks calls this for each visible node
  // after every pick.
  if (engine::GameObject* s = select_go())
    if (s->activeSelf() != selected) s->SetActive(selected);
}

// ---- view ------------------------------------------------------------------------------------

void UIEditorEntitySelectView::OnInit() {
  for (engine::ScrollRect* sr : {category_sr(), selected_entity_sr(), entities_sr()}) {
    if (!sr) continue;
    sr->horizontal = false;
  }
  if (engine::ScrollRect* sr = category_sr()) sr->content = engine::Ref<engine::RectTransform>(category_rect());
  if (engine::ScrollRect* sr = selected_entity_sr()) sr->content = engine::Ref<engine::RectTransform>(selected_entity_rect());
  if (engine::ScrollRect* sr = entities_sr()) sr->content = engine::Ref<engine::RectTransform>(entities_rect());
  LayOut();

  engine::Ref<UIEditorEntitySelectView> self(this);
  ResMgr* res = ResMgr::InstanceIfAlive();
  // Without a resource manager or a tab bar there is no template, and the loop below then creates
  // no tabs.
  auto tpl = res && func_tab_rect() ? res->GetPrefab(PrefabNames::UI_EDITOR_ENTITY_SELECT_TAB_NODE) : nullptr;
  const std::pair<EditorEntitySelectTab, const char*> kTabs[] = {{EditorEntitySelectTab::Category, "分类"},
                                                                 {EditorEntitySelectTab::SelectedEntity, "商品"}};
  for (auto [value, label] : kTabs) {
    engine::GameObject* go = tpl ? tpl->Instantiate(func_tab_rect()->gameObject()) : nullptr;
    auto* node = go ? go->GetComponent<UIEditorEntitySelectTabNode>() : nullptr;
    if (!node) continue;
    // Bind comes before tab_txt so that the label can be found below the new node.
    node->Bind();
    node->TabState = value;
    if (engine::RichText* t = node->tab_txt()) t->SetText(label);
    // A plain copy, because lambdas could not capture structured bindings before C++20.
    const EditorEntitySelectTab v = value;
    OnTap(go, [self, v] {
      if (UIEditorEntitySelectView* view = self.GetAlive()) view->SetTab(v);
    });
    // A tab's page is the game object of its scroll view. If that is missing, an empty ref is
    // stored and RefreshTabs passes over it.
    engine::GameObject* page = value == EditorEntitySelectTab::Category
                                   ? (category_sr() ? category_sr()->gameObject() : nullptr)
                                   : (selected_entity_sr() ? selected_entity_sr()->gameObject() : nullptr);
    tabs_.push_back(
        {value, engine::Ref<UIEditorEntitySelectTabNode>(node), page ? page->ref() : engine::Ref<engine::GameObject>()});
  }

  OnTap(close_btn(), [] {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::EditorEntitySelect);
  });
  OnTap(import_category_btn(), [self] {
    if (UIEditorEntitySelectView* v = self.GetAlive()) v->Exchange(true);
  });
  OnTap(export_category_btn(), [self] {
    if (UIEditorEntitySelectView* v = self.GetAlive()) v->Exchange(false);
  });
}

void UIEditorEntitySelectView::LayOut() {
  // Falls back to a portrait size of 1080 by 1920 when the view has no rect.
  const glm::vec2 size = rect() ? rect()->size() : glm::vec2(1080.f, 1920.f);
  const float W = size.x, H = size.y;
  // The bars keep the heights from the template; only their widths and positions are set here. A
  // missing bar counts as 0.
  const float t = top_rect() ? top_rect()->sizeDelta().y : 0.f;
  const float f = func_rect() ? func_rect()->sizeDelta().y : 0.f;
  if (engine::RectTransform* r = top_rect()) {
    r->SetAnchoredPosition({0.f, 0.f});
    r->SetSizeDelta({W, t});
  }
  if (engine::RectTransform* r = func_rect()) {
    r->SetAnchoredPosition({0.f, -t});
    r->SetSizeDelta({W, f});
  }
  // These three are stretched to the full width but keep their own height and position.
  for (engine::Component* c : std::initializer_list<engine::Component*>{func_tab_rect(), category_sr(), selected_entity_sr()})
    if (auto* r = c ? c->gameObject()->GetComponent<engine::RectTransform>() : nullptr) r->SetSizeDelta({W, r->sizeDelta().y});
  if (auto* r = entities_sr() ? entities_sr()->gameObject()->GetComponent<engine::RectTransform>() : nullptr) {
    // Offsets downwards are negative. With H 1920, a top bar of 120 and a function bar of 200, the
    // entity list starts at -320 and is 1600 high.
    r->SetAnchoredPosition({0.f, -(t + f)});
    // Bars taller than the view would give a negative height, so it stops at 0.
    r->SetSizeDelta({W, std::max(0.f, H - t - f)});
  }
}

void UIEditorEntitySelectView::OnOpen() {
  // When the view is being closed again there is no point in filling it, so the refreshes are
  // skipped.
  if (ToolsMode::CloseOutsideDeveloperMode(ViewIds::EditorEntitySelect)) return;
  // Opening fills everything from the catalog and the level again, so changes made while the view
  // was closed appear.
  RefreshCategories();
  RefreshEntities();
  RefreshTabs();
  RefreshSelectedGoods();
}

template <class Node>
void UIEditorEntitySelectView::Grow(std::vector<engine::Ref<Node>>& nodes, size_t count, int prefab,
                                    engine::RectTransform* parent, engine::ScrollRect* scroll, float scale) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  // Callers pass a PrefabName cast to int, which is cast back here. A null parent gives no
  // template, so the loop does not start.
  auto tpl = res && parent ? res->GetPrefab(static_cast<PrefabName>(prefab)) : nullptr;
  // Adds only what is missing: with 3 nodes and a count of 5 it makes 2, and with a count of 2 it
  // makes none.
  while (tpl && nodes.size() < count) {
    engine::GameObject* go = tpl->Instantiate(parent->gameObject());
    auto* node = go ? go->GetComponent<Node>() : nullptr;
    // Leaving is necessary here: the vector would not grow, so the loop would never reach count.
    if (!node) return;
    node->Bind();
    if (scale != 1.f) go->transform().SetLocalScale({scale, scale, 1.f});
    // The node has its own event listener, so drags that begin on it are passed on to the list;
    // otherwise the list could not be scrolled from there.
    GameUtil::ForwardDragToScroll(ZEventListener::Get(go), scroll);
    nodes.emplace_back(node);
  }
}

void UIEditorEntitySelectView::ShowNames(std::vector<engine::Ref<UIEditorSelectEntityNode>>& nodes,
                                         const std::vector<std::string>& names, const EditorGrid& grid) {
  engine::Ref<UIEditorEntitySelectView> self(this);
  for (size_t i = 0; i < nodes.size(); ++i) {
    UIEditorSelectEntityNode* node = nodes[i].GetAlive();
    // A node that is gone is skipped but keeps its slot, so index i still means the same name and
    // cell.
    if (!node) continue;
    const bool shown = i < names.size();
    node->gameObject()->SetActive(shown);
    if (!shown) continue;
    node->SetEntity(names[i]);
    // The handler runs long after this call, when the caller's local list of names is gone, so it
    // needs its own copy.
    const std::string name = names[i];
    OnTap(node->gameObject(), [self, name] {
      if (UIEditorEntitySelectView* v = self.GetAlive()) v->PickEntity(name);
    });
    Place(node, grid, static_cast<int>(i));
  }
}

void UIEditorEntitySelectView::RefreshCategories() {
  std::vector<std::string> list{""};
  const std::vector<std::string>& cats = EntityCatalog::GetConfig().Categories;
  list.insert(list.end(), cats.begin(), cats.end());
  // Nodes are added before the loop below, which walks the nodes and not the list and would miss
  // entries without one.
  Grow(categoryNodes_, list.size(), static_cast<int>(PrefabNames::UI_EDITOR_CATEGORY_NODE), category_rect(), category_sr(), 1.f);
  const EditorGrid grid = FitContent(kCategoryGrid, category_rect(), static_cast<int>(list.size()));
  engine::Ref<UIEditorEntitySelectView> self(this);
  for (size_t i = 0; i < categoryNodes_.size(); ++i) {
    UIEditorCategoryNode* node = categoryNodes_[i].GetAlive();
    if (!node) continue;
    // Spare nodes (the list shrank after an import) are hidden.
    const bool shown = i < list.size();
    node->gameObject()->SetActive(shown);
    if (!shown) continue;
    node->name = list[i];
    if (engine::RichText* t = node->category_txt()) t->SetText(list[i].empty() ? "All" : list[i]);
    // The entry shown as "All" is marked exactly when no category is selected; the others are
    // marked when their name is in selected_.
    const bool marked =
        list[i].empty() ? selected_.empty() : std::find(selected_.begin(), selected_.end(), list[i]) != selected_.end();
    if (engine::GameObject* s = node->select_go()) s->SetActive(marked);
    const std::string name = list[i];
    OnTap(node->gameObject(), [self, name] {
      if (UIEditorEntitySelectView* v = self.GetAlive()) v->ToggleCategory(name);
    });
    Place(node, grid, static_cast<int>(i));
  }
}

void UIEditorEntitySelectView::ToggleCategory(const std::string& name) {
  if (name.empty()) {
    selected_.clear();
  } else {
    // A second tap takes the category out again: tapping A, B, A leaves only B. The order of the
    // taps is kept and decides the order of the "!" entries below.
    auto found = std::find(selected_.begin(), selected_.end(), name);
    if (found != selected_.end()) selected_.erase(found);
    else selected_.push_back(name);
  }
  // Both lists read selected_, so they are rebuilt only after it has changed.
  RefreshCategories();
  RefreshEntities();
}

void UIEditorEntitySelectView::RefreshEntities() {
  std::vector<std::string> names;
  EntityCatalog::GetEntitiesInCategories(&names, selected_.empty() ? std::vector<std::string>{""} : selected_);
  // Special entries stand before the catalog's. With A and B selected and entities x and y, the
  // list becomes "?", "!A", "!B", "x", "y"; the i + 1 below keeps "?" in front.
  names.insert(names.begin(), "?");
  for (size_t i = 0; i < selected_.size(); ++i)
    names.insert(names.begin() + static_cast<std::ptrdiff_t>(i + 1), "!" + selected_[i]);
  names_ = names;
  Grow(entityNodes_, names.size(), static_cast<int>(PrefabNames::UI_EDITOR_SELECT_ENTITY_NODE), entities_rect(), entities_sr(),
       1.f);
  const EditorGrid grid = FitContent(kEntityGrid, entities_rect(), static_cast<int>(names.size()));
  ShowNames(entityNodes_, names, grid);
  // Has to follow ShowNames, because the marks compare the EntityName that SetEntity has just
  // written.
  RefreshMarks();
}

// Updates only the selection marks, without filling or placing the nodes again. Hidden nodes are
// passed over, as they still hold the name from their last use.
void UIEditorEntitySelectView::RefreshMarks() {
  for (auto& ref : entityNodes_)
    if (UIEditorSelectEntityNode* node = ref.GetAlive())
      if (node->gameObject()->activeSelf()) node->SetSelected(LevelHas(node->EntityName));
}

void UIEditorEntitySelectView::RefreshSelectedGoods() {
  std::vector<std::string> names;
  // Without a level the list stays empty, and ShowNames hides whatever nodes exist.
  if (const auto* goods = CurrentGoods())
    for (const levels::LevelGoodsEntry& e : *goods) names.push_back(e.Name);
  Grow(goodsNodes_, names.size(), static_cast<int>(PrefabNames::UI_EDITOR_SELECT_ENTITY_NODE), selected_entity_rect(),
       selected_entity_sr(), kGoodsScale);
  const EditorGrid grid = FitContent(kGoodsGrid, selected_entity_rect(), static_cast<int>(names.size()));
  // Goods nodes get the same tap handler as the entity nodes, so tapping one here also goes
  // through PickEntity.
  ShowNames(goodsNodes_, names, grid);
}

void UIEditorEntitySelectView::PickEntity(const std::string& name) {
  // The event goes out first, because the two refreshes read the level's goods and should show
  // what its handlers changed during Send.
  GameEvents::Send(GameEvents::OnEditorSelectEntity{name});
  RefreshMarks();
  RefreshSelectedGoods();
}

void UIEditorEntitySelectView::SetTab(EditorEntitySelectTab tab) {
  // Tapping the current tab does nothing. OnOpen therefore calls RefreshTabs directly, since
  // SetTab with the initial tab would return here.
  if (tab == tab_) return;
  tab_ = tab;
  RefreshTabs();
}

void UIEditorEntitySelectView::RefreshTabs() {
  for (Tab& t : tabs_) {
    // Button mark and page are switched from the same test, so the visible page matches the marked
    // tab.
    const bool on = t.value == tab_;
    if (UIEditorEntitySelectTabNode* n = t.node.GetAlive())
      if (engine::GameObject* s = n->select_go()) s->SetActive(on);
    if (engine::GameObject* page = t.page.GetAlive()) page->SetActive(on);
  }
}

// Null when the tab was not created in OnInit or its node is gone, so callers must check.
UIEditorEntitySelectTabNode* UIEditorEntitySelectView::tabNode(EditorEntitySelectTab tab) const {
  for (const Tab& t : tabs_)
    if (t.value == tab) return t.node.GetAlive();
  return nullptr;
}

void UIEditorEntitySelectView::Exchange(bool import) {
  GameUtil::PlayButtonClick();
  // File work may throw. Catching it here turns a failed import or export into a report instead of
  // letting the exception leave the tap handler.
  try {
    if (import) EntityCatalog::ImportFromXlsx();
    else EntityCatalog::ExportToXlsx();
  } catch (const std::exception& e) {
    EditorGuard::Report(e, import ? "导入分类失败:" : "导出分类失败:");
  }
}

// Run this before the view is opened: OnInit and Grow look for these node types on fresh template
// copies and give up on a copy that lacks its component. The last call ties the view's id to its
// controller.
void RegisterEditorEntitySelectView(ComponentRegistry& registry) {
  registry.Register<UIEditorEntitySelectView>("UIEditorEntitySelectView");
  registry.Register<UIEditorEntitySelectTabNode>("UIEditorEntitySelectTabNode");
  registry.Register<UIEditorCategoryNode>("UIEditorCategoryNode");
  registry.Register<UIEditorSelectEntityNode>("UIEditorSelectEntityNode");
  ViewRegistry::Register<EditorEntitySelectViewController>(ViewIds::EditorEntitySelect);
}
