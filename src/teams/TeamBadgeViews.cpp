/*
 * Draws a team's badge and offers a popup for choosing another. The popup builds one cell per
 * entry of ResMgr's badge list in OnInit and reuses those cells each time it opens; OnOpen marks
 * and scrolls to the badge named in param_. A click on a cell stores the new name, hands the badge
 * to the caller's callback and closes the popup. Cells keep pointers into the badge list, so its
 * entries must stay in place while cells exist. Grid positions are measured from the centre of the
 * scroll content, with y pointing up.
 */
#include "src/teams/TeamBadgeViews.h"

#include <algorithm>
#include <cmath>

#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/view/SelectBadge.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_BADGE_SELECT_NODE.h"
#include "src/core/res/names/PrefabName/UI_COMMON_TEAM_BADGE.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/teams/TeamSelectors.h"

// ---- badge widget ----

void UICommonTeamBadge::Init(bool raycast) {
  binder_.SetRoot(gameObject());
  // The flag goes to the root and both images, because any one of them left on could catch the
  // pointer. The picker passes false so that clicks reach the cell, which carries the listener.
  if (auto* img = gameObject()->GetComponent<engine::UIImage>()) img->raycastTarget = raycast;
  if (engine::UIImage* bg = bg_img()) bg->raycastTarget = raycast;
  if (engine::UIImage* b = badge_img()) b->raycastTarget = raycast;
}

// Falls back to the first badge in the list, or null while there is no catalogue or the list is
// empty.
std::shared_ptr<engine::Sprite> UICommonTeamBadge::DefaultSprite() {
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (!res || res->AllBadges.empty()) return nullptr;
  return res->GetBadgeSprite(res->AllBadges.front().Name);
}

// An unknown name shows the default picture, yet the requested name is what gets remembered.
void UICommonTeamBadge::SetBadge(const std::string& name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<engine::Sprite> sprite = res ? res->GetBadgeSprite(name) : nullptr;
  SetBadgeSprite(name, sprite ? sprite : DefaultSprite());
}

// Applies the sprite as given, with no fallback; the default picture comes only through SetBadge.
void UICommonTeamBadge::SetBadgeSprite(const std::string& name, std::shared_ptr<engine::Sprite> sprite) {
  badgeName_ = name;
  if (engine::UIImage* b = badge_img()) b->SetSprite(std::move(sprite));
}

void UICommonTeamBadge::SetMaskable(bool maskable) {
  if (engine::UIImage* bg = bg_img()) bg->SetMaskable(maskable);
  if (engine::UIImage* b = badge_img()) b->SetMaskable(maskable);
}

// Returns null when the catalogue, the prefab, the parent or the widget component is missing, so
// callers must check.
UICommonTeamBadge* UICommonTeamBadge::Create(engine::GameObject* parent) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_COMMON_TEAM_BADGE) : nullptr;
  engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent) : nullptr;
  UICommonTeamBadge* badge = go ? go->GetComponent<UICommonTeamBadge>() : nullptr;
  if (!badge) return nullptr;
  badge->Init(false);
  // The badge fills its slot.
  if (auto* r = dynamic_cast<engine::RectTransform*>(&badge->transform())) {
    // With the anchors on the parent's corners, sizeDelta is the difference from the parent's
    // size; zero keeps the badge equal to its slot when the slot is resized.
    r->SetAnchorMin({0.f, 0.f});
    r->SetAnchorMax({1.f, 1.f});
    r->SetPivot({0.5f, 0.5f});
    r->SetAnchoredPosition({0.f, 0.f});
    r->SetSizeDelta({0.f, 0.f});
  }
  return badge;
}

// ---- picker cell ----

void UIBadgeSelectNode::Init(const std::shared_ptr<PrefabTemplate>& badgeTemplate) {
  binder_.SetRoot(gameObject());
  // Starts from the mark's state in the prefab, because SetSelected skips equal values and would
  // otherwise leave a wrong mark showing.
  if (engine::GameObject* mark = binder_.Object(kSelect)) selected_ = mark->activeSelf();
  engine::GameObject* slot = binder_.Object(kPos);
  if (!badgeTemplate || !slot) return;
  if (engine::GameObject* go = badgeTemplate->Instantiate(slot))
    if (auto* b = go->GetComponent<UICommonTeamBadge>()) {
      b->Init(false);
      badge_ = engine::Ref<UICommonTeamBadge>(b);
    }
}

// Keeps the pointer, not a copy; the entry has to outlive this cell.
void UIBadgeSelectNode::SetBadge(const BadgeInfo* info) {
  info_ = info;
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (UICommonTeamBadge* b = badge(); b && info && res) b->SetBadgeSprite(info->Name, res->GetBadgeSprite(info->Name));
}

void UIBadgeSelectNode::SetSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  if (engine::GameObject* mark = binder_.Object(kSelect)) mark->SetActive(selected);
}

// ---- picker ----

float UISelectBadgetView::GridHeight(size_t n, float h) {
  // Rounds up to whole rows: if kColumns were 4, 9 badges would give (9 + 3) / 4 = 3 rows.
  const size_t rows = (n + kColumns - 1) / kColumns;
  // An empty grid must leave here, since rows - 1 on an unsigned zero would wrap to a huge number.
  if (rows == 0) return kMargin * 2.f;
  return static_cast<float>(rows) * h + static_cast<float>(rows - 1) * kSpacing + kMargin * 2.f;
}

// Columns run from the left edge and rows down from the top edge at H / 2. With H = 400, a cell
// height of 100 and a margin of 10, the first row's centre would be at 200 - 10 - 50 = 140.
glm::vec2 UISelectBadgetView::CellCenter(size_t i, glm::vec2 cell, float H) {
  const float col = static_cast<float>(i % kColumns), row = static_cast<float>(i / kColumns);
  const float gridWidth = kColumns * cell.x + (kColumns - 1) * kSpacing + kMargin * 2.f;
  return {cell.x / 2.f + (cell.x + kSpacing) * col + kMargin - gridWidth / 2.f,
          H / 2.f - kMargin - (cell.y + kSpacing) * row - cell.y / 2.f};
}

// Gives the offset that brings the cell's top edge to the top of the viewport. With H = 1000, V =
// 400 and h = 100, a centre at 150 gives 350 - 50 = 300; one at -350 gives 800, cut to 600 so the
// view stops at the content's end. The inner max keeps the upper limit from going below 0 when the
// content is shorter than the viewport.
float UISelectBadgetView::ScrollTarget(float cy, float h, float H, float V) {
  const float y = -(cy - H / 2.f) - h / 2.f;
  return std::clamp(y, 0.f, std::max(0.f, H - V));
}

void UISelectBadgetView::OnInit() {
  tittle_tmpu();
  festval_rect();
  // The click handlers hold this reference and test GetAlive, so a click arriving after the view
  // is gone does nothing.
  engine::Ref<UISelectBadgetView> self(this);
  if (engine::GameObject* bg = bg_close_go())
    ZEventListener::Get(bg)->OnClick = [self] {
      if (UISelectBadgetView* v = self.GetAlive()) v->Close();
    };
  if (engine::GameObject* c = close_btn())
    ZEventListener::Get(c)->OnClick = [self] {
      GameUtil::PlayButtonClick();
      if (UISelectBadgetView* v = self.GetAlive()) v->Close();
    };

  engine::ScrollRect* scroll = nullptr;
  if (engine::GameObject* sr = badget_sr()) {
    scroll = sr->GetComponent<engine::ScrollRect>();
    if (!scroll) scroll = sr->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    if (engine::RectTransform* c = badge_content_rect()) scroll->content = engine::Ref<engine::RectTransform>(c);
    if (auto* vp = Bind<engine::RectTransform>("main_rect/badge_rect/badget_sr/viewport"))
      scroll->viewport = engine::Ref<engine::RectTransform>(vp);
    scroll_ = engine::Ref<engine::ScrollRect>(scroll);
  }

  ResMgr* res = ResMgr::InstanceIfAlive();
  engine::RectTransform* content = badge_content_rect();
  if (!res || !content) return;
  std::shared_ptr<PrefabTemplate> cellTpl = res->GetPrefab(PrefabNames::UI_BADGE_SELECT_NODE);
  std::shared_ptr<PrefabTemplate> badgeTpl = res->GetPrefab(PrefabNames::UI_COMMON_TEAM_BADGE);
  if (!cellTpl) return;
  for (const BadgeInfo& info : res->AllBadges) {
    engine::GameObject* go = cellTpl->Instantiate(content->gameObject());
    auto* cell = go ? go->GetComponent<UIBadgeSelectNode>() : nullptr;
    if (!cell) continue;
    cell->Init(badgeTpl);
    // info is a reference to the list entry, so its address stays valid after the loop.
    cell->SetBadge(&info);
    // Lets the viewport's mask clip badges that are scrolled out of sight.
    if (cell->badge()) cell->badge()->SetMaskable(true);
    // Each cell overwrites the size, which is harmless because they all come from one template.
    if (engine::RectTransform* r = cell->rect()) cellSize_ = r->sizeDelta();
    ZEventListener* l = ZEventListener::Get(go, true);
    // The cell's own listener receives drags, so they are passed on; otherwise a drag that begins
    // on a badge would not scroll the list.
    GameUtil::ForwardDragToScroll(l, scroll);
    engine::Ref<UIBadgeSelectNode> cellRef(cell);
    l->OnClick = [self, cellRef] {
      UISelectBadgetView* v = self.GetAlive();
      UIBadgeSelectNode* c = cellRef.GetAlive();
      if (v && c) v->OnCellClick(c);
    };
    cells_.push_back(cellRef);
  }
  // Counts the cells actually created, not the badges. Placement needs a second pass because every
  // y position depends on this final height.
  contentHeight_ = GridHeight(cells_.size(), cellSize_.y);
  content->SetSizeDelta({content->sizeDelta().x, contentHeight_});
  content->SetAnchoredPosition({0.f, 0.f});
  for (size_t i = 0; i < cells_.size(); ++i)
    if (UIBadgeSelectNode* c = cells_[i].GetAlive())
      if (engine::RectTransform* r = c->rect()) {
        // Cells are anchored and pivoted at the content's centre.
        r->SetAnchorMin({0.5f, 0.5f});
        r->SetAnchorMax({0.5f, 0.5f});
        r->SetPivot({0.5f, 0.5f});
        r->SetAnchoredPosition(CellCenter(i, cellSize_, contentHeight_));
      }
}

void UISelectBadgetView::OnRefresh() { LanguageMgr::Instance().SetText(tittle_tmpu(), "SelectBadgeTittle"); }

engine::Routine UISelectBadgetView::OpenAnimation() {
  return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
}

engine::Routine UISelectBadgetView::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

void UISelectBadgetView::OnOpen() {
  UIBadgeSelectNode* found = nullptr;
  // An empty name matches no cell; found then stays null, which clears any mark left from an
  // earlier opening and leaves the list at the top.
  for (auto& ref : cells_)
    if (UIBadgeSelectNode* c = ref.GetAlive(); c && !param_.BadgeName.empty() && c->GetBadgeName() == param_.BadgeName) {
      found = c;
      break;
    }
  MarkSelected(found);
  if (engine::RectTransform* content = badge_content_rect()) content->SetAnchoredPosition({content->anchoredPosition().x, 0.f});
  if (found) ScrollToCell(found);
}

void UISelectBadgetView::MarkSelected(UIBadgeSelectNode* cell) {
  for (auto& ref : cells_)
    if (UIBadgeSelectNode* c = ref.GetAlive()) c->SetSelected(c == cell);
}

void UISelectBadgetView::ScrollToCell(UIBadgeSelectNode* cell) {
  engine::RectTransform* content = badge_content_rect();
  engine::RectTransform* r = cell ? cell->rect() : nullptr;
  if (!content || !r) return;
  // Leftover momentum would carry the content away from the position set below.
  if (engine::ScrollRect* s = scroll_.GetAlive()) s->StopMovement();
  float V = 0.f;
  if (auto* vp = Bind<engine::RectTransform>("main_rect/badge_rect/badget_sr/viewport")) V = vp->size().y;
  const float y = ScrollTarget(r->anchoredPosition().y, r->sizeDelta().y, contentHeight_, V);
  content->SetAnchoredPosition({content->anchoredPosition().x, y});
}

void UISelectBadgetView::OnCellClick(UIBadgeSelectNode* cell) {
  param_.BadgeName = cell->GetBadgeName();
  MarkSelected(cell);
  // Copied first: the callback may open or close views.
  auto callback = param_.OnSelected;
  // Runs before Close, with the chosen badge's list entry as its argument.
  if (callback) callback(cell->info());
  Close();
}

void UISelectBadgetView::Close() { UIMgr::Instance().CloseView(ViewIds::SelectBadge); }

// Parameters that arrive while there is no view are dropped.
void SelectBadgeViewController::OnParams(const Params& params) {
  if (UISelectBadgetView* v = view()) v->SetParam(params.param);
}

void RegisterTeamBadgeViews(ComponentRegistry& registry) {
  registry.Register<UICommonTeamBadge>("UICommonTeamBadge");
  registry.Register<UIBadgeSelectNode>("UIBadgeSelectNode");
  registry.Register<UISelectBadgetView>("UISelectBadgetView");
  registry.Register<HorizonSelectorBinder>("HorizonSelectorBinder");
  ViewRegistry::Register<SelectBadgeViewController>(ViewIds::SelectBadge);
}
