/*
 * Runs the three team battle screens: the live ranking, the result of a finished battle and the
 * intro that explains or offers the battle. On opening, each view starts a sync routine kept in
 * `sync_`; it works through a weak reference, asks the service layer through TeamEventSource, and
 * looks the view up again after a wait before using it. The result and intro controllers turn
 * query events into `queryResult_`, which their view's routine waits on. Both ranking screens hold
 * a widget from MakeRankWidget, size it in Layout and rebuild it once fresh data is in. Closing a
 * view stops its sync routine, so closings that lead elsewhere run as tasks of their own.
 */
#include "src/teams/UITeamBattleViews.h"
#include "src/teams/TeamViewSupport.h"

#include <algorithm>
#include <any>
#include <functional>
#include <memory>

#include "engine/core/Time.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnQueryTeamBattleResponse.h"
#include "src/core/ids/event/OnQueryUserTeamDataResult.h"
#include "src/core/ids/event/OnTeamBattleTabChange.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/TeamBattle.h"
#include "src/core/ids/view/TeamBattleFinish.h"
#include "src/core/ids/view/TeamBattleRank.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_COMMON_COIN_GROUP.h"
#include "src/core/res/names/PrefabName/UI_TEAM_BATTLE_RANK_WIDGET.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/teams/TeamBattleManager.h"
#include "src/teams/TeamEventSource.h"
#include "src/teams/UITeamBattleRank.h"
#include "src/ui/widgets/UICoinDisplays.h"

namespace teamviews {

// The text travels as a language key with its arguments, not as finished words, so callers pass
// keys such as "NoInternetPop".
void ShowMessage(const char* key, engine::Args args) {
  PopParam pop;
  pop.text = key;
  pop.isKey = true;
  pop.args = std::move(args);
  GameEvents::Send(GameEvents::OnMainPop{pop});
}

// The close runs as a task of its own because the callers are sync routines, and closing the view
// stops those. A routine that waited here would be waiting for the step that ends it.
void CloseSoon(ViewId view) { FrameTask::Start(UIMgr::CloseWhenIdle(view), true); }

// Not a coroutine itself: it hands back the source's routine with a callback that writes the
// answer. The callback shares ownership of the flag, so a late answer still has somewhere to land
// if the waiting routine is gone. Without an answer the flag keeps the caller's starting value.
engine::Routine ValidateTimeInto(std::shared_ptr<bool> ok) {
  std::function<void(bool)> onTime = [ok](bool answer) { *ok = answer; };
  return TeamEventSource::Current().ValidateTime(onTime);
}

// `next` is a view id as a number, with 0 for none. The second wait keeps the next view from
// opening while this one is still on its way out.
engine::Routine CloseAndOpenNextTask(ViewId view, int next) {
  co_yield UIMgr::CloseWhenIdle(view);
  if (next == 0) co_return;
  co_yield GameUtil::WaitViewClosed(view);
  UIMgr::Instance().OpenView(static_cast<ViewId>(next), {});
}

// The page switch waits until the view is closed. If the main view isn't there, the view still
// closes and no page is changed.
engine::Routine JoinTask(ViewId view) {
  UIMgr::Instance().CloseView(view);
  co_yield GameUtil::WaitViewClosed(view);
  if (auto* main = UIMgr::Instance().GetView<IMainView>(ViewIds::Main)) main->SwitchPage(IMainView::kTeamPage, false);
}

// Returns null after logging when the resource manager, the template, the parent or the component
// is missing, so callers must test the result. Init has run on a returned widget, but its size is
// still the caller's to set.
UITeamBattleRank* MakeRankWidget(engine::RectTransform* parent) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_TEAM_BATTLE_RANK_WIDGET) : nullptr;
  engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent->gameObject()) : nullptr;
  UITeamBattleRank* w = go ? go->GetComponent<UITeamBattleRank>() : nullptr;
  if (!w) {
    Log::Error("[TeamBattle] no rank widget template");
    // A node without the component would otherwise stay under the parent with nobody holding it.
    if (go) engine::GameObject::Destroy(go);
    return nullptr;
  }
  w->Init();
  if (auto* r = dynamic_cast<engine::RectTransform*>(&w->transform())) r->SetAnchoredPosition({0.f, 0.f});
  return w;
}

}  // namespace teamviews

namespace {

using teamviews::ShowMessage;

// A layout without this button is accepted: a null node is skipped.
void Tap(engine::GameObject* go, std::function<void()> fn) {
  if (go) ZEventListener::Get(go)->OnClick = std::move(fn);
}

// The handler keeps a weak reference instead of the raw view pointer, so a tap that arrives after
// the view is gone does nothing.
template <class V>
std::function<void()> Call(V* view, void (V::*method)()) {
  engine::Ref<V> self(view);
  return [self, method] {
    if (V* v = self.GetAlive()) (v->*method)();
  };
}

using teamviews::SetActive;

// An expired battle gets a fixed text; otherwise the manager writes the remaining time into the
// label.
void ShowTimeLeft(engine::RichText* label) {
  const TeamBattleManager& mgr = TeamBattleManager::Instance();
  if (mgr.IsExpired()) LanguageMgr::Instance().SetText(label, "ActivityFinishDesc");
  else mgr.ShowTimeLeft(label);
}

}  // namespace

// ---- battle screen ----

UITeamBattleRank* UITeamBattleRankView::rank() const { return dynamic_cast<UITeamBattleRank*>(rank_.GetAlive()); }

// The widget is kept as a plain component reference and cast back in rank(). If it could not be
// made, `rank_` stays empty and the rest of the view works without it.
void UITeamBattleRankView::OnInit() {
  if (UITeamBattleRank* w = teamviews::MakeRankWidget(rank_rect())) rank_ = engine::Ref<engine::Component>(w);
  Tap(close_btn(), Call(this, &UITeamBattleRankView::OnCloseClick));
  Tap(info_btn(), Call(this, &UITeamBattleRankView::OnInfoClick));
  for (auto* t : {tittle_tmpu(), time_left_tmpu()}) (void)t;
  sync_rect();
}

void UITeamBattleRankView::OnRefresh() {
  LanguageMgr::Instance().SetText(tittle_tmpu(), "TeamBattleTittle");
  if (UITeamBattleRank* w = rank()) w->Localize();
}

// Layout comes first so that the widget has its size before its OnOpen builds the list.
void UITeamBattleRankView::OnOpen() {
  Layout();
  if (UITeamBattleRank* w = rank()) w->OnOpen();
  // Clearing the flag makes the OnTick below write the time at once, however recently it was last
  // written.
  ticked_ = false;
  OnTick();
  StartSyncTask();
  SDKInterface::HideBanner();
}

void UITeamBattleRankView::OnResize() { Layout(); }

// The sync routine is stopped first, since it may be waiting inside the widget's slide-in. Passing
// true completes that slide-in instead of cutting it off midway. The banner hidden in OnOpen
// returns only if SceneSwitcher still reports it as shown.
void UITeamBattleRankView::OnClose() {
  if (UITeamBattleRank* w = rank()) w->OnClose();
  StopSyncTask();
  if (UITeamBattleRank* w = rank()) w->rows().KillSlideIn(true);
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
}

// Limits the label to one update a second. After a write at 12.0, a tick at 12.5 returns early and
// one at 13.0 writes again.
void UITeamBattleRankView::OnTick() {
  const float now = engine::Time::time();
  if (ticked_ && now - lastTimeLeft_ < 1.f) return;
  ticked_ = true;
  lastTimeLeft_ = now;
  ShowTimeLeft(time_left_tmpu());
}

// The top bar keeps its height and the list takes what is left. With a root 1920 high and a bar of
// 200, the list gets 1720 and starts at y -200. The list keeps its own width, while the sync
// overlay spans the whole root.
void UITeamBattleRankView::Layout() {
  engine::RectTransform* root = rect();
  if (!root) return;
  const float W = root->rect().width, H = root->rect().height;
  const float a = top_rect() ? top_rect()->sizeDelta().y : 0.f;
  if (engine::RectTransform* r = top_rect()) {
    r->SetAnchoredPosition({0.f, 0.f});
    r->SetSizeDelta({W, a});
  }
  const float h = std::max(0.f, H - a);
  if (engine::RectTransform* r = rank_rect()) {
    r->SetAnchoredPosition({0.f, -a});
    r->SetSizeDelta({r->sizeDelta().x, h});
    if (UITeamBattleRank* w = rank()) w->SetSize(r->sizeDelta().x, h, GetBottomInset());
  }
  if (engine::RectTransform* r = sync_rect()) {
    r->SetAnchoredPosition({0.f, -a});
    r->SetSizeDelta({W, h});
  }
}

void UITeamBattleRankView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().CloseView(ViewIds::TeamBattleRank);
}

// The ranking is passed as the intro's next view, so closing the intro with its close button leads
// back here.
void UITeamBattleRankView::OnInfoClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().CloseView(ViewIds::TeamBattleRank);
  UIMgr::Instance().OpenView<UIViews::TeamBattle>({UITeamBattleView::Mode::Play, ViewIds::TeamBattleRank});
}

// Stopping the old routine first keeps at most one running per view.
void UITeamBattleRankView::StartSyncTask() {
  StopSyncTask();
  sync_ = FrameTask::Start(SyncTask(engine::Ref<UITeamBattleRankView>(this)));
}

void UITeamBattleRankView::StopSyncTask() {
  if (sync_.IsRunning()) sync_.Stop();
  sync_.Reset();
}

// Shows what is already held, then refreshes the player's team, then the battle if its status
// allows, and rebuilds the list last. It takes a weak reference because the view can go away
// during any of the waits.
engine::Routine UITeamBattleRankView::SyncTask(engine::Ref<UITeamBattleRankView> self) {
  TeamEventSource& source = TeamEventSource::Current();
  TeamBattleManager& mgr = TeamBattleManager::Instance();
  UITeamBattleRankView* v = self.GetAlive();
  if (!v) co_return;
  // With a battle already held, the list slides in at once and the refresh goes on behind it.
  // Without one, the overlay covers the wait.
  const bool hasData = mgr.HasBattleId() && source.BattleInfo() != nullptr;
  SetActive(v->sync_rect(), !hasData);
  SetActive(v->rank(), hasData);
  if (hasData)
    if (UITeamBattleRank* w = v->rank()) co_yield w->SlideInTask();
  // `v` isn't used between the slide-in and the check below, so that one check covers both waits.
  co_yield source.RefreshUserTeamData();
  if (!(v = self.GetAlive())) co_return;
  const TeamBattleStatus status = mgr.GetBattleStatus();
  if (status == TeamBattleStatus::OK) {
    SetActive(v->rank(), true);
    const float now = engine::Time::time();
    // The next allowed time is set before the query, so a failed query counts too. Opening this
    // view again within `kRefreshGap` skips the battle query and shows the data already held.
    if (now >= v->nextRefresh_) {
      v->nextRefresh_ = now + kRefreshGap;
      co_yield source.RefreshTeamBattle();
      if (!(v = self.GetAlive())) co_return;
    }
    SetActive(v->sync_rect(), false);
  } else {
    switch (status) {
      case TeamBattleStatus::NoTeam:
        ShowMessage("TeamBattleNoTeamDesc");
        break;
      case TeamBattleStatus::MemberLack:
        // The 10 fills the text's placeholder. UITeamBattleView::OnRefresh passes the same number
        // for the same key, so the two must change together.
        ShowMessage("TeamBattleMemberLackDesc", {10});
        break;
      case TeamBattleStatus::NotOpen:
        ShowMessage("TeamBattleNotOpenDesc");
        break;
      // Any other status, including one added later, is reported as a connection problem.
      default:
        ShowMessage("NoInternetPop");
        break;
    }
    SetActive(v->sync_rect(), false);
    teamviews::CloseSoon(ViewIds::TeamBattleRank);
    co_return;
  }
  // Rebuilding lays the rows out anew, which must not happen under a running slide-in. IsAnimating
  // reads the rows' lock, so this looks once a frame until it is released, fetching the view and
  // widget again each time as either may vanish.
  while (true) {
    v = self.GetAlive();
    UITeamBattleRank* w = v ? v->rank() : nullptr;
    if (!w) co_return;
    if (!w->IsAnimating()) break;
    co_yield engine::NextFrame{};
  }
  // Nothing is waited for after the loop's last check, so `v` and its widget are still valid here.
  v->rank()->Rebuild();
}

// ---- result ----

void TeamBattleFinishViewController::OnVisibleChanged(bool visible) {
  // Both handlers are dropped whichever way visibility changes, so being told "visible" twice
  // still leaves one of each.
  ZEventSystem::Unregister(GameEventIds::OnTeamBattleTabChange, this);
  ZEventSystem::Unregister(GameEventIds::OnQueryTeamBattleResponse, this);
  if (!visible) return;
  // The result shows the place and award of the open tab, so a tab change has to refresh it.
  ZEventSystem::Register(GameEventIds::OnTeamBattleTabChange, this, ZeventHandler(this, [this](const engine::Args&) {
                           if (UITeamBattleFinishView* v = view()) v->RefreshResult();
                         }));
  GameEvents::On<GameEvents::OnQueryTeamBattleResponse>(this, [this](const GameEvents::OnQueryTeamBattleResponse& e) {
    if (UITeamBattleFinishView* v = view()) v->SetQueryResult(e.success);
  });
}

UITeamBattleRank* UITeamBattleFinishView::rank() const { return dynamic_cast<UITeamBattleRank*>(rank_.GetAlive()); }
UICommonCoinGroup* UITeamBattleFinishView::award() const { return dynamic_cast<UICommonCoinGroup*>(award_.GetAlive()); }

void UITeamBattleFinishView::OnInit() {
  if (UITeamBattleRank* w = teamviews::MakeRankWidget(rank_rect())) {
    rank_ = engine::Ref<engine::Component>(w);
    // A first size taken from the layout as it stands; Layout replaces it when the view opens.
    if (engine::RectTransform* r = rank_rect()) w->SetSize(r->sizeDelta().x, r->sizeDelta().y, GetBottomInset());
  }
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_COMMON_COIN_GROUP) : nullptr;
  if (engine::RectTransform* pos = award_pos_rect(); pos && tpl)
    if (engine::GameObject* go = tpl->Instantiate(pos->gameObject()))
      if (auto* g = go->GetComponent<UICommonCoinGroup>()) {
        g->Bind();
        award_ = engine::Ref<engine::Component>(g);
      }
  Tap(claim_btn(), Call(this, &UITeamBattleFinishView::OnClaimClick));
  Tap(continue_btn(), Call(this, &UITeamBattleFinishView::OnContinueClick));
  for (auto* t : {tittle_tmpu(), time_left_tmpu(), rank_desc_tmpu(), rank_tmpu(), award_desc_tmpu(), no_award_desc_tmpu(),
                  claim_tmpu(), continue_tmpu()})
    (void)t;
  sync_rect();
}

void UITeamBattleFinishView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "TeamBattleTittle");
  lang.SetText(time_left_tmpu(), "ActivityFinishDesc");
  lang.SetText(rank_desc_tmpu(), "TeamBattleFinishRankDesc");
  lang.SetText(award_desc_tmpu(), "TeamBattleFinishAwardDesc");
  lang.SetText(no_award_desc_tmpu(), "TeamBattleFinishNoAward");
  lang.SetText(claim_tmpu(), "CupFinishClaimBtn");
  lang.SetText(continue_tmpu(), "ContinueButton");
  if (UITeamBattleRank* w = rank()) w->Localize();
}

// RefreshResult first runs on the data already held. SyncTask hides the list and the bottom part
// until the service has answered, then runs it again.
void UITeamBattleFinishView::OnOpen() {
  Layout();
  if (UITeamBattleRank* w = rank()) w->OnOpen();
  RefreshResult();
  if (sync_.IsRunning()) sync_.Stop();
  sync_ = FrameTask::Start(SyncTask(engine::Ref<UITeamBattleFinishView>(this)));
  SDKInterface::HideBanner();
}

void UITeamBattleFinishView::OnClose() {
  if (UITeamBattleRank* w = rank()) {
    w->OnClose();
    w->rows().KillSlideIn(true);
  }
  if (sync_.IsRunning()) sync_.Stop();
  sync_.Reset();
  // The routine may have been stopped in the middle of its query, which leaves this flag up.
  // Clearing it keeps a late answer from being recorded.
  querying_ = false;
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
}

void UITeamBattleFinishView::OnResize() { Layout(); }

// Top bar, list and bottom part are stacked downwards, with the banner's height left free below.
// With H 1920, banner 100, a 200 and b 300, the list gets 1320, the bottom part starts at y -1520
// and ends at 1820. If the parts don't fit, the list's height stops at 0.
void UITeamBattleFinishView::Layout() {
  engine::RectTransform* root = rect();
  if (!root) return;
  const float W = root->rect().width, H = root->rect().height, banner = SDKInterface::State().bottomBannerHeight;
  const float a = top_rect() ? top_rect()->sizeDelta().y : 0.f, b = bottom_rect() ? bottom_rect()->sizeDelta().y : 0.f;
  const float h = std::max(0.f, H - banner - a - b);
  if (engine::RectTransform* r = top_rect()) {
    r->SetAnchoredPosition({0.f, 0.f});
    r->SetSizeDelta({W, a});
  }
  if (engine::RectTransform* r = rank_rect()) {
    r->SetAnchoredPosition({0.f, -a});
    r->SetSizeDelta({r->sizeDelta().x, h});
    if (UITeamBattleRank* w = rank()) w->SetSize(r->sizeDelta().x, h, GetBottomInset());
  }
  if (engine::RectTransform* r = bottom_rect()) {
    r->SetAnchoredPosition({0.f, -(a + h)});
    r->SetSizeDelta({W, b});
  }
  if (engine::RectTransform* r = sync_rect()) {
    r->SetAnchoredPosition({0.f, -a});
    r->SetSizeDelta({W, h});
  }
}

// Both places are worked out and stored whichever tab is open, because Finish reports both. Only
// the open tab's place and award are shown; without a widget the team's are used.
void UITeamBattleFinishView::RefreshResult() {
  TeamBattleManager& mgr = TeamBattleManager::Instance();
  int teamCount = 0, memberCount = 0;
  teamRank_ = mgr.GetMyRank(0, teamCount);
  memberRank_ = mgr.GetMyRank(1, memberCount);
  UITeamBattleRank* w = rank();
  const bool member = w && w->memberTab();
  const int rank = member ? memberRank_ : teamRank_, count = member ? memberCount : teamCount;
  const TeamBattleAward a = TeamBattleManager::GetRankAward(rank, member ? 1 : 0);
  // A place of 3 reads "#3". Without a place the list's size stands in, so a list of 50 reads
  // "#50+".
  if (engine::RichText* t = rank_tmpu()) t->SetText(rank > 0 ? "#" + std::to_string(rank) : "#" + std::to_string(count) + "+");
  // The award with its claim button and the no-award text with its continue button exclude each
  // other. An award needs both a part taken in the battle and a count above 0.
  const bool shown = mgr.HasTakenPart() && a.count > 0;
  SetActive(award_pos_rect(), shown);
  SetActive(claim_btn(), shown);
  SetActive(no_award_desc_tmpu(), !shown);
  SetActive(continue_btn(), !shown);
  if (shown) teamrank::ShowAward(award(), a);
}

// 0 means pending, 1 success and 2 failure. Answers that come while this view isn't querying are
// dropped.
void UITeamBattleFinishView::SetQueryResult(bool success) {
  if (querying_) queryResult_ = success ? 1 : 2;
}

void UITeamBattleFinishView::OnClaimClick() {
  GameUtil::PlayButtonClick();
  Finish();
}

void UITeamBattleFinishView::OnContinueClick() {
  GameUtil::PlayButtonClick();
  Finish();
}

// Claim and continue both end here. The places come from the latest RefreshResult, and the battle
// is ended with them before the view closes.
void UITeamBattleFinishView::Finish() {
  TeamBattleManager::Instance().End(teamRank_, memberRank_);
  UIMgr::Instance().CloseView(ViewIds::TeamBattleFinish);
}

// Nothing of the result is revealed until the time check, the query and the battle id have all
// passed. A failure in any of them ends in the same message and closes the view.
engine::Routine UITeamBattleFinishView::SyncTask(engine::Ref<UITeamBattleFinishView> self) {
  UITeamBattleFinishView* v = self.GetAlive();
  if (!v) co_return;
  TeamEventSource& source = TeamEventSource::Current();
  // Reset before the query, or the wait below would take an answer from an earlier opening as this
  // one's.
  v->queryResult_ = 0;
  SetActive(v->rank(), false);
  SetActive(v->bottom_rect(), false);
  SetActive(v->sync_rect(), true);
  // Starts as false, so a check that ends without an answer counts as failed.
  auto timeOk = std::make_shared<bool>(false);
  engine::Routine check = teamviews::ValidateTimeInto(timeOk);
  co_yield std::move(check);
  bool ok = *timeOk;
  if (ok) {
    // Copied before the query, because the answer may change what the source holds; the copy is
    // what the answer is compared with below.
    const std::string battleId = source.BattleId();
    if (!(v = self.GetAlive())) co_return;
    // Only this query's answer counts: a refresh elsewhere that ends meanwhile is not ours.
    v->querying_ = true;
    co_yield source.QueryHistoryTeamBattle(battleId);
    if (!(v = self.GetAlive())) co_return;
    v->querying_ = false;
    // An answer that came during the query has already moved the value off 0, so there is nothing
    // left to wait for.
    co_yield GameUtil::WaitWhilePending(self, &UITeamBattleFinishView::queryResult_, 0);
    if (!(v = self.GetAlive())) co_return;
    ok = v->queryResult_ == 1;
    // A successful query isn't enough: the data now held must exist and belong to the battle that
    // was asked for.
    const VelmoraDefine::TeamBattleInfo* info = source.BattleInfo();
    if (ok && (!info || info->TeamBattleId != battleId)) {
      Log::WarningFormat("[TeamBattle] the result answered another battle than {0}", battleId);
      ok = false;
    }
  }
  // Needed for the path where the time check failed, since `v` hasn't been looked up again since
  // that wait.
  if (!(v = self.GetAlive())) co_return;
  if (!ok) {
    // The overlay is left on while the view closes, so old results don't show through.
    ShowMessage("NoInternetPop");
    teamviews::CloseSoon(ViewIds::TeamBattleFinish);
    co_return;
  }
  UITeamBattleRank* w = v->rank();
  // The rows are rebuilt while the widget is still hidden, so the previous list doesn't flash up
  // before the slide-in.
  if (w) w->Rebuild();
  SetActive(w, true);
  SetActive(v->bottom_rect(), true);
  SetActive(v->sync_rect(), false);
  v->RefreshResult();
  if (w) co_yield w->SlideInTask();
}

// ---- intro ----

void TeamBattleViewController::OnParams(const Params& params) {
  // A mode outside 0 to 3 becomes None, so a value of 7 makes the sync routine work out the mode
  // itself. The next view is passed on as a number, where 0 means none.
  const int mode = static_cast<int>(params.mode);
  if (UITeamBattleView* v = view())
    v->SetArgs(mode >= 0 && mode <= 3 ? params.mode : UITeamBattleView::Mode::None, static_cast<int>(params.next));
}

void TeamBattleViewController::OnVisibleChanged(bool visible) {
  // Dropping the handler first keeps it single when visibility is reported twice.
  ZEventSystem::Unregister(GameEventIds::OnQueryUserTeamDataResult, this);
  if (!visible) return;
  GameEvents::On<GameEvents::OnQueryUserTeamDataResult>(this, [this](const GameEvents::OnQueryUserTeamDataResult& e) {
    if (UITeamBattleView* v = view()) v->SetQueryResult(e.success);
  });
}

void UITeamBattleView::OnInit() {
  Tap(bg_close_go(), Call(this, &UITeamBattleView::CloseAndOpenNext));
  Tap(close_btn(), Call(this, &UITeamBattleView::OnCloseClick));
  Tap(play_btn(), Call(this, &UITeamBattleView::OnPlayClick));
  Tap(continue_btn(), Call(this, &UITeamBattleView::OnContinueClick));
  Tap(join_btn(), Call(this, &UITeamBattleView::OnJoinClick));
  for (auto* t : {tittle_tmpu(), time_left_tmpu(), play_desc_tmpu(), join_desc_tmpu(), continue_desc_tmpu(), play_tmpu(),
                  join_tmpu(), continue_tmpu()})
    (void)t;
  sync_go();
}

void UITeamBattleView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "TeamBattleTittle");
  lang.SetText(play_desc_tmpu(), "TeamBattleDesc");
  lang.SetText(join_desc_tmpu(), "TeamBattleNoTeamDesc");
  lang.SetFormattedText(continue_desc_tmpu(), "TeamBattleMemberLackDesc", 0, {10});
  lang.SetText(play_tmpu(), "TeamBattlePlayBtn");
  lang.SetText(join_tmpu(), "TeamBattleJoinBtn");
  lang.SetText(continue_tmpu(), "ContinueButton");
}

engine::Routine UITeamBattleView::OpenAnimation() {
  return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
}

engine::Routine UITeamBattleView::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

void UITeamBattleView::OnOpen() {
  ApplyMode();
  // The label is written right below, so the first tick that writes it again comes more than a
  // second later.
  lastTimeLeft_ = engine::Time::time();
  ShowTimeLeft(time_left_tmpu());
  StartSyncTask();
}

void UITeamBattleView::OnClose() { StopSyncTask(); }

void UITeamBattleView::OnTick() {
  const float now = engine::Time::time();
  if (now - lastTimeLeft_ <= 1.f) return;
  lastTimeLeft_ = now;
  ShowTimeLeft(time_left_tmpu());
}

// Each mode shows its own button and text. With None all three pairs are hidden, which is how the
// view looks until SyncTask has settled the mode.
void UITeamBattleView::ApplyMode() {
  SetActive(play_btn(), mode_ == Mode::Play);
  SetActive(play_desc_tmpu(), mode_ == Mode::Play);
  SetActive(join_btn(), mode_ == Mode::Join);
  SetActive(join_desc_tmpu(), mode_ == Mode::Join);
  SetActive(continue_btn(), mode_ == Mode::Continue);
  SetActive(continue_desc_tmpu(), mode_ == Mode::Continue);
}

void UITeamBattleView::StartSyncTask() {
  StopSyncTask();
  sync_ = FrameTask::Start(SyncTask(engine::Ref<UITeamBattleView>(this)));
}

// A stopped routine can't reach the line that hides its own indicator, so it is hidden here.
void UITeamBattleView::StopSyncTask() {
  if (sync_.IsRunning()) sync_.Stop();
  sync_.Reset();
  SetActive(sync_go(), false);
}

// A mode given by the opener is used as it is. Only None is resolved, from the team id and, for a
// player with a team, the service's answer.
engine::Routine UITeamBattleView::SyncTask(engine::Ref<UITeamBattleView> self) {
  UITeamBattleView* v = self.GetAlive();
  if (!v) co_return;
  SetActive(v->sync_go(), true);
  TeamEventSource& source = TeamEventSource::Current();
  if (v->mode_ == Mode::None) {
    // Without a team there is nothing to query, so the mode is settled at once.
    if (source.TeamId().empty()) {
      v->mode_ = Mode::Join;
    } else {
      v->queryResult_ = 0;
      co_yield source.QueryUserTeamData();
      co_yield GameUtil::WaitWhilePending(self, &UITeamBattleView::queryResult_, 0);
      if (!(v = self.GetAlive())) co_return;
      if (v->queryResult_ == 1) {
        // The team id is read again because the answer may show that the player no longer has a
        // team. Otherwise `isBattleLessMinMember` picks Continue when set and Play when not.
        const std::optional<VelmoraDefine::UserTeamData> flags = source.UserTeam();
        if (source.TeamId().empty()) v->mode_ = Mode::Join;
        else if (flags) v->mode_ = flags->isBattleLessMinMember ? Mode::Continue : Mode::Play;
      } else {
        ShowMessage("NoInternetPop");
        // The failure still leads on to the next view. The mode stays None, so the ApplyMode below
        // brings up no button while this one closes.
        v->CloseAndOpenNext();
      }
    }
  }
  if (!(v = self.GetAlive())) co_return;
  SetActive(v->sync_go(), false);
  v->ApplyMode();
  // The handle dropped here is this routine's own, so it comes after the last use of `v`.
  v->sync_.Reset();
}

// Runs apart from `sync_`, because closing the view stops that one, and the next view has to open
// after the close.
void UITeamBattleView::CloseAndOpenNext() { FrameTask::Start(teamviews::CloseAndOpenNextTask(ViewIds::TeamBattle, next_), true); }

void UITeamBattleView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  CloseAndOpenNext();
}

void UITeamBattleView::OnContinueClick() {
  GameUtil::PlayButtonClick();
  CloseAndOpenNext();
}

// Leads to the level start instead of `next_`, so the view that opened the intro isn't brought
// back.
void UITeamBattleView::OnPlayClick() {
  GameUtil::PlayButtonClick();
  GameUtil::CloseViewThenOpenLevelStart(ViewIds::TeamBattle);
}

// Ends on the main view's team page and, like play, leaves `next_` unused.
void UITeamBattleView::OnJoinClick() {
  GameUtil::PlayButtonClick();
  FrameTask::Start(teamviews::JoinTask(ViewIds::TeamBattle), true);
}

// The ranking widget's types are registered here as well, since MakeRankWidget looks for the
// widget on the node it instantiates. This has to run before any of the three views is opened.
void RegisterTeamBattleViews(ComponentRegistry& registry) {
  RegisterTeamBattleRank(registry);
  registry.Register<UITeamBattleRankView>("UITeamBattleRankView");
  registry.Register<UITeamBattleFinishView>("UITeamBattleFinishView");
  registry.Register<UITeamBattleView>("UITeamBattleView");
  ViewRegistry::Register<TeamBattleRankViewController>(ViewIds::TeamBattleRank);
  ViewRegistry::Register<TeamBattleFinishViewController>(ViewIds::TeamBattleFinish);
  ViewRegistry::Register<TeamBattleViewController>(ViewIds::TeamBattle);
}
