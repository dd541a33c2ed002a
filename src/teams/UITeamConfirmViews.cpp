/*
 * Asks the player to confirm a change of team or a departure from one. Each view's OnInit wires
 * its buttons through OnClickOf, and OnRefresh puts in the fixed labels. For a change, the
 * controller passes both teams to SetTeams, which fills the badges and names; confirming then
 * starts a task that keeps the popup open until the join has run. Leaving needs no data from the
 * popup, so that view closes first and the request runs without it.
 */
#include "src/teams/UITeamConfirmViews.h"
#include "engine/ui/RectOf.h"

#include <algorithm>

#include "src/backend/services/VelmoraHelper.h"
#include "src/core/FrameTask.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/view/ChangeTeamConfirm.h"
#include "src/core/ids/view/LeaveTeamConfirm.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/teams/TeamBadgeViews.h"

namespace {
// An absent text becomes an empty string, so absent and empty look the same from here on.
std::string Or(const velmora::Text& t) { return t.value_or(std::string()); }
using engine::RectOf;
}  // namespace

// Without a bound main_rect there is nothing to bounce, so the base view's animation runs instead;
// closing follows the same rule.
engine::Routine UITeamConfirmPopup::OpenAnimation() {
  return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
}

engine::Routine UITeamConfirmPopup::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

// View must be the actual class of this object, because the static_cast is not checked at run
// time. The handler keeps a Ref instead of a raw pointer, so a click that arrives after the view
// has gone does nothing.
template <class View>
void UITeamConfirmPopup::OnClickOf(engine::GameObject* go, void (View::*method)()) {
  if (!go) return;
  engine::Ref<View> self(static_cast<View*>(this));
  ZEventListener::Get(go)->OnClick = [self, method] {
    if (View* v = self.GetAlive()) (v->*method)();
  };
}

// ---------------------------------------------------------------- change team

void UIChangeTeamConfirmView::OnInit() {
  // A missing slot or a failed Create leaves the reference empty; curBadge() then gives null and
  // SetTeams skips that badge.
  if (engine::RectTransform* r = cur_badge_pos_rect())
    if (UICommonTeamBadge* b = UICommonTeamBadge::Create(r->gameObject())) curBadge_ = engine::Ref<engine::Component>(b);
  if (engine::RectTransform* r = new_badge_pos_rect())
    if (UICommonTeamBadge* b = UICommonTeamBadge::Create(r->gameObject())) newBadge_ = engine::Ref<engine::Component>(b);
  OnClickOf(bg_close_go(), &UIChangeTeamConfirmView::Close);
  OnClickOf(close_btn(), &UIChangeTeamConfirmView::OnCancelClick);
  OnClickOf(confirm_btn(), &UIChangeTeamConfirmView::OnConfirmClick);
  OnClickOf(cancel_btn(), &UIChangeTeamConfirmView::OnCancelClick);
  for (engine::RichText* t : {tittle_tmpu(), desc_tmpu(), cur_team_desc_tmpu(), new_team_desc_tmpu(), cur_team_tmpu(),
                              new_team_tmpu(), confirm_tmpu(), cancel_tmpu()})
    (void)t;
}

// GetAlive can give null, and dynamic_cast passes null through, so callers need just one null
// check.
UICommonTeamBadge* UIChangeTeamConfirmView::curBadge() const { return dynamic_cast<UICommonTeamBadge*>(curBadge_.GetAlive()); }
UICommonTeamBadge* UIChangeTeamConfirmView::newBadge() const { return dynamic_cast<UICommonTeamBadge*>(newBadge_.GetAlive()); }

void UIChangeTeamConfirmView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "ChangeTeamConfirmTittle");
  lang.SetText(desc_tmpu(), "ChangeTeamConfirmDesc");
  lang.SetText(cur_team_desc_tmpu(), "ChangeTeamCurDesc");
  lang.SetText(new_team_desc_tmpu(), "ChangeTeamNewDesc");
  lang.SetText(confirm_tmpu(), "ChangeTeamConfirm");
  lang.SetText(cancel_tmpu(), "ChangeTeamCancel");
}

// Both teams are stored and the confirm lock is released before the check. If either team is
// absent, the badges and names keep what they showed before.
void UIChangeTeamConfirmView::SetTeams(const std::optional<velmora::Team>& current, const std::optional<velmora::Team>& next) {
  cur_ = current;
  new_ = next;
  confirming_ = false;
  if (!cur_ || !new_) return;
  if (UICommonTeamBadge* b = curBadge()) b->SetBadge(Or(cur_->logo));
  if (UICommonTeamBadge* b = newBadge()) b->SetBadge(Or(new_->logo));
  LayOutSide(cur_badge_pos_rect(), cur_team_tmpu(), Or(cur_->name));
  LayOutSide(new_badge_pos_rect(), new_team_tmpu(), Or(new_->name));
}

// The badge and the name after it, centred together on the side's x.
void UIChangeTeamConfirmView::LayOutSide(engine::RectTransform* badgeRect, engine::RichText* name, const std::string& text) {
  engine::RectTransform* n = RectOf(name);
  if (!badgeRect || !n) return;
  // The label is made wide first, so the name is measured without the narrow width left by an
  // earlier layout.
  n->SetSizeDelta({1000.f, n->sizeDelta().y});
  name->SetText(VelmoraBase::DisplayText(text));
  // A long name wraps and shrinks inside its side instead of running into the other one.
  const float nw = std::min(name->preferredWidth(), kMaxNameWidth);
  n->SetSizeDelta({nw, n->sizeDelta().y});
  // With centred pivots, a badge 80 wide and a name 200 wide give h = 140. The badge sits at 40 -
  // 140 = -100 and covers -140 to -60; the name sits at 80 + 5 + 100 - 140 = 45 and covers -55 to
  // 145, which leaves the gap of 5.
  const float w = badgeRect->size().x * badgeRect->localScale().x;
  const float h = (w + nw) / 2.f;
  badgeRect->SetAnchoredPosition({w / 2.f - h, badgeRect->anchoredPosition().y});
  n->SetAnchoredPosition({w + 5.f + nw / 2.f - h, n->anchoredPosition().y});
}

void UIChangeTeamConfirmView::OnConfirmClick() {
  GameUtil::PlayButtonClick();
  if (!new_ || confirming_) return;
  FrameTask::Start(ConfirmTask());
}

// The Ref is taken before the wait because the view can be destroyed during it; after the co_yield
// only self is used to reach members. The id is a local copy, so a later SetTeams cannot change it
// midway.
engine::Routine UIChangeTeamConfirmView::ConfirmTask() {
  engine::Ref<UIChangeTeamConfirmView> self(this);
  confirming_ = true;
  const std::string id = Or(new_->id);
  co_yield VelmoraHelper::GetInstance().JoinTeam(id, true);
  if (UIChangeTeamConfirmView* v = self.GetAlive()) {
    // The popup closes whatever the join brought; its outcome is not read here.
    v->confirming_ = false;
    v->Close();
  }
}

void UIChangeTeamConfirmView::OnCancelClick() {
  GameUtil::PlayButtonClick();
  Close();
}

void UIChangeTeamConfirmView::Close() { UIMgr::Instance().CloseView(ViewIds::ChangeTeamConfirm); }

void ChangeTeamConfirmViewController::OnParams(const Params& params) {
  // With no view present the arguments are dropped.
  if (UIChangeTeamConfirmView* v = view()) v->SetTeams(params.current, params.next);
}

// ---------------------------------------------------------------- leave team

void UILeaveTeamConfirmView::OnInit() {
  // A click on the background closes without the button sound, while the close button acts exactly
  // like refusing.
  OnClickOf(bg_close_go(), &UILeaveTeamConfirmView::Close);
  OnClickOf(close_btn(), &UILeaveTeamConfirmView::OnRefuseClick);
  OnClickOf(agree_btn(), &UILeaveTeamConfirmView::OnAgreeClick);
  OnClickOf(refuse_btn(), &UILeaveTeamConfirmView::OnRefuseClick);
  for (engine::RichText* t : {tittle_tmpu(), desc_tmpu(), agree_tmpu(), refuse_tmpu()}) (void)t;
}

void UILeaveTeamConfirmView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "LeaveTeamTittle");
  lang.SetText(desc_tmpu(), "LeaveTeamDesc");
  lang.SetText(agree_tmpu(), "LeaveTeamAgree");
  lang.SetText(refuse_tmpu(), "LeaveTeamRefuse");
}

void UILeaveTeamConfirmView::OnAgreeClick() {
  GameUtil::PlayButtonClick();
  Close();
  // The routine comes from the helper and uses nothing of this view, so it can run on after the
  // Close above.
  FrameTask::Start(VelmoraHelper::GetInstance().LeaveTeam(true));
}

void UILeaveTeamConfirmView::OnRefuseClick() {
  GameUtil::PlayButtonClick();
  Close();
}

void UILeaveTeamConfirmView::Close() { UIMgr::Instance().CloseView(ViewIds::LeaveTeamConfirm); }

void RegisterTeamConfirmViews(ComponentRegistry& registry) {
  registry.Register<UIChangeTeamConfirmView>("UIChangeTeamConfirmView");
  registry.Register<UILeaveTeamConfirmView>("UILeaveTeamConfirmView");
  ViewRegistry::Register<ChangeTeamConfirmViewController>(ViewIds::ChangeTeamConfirm);
  ViewRegistry::Register<LeaveTeamConfirmViewController>(ViewIds::LeaveTeamConfirm);
}
