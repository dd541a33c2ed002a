/*
 * Lists the stored maps, draws a scaled miniature of the chosen one and lays out the ids of the
 * levels that use it. Opening leads to Refresh, which collects the map ids and ends in SelectMap;
 * that records the choice and then redraws the preview and the references from it. Nodes are
 * pooled: lists grow when more are needed, and surplus nodes are switched off for later use. Click
 * handlers hold weak references and copied ids, so a tap does not depend on a view or map that has
 * gone.
 */
#include "src/tools/UIEditorSelectMapView.h"

#include <algorithm>
#include <cmath>

#include "src/core/ids/view/EditorSelectMap.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_MAP_PREVIEW.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_MAP_PREVIEW_NODE.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_SELECT_MAP_NODE.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_SELECT_MAP_REF_NODE.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/levels/LevelRepository.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/tools/EditorBoxRegistry.h"
#include "src/tools/ToolsMode.h"

using levels::LevelRepository;

namespace {

// Yields null when the resource manager is gone, the parent is null or the prefab cannot be had,
// so callers test the result before using it.
engine::GameObject* Make(PrefabName name, engine::RectTransform* parent) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto tpl = res && parent ? res->GetPrefab(name) : nullptr;
  return tpl ? tpl->Instantiate(parent->gameObject()) : nullptr;
}

engine::RectTransform* RectOf(engine::Component* c) {
  return c ? c->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

// ---- nodes -----------------------------------------------------------------------------------

void UIEditorSelectMapNode::SetMapId(int id) {
  mapId_ = id;
  if (auto* t = binder_.Get<engine::RichText>("map_id_txt")) t->SetText(std::to_string(id));
}
void UIEditorSelectMapNode::SetSelected(bool selected) { binder_.SetActive("select_go", selected); }

void UIEditorSelectMapRefNode::SetLevelId(int id) {
  if (auto* t = binder_.Get<engine::RichText>("level_id_txt")) t->SetText(std::to_string(id));
}

// The footprint is given in cells: a box of 2 by 3 cells becomes an icon of 100 by 150 units with
// kCell at 50.
void UIEditorMapPreviewNode::SetBoxType(int type) {
  auto* img = gameObject()->GetComponent<engine::UIImage>();
  if (!img) return;
  auto facts = EditorBoxRegistry::Facts(type);
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (!facts || !res) return;
  img->SetSprite(res->GetEditorSprite(facts->IconSprite));
  // The icon covers the box's footprint (its cells at the preview's scale).
  if (auto* r = RectOf(this)) r->SetSizeDelta({facts->W * UIEditorMapPreview::kCell, facts->H * UIEditorMapPreview::kCell});
}

void UIEditorMapPreviewNode::SetClickAction(std::function<void()> action) {
  auto* img = gameObject()->GetComponent<engine::UIImage>();
  // Has to be read before the move below, which leaves the action in an unspecified state. Without
  // an action the image stops being a raycast target.
  if (img) img->raycastTarget = static_cast<bool>(action);
  ZEventListener::Get(gameObject())->OnClick = std::move(action);
}

void UIEditorMapPreviewNode::SetSelected(bool selected) {
  // White is the neutral tint, so deselecting brings back the sprite's own colours.
  if (auto* img = gameObject()->GetComponent<engine::UIImage>())
    img->SetColor(selected ? engine::Color(0.3f, 1.f, 0.3f, 1.f) : engine::Color::white());
}

// ---- preview ---------------------------------------------------------------------------------

void UIEditorMapPreview::Init(ClickCallback callback) {
  binder_.SetRoot(gameObject());
  callback_ = std::move(callback);
  preview_rect();
}

// The loaded map lives only until this returns, which suffices because Show copies what it needs.
// A map that cannot be loaded becomes a null pointer, which empties the preview and gives false.
bool UIEditorMapPreview::ShowMapId(int mapId) {
  std::optional<levels::MapData> map = LevelRepository::LoadMap(mapId);
  return Show(map ? &*map : nullptr);
}

// Fits the component to the bounding box of all placements, then places one pooled node per box.
// Null and a map without placements are treated alike: size zero, all nodes hidden, result false.
bool UIEditorMapPreview::Show(const levels::MapData* map) {
  engine::RectTransform* self = RectOf(this);
  engine::RectTransform* content = preview_rect();
  // Taken before the resize below, because the content's scale at the end depends on the size the
  // caller had set.
  const glm::vec2 before = self ? self->sizeDelta() : glm::vec2(0.f);
  const size_t count = map ? map->Placements.size() : 0;
  int minX = 0, minRow = 0, maxX = 0, maxRow = 0;
  for (size_t i = 0; i < count; ++i) {
    const auto& p = map->Placements[i];
    auto facts = EditorBoxRegistry::Facts(p.Type);
    const int w = facts ? facts->W : 0, h = facts ? facts->H : 0;
    // The first box seeds the bounds; starting from zero would add empty space to a map whose
    // boxes begin at column 3, for example.
    if (i == 0) minX = p.Column, minRow = p.Row, maxX = p.Column + w, maxRow = p.Row + h;
    minX = std::min(minX, p.Column), minRow = std::min(minRow, p.Row);
    maxX = std::max(maxX, p.Column + w), maxRow = std::max(maxRow, p.Row + h);
  }
  // Boxes at column 2 (2 wide) and column 5 (1 wide) span columns 2 to 6, so W is 200. The second
  // then sits at x = (5 - 2) * 50 - 100 = 50.
  const float W = count ? (maxX - minX) * kCell : 0.f, H = count ? (maxRow - minRow) * kCell : 0.f;
  if (self) self->SetSizeDelta({W, H});
  if (content) {
    content->SetSizeDelta({W, H});
    while (nodes_.size() < count) {
      engine::GameObject* go = Make(PrefabNames::UI_EDITOR_MAP_PREVIEW_NODE, content);
      auto* n = go ? go->GetComponent<UIEditorMapPreviewNode>() : nullptr;
      // Leaving the loop matters: when no node can be made the pool stays too small, and the
      // condition would hold forever.
      if (!n) break;
      nodes_.emplace_back(n);
    }
  }
  engine::Ref<UIEditorMapPreview> me(this);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    UIEditorMapPreviewNode* n = nodes_[i].GetAlive();
    if (!n) continue;
    if (i >= count) {
      n->gameObject()->SetActive(false);
      continue;
    }
    const auto& p = map->Placements[i];
    n->SetBoxType(p.Type);
    n->BoxSerial = p.Serial;
    // Positions relative to the map's lower-left corner, centred in the preview.
    if (auto* r = RectOf(n)) r->SetAnchoredPosition({(p.Column - minX) * kCell - W / 2.f, (p.Row - minRow) * kCell - H / 2.f});
    // Copied by value since the map may be gone by the time of the tap.
    const int serial = p.Serial;
    if (callback_)
      n->SetClickAction([me, serial] {
        UIEditorMapPreview* pv = me.GetAlive();
        if (!pv) return;
        // A second tap on the selected box clears the selection, and the callback then receives
        // nullopt.
        pv->selected_ = pv->selected_ == serial ? std::nullopt : std::optional<int>(serial);
        if (pv->callback_) pv->callback_(pv->selected_);
        pv->RefreshMarks();
      });
    else n->SetClickAction(nullptr);
    n->gameObject()->SetActive(true);
  }
  // Serials of the previous map mean nothing in the new one. Refreshing the marks afterwards also
  // removes the tint from reused nodes.
  selected_.reset();
  RefreshMarks();
  if (content) {
    // A former size of 50 by 200 gives 0.5; from 100 in both directions the content keeps full
    // scale. The clamp below stops a negative size from mirroring it.
    const float s = std::min({1.f, before.x / 100.f, before.y / 100.f});
    content->SetLocalScale(glm::vec3(std::max(0.f, s), std::max(0.f, s), 1.f));
  }
  return count > 0;
}

void UIEditorMapPreview::RefreshMarks() {
  for (auto& ref : nodes_)
    if (UIEditorMapPreviewNode* n = ref.GetAlive()) n->SetSelected(selected_ && *selected_ == n->BoxSerial);
}

// ---- view ------------------------------------------------------------------------------------

void UIEditorSelectMapView::OnInit() {
  top_rect();
  if (engine::ScrollRect* sr = map_sr()) {
    sr->content = engine::Ref<engine::RectTransform>(map_node_rect());
    sr->horizontal = false;
  }
  if (engine::ScrollRect* sr = map_ref_sr()) {
    sr->content = engine::Ref<engine::RectTransform>(map_ref_content_rect());
    sr->horizontal = false;
  }
  if (engine::GameObject* go = Make(PrefabNames::UI_EDITOR_MAP_PREVIEW, preview_rect()))
    if (auto* p = go->GetComponent<UIEditorMapPreview>()) {
      // No callback, so the boxes in this browser cannot be selected.
      p->Init(nullptr);
      preview_ = engine::Ref<UIEditorMapPreview>(p);
      if (auto* r = RectOf(p)) r->SetSizeDelta(preview_rect()->sizeDelta());
    }
  const glm::vec2 size = rect() ? rect()->size() : glm::vec2(1080.f, 1920.f);
  const float w = size.x, h = size.y;
  // The bar height and list width come from the template, while everything else is derived from
  // them. With a view of 1080 by 1920, t = 120 and s = 280, the preview is an 800 square and the
  // references get 800 by 1000 below it.
  const float t = top_rect() ? top_rect()->sizeDelta().y : 0.f;
  const float s = map_sr_rect() ? map_sr_rect()->sizeDelta().x : 0.f;
  if (auto* r = top_rect()) r->SetSizeDelta({w, t});
  if (auto* r = map_rect()) {
    r->SetAnchoredPosition({0.f, -t});
    r->SetSizeDelta({w, h - t});
  }
  if (auto* r = map_sr_rect()) r->SetSizeDelta({s, h - t});
  if (auto* r = preview_rect()) {
    r->SetAnchoredPosition({s, 0.f});
    r->SetSizeDelta({w - s, w - s});
  }
  if (auto* r = map_ref_rect()) {
    r->SetAnchoredPosition({s, -(w - s)});
    r->SetSizeDelta({w - s, (h - t) - (w - s)});
  }
  if (engine::GameObject* close = close_btn())
    ZEventListener::Get(close)->OnClick = [] {
      GameUtil::PlayButtonClick();
      UIMgr::Instance().CloseView(ViewIds::EditorSelectMap);
    };
}

void UIEditorSelectMapView::OnOpen() {
  // When the gate reports that it has closed the view, no maps are loaded.
  if (ToolsMode::CloseOutsideDeveloperMode(ViewIds::EditorSelectMap)) return;
  Refresh();
}

void UIEditorSelectMapView::Refresh() {
  mapIds_.clear();
  bool hasInitial = false;
  // Ids are probed by loading, and the first gap ends the list: with 1, 2 and 4 stored, only 1 and
  // 2 appear.
  for (int id = 1; LevelRepository::LoadMap(id); ++id) {
    mapIds_.push_back(id);
    hasInitial = hasInitial || id == initialMapId_;
  }
  while (mapNodes_.size() < mapIds_.size()) {
    engine::GameObject* go = Make(PrefabNames::UI_EDITOR_SELECT_MAP_NODE, map_node_rect());
    auto* n = go ? go->GetComponent<UIEditorSelectMapNode>() : nullptr;
    if (!n) break;
    n->Bind();
    // The nodes lie inside the scroll area and take pointer input themselves, so drags starting on
    // them are passed on to keep the list scrollable.
    GameUtil::ForwardDragToScroll(ZEventListener::Get(go), map_sr());
    mapNodes_.emplace_back(n);
  }
  engine::Ref<UIEditorSelectMapView> self(this);
  for (size_t i = 0; i < mapNodes_.size(); ++i) {
    UIEditorSelectMapNode* n = mapNodes_[i].GetAlive();
    if (!n) continue;
    if (i >= mapIds_.size()) {
      n->gameObject()->SetActive(false);
      continue;
    }
    const int id = mapIds_[i];
    n->SetMapId(id);
    // Assigned anew on each refresh, replacing the handler of a reused node along with the id it
    // had captured.
    ZEventListener::Get(n->gameObject())->OnClick = [self, id] {
      GameUtil::PlayButtonClick();
      if (UIEditorSelectMapView* v = self.GetAlive()) v->SelectMap(id);
    };
    // Rows are 100 units apart, so the fourth one sits at -300; the content height below uses the
    // same step.
    if (auto* r = RectOf(n)) r->SetAnchoredPosition({0.f, -100.f * static_cast<float>(i)});
    n->gameObject()->SetActive(true);
  }
  if (auto* content = map_node_rect()) content->SetSizeDelta({content->sizeDelta().x, 100.f * mapIds_.size()});
  // front() on an empty vector is undefined, so this check has to precede the selection.
  if (mapIds_.empty()) return;
  // The requested id counts only if it was found above; otherwise the first map is chosen.
  SelectMap(hasInitial ? initialMapId_ : mapIds_.front());
}

void UIEditorSelectMapView::SelectMap(int mapId) {
  // Set first, because both calls at the end read the map id from this member.
  selected_ = mapId;
  for (auto& ref : mapNodes_)
    if (UIEditorSelectMapNode* n = ref.GetAlive())
      if (n->gameObject()->activeSelf()) n->SetSelected(n->MapId() == mapId);
  ShowPreview();
  ShowReferences();
}

// The order matters: the preview gets the area's size, ShowMapId replaces that with the map's own
// size, and only then can the scale be worked out. A map of 1000 by 400 in an 800 square is scaled
// by 0.8; a smaller one stays at 1 and is not enlarged.
void UIEditorSelectMapView::ShowPreview() {
  UIEditorMapPreview* p = preview();
  engine::RectTransform* area = preview_rect();
  if (!p || !area) return;
  const glm::vec2 pw = area->sizeDelta();
  if (auto* r = RectOf(p)) r->SetSizeDelta(pw);
  p->ShowMapId(selected_);
  if (auto* r = RectOf(p)) {
    const glm::vec2 m = r->sizeDelta();
    float s = 1.f;
    if (m.x > 0.f) s = std::min(s, pw.x / m.x);
    if (m.y > 0.f) s = std::min(s, pw.y / m.y);
    r->SetLocalScale(glm::vec3(s, s, 1.f));
  }
}

void UIEditorSelectMapView::ShowReferences() {
  refIds_.clear();
  // Loads each level in turn to compare its map id and ends at the first id that does not load, so
  // levels after a gap are not searched.
  for (int id = 1;; ++id) {
    std::optional<levels::LevelData> level = LevelRepository::LoadLevel(id, 0);
    if (!level) break;
    if (level->MapId == selected_) refIds_.push_back(id);
  }
  // Cells are 200 by 100 with gaps and margins of 10. A width of 800 gives floor(790 / 210) = 3
  // columns.
  const float A = map_ref_rect() ? map_ref_rect()->sizeDelta().x : 0.f;
  // At least one column however narrow the area.
  refColumns_ = std::max(1, static_cast<int>(std::floor((A - 10.f - 10.f + 10.f) / (10.f + 200.f))));
  const int c = refColumns_;
  const int n = static_cast<int>(refIds_.size());
  // Rounds up so that a partly filled last row counts: 7 levels in 3 columns need 3 rows, and the
  // content becomes 20 + 300 + 20 = 340 high.
  const int r = (n + c - 1) / c;
  if (auto* content = map_ref_content_rect()) content->SetSizeDelta({A, 10.f + 10.f + 100.f * r + 10.f * std::max(0, r - 1)});
  while (refNodes_.size() < refIds_.size()) {
    engine::GameObject* go = Make(PrefabNames::UI_EDITOR_SELECT_MAP_REF_NODE, map_ref_content_rect());
    auto* node = go ? go->GetComponent<UIEditorSelectMapRefNode>() : nullptr;
    if (!node) break;
    node->Bind();
    refNodes_.emplace_back(node);
  }
  for (size_t i = 0; i < refNodes_.size(); ++i) {
    UIEditorSelectMapRefNode* node = refNodes_[i].GetAlive();
    if (!node) continue;
    if (i >= refIds_.size()) {
      node->gameObject()->SetActive(false);
      continue;
    }
    node->SetLevelId(refIds_[i]);
    // With 3 columns the grid is 620 wide, so x runs -210, 0, 210 around the centre. The second
    // row starts at y = -120.
    const int k = static_cast<int>(i);
    if (auto* rt = RectOf(node))
      rt->SetAnchoredPosition({100.f + 210.f * (k % c) - (200.f * c + 10.f * (c - 1)) / 2.f, -10.f - 110.f * (k / c)});
    node->gameObject()->SetActive(true);
  }
}

void EditorSelectMapViewController::OnParams(const Params& params) {
  // Merely stores the id; it takes effect at the next Refresh, so it has to arrive before the view
  // is opened.
  if (UIEditorSelectMapView* v = view()) v->SetInitialMapId(params.mapId);
}
