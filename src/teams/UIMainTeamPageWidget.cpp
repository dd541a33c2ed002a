/*
 * Runs the team page: ties controls to their children, picks the panel to show, and keeps data and
 * lists fresh while the page is open. OnBind has to come first, since it gives the binder the root
 * that path lookups start from; OnOpen then hooks events and fills the page, and OnClose removes
 * the hooks. Events and the one-second checks in OnTick lead into the Refresh methods. The query
 * task and the message event share nextQueryTime_ to space out queries. A drag that begins on a
 * list passes through a small state machine that feeds either the list or the page swipe.
 */
#include "src/teams/UIMainTeamPageWidget.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/PopParam.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnGiveTeamHelpOver.h"
#include "src/core/ids/event/OnJoinTeamSuccess.h"
#include "src/core/ids/event/OnLeaveTeamSuccess.h"
#include "src/core/ids/event/OnRefreshTeamMsg.h"
#include "src/core/ids/event/OnSearchTeamEmpty.h"
#include "src/core/ids/event/OnTeamCreateSuccess.h"
#include "src/core/ids/event/OnTeamStateChange.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/TeamCreateSearch.h"
#include "src/teams/TeamMessageList.h"
#include "src/teams/TeamSelectors.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;

// Null while the helper has no instance yet. Callers here take that as "no team" or leave the page
// as it is, so test the result before reading TeamId and the like.
VelmoraBase* Services() { return VelmoraHelper::HasInstance() ? &VelmoraHelper::GetInstance() : nullptr; }

// Accepts a null child, and skips SetActive when the object is already in the wanted state, so
// refreshes can call this freely.
void Show(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

// Falls back in steps: the width ScreenUtil reports, then the engine window's width, then the
// design width. The result feeds the drag threshold, and a zero there would settle a drag's
// direction on its first move.
float ScreenWidth() {
  if (ScreenUtil::ScreenWidth() > 0) return static_cast<float>(ScreenUtil::ScreenWidth());
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e && e->window() ? static_cast<float>(e->window()->width()) : static_cast<float>(ScreenUtil::DesignWidth);
}

constexpr const char* kNotOpen = "has_internet_go/team_not_open_go";
// The drag objects lie under the two scroll rects and carry the listeners, so the page sees a list
// drag first and hands it on to the ScrollRect itself.
constexpr const char* kRecommendDrag =
    "has_internet_go/no_team_go/team_join_go/team_recommend_rect/recommend_team_sr/recommend_team_drag_go";
constexpr const char* kChatDrag = "has_internet_go/team_go/team_chat_sr/team_chat_drag_go";

}  // namespace

// ---------------------------------------------------------------- binder

const std::vector<UIMainTeamPageWidgetBinder::BoundPath>& UIMainTeamPageWidgetBinder::AllPaths() {
  using P = PathKind;
  // Built once, on the first call, and kept for the rest of the run, so the returned reference
  // stays valid. Paths start below the page's own object. The inputs' text_tmpu labels are not in
  // the table; OnBind looks them up by path.
  static const std::vector<BoundPath> paths = {
      {"team_bg_rect", P::Rect},
      {"top_rect", P::Rect},
      {"top_rect/top_bg_img", P::Image},
      {"team_tittle_tmpu", P::RichText},
      {"has_internet_go", P::Object},
      {"has_internet_go/async_go", P::Object},
      {"has_internet_go/team_not_open_go", P::Object},
      {"has_internet_go/team_not_open_go/team_not_open_desc_tmpu", P::RichText},
      {"has_internet_go/team_not_open_go/team_not_open_benefit_desc_tmpu", P::RichText},
      {"has_internet_go/team_not_open_go/team_not_open_benefit_1_tmpu", P::RichText},
      {"has_internet_go/team_not_open_go/team_not_open_benefit_2_tmpu", P::RichText},
      {"has_internet_go/team_not_open_go/team_not_open_benefit_3_tmpu", P::RichText},
      {"has_internet_go/no_team_go", P::Object},
      {"has_internet_go/team_go", P::Object},
      {"no_internet_go", P::Object},
      {"no_internet_go/no_internet/no_internet_desc_1_tmpu", P::RichText},
      {"no_internet_go/no_internet/no_internet_desc_2_tmpu", P::RichText},
      {"show_rect", P::Rect},
      // no-team panel
      {"has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_join_tab_btn", P::Object},
      {"has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_join_tab_btn/no_team_join_tab_select_go", P::Object},
      {"has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_join_tab_btn/no_team_join_tab_tmpu", P::RichText},
      {"has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_create_tab_btn", P::Object},
      {"has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_create_tab_btn/no_team_create_tab_select_go", P::Object},
      {"has_internet_go/no_team_go/no_team_tabs_rect/tabs_bg/no_team_create_tab_btn/no_team_create_tab_tmpu", P::RichText},
      {"has_internet_go/no_team_go/team_create_go", P::Object},
      {"has_internet_go/no_team_go/team_create_go/bg/team_badge_rect/team_badge_pos_rect", P::Rect},
      {"has_internet_go/no_team_go/team_create_go/bg/team_badge_rect/team_badget_browse_btn", P::Object},
      {"has_internet_go/no_team_go/team_create_go/bg/team_badge_rect/team_badget_browse_btn/team_badge_browse_tmpu", P::RichText},
      {"has_internet_go/no_team_go/team_create_go/bg/team_badge_rect/team_badge_desc_tmpu", P::RichText},
      {"has_internet_go/no_team_go/team_create_go/bg/team_create_name_tinput", P::Input},
      {"has_internet_go/no_team_go/team_create_go/bg/team_create_name_tinput/Text Area/team_create_name_input_desc_tmpu",
       P::RichText},
      {"has_internet_go/no_team_go/team_create_go/bg/team_create_name_tinput/team_create_name_desc_tmpu", P::RichText},
      {"has_internet_go/no_team_go/team_create_go/bg/team_create_desc_tinput", P::Input},
      {"has_internet_go/no_team_go/team_create_go/bg/team_create_desc_tinput/Text Area/team_create_desc_input_desc_tmpu",
       P::RichText},
      {"has_internet_go/no_team_go/team_create_go/bg/team_create_desc_tinput/team_create_desc_desc_tmpu", P::RichText},
      {"has_internet_go/no_team_go/team_create_go/bg/team_create_status_pos_rect", P::Rect},
      {"has_internet_go/no_team_go/team_create_go/bg/team_create_status_pos_rect/team_create_status_desc_tmpu", P::RichText},
      {"has_internet_go/no_team_go/team_create_go/bg/team_create_min_lv_pos_rect", P::Rect},
      {"has_internet_go/no_team_go/team_create_go/bg/team_create_min_lv_pos_rect/team_create_min_lv_desc_tmpu", P::RichText},
      {"has_internet_go/no_team_go/team_create_go/team_create_btn", P::Object},
      {"has_internet_go/no_team_go/team_create_go/team_create_btn/team_create_tmpu", P::RichText},
      {"has_internet_go/no_team_go/team_join_go", P::Object},
      {"has_internet_go/no_team_go/team_join_go/team_search_rect/team_search_tinput", P::Input},
      {"has_internet_go/no_team_go/team_join_go/team_search_rect/team_search_tinput/Text Area/team_search_input_desc_tmpu",
       P::RichText},
      {"has_internet_go/no_team_go/team_join_go/team_search_rect/team_search_cancel_go", P::Object},
      {"has_internet_go/no_team_go/team_join_go/team_search_rect/team_search_btn", P::Object},
      {"has_internet_go/no_team_go/team_join_go/team_search_rect/team_search_btn/team_search_tmpu", P::RichText},
      {"has_internet_go/no_team_go/team_join_go/team_recommend_rect", P::Rect},
      {"has_internet_go/no_team_go/team_join_go/team_recommend_rect/team_recommend_desc_tmpu", P::RichText},
      {"has_internet_go/no_team_go/team_join_go/team_recommend_rect/recommend_team_line_go", P::Object},
      {"has_internet_go/no_team_go/team_join_go/team_recommend_rect/recommend_team_sr", P::Scroll},
      {"has_internet_go/no_team_go/team_join_go/team_recommend_rect/team_recommend_empty_go", P::Object},
      {"has_internet_go/no_team_go/team_join_go/team_recommend_rect/team_recommend_empty_go/team_recommend_empty_tmpu",
       P::RichText},
      {"has_internet_go/no_team_go/team_join_go/team_recommend_rect/team_recommend_empty_go/team_recommend_empty_btn", P::Object},
      {"has_internet_go/no_team_go/team_join_go/team_recommend_rect/team_recommend_empty_go/team_recommend_empty_btn/"
       "team_recommend_empty_btn_tmpu",
       P::RichText},
      {"has_internet_go/no_team_go/team_join_go/team_recommend_rect/recommend_team_sr/recommend_team_drag_go", P::Object},
      {"has_internet_go/no_team_go/team_join_go/team_recommend_rect/recommend_team_sr/viewport/recommend_team_content_rect",
       P::Rect},
      {"has_internet_go/no_team_go/team_join_go/team_recommend_rect/recommend_team_sr/recommend_team_show_sync_go", P::Object},
      {"has_internet_go/no_team_go/team_join_go/team_cancel_search_rect", P::Rect},
      {"has_internet_go/no_team_go/team_join_go/team_cancel_search_rect/team_cancel_search_desc_tmpu", P::RichText},
      {"has_internet_go/no_team_go/team_join_go/team_cancel_search_rect/show_recommend_team_btn", P::Object},
      {"has_internet_go/no_team_go/team_join_go/team_cancel_search_rect/show_recommend_team_btn/show_recommend_team_tmpu",
       P::RichText},
      // team panel
      {"has_internet_go/team_go/team_info_go/my_team_badge_pos_rect", P::Rect},
      {"has_internet_go/team_go/team_info_go/my_team_name_tmpu", P::RichText},
      {"has_internet_go/team_go/team_info_go/my_team_info_btn", P::Object},
      {"has_internet_go/team_go/team_info_go/my_team_info_btn/my_team_info_tmpu", P::RichText},
      {"has_internet_go/team_go/team_chat_sr", P::Scroll},
      {"has_internet_go/team_go/team_chat_sr/team_chat_drag_go", P::Object},
      {"has_internet_go/team_go/team_chat_sr/viewport/team_chat_content_rect", P::Rect},
      {"has_internet_go/team_go/team_func_rect", P::Rect},
      {"has_internet_go/team_go/team_func_rect/team_msg_input", P::Input},
      {"has_internet_go/team_go/team_func_rect/team_msg_input/team_chat_msg_tmpu", P::RichText},
      {"has_internet_go/team_go/team_func_rect/team_help_request_btn", P::Object},
      {"has_internet_go/team_go/team_func_rect/team_help_request_btn/team_help_request_btn_tmpu", P::RichText},
      {"has_internet_go/team_go/team_func_rect/team_help_request_disable_btn", P::Object},
      {"has_internet_go/team_go/team_func_rect/team_help_request_disable_btn/team_help_request_disable_btn_tmpu", P::RichText},
      {"has_internet_go/team_go/team_func_rect/team_help_request_disable_btn/"
       "team_help_request_disable_btn_time_left_tmpu",
       P::RichText},
  };
  return paths;
}

void UIMainTeamPageWidgetBinder::OnDestroy() { binder_.Forget(); }

// ---------------------------------------------------------------- binding

ZEventListener* UIMainTeamPageWidget::ListenerOf(engine::GameObject* go) {
  // A missing child gives null, which Click and ForwardDrags take as nothing to wire. With getZel_
  // set the listener comes from Listener(go), otherwise straight from ZEventListener::Get.
  if (!go) return nullptr;
  return getZel_ ? Listener(go) : ZEventListener::Get(go, true);
}

void UIMainTeamPageWidget::Click(std::string_view path, std::function<void(UIMainTeamPageWidget*)> fn) {
  ZEventListener* l = ListenerOf(O(path));
  if (!l) return;
  // The handler holds a Ref, not a bare this: a click that arrives after the page is gone finds
  // GetAlive null and does nothing. Assigning OnClick replaces an earlier handler, so a path has
  // one click action at a time.
  engine::Ref<UIMainTeamPageWidget> self(this);
  l->OnClick = [self, fn = std::move(fn)] {
    if (auto* p = self.GetAlive()) fn(p);
  };
}

void UIMainTeamPageWidget::OnBind() {
  BindRoot();
  binder_.BindEach(AllPaths());
  // Each input writes into its label and hides its placeholder while it holds text.
  auto wire = [this](const char* input, const std::string& label, const std::string& placeholder) {
    // Label and placeholder paths are suffixes of the input's own path. A missing input is
    // skipped, and a missing label or placeholder leaves just that link unset.
    engine::InputField* f = I(input);
    if (!f) return;
    if (auto* t = T(std::string(input) + label)) f->textComponent = engine::Ref<engine::TextGraphic>(t);
    if (auto* t = T(std::string(input) + placeholder)) f->placeholder = engine::Ref<engine::TextGraphic>(t);
  };
  wire(kNameInput, "/Text Area/text_tmpu", "/Text Area/team_create_name_input_desc_tmpu");
  wire(kDescInput, "/Text Area/text_tmpu", "/Text Area/team_create_desc_input_desc_tmpu");
  wire(kSearchInput, "/Text Area/text_tmpu", "/Text Area/team_search_input_desc_tmpu");
  // The chat input keeps its label and placeholder directly below itself, without the "Text Area"
  // level the other three inputs have.
  wire(kChatInput, "/text_tmpu", "/team_chat_msg_tmpu");
  BindNoTeamPanel();
  BindTeamPanel();
  // A swipe that starts on the page's background moves the main view's pages.
  if (getZel_) Listener(O("team_bg_rect"));
  // Both lists share the same handlers; the flag tells them which ScrollRect to feed.
  ForwardDrags(ListenerOf(O(kRecommendDrag)), false);
  ForwardDrags(ListenerOf(O(kChatDrag)), true);
  // Read the real state before the first refresh, because online_ starts as true. From here on
  // OnTick refreshes only when the value changes, so a page bound while offline would otherwise
  // show the online container until the first check.
  online_ = GameUtil::IsNetworkReachable();
  RefreshNetworkState();
  bound_ = true;
}

void UIMainTeamPageWidget::ForwardDrags(ZEventListener* l, bool chatList) {
  if (!l) return;
  // All three drag callbacks are replaced together and hold a Ref to the page, so a drag still
  // going on when the page is destroyed is dropped quietly.
  engine::Ref<UIMainTeamPageWidget> self(this);
  l->OnStartDrag = [self, chatList](engine::PointerEventData& e) {
    if (auto* p = self.GetAlive()) p->OnListDragStart(e, chatList);
  };
  l->OnDraging = [self, chatList](engine::PointerEventData& e) {
    if (auto* p = self.GetAlive()) p->OnListDrag(e, chatList);
  };
  l->OnStopDrag = [self, chatList](engine::PointerEventData& e) {
    if (auto* p = self.GetAlive()) p->OnListDragStop(e, chatList);
  };
}

void UIMainTeamPageWidget::OnListDragStart(engine::PointerEventData& e, bool chatList) {
  // The direction is open again for each new drag; the stop handler doesn't reset it. Both the
  // list and the page get the start event, because nobody knows yet which of them the drag will
  // belong to.
  dragState_ = 0;
  dragStart_ = e.position;
  if (engine::ScrollRect* s = chatList ? chatScroll() : recommendScroll()) s->OnBeginDrag(e);
  if (onStartDrag_) onStartDrag_(e);
}

void UIMainTeamPageWidget::OnListDrag(engine::PointerEventData& e, bool chatList) {
  if (dragState_ == 0) {
    // Movement is measured from the start point, not from the last event, so a slow drag still
    // adds up. With a width of 1080 the threshold is 54: a move of 30 across and 20 down decides
    // nothing, and these early events reach neither side.
    const float threshold = ScreenWidth() * kDragThreshold;
    // Vertical is tested first, so a diagonal move past both limits scrolls the list: at a
    // threshold of 54, 70 across and 60 down gives state 1. Once set, the state holds until the
    // next drag starts, so a drag can't switch between list and page halfway.
    if (std::abs(e.position.y - dragStart_.y) >= threshold) dragState_ = 1;
    else if (std::abs(e.position.x - dragStart_.x) >= threshold) dragState_ = 2;
    else return;
  }
  if (dragState_ == 1) {
    if (engine::ScrollRect* s = chatList ? chatScroll() : recommendScroll()) s->OnDrag(e);
  } else if (onDrag_) {
    onDrag_(e);
  }
}

void UIMainTeamPageWidget::OnListDragStop(engine::PointerEventData& e, bool chatList) {
  // Both sides got the start event, so both get the stop, whichever way the drag went. Sending it
  // to one side alone would leave the other with a drag that never ended.
  if (engine::ScrollRect* s = chatList ? chatScroll() : recommendScroll()) s->OnEndDrag(e);
  if (onStopDrag_) onStopDrag_(e);
}

// ---------------------------------------------------------------- page interface

void UIMainTeamPageWidget::SetPageSize(glm::vec2 size, glm::vec2 withInset) {
  MainPageBase::SetPageSize(size, withInset);
  // The background is fitted to the plain page size, not to the size with the inset.
  FitBackground(binder_, "team_bg_rect", size);
}

void UIMainTeamPageWidget::ApplyLayout() {
  // The base layout runs first, because the page rect's size is read further down.
  MainPageBase::ApplyLayout();
  LayoutRecommendList();
  // The message list fills the page below its own top.
  if (engine::RectTransform* sr = R(kChatSr)) {
    engine::RectTransform* page = pageRect();
    const glm::vec2 pageSize = page ? page->sizeDelta() : pageSize_;
    // The anchored y is negative when the list hangs below the page's top, so adding it takes off
    // the space above: a page height of 1600 and a y of -250 give a view 1350 high. Without a page
    // rect the stored pageSize_ is used.
    chatView_ = {pageSize.x, pageSize.y + sr->anchoredPosition().y};
    sr->SetSizeDelta(chatView_);
    // A new view height changes which messages fall inside it, so the virtual rows have to be
    // worked out again after the resize.
    UpdateVisibleMessageRows();
  }
}

void UIMainTeamPageWidget::Localize() {
  LanguageMgr& lm = LanguageMgr::Instance();
  lm.SetText(T("team_tittle_tmpu"), "MainTeamTab");
  // This level goes into the text alone. Whether the "not open" panel shows is decided by the
  // UnlockTeam flag, so changing the config value here doesn't open or close teams.
  const int openLevel = GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"team_open_lv"}).GetInt();
  lm.SetFormattedText(T("has_internet_go/team_not_open_go/team_not_open_desc_tmpu"), "TeamOpenLevelDesc", 0,
                      {std::any(openLevel)});
  lm.SetText(T("has_internet_go/team_not_open_go/team_not_open_benefit_desc_tmpu"), "TeamOpenBenifitDesc");
  lm.SetText(T("has_internet_go/team_not_open_go/team_not_open_benefit_1_tmpu"), "TeamOpenBenifit1");
  lm.SetText(T("has_internet_go/team_not_open_go/team_not_open_benefit_2_tmpu"), "TeamOpenBenifit2");
  lm.SetText(T("has_internet_go/team_not_open_go/team_not_open_benefit_3_tmpu"), "TeamOpenBenifit3");
  lm.SetText(T("no_internet_go/no_internet/no_internet_desc_1_tmpu"), "TeamNoInternetDesc1");
  lm.SetText(T("no_internet_go/no_internet/no_internet_desc_2_tmpu"), "TeamNoInternetDesc2");
  TeamPageParts::LocalizeNoTeam(*this);
  TeamPageParts::LocalizeTeam(*this);
}

void UIMainTeamPageWidget::OnOpen() {
  // Hooks go in before the loading below, so that events sent while it runs already reach the
  // page.
  SetHooks(true);
  if (TeamStatusOptions* s = statusOptions()) s->Reset();
  if (TeamMinLevelOptions* s = minLevelOptions()) s->Reset();
  // Cleared without notifying, because the name hook is already in place and would otherwise run
  // the input filter on this change.
  if (engine::InputField* name = I(kNameInput)) name->SetTextWithoutNotify("");
  RandomBadge();
  RefreshTabs();
  RefreshTeamState();
  LoadRecommendedTeams();
  // Shows the messages at hand first, scrolled to the end, and then starts a forced query that
  // doesn't wait for nextQueryTime_.
  RefreshMessages(true);
  QueryMessages(true, true);
  RefreshOwnTeam();
}

void UIMainTeamPageWidget::OnClose() {
  SetHooks(false);
  // Only the team list load is stopped here. A message query under way may finish on its own; all
  // it does afterwards is set the next query time. async_go is hidden too, so that a load cut
  // short doesn't leave it showing when the page opens again.
  teamListTask_.Stop();
  teamListTask_.Reset();
  Show(O("has_internet_go/async_go"), false);
}

void UIMainTeamPageWidget::OnTick() {
  const float now = engine::Time::time();
  // Both timers start at -1, which makes the first tick run both checks at once. After that each
  // waits at least a second: a check at 12.4 is followed by one on the first tick at 13.4 or
  // later.
  if (lastLifeRefresh_ < 0.f || now - lastLifeRefresh_ >= 1.f) {
    lastLifeRefresh_ = now;
    RefreshLifeRequestButton();
  }
  if (lastNetCheck_ < 0.f || now - lastNetCheck_ >= 1.f) {
    lastNetCheck_ = now;
    const bool reachable = GameUtil::IsNetworkReachable();
    // Acts on a change only, so the containers aren't touched every second while the connection
    // stays as it is.
    if (reachable != online_) {
      online_ = reachable;
      RefreshNetworkState();
    }
  }
}

void UIMainTeamPageWidget::SetVisible(bool visible) {
  engine::Canvas* canvas = PageCanvas();
  if (!canvas) return;
  // Scrolls before the canvas is switched on, so the newest messages are in place when the page
  // appears. If the canvas is already on, the list stays put and the player keeps their reading
  // position. Only drawing is switched here; the page object stays active.
  if (visible && !canvas->enabled()) ScrollChatToBottom();
  canvas->SetEnabled(visible);
}

void UIMainTeamPageWidget::SetHooks(bool on) {
  // Everything is taken off first, whether turning on or off. That makes SetHooks(true) fine to
  // call twice: a second OnOpen without an OnClose doesn't leave handlers that run twice per
  // event.
  ZEventSystem::Unregister(GameEventIds::OnTeamStateChange, this);
  ZEventSystem::Unregister(GameEventIds::OnJoinTeamSuccess, this);
  ZEventSystem::Unregister(GameEventIds::OnLeaveTeamSuccess, this);
  ZEventSystem::Unregister(GameEventIds::OnSearchTeamEmpty, this);
  ZEventSystem::Unregister(GameEventIds::OnTeamCreateSuccess, this);
  ZEventSystem::Unregister(GameEventIds::OnRefreshTeamMsg, this);
  ZEventSystem::Unregister(GameEventIds::OnGiveTeamHelpOver, this);
  // An id of 0 means "no hook". It is cleared even when the control has gone, so an old id can't
  // be used later to remove a handler from another event.
  auto unhook = [](auto* event, int& id) {
    if (event && id) event->Remove(id);
    id = 0;
  };
  engine::ScrollRect* rs = recommendScroll();
  engine::ScrollRect* cs = chatScroll();
  engine::InputField *name = I(kNameInput), *desc = I(kDescInput), *search = I(kSearchInput), *chat = I(kChatInput);
  unhook(rs ? &rs->onValueChanged : nullptr, recommendScrollHook_);
  unhook(cs ? &cs->onValueChanged : nullptr, chatScrollHook_);
  unhook(name ? &name->onValueChanged : nullptr, nameHook_);
  unhook(desc ? &desc->onValueChanged : nullptr, descHook_);
  unhook(search ? &search->onValueChanged : nullptr, searchHook_);
  unhook(chat ? &chat->onValueChanged : nullptr, chatHook_);
  unhook(chat ? &chat->onEndEdit : nullptr, chatEndHook_);
  hooked_ = on;
  if (!on) return;

  engine::Ref<UIMainTeamPageWidget> self(this);
  // For events whose data the page doesn't need. The page is registered as the owner, which is
  // what Unregister above goes by, while the handler itself reaches the page through the Ref.
  auto on0 = [this, self](GameEventId id, std::function<void(UIMainTeamPageWidget*)> fn) {
    ZEventSystem::Register(id, this, ZeventHandler(this, [self, fn](const engine::Args&) {
                             if (auto* p = self.GetAlive()) fn(p);
                           }));
  };
  on0(GameEventIds::OnTeamStateChange, [](UIMainTeamPageWidget* p) { p->RefreshTeamState(); });
  // Joining starts a forced query, since the wait left over from an earlier one says nothing about
  // the new team's messages. The panel switch itself hangs on OnTeamStateChange.
  on0(GameEventIds::OnJoinTeamSuccess, [](UIMainTeamPageWidget* p) {
    p->QueryMessages(true, true);
    p->RefreshOwnTeam();
  });
  on0(GameEventIds::OnLeaveTeamSuccess, [](UIMainTeamPageWidget* p) { p->LoadRecommendedTeams(); });
  on0(GameEventIds::OnSearchTeamEmpty, [](UIMainTeamPageWidget* p) { p->OnSearchTeamEmpty(); });
  on0(GameEventIds::OnTeamCreateSuccess, [](UIMainTeamPageWidget* p) { p->OnTeamCreateSuccess(); });
  GameEvents::On<GameEvents::OnRefreshTeamMsg>(this, [self](const GameEvents::OnRefreshTeamMsg& e) {
    if (auto* p = self.GetAlive()) {
      // Messages have just been refreshed, so the next unforced query is put off by a full
      // interval: an event at second 100 makes OnShown's query end at once until second 110.
      // Without a reload value the list is rebuilt without asking to scroll to the end.
      p->nextQueryTime_ = engine::Time::time() + MessageRefreshInterval;
      p->RefreshMessages(e.reload.value_or(false));
    }
  });
  GameEvents::On<GameEvents::OnGiveTeamHelpOver>(this, [self](const GameEvents::OnGiveTeamHelpOver& e) {
    if (auto* p = self.GetAlive()) p->OnGiveTeamHelpOver(e.messageId);
  });

  // Rows exist virtually, so each scroll movement has to update which of them are in view; without
  // these hooks, scrolling would run into rows that were not brought up to date.
  if (rs)
    recommendScrollHook_ = rs->onValueChanged.Add([self](glm::vec2) {
      if (auto* p = self.GetAlive()) p->UpdateVisibleTeamRows();
    });
  if (cs)
    chatScrollHook_ = cs->onValueChanged.Add([self](glm::vec2) {
      if (auto* p = self.GetAlive()) p->UpdateVisibleMessageRows();
    });
  // Looks the input up by path on each change rather than keeping a raw pointer to it. The path is
  // captured as a bare pointer, so pass only strings that last for the whole run, such as the
  // class constants.
  auto filter = [self](const char* path, bool setB) {
    return [self, path, setB](const std::string& text) {
      if (auto* p = self.GetAlive()) p->FilterInput(p->I(path), text, setB);
    };
  };
  if (name) nameHook_ = name->onValueChanged.Add(filter(kNameInput, false));
  if (desc) descHook_ = desc->onValueChanged.Add(filter(kDescInput, true));
  if (search) searchHook_ = search->onValueChanged.Add(filter(kSearchInput, false));
  // The chat input has two hooks with separate ids, because they sit on different events and each
  // must be removed from its own.
  if (chat) {
    chatHook_ = chat->onValueChanged.Add([self](const std::string& text) {
      if (auto* p = self.GetAlive()) p->OnChatInputChanged(text);
    });
    chatEndHook_ = chat->onEndEdit.Add([self](const std::string& text) {
      if (auto* p = self.GetAlive()) p->OnChatInputEnd(text);
    });
  }
}

// ---------------------------------------------------------------- panels

UIMainTeamPageWidget::Panel UIMainTeamPageWidget::CurrentPanel() const {
  // The order of these tests is the priority. Being offline hides everything else, and membership
  // comes before the unlock flag, so a player who has a team gets the Team panel even if
  // UnlockTeam is not set.
  if (!online_) return Panel::Offline;
  VelmoraBase* s = Services();
  const bool inTeam = s && !std::string(s->TeamId).empty();
  if (inTeam) return Panel::Team;
  return PDS::GetBool(K::UnlockTeam) ? Panel::NoTeam : Panel::NotOpen;
}

void UIMainTeamPageWidget::RefreshTeamState() {
  const Panel p = CurrentPanel();
  VelmoraBase* s = Services();
  const bool inTeam = s && !std::string(s->TeamId).empty();
  const bool unlocked = PDS::GetBool(K::UnlockTeam);
  (void)p;
  // The three conditions exclude each other and cover all cases, so one panel is asked for at a
  // time. online_ plays no part: the panels sit inside has_internet_go, which RefreshNetworkState
  // shows or hides as a whole.
  Show(O(kTeamGo), inTeam);
  Show(O(kNoTeam), !inTeam && unlocked);
  Show(O(kNotOpen), !inTeam && !unlocked);
  if (inTeam) RefreshOwnTeam();
}

void UIMainTeamPageWidget::RefreshNetworkState() {
  // Switches the outer containers only. The panel inside keeps its state while offline and comes
  // back as it was, with no need to call RefreshTeamState.
  Show(O("no_internet_go"), !online_);
  Show(O("has_internet_go"), online_);
}

void UIMainTeamPageWidget::RefreshOwnTeam() {
  VelmoraBase* s = Services();
  // Without the service the header keeps what it last showed.
  if (!s) return;
  // A team without a stored badge shows the default one rather than an empty frame.
  if (UICommonTeamBadge* b = ownBadge()) b->SetBadge(s->TeamLogo);
  // The team name is the backend's text: shown as typed.
  if (engine::RichText* t = T("has_internet_go/team_go/team_info_go/my_team_name_tmpu"))
    LanguageMgr::Instance().SetRawText(t, engine::EscapeRichText(std::string(s->TeamName)));
}

void UIMainTeamPageWidget::ShowToast(const std::string& key, engine::Transform* anchor, engine::Args args) {
  PopParam pop;
  // The text is a language key, not finished wording, which is why isKey is set; args go along
  // with it for the values in the text. A null anchor leaves the target unset.
  pop.text = key;
  pop.isKey = true;
  pop.args = std::move(args);
  if (anchor) pop.target = engine::Ref<engine::Transform>(anchor);
  GameEvents::Send(GameEvents::OnMainPop{pop});
}

// ---------------------------------------------------------------- message queries

void UIMainTeamPageWidget::QueryMessages(bool sorted, bool forced) {
  VelmoraBase* s = Services();
  // With no team there is nothing to ask for, so callers such as OnOpen and OnShown needn't check
  // for one themselves.
  if (!s || std::string(s->TeamId).empty()) return;
  // At most one query task runs for the page: the earlier one is stopped before its reference is
  // written over, since it couldn't be stopped through the page afterwards.
  messageQueryTask_.Stop();
  messageQueryTask_ = FrameTask::Start(MessageQueryTask(sorted, forced));
}

engine::Routine UIMainTeamPageWidget::MessageQueryTask(bool sorted, bool forced) {
  // Unforced calls end here until the interval has passed. If a query finishes at second 40, the
  // next time is 50: a call at 45 stops here, and one at exactly 50 goes through. Forced calls
  // skip the test but still push the next time forward when they finish.
  if (!forced && engine::Time::time() < nextQueryTime_) co_return;
  VelmoraBase* s = Services();
  if (!s) co_return;
  // Counted before the request, so it tells how many queries were begun, not how many were
  // answered.
  ++messageQueries_;
  // The Ref must be taken before the yield. The page may be destroyed while the request is
  // pending, so after it members are reached only through p. The interval counts from the end of
  // the request, not from its start.
  engine::Ref<UIMainTeamPageWidget> self(this);
  co_yield s->QueryTeamMsg(sorted, false);
  if (auto* p = self.GetAlive()) p->nextQueryTime_ = engine::Time::time() + MessageRefreshInterval;
}

// ---------------------------------------------------------------- parts

UICommonTeamBadge* UIMainTeamPageWidget::createBadge() const { return dynamic_cast<UICommonTeamBadge*>(createBadge_.GetAlive()); }
// The parts are stored as plain component references, because the header only forward-declares
// their types; the casts need the full types and so live here. A destroyed, unset or differently
// typed part gives null, so callers must check.
UICommonTeamBadge* UIMainTeamPageWidget::ownBadge() const { return dynamic_cast<UICommonTeamBadge*>(ownBadge_.GetAlive()); }
TeamStatusOptions* UIMainTeamPageWidget::statusOptions() const { return dynamic_cast<TeamStatusOptions*>(status_.GetAlive()); }
TeamMinLevelOptions* UIMainTeamPageWidget::minLevelOptions() const {
  return dynamic_cast<TeamMinLevelOptions*>(minLevel_.GetAlive());
}

void RegisterTeamPage(ComponentRegistry& registry) {
  registry.Register<UIMainTeamPageWidget>("UIMainTeamPageWidget");
  // InputField is a general engine component that other code may have registered under this name
  // already, so it is added only when absent. The row and message node types are registered along
  // with the page, since its lists are built from them.
  if (!registry.Has("InputField")) registry.Register<engine::InputField>("InputField");
  RegisterTeamRowWidgets(registry);
  RegisterTeamMessageNodes(registry);
}
