/*
 * Shows the player and team boards, each global or local, in one vertical scroll view with reused
 * row nodes. Every entry has a slot record with its data and place, but only slots in sight hold a
 * node, taken from an idle queue or made from the template. Tab clicks set the two selection
 * flags, ask for data through the throttled RequestRank and rebuild from what the service holds;
 * the response event rebuilds again in place. Drags on background and rows meet in the OnPageDrag
 * methods, which choose between scrolling and handing over to the parent. OnBind has to come
 * before OnOpen, and layout needs viewSize_ from ApplyLayout.
 */
#include "src/ui/main/rank/UIMainRankPage.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/text/EscapeText.h"
#include "engine/text/RichText.h"
#include "engine/tween/Tween.h"
#include "src/backend/services/VelmoraBase.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/FrameTask.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnRankDataResponse.h"
#include "src/core/ids/view/ChangeName.h"
#include "src/core/ids/view/ChangeTeamConfirm.h"
#include "src/core/ids/view/ShowFuncBubble.h"
#include "src/core/ids/view/TeamInfo.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_MAIN_RANKING_TAB_NODE.h"
#include "src/core/res/names/PrefabName/UI_MAIN_RANK_NODE.h"
#include "src/core/res/names/PrefabName/UI_MAIN_TEAM_RANK_NODE.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_NODE.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/GoldName.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/ITeamRankRow.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/widgets/BubbleParams.h"
#include "src/ui/widgets/Portraits.h"
#include "src/ui/widgets/RankNames.h"

using RankType = VelmoraDefine::RankType;
using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {

// Touches the object only when its state really changes, as several callers repeat the same state
// often.
void ShowRankPart(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}
// An empty name or an absent resource manager gives no sprite rather than a lookup.
std::shared_ptr<engine::Sprite> SpriteOf(const std::string& name) {
  return ResMgr::InstanceIfAlive() && !name.empty() ? ResMgr::InstanceIfAlive()->GetSpriteByName(name) : nullptr;
}
engine::RectTransform* RectOf(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
}
// Tries the known screen width, then the window, then the design width. OnPageDrag multiplies the
// result into its threshold, which would be 0 with a zero width.
float ScreenWidth() {
  if (ScreenUtil::ScreenWidth() > 0) return static_cast<float>(ScreenUtil::ScreenWidth());
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e && e->window() ? static_cast<float>(e->window()->width()) : static_cast<float>(ScreenUtil::DesignWidth);
}
// Null while no service exists; callers then leave the page as it is.
VelmoraBase* Services() { return VelmoraHelper::HasInstance() ? &VelmoraHelper::GetInstance() : nullptr; }

// What the player list and the team list do alike: their slots, their idle nodes, the own row.

// Fits the slots to `n` rows: a slot past them gives its node back (`release`) and goes to the
// pool, the own slot forgotten with it; new slots come from the pool.
template <class Row, class Release>
void FitSlots(std::vector<Row*>& slots, size_t n, Row*& own, Release release) {
  while (slots.size() > n) {
    Row* s = slots.back();
    slots.pop_back();
    // Forgotten before the slot returns to the pool, since the pointer would otherwise lead to a
    // row that may be in use elsewhere. `release` may receive null, when the slot had no node, and
    // KeepIdle accepts that.
    if (s == own) own = nullptr;
    release(s->node.GetAlive());
    TypePool::Release(s);
  }
  while (slots.size() < n) slots.push_back(TypePool::Get<Row>());
}

// The content's height for `n` rows of height `h` between the margins; back at the top when asked.
void SizeContent(engine::RectTransform* c, size_t n, float h, bool resetScroll) {
  using W = UIMainRankPageWidget;
  if (!c) return;
  if (resetScroll) c->SetAnchoredPosition({0.f, 0.f});
  // Counted in float, so that n - 1 for an empty list is -1 and not a huge wrapped size_t.
  const float nf = static_cast<float>(n);
  c->SetSizeWithCurrentAnchors(1, (nf - 1.f) * W::kSpacing + nf * h + W::kTopMargin + W::kBottomMargin);
}

// The first living idle node, shown again; none when the queue holds none.
template <class T>
T* TakeIdle(engine::PoolQueue<engine::Ref<T>>& queue) {
  while (!queue.empty()) {
    T* v = queue.front().GetAlive();
    // Taken off the queue whether alive or not, so references to destroyed nodes disappear on the
    // way.
    queue.pop_front();
    if (v) {
      v->gameObject()->SetActive(true);
      return v;
    }
  }
  return nullptr;
}

// Hides the node and queues it as idle, once.
template <class T>
void KeepIdle(engine::PoolQueue<engine::Ref<T>>& queue, T* node) {
  if (!node) return;
  // Queued twice, a node would later be handed to two slots, which would then fight over its place
  // and content.
  for (auto& q : queue)
    if (q.GetAlive() == node) return;
  node->gameObject()->SetActive(false);
  queue.emplace_back(node);
}

// The rows in sight of a viewport of height `viewH` over content at `a`: the own row pinned to the
// bottom edge while its place (`ownY`) lies below it; rows out of sight give their nodes back first,
// so the rows coming into sight reuse them. Gives the test of a row being in sight.
template <class Row, class Release>
auto ReleaseHidden(std::vector<Row*>& slots, Row* own, float ownY, float a, float viewH, float h, Release release) {
  // Places run downwards from 0 and `a` is how far the content is scrolled. With viewport 600, row
  // height 100 and a = 200 the lowest place is 100 - 600 - 200 = -700: an own row at -1500 is
  // lifted to -700, one at -300 stays. It must happen before the sight test, so that the pinned
  // row counts as visible.
  if (own) own->target.y = std::max(ownY, h - viewH - a);
  // With the same numbers a row at -750 has its top at -550, above the lower edge -600, and is in
  // sight; a row at -50 has its bottom at 200 - 150 = 50, above the upper edge, and is not.
  auto inSight = [a, viewH, h](const Row* s) { return -viewH < a + s->target.y && a + (s->target.y - h) < 0.f; };
  for (Row* s : slots)
    if (auto* v = s->node.GetAlive(); v && !inSight(s)) {
      // The node goes to the idle queue first and the slot lets go of it after; an empty reference
      // is what marks the slot as needing a node later.
      release(v);
      s->node = {};
    }
  return inSight;
}

// The own row's node drawn last (reordering tells the canvas its children changed: only when the
// row is not last already).
void DrawLast(engine::Component* v) {
  if (!v) return;
  engine::Transform* parent = v->transform().parent();
  // back() has something to return here, because `v` itself is among the parent's children.
  if (parent && parent->children().back() != &v->transform()) v->transform().SetAsLastSibling();
}

}  // namespace

// ---------------------------------------------------------------- tab

void UIMainRankingTabNode::Init(bool isGlobal) {
  Bind();
  IsGlobal = isGlobal;
}

void UIMainRankingTabNode::RefreshCaption() {
  LanguageMgr::Instance().SetText(show_tmpu(), IsGlobal ? "RankGlobalDesc" : "RankLocalDesc");
}

// Takes the page's choice, not the tab's own state: both tabs get the same value and each compares
// it with its IsGlobal, so one of them shows as selected.
void UIMainRankingTabNode::SetSelected(bool globalSelected) {
  ShowRankPart(select_go(), globalSelected == IsGlobal);
  ShowRankPart(normal_go(), globalSelected != IsGlobal);
  RefreshCaption();
}

// ---------------------------------------------------------------- player row

void UIMainRankNodeWidget::Bind() {
  // The root has to be known before portrait_rect can be looked up.
  BindRoot();
  engine::RectTransform* pos = portrait_rect();
  std::shared_ptr<PrefabTemplate> tpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_PORTRAIT_NODE) : nullptr;
  // Without the portrait template or its place the row goes without a portrait, and SetData skips
  // that part.
  if (engine::GameObject* go = tpl && pos ? tpl->Instantiate(pos->gameObject()) : nullptr) {
    portrait_ = go->ref();
    if (UIPortraitNode* p = portrait()) p->Init(false, false);
    if (engine::RectTransform* r = RectOf(go)) {
      r->SetAnchoredPosition({0.f, 0.f});
      r->SetLocalScale({0.6f, 0.6f, 0.6f});
    }
  }
}

// Looked up from the weak object reference at each call, so a destroyed portrait gives null.
UIPortraitNode* UIMainRankNodeWidget::portrait() const {
  engine::GameObject* go = portrait_.GetAlive();
  return go ? go->GetComponent<UIPortraitNode>() : nullptr;
}

void UIMainRankNodeWidget::Localize() {
  static const std::string key = "MainRankNodeLevel";  // made once: every bound row writes it
  LanguageMgr::Instance().SetText(level_desc_tmpu(), key);
}

// Fills a row completely from its arguments. Nodes are passed from slot to slot, so every
// visibility, sprite and colour is written in both cases; a part set only for the own row would
// stay behind on the next player.
void UIMainRankNodeWidget::SetData(int rank, int rankMax, int portraitId, int frameId, const std::string& name, bool gold,
                                   const std::string& teamName, int level, int roundCount, bool isMe, bool showRound) {
  const engine::Color nameColor = GameUtil::ColorFromRgb(isMe ? 0x605817 : 0x7D411D);
  const engine::Color levelColor = GameUtil::ColorFromRgb(isMe ? 0x799421 : 0xA9714C);
  const engine::Color teamColor = GameUtil::ColorFromRgb(isMe ? 0x6C8147 : 0xA7714B);
  if (engine::UIImage* bg = bg_img()) bg->SetSprite(SpriteOf(isMe ? SelfBg : NormalBg));
  if (engine::UIImage* round = round_rect_img()) {
    // The round badge needs both the board's permission and a count that is not negative.
    ShowRankPart(round->gameObject(), showRound && roundCount >= 0);
    round->SetSprite(SpriteOf(isMe ? SelfStarBg : NormalStarBg));
  }
  if (UIPortraitNode* p = portrait()) {
    p->SetPortrait(portraitId);
    p->SetFrame(frameId, gold);
  }
  // The medal images decide how many ranks get one: with three entries in RankImgs, ranks 1 to 3
  // use entries 0 to 2, and rank 4 shows its number.
  const bool medal = rank >= 1 && rank <= static_cast<int>(RankImgs.size());
  if (engine::UIImage* img = rank_img()) {
    if (medal) img->SetSprite(SpriteOf(RankImgs[rank - 1]));
    ShowRankPart(img->gameObject(), medal);
  }
  if (engine::RichText* t = rank_tmpu()) {
    // Ranks beyond the board's limit are shown as open: with rankMax 100, rank 101 reads "100+",
    // while rank 100 still reads "100".
    t->SetText(rankMax < rank ? std::to_string(rankMax) + "+" : std::to_string(rank));
    ShowRankPart(t->gameObject(), !medal);
  }
  // With a team name the row has two lines and the name moves up; x is kept as the template has
  // it.
  if (engine::RectTransform* r = name_rect()) r->SetAnchoredPosition({r->anchoredPosition().x, teamName.empty() ? 3.9f : 23.9f});
  if (engine::RichText* t = name_txt()) {
    t->SetColor(nameColor);
    // Names are free text, so markup characters in them are escaped and appear as typed instead of
    // formatting the row.
    t->SetText(engine::EscapeRichTextScratch(name));
    ShowRankPart(t->gameObject(), !gold);
  }
  if (engine::GameObject* g = gold_name_txt()) {
    if (auto* gn = g->GetComponent<GoldName>()) gn->SetText(engine::EscapeRichTextScratch(name));
    // The plain and the gold name are two objects with the same text, and one of them is shown at
    // a time.
    ShowRankPart(g, gold);
  }
  if (engine::RichText* t = team_name_tmpu()) {
    t->SetText(engine::EscapeRichTextScratch(teamName));
    t->SetColor(teamColor);
  }
  if (engine::RichText* t = level_desc_tmpu()) t->SetColor(levelColor);
  if (engine::RichText* t = level_tmpu()) t->SetText(std::to_string(level));
  if (engine::RichText* t = round_tmpu()) {
    t->SetText(std::to_string(roundCount));
    t->SetColor(teamColor);
  }
}

// ---------------------------------------------------------------- slot records

void PlayerRankRow::Apply() {
  UIMainRankNodeWidget* view = node.GetAlive();
  // A slot out of sight has no node and nothing to draw; LayoutPlayerRows calls Apply again once
  // it gets one.
  if (!view) return;
  const std::string& name = RankNames::DisplayName(data, encryptUserId);
  // Gold lasts until the stored date and is judged at this moment, so a row whose date passes
  // while shown changes with its next Apply.
  const bool gold = engine::Time::Now() < VelmoraDefine::VelmoraData::Str2Dt(data.GoldPortrait);
  view->SetData(rank, rankMax, data.PortraitId, data.FrameId, name, gold, teamName, data.CurLevel, data.RoundCompCnt, isMe,
                showRound);
  view->Localize();
}

// ---------------------------------------------------------------- page binder

const std::vector<UIMainRankPageWidgetBinder::BoundPath>& UIMainRankPageWidgetBinder::AllPaths() {
  // Each path carries the kind of component it is bound as, which BindEach in OnBind works
  // through.
  static const std::vector<BoundPath> paths = {
      {"rank_bg_rect", PathKind::Rect},
      {"top_rect", PathKind::Rect},
      {"top_rect/top_bg_img", PathKind::Image},
      {"top_rect/top_widget_rect", PathKind::Rect},
      {"rank_tittle_tmpu", PathKind::RichText},
      {"rank_category_rect", PathKind::Rect},
      {"rank_category_rect/tabs_bg/player_rank_tab_btn", PathKind::Object},
      {"rank_category_rect/tabs_bg/player_rank_tab_btn/player_rank_tab_select_go", PathKind::Object},
      {"rank_category_rect/tabs_bg/player_rank_tab_btn/player_rank_tab_tmpu", PathKind::RichText},
      {"rank_category_rect/tabs_bg/team_rank_tab_btn", PathKind::Object},
      {"rank_category_rect/tabs_bg/team_rank_tab_btn/team_rank_tab_select_go", PathKind::Object},
      {"rank_category_rect/tabs_bg/team_rank_tab_btn/team_rank_tab_tmpu", PathKind::RichText},
      {"ranking_sr", PathKind::Rect},
      {"ranking_sr/rank_drag_go", PathKind::Object},
      {"ranking_sr/viewport", PathKind::Rect},
      {"ranking_sr/viewport/ranking_content_rect", PathKind::Rect},
      {"ranking_sr/rank_top_control_go", PathKind::Object},
      {"ranking_sr/rank_top_control_go/rank_top_control_tmpu", PathKind::RichText},
      {"ranking_sr/rank_bottom_control_go", PathKind::Object},
      {"ranking_sr/rank_bottom_control_go/rank_bottom_control_tmpu", PathKind::RichText},
      {"ranking_btn_rect", PathKind::Rect},
      {"ranking_btn_rect/ranking_tab_rect", PathKind::Rect},
      {"rank_empty_tmpu", PathKind::RichText},
      {"async_go", PathKind::Object},
      {"async_go/async_rect", PathKind::Rect},
  };
  return paths;
}

// ---------------------------------------------------------------- page

namespace {
// These repeat entries of AllPaths, so a renamed child has to be changed in both places.
constexpr const char* kDrag = "ranking_sr/rank_drag_go";
constexpr const char* kTop = "ranking_sr/rank_top_control_go";
constexpr const char* kBottom = "ranking_sr/rank_bottom_control_go";
constexpr const char* kPlayerTab = "rank_category_rect/tabs_bg/player_rank_tab_btn";
constexpr const char* kTeamTab = "rank_category_rect/tabs_bg/team_rank_tab_btn";
}  // namespace

engine::Canvas* UIMainRankPageWidget::PageCanvas() { return gameObject()->GetComponent<engine::Canvas>(); }

// Prepares the page once: children, scroll view, listeners, row templates and tabs. bound_ is set
// last, when all of these have been dealt with.
void UIMainRankPageWidget::OnBind() {
  BindRoot();
  binder_.BindEach(AllPaths());
  // Gives each query key a next allowed time of 0, so its first request passes. TeamLocal serves
  // as the end of the loop and has to stay the last key; while the map is empty RequestRank
  // refuses to run.
  if (throttle_.empty())
    for (int k = 0; k <= static_cast<int>(RankQueryKey::TeamLocal); ++k) throttle_[static_cast<RankQueryKey>(k)] = 0.0;
  // Starts from the template's real state. The setters return early when the flag already matches,
  // so a wrong start value would leave a control standing.
  if (engine::GameObject* t = O(kTop)) topShown_ = t->activeSelf();
  if (engine::GameObject* b = O(kBottom)) bottomShown_ = b->activeSelf();

  // The scroll view: vertical only, the content moved inside the viewport.
  if (engine::GameObject* sr = O("ranking_sr")) {
    engine::ScrollRect* s = sr->GetComponent<engine::ScrollRect>();
    if (!s) s = sr->AddComponent<engine::ScrollRect>();
    s->horizontal = false;
    s->vertical = true;
    if (engine::RectTransform* c = content()) s->content = engine::Ref<engine::RectTransform>(c);
    if (engine::RectTransform* v = R("ranking_sr/viewport")) s->viewport = engine::Ref<engine::RectTransform>(v);
    scroll_ = engine::Ref<engine::ScrollRect>(s);
  }

  // Captured weakly by the handlers below, which may still be called after the page is gone.
  engine::Ref<UIMainRankPageWidget> self(this);
  auto forward = [self](ZEventListener* l) {
    if (!l) return;
    l->OnStartDrag = [self](engine::PointerEventData& e) {
      if (auto* p = self.GetAlive()) p->OnPageDragStart(e);
    };
    l->OnDraging = [self](engine::PointerEventData& e) {
      if (auto* p = self.GetAlive()) p->OnPageDrag(e);
    };
    l->OnStopDrag = [self](engine::PointerEventData& e) {
      if (auto* p = self.GetAlive()) p->OnPageDragStop(e);
    };
  };
  // Listeners come through the page's own getter when one was given, else directly from
  // ZEventListener.
  auto listener = [this](engine::GameObject* go) { return getZel_ ? Listener(go) : ZEventListener::Get(go); };
  forward(listener(O(kDrag)));
  listener(O("async_go"));  // catches touches while loading
  auto click = [&](const char* path, std::function<void(UIMainRankPageWidget*)> fn) {
    if (ZEventListener* l = listener(O(path)))
      l->OnClick = [self, fn] {
        if (auto* p = self.GetAlive()) fn(p);
      };
  };
  click(kTop, [](UIMainRankPageWidget* p) {
    // The control disappears at once, before the scrolling starts, so it cannot be tapped a second
    // time on the way.
    p->SetTopControlShown(false);
    FrameTask::Start(p->ScrollToEnd(true));
  });
  click(kBottom, [](UIMainRankPageWidget* p) {
    p->SetBottomControlShown(false);
    FrameTask::Start(p->ScrollToEnd(false));
  });
  click(kPlayerTab, [](UIMainRankPageWidget* p) { p->OnPlayerTabClick(); });
  click(kTeamTab, [](UIMainRankPageWidget* p) { p->OnTeamTabClick(); });

  playerRowTemplate_ = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_MAIN_RANK_NODE) : nullptr;
  if (playerRowTemplate_) {
    // The template's root size: measured on a copy that is dropped at once.
    if (engine::GameObject* probe = playerRowTemplate_->Instantiate(nullptr)) {
      // The size is read before the copy is destroyed; it sets row spacing, content height and the
      // sight test.
      if (engine::RectTransform* r = RectOf(probe)) playerRowSize_ = r->sizeDelta();
      engine::GameObject::Destroy(probe);
    }
  } else {
    Log::Error("UIMainRankPageWidget: no player row template");
  }
  teamRowTemplate_ =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_MAIN_TEAM_RANK_NODE) : nullptr;
  if (teamRowTemplate_) {
    if (engine::GameObject* probe = teamRowTemplate_->Instantiate(nullptr)) {
      if (engine::RectTransform* r = RectOf(probe)) teamRowSize_ = r->sizeDelta();
      engine::GameObject::Destroy(probe);
    }
  } else {
    Log::Error("UIMainRankPageWidget: no team row template");
  }
  // Both tabs are made here, each with its kind fixed for good.
  CreateTab(true);
  CreateTab(false);
  bound_ = true;
}

void UIMainRankPageWidget::CreateTab(bool isGlobal) {
  engine::RectTransform* parent = R("ranking_btn_rect/ranking_tab_rect");
  std::shared_ptr<PrefabTemplate> tpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_MAIN_RANKING_TAB_NODE) : nullptr;
  engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent->gameObject()) : nullptr;
  UIMainRankingTabNode* tab = go ? go->GetComponent<UIMainRankingTabNode>() : nullptr;
  // Without the template or its class the page has no such tab and keeps its present selection.
  if (!tab) return;
  tab->Init(isGlobal);
  // The two tabs stand 220 to either side of the middle, the global one on the left.
  if (engine::RectTransform* r = RectOf(go)) r->SetAnchoredPosition({isGlobal ? -220.f : 220.f, 0.f});
  tabs_.emplace_back(tab);
  engine::Ref<UIMainRankPageWidget> self(this);
  ZEventListener* l = getZel_ ? Listener(go) : ZEventListener::Get(go);
  if (l)
    l->OnClick = [self, isGlobal] {
      if (auto* p = self.GetAlive()) p->OnRankingTabClick(isGlobal);
    };
}

void UIMainRankPageWidget::SetPageSize(glm::vec2 size, glm::vec2 withInset) {
  MainPageBase::SetPageSize(size, withInset);
  FitBackground(binder_, "rank_bg_rect", size);
}

void UIMainRankPageWidget::ApplyLayout() {
  MainPageBase::ApplyLayout();
  // Read after the base class has laid the page out, so the final height is taken. Pinning, the
  // sight test and the scroll limits all depend on it.
  if (engine::RectTransform* sr = R("ranking_sr")) viewSize_ = sr->size();
}

void UIMainRankPageWidget::Localize() {
  LanguageMgr& lm = LanguageMgr::Instance();
  lm.SetText(T("rank_tittle_tmpu"), "MainRankTittle");
  lm.SetText(T("rank_empty_tmpu"), "RankEmptyDesc");
  lm.SetText(T("ranking_sr/rank_top_control_go/rank_top_control_tmpu"), "RankTopDesc");
  lm.SetText(T("ranking_sr/rank_bottom_control_go/rank_bottom_control_tmpu"), "RankBottomDesc");
  lm.SetText(T("rank_category_rect/tabs_bg/player_rank_tab_btn/player_rank_tab_tmpu"), "MainRankPlayerTab");
  lm.SetText(T("rank_category_rect/tabs_bg/team_rank_tab_btn/team_rank_tab_tmpu"), "MainRankTeamTab");
  for (auto& t : tabs_)
    if (auto* tab = t.GetAlive()) tab->Localize();
  // Reaches the nodes held by slots. Idle ones are left out, since a node gets its texts again
  // when a slot takes it.
  for (PlayerRankRow* s : playerSlots_)
    if (auto* v = s->node.GetAlive()) v->Localize();
  for (TeamRankRow* s : teamSlots_)
    if (auto* v = dynamic_cast<ITeamRankRow*>(s->node.GetAlive())) v->Localize();
}

// Shows what the service already holds, starting at the top. No query is sent here; SetVisible
// does that when the page comes into view.
void UIMainRankPageWidget::OnOpen() {
  SetListening(true);
  RefreshTabs();
  ShowRankData(true, true);
}

void UIMainRankPageWidget::OnClose() {
  // The own-row pointers are dropped while the slots remain; the next build finds the own rows
  // anew.
  ownPlayer_ = nullptr;
  ownTeam_ = nullptr;
  SetLoading(false);
  SetListening(false);
}

// Measures the time without vertical dragging and hides both end controls when it reaches
// kControlHide.
void UIMainRankPageWidget::OnTick() {
  // Set by OnPageDrag and consumed here, so each frame with a drag starts the waiting time over.
  if (draggedThisFrame_) {
    draggedThisFrame_ = false;
    idleTime_ = 0.f;
    return;
  }
  idleTime_ += engine::Time::deltaTime();
  if (idleTime_ >= kControlHide) {
    SetTopControlShown(false);
    SetBottomControlShown(false);
  }
}

void UIMainRankPageWidget::SetVisible(bool visible) {
  engine::Canvas* canvas = PageCanvas();
  if (!canvas) return;
  // Asks for data on the change from hidden to visible, which is why the canvas is read before it
  // is switched. Until the name prompt has been dealt with no query goes out here; PromptName
  // sends one after its popup.
  if (visible && !canvas->enabled() && PDS::GetBool(K::HasInputName)) RequestRank();
  canvas->SetEnabled(visible);
}

void UIMainRankPageWidget::OnShown() { FrameTask::Start(PromptName()); }

void UIMainRankPageWidget::SetListening(bool on) {
  // Takes the old handlers off in both cases, so a repeated call with true leaves one registration
  // and not two.
  ZEventSystem::Unregister(GameEventIds::OnRankDataResponse, this);
  if (engine::ScrollRect* s = scroll(); s && scrollListener_) s->onValueChanged.Remove(scrollListener_);
  // 0 stands for no handler on the scroll view.
  scrollListener_ = 0;
  if (!on) return;
  engine::Ref<UIMainRankPageWidget> self(this);
  ZEventSystem::Register(GameEventIds::OnRankDataResponse, this, ZeventHandler(this, [self](const engine::Args&) {
                           if (auto* p = self.GetAlive()) p->OnRankDataResponse();
                         }));
  if (engine::ScrollRect* s = scroll())
    scrollListener_ = s->onValueChanged.Add([self](glm::vec2) {
      if (auto* p = self.GetAlive()) p->OnScroll();
    });
}

void UIMainRankPageWidget::RefreshTabs() {
  for (auto& t : tabs_)
    if (auto* tab = t.GetAlive()) tab->SetSelected(globalSelected_);
  ShowRankPart(O("rank_category_rect/tabs_bg/player_rank_tab_btn/player_rank_tab_select_go"), playerSelected_);
  ShowRankPart(O("rank_category_rect/tabs_bg/team_rank_tab_btn/team_rank_tab_select_go"), !playerSelected_);
}

// The player and team flag and the global flag make four boards; the type named Team is the global
// team board.
RankType UIMainRankPageWidget::CurrentRankType() const {
  if (playerSelected_) return globalSelected_ ? RankType::Global : RankType::Local;
  return globalSelected_ ? RankType::Team : RankType::TeamLocal;
}

// Finds the key under which a board is queried and throttled. In mode PlayerTeam both player
// boards give Player, so switching between global and local shares one waiting time; in mode
// RankType each board has its own.
UIMainRankPageWidget::RankQueryKey UIMainRankPageWidget::QueryKeyOf(RankType type) {
  switch (QueryMode) {
    case RankQueryMode::All:
      return RankQueryKey::All;
    case RankQueryMode::PlayerTeam:
      return type == RankType::Global || type == RankType::Local ? RankQueryKey::Player : RankQueryKey::Team;
    case RankQueryMode::RankType:
      switch (type) {
        case RankType::Global:
          return RankQueryKey::PlayerGlobal;
        case RankType::Local:
          return RankQueryKey::PlayerLocal;
        case RankType::Team:
          return RankQueryKey::TeamGlobal;
        case RankType::TeamLocal:
          return RankQueryKey::TeamLocal;
      }
  }
  // Ends the function for an enum value that none of the cases took.
  return RankQueryKey::All;
}

// Sends the query for the board now selected, so the selection flags have to be set before the
// call.
void UIMainRankPageWidget::RequestRank() {
  if (throttle_.empty()) return;
  const RankType type = CurrentRankType();
  const RankQueryKey key = QueryKeyOf(type);
  const double now = engine::Time::timeAsDouble();
  // Each key waits for itself: asked at time 100, it is open again at 100 + kQueryInterval, while
  // another key may be asked in between.
  if (now < throttle_[key]) return;
  throttle_[key] = now + kQueryInterval;
  VelmoraBase* v = Services();
  if (!v || !v->HasLogin()) return;
  ++queriesSent_;
  switch (key) {
    case RankQueryKey::All:
      FrameTask::Start(v->QueryRank(false));
      break;
    case RankQueryKey::Player:
      FrameTask::Start(v->QueryRank(true, false));
      break;
    case RankQueryKey::Team:
      FrameTask::Start(v->QueryRank(false, false));
      break;
    default:
      FrameTask::Start(v->QueryRank(type, false));
      break;
  }
  // The loading cover appears only when the board has nothing to show; otherwise the older rows
  // stay usable until the answer arrives. OnRankDataResponse and OnClose take it away.
  SetLoading(v->IsRankEmpty(type));
}

void UIMainRankPageWidget::ShowRankData(bool showData, bool resetScroll) {
  ShowRankPart(O(kDrag), true);
  // Ends leftover scrolling motion, which would otherwise carry over to the new rows.
  if (engine::ScrollRect* s = scroll()) s->StopMovement();
  VelmoraBase* v = Services();
  if (!v) return;
  const RankType type = CurrentRankType();
  // A board with nobody on it but the player says so, under the player's own row: other players,
  // or other teams on the team board.
  const bool empty = showData && v->IsRankEmpty(type);
  if (empty) LanguageMgr::Instance().SetText(T("rank_empty_tmpu"), playerSelected_ ? "RankEmptyDesc" : "RankTeamEmptyDesc");
  ShowRankPart(O("rank_empty_tmpu"), empty);
  if (playerSelected_) {
    // The board not shown is built from no list, which empties its slots and returns its nodes.
    // The team build leaves the content's size alone while the player board is selected.
    BuildTeamRows(nullptr, resetScroll);
    BuildPlayerRows(showData ? &v->GetRank(type) : nullptr, v->GetRankMax(type), resetScroll);
  } else {
    // Has to come before the team build: BuildPlayerRows always sizes the content, here for zero
    // rows, and BuildTeamRows then sets the height that counts.
    BuildPlayerRows(nullptr, 0, resetScroll);
    BuildTeamRows(showData ? &v->GetTeamRank(type) : nullptr, resetScroll);
  }
}

// Brings the slots to the list's length, refills them all and lays them out. A null list stands
// for an empty board.
void UIMainRankPageWidget::BuildPlayerRows(const std::vector<VelmoraDefine::RankField>* list, int rankMax, bool resetScroll) {
  VelmoraBase* v = Services();
  if (!v) return;
  // Whether rounds are shown is judged by the global board, even when the local list is being
  // built.
  const std::vector<VelmoraDefine::RankField>& global = v->GetRank(RankType::Global);
  const size_t n = list ? list->size() : 0;
  FitSlots(playerSlots_, n, ownPlayer_, [this](UIMainRankNodeWidget* v) { ReleasePlayerNode(v); });
  const float h = playerRowSize_.y;
  SizeContent(content(), n, h, resetScroll);
  const int topLevel = global.empty() ? -1 : global.front().Data.CurLevel;
  const bool topHasRounds = !global.empty() && global.front().Data.RoundCompCnt > 0;
  const int maxLevel = Port<LevelLookup>::Get().MaxLevel();
  // Rounds matter once the leader has finished some and stands beyond the last level. With a last
  // level of 1000 and a leader at 1001, rows at 1001 or more show their rounds and the others do
  // not.
  const bool roundsMode = topHasRounds && topLevel > maxLevel;
  ownPlayer_ = nullptr;
  for (size_t i = 0; i < n; ++i) {
    const VelmoraDefine::RankField& e = (*list)[i];
    PlayerRankRow* s = playerSlots_[i];
    s->rank = static_cast<int>(i) + 1;
    s->rankMax = rankMax;
    // Row i starts i rows and gaps below the top margin: with height 100 the third row lies at -(2
    // * (100 + kSpacing) + kTopMargin).
    s->target = {0.f, -((h + kSpacing) * static_cast<float>(i) + kTopMargin)};
    s->data = e.Data;
    s->encryptUserId = e.EncryptUserId;
    s->teamId = e.TeamId;
    s->teamName = e.TeamName;
    s->isMe = e.IsMe;
    s->showRound = roundsMode && e.Data.CurLevel >= topLevel;
    if (s->isMe) {
      ownPlayer_ = s;
      // The true place is kept apart, because ReleaseHidden overwrites target.y with the pinned
      // one and needs the original at the next scroll step.
      ownPlayerY_ = s->target.y;
    }
    // Updates rows that already hold a node; LayoutPlayerRows skips filling those and fills only
    // newly assigned ones.
    s->Apply();
  }
  LayoutPlayerRows();
}

void UIMainRankPageWidget::BuildTeamRows(const std::vector<VelmoraDefine::TeamRankField>* list, bool resetScroll) {
  const size_t n = list ? list->size() : 0;
  FitSlots(teamSlots_, n, ownTeam_, [this](engine::Component* v) { ReleaseTeamNode(v); });
  const float h = teamRowSize_.y;
  // Both boards share one content, so the height is set only when the team board is the one shown.
  if (!playerSelected_) SizeContent(content(), n, h, resetScroll);
  ownTeam_ = nullptr;
  for (size_t i = 0; i < n; ++i) {
    TeamRankRow* s = teamSlots_[i];
    s->rank = static_cast<int>(i) + 1;
    s->target = {0.f, -((h + kSpacing) * static_cast<float>(i) + kTopMargin)};
    s->field = (*list)[i];
    // A slot holds its node as a plain component, and the row interface is reached by a cast.
    // Slots without a node give null and are filled during layout.
    if (auto* v = dynamic_cast<ITeamRankRow*>(s->node.GetAlive())) {
      const VelmoraDefine::TeamRankField& f = s->field;
      v->SetData(s->rank, f.Name, f.Logo, f.CurMember, f.MaxMember, f.Score, f.MyTeam);
      v->Localize();
    }
    if (s->field.MyTeam) {
      ownTeam_ = s;
      ownTeamY_ = s->target.y;
    }
  }
  LayoutTeamRows();
}

UIMainRankNodeWidget* UIMainRankPageWidget::TakePlayerNode() {
  // Reused nodes are already bound; Bind runs only for a fresh copy, where it also creates the
  // portrait.
  if (UIMainRankNodeWidget* v = TakeIdle(playerQueue_)) return v;
  engine::RectTransform* c = content();
  engine::GameObject* go = playerRowTemplate_ && c ? playerRowTemplate_->Instantiate(c->gameObject()) : nullptr;
  UIMainRankNodeWidget* v = go ? go->GetComponent<UIMainRankNodeWidget>() : nullptr;
  if (!v) return nullptr;
  v->Bind();
  return v;
}

void UIMainRankPageWidget::ReleasePlayerNode(UIMainRankNodeWidget* node) { KeepIdle(playerQueue_, node); }

// Runs after each build and at each scroll step. Hidden slots give up their nodes first, then
// slots in sight without one take them, so the number of nodes stays near what the viewport can
// show.
void UIMainRankPageWidget::LayoutPlayerRows() {
  engine::RectTransform* c = content();
  if (!c) return;
  const float a = c->anchoredPosition().y;
  const float viewH = viewSize_.y;
  const float h = playerRowSize_.y;
  const auto inSight = ReleaseHidden(playerSlots_, ownPlayer_, ownPlayerY_, a, viewH, h,
                                     [this](UIMainRankNodeWidget* v) { ReleasePlayerNode(v); });
  engine::Ref<UIMainRankPageWidget> self(this);
  for (PlayerRankRow* s : playerSlots_) {
    // Reads target after ReleaseHidden, so a pinned own row passes although its true place is
    // further down.
    if (!inSight(s)) continue;
    UIMainRankNodeWidget* v = s->node.GetAlive();
    if (!v && (v = TakePlayerNode())) {
      s->node = engine::Ref<UIMainRankNodeWidget>(v);
      s->Apply();
      ZEventListener* l = getZel_ ? Listener(v->gameObject()) : ZEventListener::Get(v->gameObject());
      if (l) {
        ForwardPageDrags(l);
        // Set anew whenever a node changes slots, replacing the former slot's handler. It holds
        // the slot itself, so a click uses the team that the latest build wrote there.
        l->OnClick = [self, s] {
          if (auto* p = self.GetAlive()) p->OnPlayerRowClick(s);
        };
      }
    }
    // Written for every visible row, including those that kept their node, because the pinned
    // row's place changes with the scrolling.
    if (v) v->rect()->SetAnchoredPosition(s->target);
  }
  // The pinned row lies over others at the lower edge and has to be drawn above them.
  if (ownPlayer_) DrawLast(ownPlayer_->node.GetAlive());
}

void UIMainRankPageWidget::LayoutTeamRows() {
  engine::RectTransform* c = content();
  if (!c) return;
  const float a = c->anchoredPosition().y;
  const float viewH = viewSize_.y;
  const float h = teamRowSize_.y;
  const auto inSight =
      ReleaseHidden(teamSlots_, ownTeam_, ownTeamY_, a, viewH, h, [this](engine::Component* v) { ReleaseTeamNode(v); });
  // The same scheme as for players, with the row reached through ITeamRankRow. Data is written
  // here when a node is assigned; nodes kept across a rebuild get theirs in BuildTeamRows.
  for (TeamRankRow* s : teamSlots_) {
    if (!inSight(s)) continue;
    engine::Component* node = s->node.GetAlive();
    if (!node && (node = TakeTeamNode())) {
      s->node = engine::Ref<engine::Component>(node);
      if (auto* v = dynamic_cast<ITeamRankRow*>(node)) {
        const VelmoraDefine::TeamRankField& f = s->field;
        v->SetData(s->rank, f.Name, f.Logo, f.CurMember, f.MaxMember, f.Score, f.MyTeam);
        v->Localize();
      }
      // A tap on a team row shows that team.
      if (ZEventListener* l = getZel_ ? Listener(node->gameObject()) : ZEventListener::Get(node->gameObject(), true)) {
        engine::Ref<UIMainRankPageWidget> self(this);
        l->OnClick = [self, teamId = s->field.Id] {
          if (auto* p = self.GetAlive(); p && !teamId.empty()) FrameTask::Start(p->OpenTeamInfo(teamId));
        };
      }
    }
    if (auto* v = dynamic_cast<ITeamRankRow*>(node))
      if (engine::RectTransform* r = v->RowRect()) r->SetAnchoredPosition(s->target);
  }
  if (ownTeam_) DrawLast(ownTeam_->node.GetAlive());
}

// Rows cover the drag area behind them, so each sends its drags to the same three page methods as
// the background.
void UIMainRankPageWidget::ForwardPageDrags(ZEventListener* l) {
  if (!l) return;
  engine::Ref<UIMainRankPageWidget> self(this);
  l->OnStartDrag = [self](engine::PointerEventData& e) {
    if (auto* p = self.GetAlive()) p->OnPageDragStart(e);
  };
  l->OnDraging = [self](engine::PointerEventData& e) {
    if (auto* p = self.GetAlive()) p->OnPageDrag(e);
  };
  l->OnStopDrag = [self](engine::PointerEventData& e) {
    if (auto* p = self.GetAlive()) p->OnPageDragStop(e);
  };
}

engine::Component* UIMainRankPageWidget::TakeTeamNode() {
  if (engine::Component* v = TakeIdle(teamQueue_)) return v;
  engine::RectTransform* c = content();
  engine::GameObject* go = teamRowTemplate_ && c ? teamRowTemplate_->Instantiate(c->gameObject()) : nullptr;
  ITeamRankRow* row = go ? go->GetComponent<ITeamRankRow>() : nullptr;
  // The interface is not a component by type, so the queue's pointer is obtained by a cast; a
  // template without such a row gives null here and no node.
  auto* component = dynamic_cast<engine::Component*>(row);
  if (!component) return nullptr;
  row->Bind();
  // Rows forward drags to the page; the tap is set with the row's team (LayoutTeamRows).
  ForwardPageDrags(getZel_ ? Listener(go) : ZEventListener::Get(go, true));
  return component;
}

void UIMainRankPageWidget::ReleaseTeamNode(engine::Component* node) { KeepIdle(teamQueue_, node); }

void UIMainRankPageWidget::OnPlayerRowClick(PlayerRankRow* slot) {
  // A player without a team has nothing to view, so the click has no effect.
  if (!slot || slot->teamId.empty()) return;
  UIMainRankNodeWidget* v = slot->node.GetAlive();
  ShowFuncBubbleParam param;
  if (v && v->portrait_rect()) param.target = engine::Ref<engine::RectTransform>(v->portrait_rect());
  engine::Ref<UIMainRankPageWidget> self(this);
  // Copied, because the slot may have been refilled with another player by the time the bubble's
  // button is pressed.
  const std::string teamId = slot->teamId;
  param.funcs.push_back(BubbleFuncParam{2, "ViewTeamBtn", [self, teamId] {
                                          if (auto* p = self.GetAlive()) FrameTask::Start(p->OpenTeamInfo(teamId));
                                        }});
  // In the upper half of the screen the bubble opens downwards, else upwards.
  param.isDown = GameUtil::IsInUpperHalf(PageCanvas(), v ? v->portrait_rect() : nullptr);
  param.offset = {0.f, 40.f};
  UIMgr::Instance().OpenView<UIViews::ShowFuncBubble>({param});
}

// Takes the id by value: the routine goes on over many frames, after the caller's string is gone.
engine::Routine UIMainRankPageWidget::OpenTeamInfo(std::string teamId) {
  UIMgr::Instance().OpenView<UIViews::TeamInfo>({teamId});
  co_yield GameUtil::WaitViewClosed(ViewIds::TeamInfo);
  // One frame between the two waits gives ChangeTeamConfirm the chance to open before its closing
  // is awaited.
  co_yield engine::NextFrame();
  co_yield GameUtil::WaitViewClosed(ViewIds::ChangeTeamConfirm);
}

void UIMainRankPageWidget::SetLoading(bool on) { ShowRankPart(O("async_go"), on); }

void UIMainRankPageWidget::SetTopControlShown(bool on) {
  // OnTick calls this in every idle frame past the limit, and the early return keeps that to a
  // comparison.
  if (on == topShown_) return;
  ShowRankPart(O(kTop), on);
  topShown_ = on;
}

void UIMainRankPageWidget::SetBottomControlShown(bool on) {
  if (on == bottomShown_) return;
  ShowRankPart(O(kBottom), on);
  bottomShown_ = on;
}

// Lays out both boards without asking which is shown; the other one has no slots, so its pass does
// nothing.
void UIMainRankPageWidget::OnScroll() {
  LayoutPlayerRows();
  LayoutTeamRows();
}

void UIMainRankPageWidget::OnRankDataResponse() {
  // The cover goes away on any response, even when nothing is rebuilt because the login is
  // missing.
  SetLoading(false);
  VelmoraBase* v = Services();
  // False keeps the scroll position, as the player may be reading while the answer arrives.
  if (v && v->HasLogin()) ShowRankData(true, false);
}

void UIMainRankPageWidget::OnPlayerTabClick() {
  if (playerSelected_) return;
  GameUtil::PlayButtonClick();
  // Changed before the request, which derives the board from this flag.
  playerSelected_ = true;
  // Shares the asking with OnRankTypeChanged. In mode PlayerTeam the query is left to that call,
  // in mode RankType it is sent here and skipped there, and in mode All both ask and the throttle
  // stops the second.
  if (QueryMode != RankQueryMode::PlayerTeam) RequestRank();
  OnRankTypeChanged();
}

void UIMainRankPageWidget::OnTeamTabClick() {
  if (!playerSelected_) return;
  GameUtil::PlayButtonClick();
  playerSelected_ = false;
  if (QueryMode != RankQueryMode::PlayerTeam) RequestRank();
  OnRankTypeChanged();
}

void UIMainRankPageWidget::OnRankingTabClick(bool isGlobal) {
  if (isGlobal == globalSelected_) return;
  GameUtil::PlayButtonClick();
  globalSelected_ = isGlobal;
  OnRankTypeChanged();
}

void UIMainRankPageWidget::OnRankTypeChanged() {
  if (QueryMode != RankQueryMode::RankType) RequestRank();
  RefreshTabs();
  // Shows the data at hand right away, from the top; a response to the request above rebuilds it
  // later.
  ShowRankData(true, true);
  // The new board starts at its top, so controls left over from the last one are taken away.
  SetTopControlShown(false);
  SetBottomControlShown(false);
}

void UIMainRankPageWidget::OnPageDragStart(engine::PointerEventData& e) {
  // 0 means the direction is still open, 1 vertical scrolling, 2 a sideways drag for the parent.
  dragState_ = 0;
  dragStart_ = e.position;
  // The direction is not known yet, so scroll view and parent both get the start; only one of them
  // will get the moves.
  if (engine::ScrollRect* s = scroll()) s->OnBeginDrag(e);
  if (onStartDrag_) onStartDrag_(e);
}

void UIMainRankPageWidget::OnPageDrag(engine::PointerEventData& e) {
  if (dragState_ == 0) {
    // One threshold, a share of the screen's width, serves both axes. Vertical is tested first, so
    // a slanted move that passes both at once becomes scrolling. After that the direction holds
    // until the next drag starts.
    const float threshold = ScreenWidth() * kDragThreshold;
    if (std::abs(e.position.y - dragStart_.y) >= threshold) dragState_ = 1;
    else if (std::abs(e.position.x - dragStart_.x) >= threshold) dragState_ = 2;
    else return;
  }
  if (dragState_ == 1) {
    if (engine::ScrollRect* s = scroll()) s->OnDrag(e);
    draggedThisFrame_ = true;
    UpdateScrollControls();
  } else if (onDrag_) {
    onDrag_(e);
  }
}

// Both receive the end, as both received the start, whichever of them got the moves.
void UIMainRankPageWidget::OnPageDragStop(engine::PointerEventData& e) {
  if (engine::ScrollRect* s = scroll()) s->OnEndDrag(e);
  if (onStopDrag_) onStopDrag_(e);
}

void UIMainRankPageWidget::UpdateScrollControls() {
  engine::RectTransform* c = content();
  if (!c) return;
  const float y = c->anchoredPosition().y;
  // Measured from the top: scrolled at least kControlThreshold down, the way back is offered. This
  // method only shows controls; hiding is left to OnTick, a change of board and the tap itself.
  if (y >= kControlThreshold) SetTopControlShown(true);
  // With content 2000 and viewport 600 the end lies at 1400, so the control shows while y is at
  // most 1400 - kControlThreshold. For content shorter than the viewport the end is 0, and only a
  // y below the top by the threshold would show it.
  if (y <= std::max(0.f, c->size().y - viewSize_.y) - kControlThreshold) SetBottomControlShown(true);
}

// Moves the content to either end over kScrollTween with input blocked, so no touch can pull
// against the movement. Without a content it goes straight on to unblocking.
engine::Routine UIMainRankPageWidget::ScrollToEnd(bool top) {
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  if (root) root->BlockInput();
  engine::RectTransform* c = content();
  if (c) {
    const float target = top ? 0.f : std::max(0.f, c->size().y - viewSize_.y);
    engine::Ref<UIMainRankPageWidget> self(this);
    // Shared by the tween's getter and setter, which live on independently of this routine's
    // locals.
    auto value = std::make_shared<float>(c->anchoredPosition().y);
    auto tween = engine::To<float>([value] { return *value; },
                                   [value, self](float v) {
                                     *value = v;
                                     // If the page disappears during the movement, the tween just
                                     // runs out on its own value and the routine can still finish.
                                     if (auto* p = self.GetAlive())
                                       if (engine::RectTransform* ct = p->content()) {
                                         ct->SetAnchoredPosition({0.f, v});
                                         // Lays the rows out at every step, so rows passing
                                         // through the viewport get their nodes during the
                                         // movement.
                                         p->OnScroll();
                                       }
                                   },
                                   target, kScrollTween);
    tween->SetEase(engine::Ease::InOutSine);
    // Waits for the tween to be inactive, however it ended.
    co_yield engine::WaitUntil{[tween] { return !tween->IsActive(); }};
  }
  // Fetched again, because the root may have been destroyed during the wait.
  if ((root = UIViewRoot::InstanceIfAlive())) root->UnblockInput();
}

engine::Routine UIMainRankPageWidget::PromptName() {
  if (PDS::GetBool(K::HasInputName)) co_return;
  // Stored before the popup opens, so the prompt comes once even if the player leaves in the
  // middle of it.
  PDS::SetBool(K::HasInputName, true);
  // A player who has changed the name before is not asked again.
  if (PDS::GetInt(K::ChangeNameCount) != 0) co_return;
  UIMgr::Instance().OpenView<UIViews::ChangeName>({true});
  co_yield GameUtil::WaitViewClosed(ViewIds::ChangeName);
  // Asks for the board only after the popup has closed, so that a name entered there can already
  // be part of the answer.
  RequestRank();
}

// Each name is tested first, so a second call, or a class already registered under that name, adds
// nothing.
void RegisterMainRankPage(ComponentRegistry& registry) {
  if (!registry.Has("UIMainRankPageWidget")) registry.Register<UIMainRankPageWidget>("UIMainRankPageWidget");
  if (!registry.Has("GoldName")) registry.Register<GoldName>("GoldName");
  if (!registry.Has("UIMainRankingTabNode")) registry.Register<UIMainRankingTabNode>("UIMainRankingTabNode");
  // The fields are registered by name next to the class: they hold the sprite names for own and
  // other rows, and the medal list whose length SetData uses.
  if (!registry.Has("UIMainRankNodeWidget"))
    registry.Register<UIMainRankNodeWidget>("UIMainRankNodeWidget")
        .Field("NormalBg", &UIMainRankNodeWidget::NormalBg)
        .Field("SelfBg", &UIMainRankNodeWidget::SelfBg)
        .Field("NormalStarBg", &UIMainRankNodeWidget::NormalStarBg)
        .Field("SelfStarBg", &UIMainRankNodeWidget::SelfStarBg)
        .Field("RankImgs", &UIMainRankNodeWidget::RankImgs);
}
