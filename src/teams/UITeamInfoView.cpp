/*
 * Shows one team's details and a scrolling member list that creates row nodes only for the rows in
 * sight. Opening empties the list and starts a refresh, which queries the team, waits for the
 * result the controller passes on, rebuilds the content and slides it in. The content is read from
 * the helper's temporary team through Shown(), so joining, member actions and reloads work on the
 * team on display. Row data stays in rows_, while the nodes move between rows and an idle queue.
 * Routines outlive single frames, so they check that the view is still alive after waiting.
 */
#include "src/teams/UITeamInfoView.h"

#include <algorithm>
#include <any>

#include "engine/core/Time.h"
#include "engine/text/RichText.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/UITweenTargets.h"
#include "platform/SDKInterface.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnLeaveTeamSuccess.h"
#include "src/core/ids/event/OnQueryTeamInfoResult.h"
#include "src/core/ids/event/OnTeamEditSuccess.h"
#include "src/core/ids/view/ChangeTeamConfirm.h"
#include "src/core/ids/view/LeaveTeamConfirm.h"
#include "src/core/ids/view/ShowFuncBubble.h"
#include "src/core/ids/view/TeamEdit.h"
#include "src/core/ids/view/TeamInfo.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_TEAM_INFO_NODE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/TeamSelectors.h"
#include "src/teams/UITeamConfirmViews.h"
#include "src/teams/UITeamInfoNode.h"
#include "src/ui/widgets/BubbleParams.h"

namespace {

enum MemberAction { kKick = 0, kAddAdmin = 1, kRemoveAdmin = 2 };

// An absent backend text becomes an empty string.
std::string InfoOr(const velmora::Text& t) { return t.value_or(std::string()); }

engine::RectTransform* InfoRectOf(engine::Component* c) {
  return c ? dynamic_cast<engine::RectTransform*>(&c->transform()) : nullptr;
}

// A caption narrowed to its text, and its value 5 units after it on the same line.
void LayOutPair(engine::RichText* caption, engine::RichText* value) {
  engine::RectTransform* c = InfoRectOf(caption);
  engine::RectTransform* v = InfoRectOf(value);
  if (!c || !v) return;
  // A few units over the measure, so that rounding never wraps the last glyph.
  constexpr float kSlack = 4.f;
  // The measure is taken at this wide setting and not at the narrow width left by the previous
  // call.
  c->SetSizeDelta({1000.f, c->sizeDelta().y});
  const float cw = caption->preferredWidth() + kSlack;
  c->SetSizeDelta({cw, c->sizeDelta().y});
  v->SetSizeDelta({1000.f, v->sizeDelta().y});
  const float vw = value->preferredWidth() + kSlack;
  v->SetSizeDelta({vw, v->sizeDelta().y});
  // Left edges from the pivots, so the pair reads left to right whatever the template's pivots.
  const float cRight = c->anchoredPosition().x + cw * (1.f - c->pivot().x);
  v->SetAnchoredPosition({cRight + 5.f + vw * v->pivot().x, c->anchoredPosition().y});
}

}  // namespace

// ---------------------------------------------------------------- rows

UITeamInfoNode* UITeamInfoView::MemberRow::Node() const { return dynamic_cast<UITeamInfoNode*>(node.GetAlive()); }

// Does nothing for a row without a node; UpdateVisibleRows calls it again when the row gets one.
// The portrait counts as gold only while the current time is before the stored end time.
void UITeamInfoView::MemberRow::Fill() {
  UITeamInfoNode* n = Node();
  if (!n) return;
  const VelmoraDefine::VelmoraData& d = member.data;
  const bool gold = engine::Time::Now() < VelmoraDefine::VelmoraData::Str2Dt(d.GoldPortrait);
  n->SetData(rank, d.PortraitId, d.FrameId, d.Name, gold, d.weeklyHelps, d.CurLevel, member.isSelf, member.isLeader,
             member.isCoLeader);
  n->Localize();
}

// Turns the team's dictionary of member texts into a sorted list. No dictionary gives an empty
// list, and `me` must be in the same form as the dictionary's keys for the player's own row to be
// found.
std::vector<TeamMemberData> UITeamInfoView::ReadMembers(const velmora::Team& team, const std::string& me) {
  std::vector<TeamMemberData> out;
  if (!team.memberDictionary) return out;
  const std::string leader = InfoOr(team.leaderId);
  for (const auto& [id, json] : *team.memberDictionary) {
    TeamMemberData m;
    m.userId = id;
    try {
      m.data = VelmoraDefine::VelmoraData::ParsePeer(InfoOr(json));
    } catch (const std::exception& e) {
      Log::ErrorFormat("解析社团成员信息失败，{0}\n{1}", std::string(e.what()), InfoOr(json));
      // One unreadable member is left out and the others are still listed. The member count on
      // display is taken from this list, so it drops by one too.
      continue;
    }
    m.isSelf = id == me;
    m.isLeader = id == leader;
    m.isCoLeader =
        team.adminList && std::find(team.adminList->begin(), team.adminList->end(), velmora::Text(id)) != team.adminList->end();
    out.push_back(std::move(m));
  }
  // Higher level first, then more weekly helps, then the smaller user id. Level 30 with 2 helps
  // comes before level 30 with 1, and both come before level 20 with 9. The id settles ties, so
  // equal members do not change places between refreshes.
  std::sort(out.begin(), out.end(), [](const TeamMemberData& a, const TeamMemberData& b) {
    if (a.data.CurLevel != b.data.CurLevel) return a.data.CurLevel > b.data.CurLevel;
    if (a.data.weeklyHelps != b.data.weeklyHelps) return a.data.weeklyHelps > b.data.weeklyHelps;
    return a.userId < b.userId;
  });
  return out;
}

// A leader can add or remove a co-leader and can kick; a co-leader can only kick plain members.
// Nobody gets actions on their own row. The number in each pair is passed on to the bubble and is
// not a MemberAction: both admin entries carry 2, and the key tells them apart.
std::vector<std::pair<int, std::string>> UITeamInfoView::ActionsFor(bool viewerIsLeader, bool viewerIsCoLeader,
                                                                    const TeamMemberData& target) {
  std::vector<std::pair<int, std::string>> out;
  if (target.isSelf) return out;
  if (viewerIsLeader) out.emplace_back(2, target.isCoLeader ? "TeamRemoveAdminBtn" : "TeamAddAdminBtn");
  if (viewerIsLeader || (viewerIsCoLeader && !target.isLeader && !target.isCoLeader)) out.emplace_back(1, "TeamKickBtn");
  return out;
}

// ---------------------------------------------------------------- hooks

void UITeamInfoView::OnInit() {
  // The click handlers hold a reference that can be checked, not a bare pointer, so a click after
  // the view is destroyed does nothing.
  engine::Ref<UITeamInfoView> self(this);
  auto on = [self](engine::GameObject* go, void (UITeamInfoView::*method)()) {
    if (!go) return;
    ZEventListener::Get(go)->OnClick = [self, method] {
      if (UITeamInfoView* v = self.GetAlive()) (v->*method)();
    };
  };
  on(close_btn(), &UITeamInfoView::OnCloseClick);
  on(edit_btn(), &UITeamInfoView::OnEditClick);
  on(leave_btn(), &UITeamInfoView::OnLeaveClick);
  on(join_btn(), &UITeamInfoView::OnJoinClick);
  for (engine::RichText* t :
       {tittle_tmpu(), team_name_tmpu(), team_desc_tmpu(), memebers_tmpu(), memebers_desc_tmpu(), team_score_desc_tmpu(),
        team_score_tmpu(), team_min_lv_desc_tmpu(), team_min_lv_tmpu(), team_weekly_help_desc_tmpu(), team_weekly_help_tmpu(),
        team_status_desc_tmpu(), team_status_tmpu(), leave_tmpu(), edit_tmpu(), join_tmpu()})
    (void)t;
  my_team_func_rect();
  not_my_team_func_rect();
  team_members_rect();
  async_go();
  if (engine::RectTransform* slot = badget_pos_rect())
    if (UICommonTeamBadge* b = UICommonTeamBadge::Create(slot->gameObject())) badge_ = engine::Ref<engine::Component>(b);
  ResMgr* res = ResMgr::InstanceIfAlive();
  rowTemplate_ = res ? res->GetPrefab(PrefabNames::UI_TEAM_INFO_NODE) : nullptr;
  // The row height is the template's: measured on the first node, which then waits in the queue.
  if (UITeamInfoNode* first = TakeNode()) {
    if (engine::RectTransform* r = first->rect()) rowSize_ = r->size();
    ReleaseNode(first);
  }
  if (engine::ScrollRect* sr = team_members_sr()) {
    sr->horizontal = false;
    sr->vertical = true;
  }
}

UICommonTeamBadge* UITeamInfoView::badge() const { return dynamic_cast<UICommonTeamBadge*>(badge_.GetAlive()); }

void UITeamInfoView::OnOpen() {
  SDKInterface::HideBanner();
  engine::Ref<UITeamInfoView> self(this);
  if (engine::ScrollRect* sr = team_members_sr()) {
    // Cleared before adding, so opening the view again does not leave two scroll listeners.
    sr->onValueChanged.Clear();
    scrollListener_ = sr->onValueChanged.Add([self](glm::vec2) {
      if (UITeamInfoView* v = self.GetAlive()) v->OnScroll();
    });
  }
  if (engine::RectTransform* r = rect()) viewWidth_ = r->size().x;
  members_.clear();
  isMember_ = viewerIsLeader_ = viewerIsCoLeader_ = false;
  // With members_ empty this returns the nodes of the last team to the idle queue, so old rows are
  // not seen while the new query runs.
  BuildRows(false, false);
  // The header waits one view width to the right, out of sight, until RefreshTask slides it in.
  if (engine::RectTransform* h = team_base_info_rect())
    h->SetAnchoredPosition({h->anchoredPosition().x + viewWidth_, h->anchoredPosition().y});
  if (GameUtil::IsNetworkReachable()) {
    StartRefresh();
  } else {
    Pop("NoInternetPop");
    Close();
  }
}

void UITeamInfoView::OnClose() {
  // OnOpen hides the banner whatever its state, so it comes back only if the scene switcher says
  // it should be shown.
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
  if (engine::ScrollRect* sr = team_members_sr()) sr->onValueChanged.Clear();
  scrollListener_ = 0;
  StopRefresh();
}

void UITeamInfoView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "TeamInfoTittle");
  lang.SetText(memebers_desc_tmpu(), "TeamMemberCountDesc");
  lang.SetText(leave_tmpu(), "TeamInfoLeaveBtn");
  lang.SetText(edit_tmpu(), "TeamInfoEditBtn");
  lang.SetText(join_tmpu(), "TeamInfoJoinBtn");
  RefreshInfoLines();
  for (MemberRow& row : rows_)
    if (UITeamInfoNode* n = row.Node()) n->Localize();
}

// The panels are laid out again because the list's height is worked out from the view's height.
void UITeamInfoView::OnResize() {
  // The member list runs to the screen's lower edge: the bottom safe-area inset is not kept free.
  if (engine::RectTransform* r = rect()) r->SetOffsetMin({r->offsetMin().x, OriginOffsetMin.y});
  LayoutPanels();
}

// ---------------------------------------------------------------- buttons

void UITeamInfoView::Close() { UIMgr::Instance().CloseView(ViewIds::TeamInfo); }

void UITeamInfoView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  Close();
}

void UITeamInfoView::OnEditClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().OpenView<UIViews::TeamEdit>();
}

void UITeamInfoView::OnLeaveClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().OpenView<UIViews::LeaveTeamConfirm>();
}

// A player who has not unlocked teams gets a message naming the required level, and the join
// routine is not started.
void UITeamInfoView::OnJoinClick() {
  GameUtil::PlayButtonClick();
  if (!PlayerDataStore::GetBool(PlayerDataKey::UnlockTeam)) {
    const int openLevel = GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"team_open_lv"}).GetInt();
    Pop("TeamNotOpenNotice", {openLevel});
    return;
  }
  FrameTask::Start(JoinTask());
}

// The text is sent as a language key, with `args` as its values, and not as finished wording.
void UITeamInfoView::Pop(const std::string& key, const engine::Args& args) {
  PopParam p;
  p.text = key;
  p.isKey = true;
  p.args = args;
  GameEvents::Send(GameEvents::OnMainPop{p});
}

// The pointer leads into the helper's own data, which a query may replace. Use it at once and copy
// what is needed before a co_yield.
const velmora::Team* UITeamInfoView::Shown() const {
  if (!VelmoraHelper::HasInstance()) return nullptr;
  const std::optional<velmora::Team>& t = VelmoraHelper::GetInstance().GetTempTeamData();
  return t ? &*t : nullptr;
}

// ---------------------------------------------------------------- tasks

void UITeamInfoView::StartRefresh() {
  StopRefresh();
  refreshTask_ = FrameTask::Start(RefreshTask());
}

// A routine stopped halfway does not reach its own cleanup, so the waiting sign and busy_ are
// reset here. Without that, a view closed during a query would keep ignoring scrolls.
void UITeamInfoView::StopRefresh() {
  refreshTask_.Stop();
  refreshTask_.Reset();
  if (engine::GameObject* a = async_go()) a->SetActive(false);
  busy_ = false;
}

engine::Routine UITeamInfoView::RefreshTask() {
  engine::Ref<UITeamInfoView> self(this);
  if (engine::GameObject* a = async_go()) a->SetActive(true);
  if (engine::ScrollRect* sr = team_members_sr()) sr->StopMovement();
  busy_ = true;
  // Set before the query starts. Set afterwards, it could wipe out an answer that had already come
  // in, and the wait below would not end.
  queryResult_ = QueryResult::Pending;
  const std::string id = teamId_;
  co_yield VelmoraHelper::GetInstance().QueryTeamInfo(id, false);
  co_yield GameUtil::WaitWhilePending(self, &UITeamInfoView::queryResult_, QueryResult::Pending);
  UITeamInfoView* v = self.GetAlive();
  if (!v) co_return;
  if (engine::GameObject* a = v->async_go()) a->SetActive(false);
  if (v->queryResult_ == QueryResult::Failure) {
    v->Pop("QueryTeamInfoFailed");
    v->busy_ = false;
    v->Close();
    co_return;
  }
  // The rows must exist before the slide is built, since only rows that now hold a node take part.
  v->RefreshMembers();
  engine::SequencePtr seq = engine::MakeSequence();
  float t = 0.f;
  // Each panel starts its own width to the right and moves to x 0 with its y unchanged. Starts are
  // spaced by kSlideStagger: the header at 0, the first row one step later, the second row two
  // steps later.
  auto slide = [&](engine::RectTransform* r) {
    if (!r) return;
    const float y = r->anchoredPosition().y;
    r->SetAnchoredPosition({r->size().x, y});
    auto tween = engine::AnchorPosTo(r, {0.f, y}, kSlideIn);
    tween->SetEase(engine::Ease::OutBack);
    seq->Insert(t, tween);
    t += kSlideStagger;
  };
  slide(v->team_base_info_rect());
  for (MemberRow& row : v->rows_)
    if (UITeamInfoNode* n = row.Node()) slide(n->rect());
  co_yield engine::WaitForTween(seq);
  if ((v = self.GetAlive())) {
    // From here on scrolling updates the rows again. During the slide it must not, because
    // UpdateVisibleRows would put the rows at their final x and fight the tween.
    v->busy_ = false;
    v->refreshTask_.Reset();
  }
}

void UITeamInfoView::ReloadTeam() { FrameTask::Start(ReloadTaskBody()); }

// Queries the team on display again and redraws it without the slide. If the helper holds no
// temporary team afterwards, the view closes.
engine::Routine UITeamInfoView::ReloadTaskBody() {
  engine::Ref<UITeamInfoView> self(this);
  if (const velmora::Team* t = Shown()) {
    // Copied because the query may replace the team that `t` points into.
    const std::string id = InfoOr(t->id);
    co_yield VelmoraHelper::GetInstance().QueryTeamInfo(id, true);
  }
  UITeamInfoView* v = self.GetAlive();
  if (!v) co_return;
  if (v->Shown()) v->RefreshMembers();
  else v->Close();
}

// The id is taken by value, as the routine goes on after the bubble's callback has returned.
engine::Routine UITeamInfoView::MemberActionTask(int action, std::string memberId) {
  engine::Ref<UITeamInfoView> self(this);
  VelmoraBase& layer = VelmoraHelper::GetInstance();
  if (action == kKick) co_yield layer.KickTeamMember(memberId, true);
  else if (action == kAddAdmin) co_yield layer.AddTeamAdmin(memberId, true);
  else co_yield layer.RemoveTeamAdmin(memberId, true);
  // Whatever the backend answered, the view shows the team as it now is.
  if (UITeamInfoView* v = self.GetAlive()) co_yield v->ReloadTaskBody();
}

engine::Routine UITeamInfoView::JoinTask() {
  engine::Ref<UITeamInfoView> self(this);
  const velmora::Team* shown = Shown();
  if (!shown) co_return;
  // A copy, because the waits below may change the helper's temporary team while its id and the
  // confirm popup's data are still needed.
  const velmora::Team t = *shown;
  // A minimum of 0 sets no condition. With a minimum of 20, level 19 is refused and level 20 goes
  // on.
  if (t.minJoinLevel > 0 && PlayerDataStore::GetInt(PlayerDataKey::CurLevel) < t.minJoinLevel) {
    Pop("JoinTeamLevelNotEnough");
    co_return;
  }
  if (t.status == 2) {
    Pop("JoinTeamPrivate");
    co_return;
  }
  VelmoraBase& layer = VelmoraHelper::GetInstance();
  // A player without a team joins directly. One who has a team needs that team's data for the
  // change popup, so it is queried if absent, and the routine ends quietly if it still cannot be
  // had.
  if (std::string(layer.TeamId).empty()) {
    co_yield layer.JoinTeam(InfoOr(t.id), true);
    if (UITeamInfoView* v = self.GetAlive()) v->Close();
    co_return;
  }
  if (!layer.GetMyTeamData()) co_yield layer.QueryTeamInfo(layer.TeamId, true);
  if (!layer.GetMyTeamData()) co_return;
  const velmora::Team own = *layer.GetMyTeamData();
  if (own.id == t.id) {
    Log::Error("不能加入相同社团");
    co_return;
  }
  if (UITeamInfoView* v = self.GetAlive()) v->Close();
  // The popup opens only once this view has closed. The view may be gone by then, so only local
  // copies are used from here.
  co_yield GameUtil::WaitViewClosed(ViewIds::TeamInfo);
  UIMgr::Instance().OpenView<UIViews::ChangeTeamConfirm>({own, t});
}

// ---------------------------------------------------------------- content

void UITeamInfoView::ApplyEdit() {
  std::string desc;
  if (VelmoraHelper::HasInstance())
    if (const auto& own = VelmoraHelper::GetInstance().GetMyTeamData()) desc = InfoOr(own->description);
  if (engine::RichText* d = team_desc_tmpu()) d->SetText(VelmoraBase::DisplayText(desc));
  RefreshInfoLines();
}

// Redraws everything from the team on display. With no team the texts are empty, the counts are 0
// and the list has no rows.
void UITeamInfoView::RefreshMembers() {
  members_.clear();
  // Cleared first, because the loop sets the flags only when the player is found in the list;
  // otherwise the roles of the last team would remain.
  isMember_ = viewerIsLeader_ = viewerIsCoLeader_ = false;
  const velmora::Team* team = Shown();
  if (team) {
    members_ = ReadMembers(*team, VelmoraHelper::GetInstance().UserIdMD5());
    for (const TeamMemberData& m : members_) {
      if (!m.isSelf) continue;
      isMember_ = true;
      viewerIsLeader_ = m.isLeader;
      viewerIsCoLeader_ = m.isCoLeader && !m.isLeader;
    }
  }
  if (UICommonTeamBadge* b = badge()) b->SetBadge(team ? InfoOr(team->logo) : std::string());
  // Team texts are other players' words: shown as typed, never read as markup.
  if (engine::RichText* n = team_name_tmpu()) n->SetText(VelmoraBase::DisplayText(team ? InfoOr(team->name) : ""));
  if (engine::RichText* d = team_desc_tmpu()) d->SetText(VelmoraBase::DisplayText(team ? InfoOr(team->description) : ""));
  if (engine::RichText* m = memebers_tmpu())
    m->SetText(std::to_string(members_.size()) + "/" + std::to_string(team ? team->maxMemberCount : 0));
  RefreshInfoLines();
  if (engine::GameObject* mine = my_team_func_rect()) mine->SetActive(isMember_);
  if (engine::GameObject* edit = edit_btn()) edit->SetActive(viewerIsLeader_ || viewerIsCoLeader_);
  if (engine::GameObject* other = not_my_team_func_rect()) other->SetActive(!isMember_);
  // The panels come before the rows: the header's height depends on isMember_, and BuildRows
  // decides which rows are in sight from the list area's height.
  LayoutPanels();
  BuildRows(viewerIsLeader_, viewerIsCoLeader_);
}

void UITeamInfoView::RefreshInfoLines() {
  const velmora::Team* team = Shown();
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(team_score_desc_tmpu(), "TeamScoreDesc");
  lang.SetText(team_min_lv_desc_tmpu(), "TeamMinLvDesc");
  lang.SetText(team_weekly_help_desc_tmpu(), "TeamHelpDesc");
  lang.SetText(team_status_desc_tmpu(), "TeamStatusDesc");
  if (engine::RichText* t = team_score_tmpu()) t->SetText(std::to_string(team ? team->score : 0));
  if (engine::RichText* t = team_min_lv_tmpu()) t->SetText(std::to_string(team ? team->minJoinLevel : 0));
  if (engine::RichText* t = team_weekly_help_tmpu()) t->SetText(std::to_string(team ? team->weekHelps : 0));
  // Status 1 gives index 0 and status 2 gives index 1. No team or status 0 would give -1, which is
  // clamped to 0, so the array is never read out of range.
  const int status = std::clamp((team ? team->status : 0) - 1, 0, 1);
  lang.SetText(team_status_tmpu(), TeamStatusOptions::TeamTypes[static_cast<size_t>(status)]);
  // Measured after the captions and values are set, since the widths come from the current text.
  LayOutPair(team_score_desc_tmpu(), team_score_tmpu());
  LayOutPair(team_min_lv_desc_tmpu(), team_min_lv_tmpu());
  LayOutPair(team_weekly_help_desc_tmpu(), team_weekly_help_tmpu());
  LayOutPair(team_status_desc_tmpu(), team_status_tmpu());
}

// The list starts where the header ends and runs to the view's lower edge. With a view 1920 high,
// a header at y -200 and a header height of 500, the list sits at y -700 and is 1920 - 700 = 1220
// high.
void UITeamInfoView::LayoutPanels() {
  engine::RectTransform* header = team_base_info_rect();
  engine::RectTransform* area = team_members_rect();
  if (!header || !area) return;
  const float h = isMember_ ? kHeaderMember : kHeaderOther;
  header->SetSizeDelta({header->sizeDelta().x, h});
  area->SetAnchoredPosition({0.f, header->anchoredPosition().y - h});
  const float viewHeight = rect() ? rect()->size().y : 1920.f;
  area->SetSizeDelta({viewWidth_, viewHeight + area->anchoredPosition().y});
}

// Matches rows_ to members_ and scrolls back to the top. Rows that stay keep their nodes and are
// filled with their new member at once.
void UITeamInfoView::BuildRows(bool viewerIsLeader, bool viewerIsCoLeader) {
  while (rows_.size() > members_.size()) {
    // The node goes back to the queue before its row is dropped; otherwise it would stay visible
    // with no row to move or reuse it.
    if (UITeamInfoNode* n = rows_.back().Node()) ReleaseNode(n);
    rows_.back().Dispose();
    rows_.pop_back();
  }
  rows_.resize(members_.size());
  const size_t n = members_.size();
  if (engine::RectTransform* content = team_members_content_rect()) {
    content->SetAnchoredPosition({0.f, 0.f});
    // Three rows of 100 with spacing 10 and margin 20 need 2 * 10 + 300 + 40 = 360. The last row
    // starts at -(110 * 2 + 20) = -240 and ends at -340, which leaves the margin of 20 below it.
    // An empty list skips the n - 1 term, which would wrap round for n = 0.
    const float height = n == 0 ? kMargin + kMargin
                                : static_cast<float>(n - 1) * kSpacing + rowSize_.y * static_cast<float>(n) + kMargin + kMargin;
    content->SetSizeDelta({content->sizeDelta().x, height});
  }
  for (size_t i = 0; i < n; ++i) {
    MemberRow& row = rows_[i];
    row.rank = static_cast<int>(i) + 1;
    row.member = members_[i];
    row.viewerIsLeader = viewerIsLeader;
    row.viewerIsCoLeader = viewerIsCoLeader;
    row.position = {0.f, -((rowSize_.y + kSpacing) * static_cast<float>(i) + kMargin)};
    row.Fill();
  }
  UpdateVisibleRows();
}

void UITeamInfoView::OnScroll() {
  if (!busy_) UpdateVisibleRows();
}

// Gives nodes to the rows that overlap the list area and takes them back from the others.
void UITeamInfoView::UpdateVisibleRows() {
  engine::RectTransform* content = team_members_content_rect();
  engine::RectTransform* area = team_members_rect();
  const float s = content ? content->anchoredPosition().y : 0.f;
  const float H = area ? area->size().y : 0.f;
  for (MemberRow& row : rows_) {
    const float y = row.position.y;
    // The row's top must be above the area's lower edge and its bottom below the upper edge. With
    // the content scrolled by 300, an area 500 high and rows of 100, a row at -240 spans 60 to -40
    // and counts as inside; a row at -130 spans 170 to 70 and does not.
    const bool inside = s + y > -H && s + y - rowSize_.y < 0.f;
    if (inside) {
      if (!row.Node()) {
        if (UITeamInfoNode* node = TakeNode()) {
          row.node = engine::Ref<engine::Component>(node);
          row.Fill();
        }
      }
      if (UITeamInfoNode* node = row.Node())
        if (engine::RectTransform* r = node->rect()) r->SetAnchoredPosition(row.position);
    } else if (UITeamInfoNode* node = row.Node()) {
      ReleaseNode(node);
      // The reference is cleared along with the release. Otherwise this row and the node's next
      // user would both claim it.
      row.node.Reset();
    }
  }
}

// Reuses an idle node if one is still alive, dropping dead references on the way, and otherwise
// builds a new one. Gives null without a template, a content object or the row component; the row
// then stays empty and is tried again at the next update.
UITeamInfoNode* UITeamInfoView::TakeNode() {
  while (!idle_.empty()) {
    auto* node = dynamic_cast<UITeamInfoNode*>(idle_.back().GetAlive());
    idle_.pop_back();
    if (node) {
      node->gameObject()->SetActive(true);
      return node;
    }
  }
  engine::RectTransform* content = team_members_content_rect();
  if (!rowTemplate_ || !content) return nullptr;
  engine::GameObject* go = rowTemplate_->Instantiate(content->gameObject());
  auto* node = go ? go->GetComponent<UITeamInfoNode>() : nullptr;
  if (!node) return nullptr;
  node->Bind();
  if (engine::RectTransform* r = node->rect()) {
    // Rows hang from the content's top left.
    r->SetAnchorMin({0.f, 1.f});
    r->SetAnchorMax({0.f, 1.f});
    r->SetPivot({0.f, 1.f});
  }
  // A drag on a row scrolls the list; a press released far from where it went down is no click.
  ZEventListener* l = ZEventListener::Get(go);
  GameUtil::ForwardDragToScroll(l, team_members_sr());
  engine::Ref<UITeamInfoView> self(this);
  engine::Ref<engine::Component> nodeRef(node);
  // Set once per node, not per member, so it must not capture a member: the node will serve other
  // rows later.
  l->OnClick = [self, nodeRef] {
    UITeamInfoView* v = self.GetAlive();
    if (!v) return;
    // The row answers by the member it holds now.
    for (size_t i = 0; i < v->rows_.size(); ++i) {
      const MemberRow& row = v->rows_[i];
      // Two dead references would both give null and compare equal, so the second check keeps a
      // row without a node from matching.
      if (row.node.GetAlive() != nodeRef.GetAlive() || !row.node.GetAlive()) continue;
      if (!row.member.isSelf && (row.viewerIsLeader || row.viewerIsCoLeader)) v->ShowMemberActions(i);
      return;
    }
  };
  return node;
}

void UITeamInfoView::ReleaseNode(UITeamInfoNode* node) {
  if (!node) return;
  node->gameObject()->SetActive(false);
  // A node queued twice would later be handed to two rows at once.
  for (const auto& r : idle_)
    if (r.GetAlive() == node) return;
  idle_.emplace_back(node);
}

void UITeamInfoView::ShowMemberActions(size_t rowIndex) {
  if (rowIndex >= rows_.size()) return;
  const MemberRow& row = rows_[rowIndex];
  UITeamInfoNode* node = row.Node();
  const auto actions = ActionsFor(row.viewerIsLeader, row.viewerIsCoLeader, row.member);
  if (actions.empty() || !node) return;
  ShowFuncBubbleParam param;
  engine::Ref<UITeamInfoView> self(this);
  // The bubble's callbacks keep a copy of the id and not the row, as the rows may be rebuilt while
  // the bubble is open.
  const std::string id = row.member.userId;
  for (const auto& [kind, key] : actions) {
    const int action = key == "TeamKickBtn" ? kKick : key == "TeamAddAdminBtn" ? kAddAdmin : kRemoveAdmin;
    param.funcs.push_back({kind, key, [self, action, id] {
                             if (UITeamInfoView* v = self.GetAlive()) FrameTask::Start(v->MemberActionTask(action, id));
                           }});
  }
  engine::RectTransform* target = node->portrait_pos_rect();
  param.target = engine::Ref<engine::RectTransform>(target);
  param.isDown = GameUtil::IsInUpperHalf(GetCanvas(), target);
  param.offset = {0.f, 32.f};
  UIMgr::Instance().OpenView<UIViews::ShowFuncBubble>({param});
}

// ---------------------------------------------------------------- controller

void TeamInfoViewController::OnParams(const Params& params) {
  if (UITeamInfoView* v = view()) v->SetTeamId(params.teamId);
}

void TeamInfoViewController::OnVisibleChanged(bool visible) {
  // Unregistered on every change, so showing the view twice does not double the handlers and
  // hiding it leaves none.
  ZEventSystem::Unregister(GameEventIds::OnQueryTeamInfoResult, this);
  ZEventSystem::Unregister(GameEventIds::OnTeamEditSuccess, this);
  ZEventSystem::Unregister(GameEventIds::OnLeaveTeamSuccess, this);
  if (!visible) return;
  GameEvents::On<GameEvents::OnQueryTeamInfoResult>(this, [this](const GameEvents::OnQueryTeamInfoResult& e) {
    if (UITeamInfoView* v = view()) v->SetQueryResult(e.success);
  });
  ZEventSystem::Register(GameEventIds::OnTeamEditSuccess, this, ZeventHandler(this, [this](const engine::Args&) {
                           if (UITeamInfoView* v = view()) v->ApplyEdit();
                         }));
  // After leaving, the reload decides whether there is still a team to show or the view closes.
  ZEventSystem::Register(GameEventIds::OnLeaveTeamSuccess, this, ZeventHandler(this, [this](const engine::Args&) {
                           if (UITeamInfoView* v = view()) v->ReloadTeam();
                         }));
}

void RegisterTeamInfoView(ComponentRegistry& registry) {
  registry.Register<UITeamInfoView>("UITeamInfoView");
  // The row component is registered with the view because TakeNode looks for it on each node made
  // from the row template.
  RegisterTeamInfoNode(registry);
  ViewRegistry::Register<TeamInfoViewController>(ViewIds::TeamInfo);
}
