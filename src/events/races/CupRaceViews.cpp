/*
 * Draws the cup race's multiplier bar, list rows and four popups, and leaves the race's state to
 * CupRaceMgr. The information popup joins a group and leads to the start popup, which grants the
 * gift and leads on to the leaderboard; the result popup ends the race. Loading runs in routines
 * that hold a weak handle to their view and look it up again after a wait, since the view can be
 * gone by then. A join belongs to the manager, so closing a view ends only that view's wait.
 */
#include "src/events/races/CupRaceViews.h"

#include <algorithm>
#include <any>

#include "engine/core/Time.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnGroupDataResponse.h"
#include "src/core/ids/view/CupFinish.h"
#include "src/core/ids/view/CupRace.h"
#include "src/core/ids/view/CupRaceStart.h"
#include "src/core/ids/view/CupRank.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_COMMON_CUP_RACE_MULTIPER_NODE.h"
#include "src/core/res/names/PrefabName/UI_COMMON_CUP_RACE_MULTIPER_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_CUP_RANK_AWARD.h"
#include "src/core/res/names/PrefabName/UI_CUP_RANK_NODE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/GoldName.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/races/CupRaceMgr.h"
#include "src/events/races/RaceRankList.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/widgets/BubbleParams.h"
#include "src/ui/widgets/RankNames.h"

using racesui::OnTap;
using racesui::PlaceTemplate;
using racesui::RectOf;

namespace {

// Text colours of a list row; SetData picks the second for the player's own row.
constexpr int kNameRgb = 0x592915, kOwnRgb = 0x374c15;

void ShowNoInternet() {
  PopParam pop;
  pop.text = "NoInternetPop";
  pop.isKey = true;
  GameEvents::Send(GameEvents::OnMainPop{pop});
}

}  // namespace

// ---- multiplier bar ----

void UICommonCupRaceMultiperNode::Init(int value, End end) {
  binder_.SetRoot(gameObject());
  end_ = end;
  const std::string text = "x" + std::to_string(value);
  // Both labels carry the text, so SetSelected only has to switch which of them is visible.
  if (engine::RichText* t = normal_multiper_tmpu()) t->SetText(text);
  if (engine::RichText* t = select_multiper_tmpu()) t->SetText(text);
}

// The sprite depends on two things, selection and position in the bar. The selected last cell, for
// instance, takes SelectRightSp, and an unselected middle one NormalSp.
void UICommonCupRaceMultiperNode::SetSelected(bool selected) {
  const std::string& sprite = selected ? (end_ == End::Left    ? SelectLeftSp
                                          : end_ == End::Right ? SelectRightSp
                                                               : SelectSp)
                                       : (end_ == End::Left    ? NormalLeftSp
                                          : end_ == End::Right ? NormalRightSp
                                                               : NormalSp);
  if (engine::UIImage* bg = bg_img()) {
    racesui::SetSprite(bg, sprite, true);
    // The cell copies its size from the background, so this must follow the sprite change.
    if (engine::RectTransform* r = root_rect()) r->SetSizeDelta(RectOf(bg->gameObject())->sizeDelta());
  }
  if (engine::RichText* t = select_multiper_tmpu()) t->gameObject()->SetActive(selected);
  if (engine::RichText* t = normal_multiper_tmpu()) t->gameObject()->SetActive(!selected);
}

void UICommonCupRaceMultiperWidget::SetMultipliers(const std::vector<int>& multipliers) {
  // Cells are appended to those already there, so a bar is filled once, before its first
  // SetCurrentIndex.
  const int n = static_cast<int>(multipliers.size());
  for (int i = 0; i < n; ++i) {
    auto* cell = PlaceTemplate<UICommonCupRaceMultiperNode>(PrefabNames::UI_COMMON_CUP_RACE_MULTIPER_NODE, gameObject(),
                                                            "UICommonCupRaceMultiperWidget");
    // A template that can't be placed ends the filling. The bar then works with the cells it has,
    // because SetCurrentIndex counts cells and not multipliers.
    if (!cell) return;
    using End = UICommonCupRaceMultiperNode::End;
    // The left end is tested first, so a single cell counts as Left.
    cell->Init(multipliers[i], i == 0 ? End::Left : i == n - 1 ? End::Right : End::None);
    cells_.emplace_back(cell);
  }
}

void UICommonCupRaceMultiperWidget::SetCurrentIndex(int index) {
  const int n = static_cast<int>(cells_.size());
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  using N = UICommonCupRaceMultiperNode;
  // One cell is wide and the others normal. With widths of 100 and 120, five cells make 4 * 100 +
  // 120 = 520.
  const float width = static_cast<float>(n - 1) * N::kNormalWidth + N::kSelectWidth;
  if (engine::RectTransform* r = root_rect()) r->SetSizeDelta({width, r->sizeDelta().y});
  // Running left edge of the next cell, measured from the bar's left side. Positions are centres
  // relative to the bar's middle: with widths 100 and 120 and index 0, the first cell sits at 60 -
  // 260 - 1 = -201 and the second at 120 + 50 - 260 = -90.
  float s = 0.f;
  for (int i = 0; i < n; ++i) {
    N* c = cells_[i].GetAlive();
    if (!c) continue;
    const bool selected = i == index;
    c->SetSelected(selected);
    const float w = selected ? N::kSelectWidth : N::kNormalWidth;
    if (engine::RectTransform* r = c->root_rect())
      r->SetAnchoredPosition({s + w / 2.f - width / 2.f - (selected ? 1.f : 0.f), 0.f});
    s += w;
  }
}

UICommonCupRaceMultiperWidget* UICommonCupRaceMultiperWidget::Create(engine::GameObject* parent) {
  return PlaceTemplate<UICommonCupRaceMultiperWidget>(PrefabNames::UI_COMMON_CUP_RACE_MULTIPER_WIDGET, parent,
                                                      "UICommonCupRaceMultiperWidget");
}

namespace {
std::vector<int> Multipliers() { return {std::begin(CupRaceMgr::kMultipliers), std::end(CupRaceMgr::kMultipliers)}; }
}  // namespace

ICupMultiplierBar* CupMultiplierSlotImpl::PlaceBar(engine::GameObject* parent, float scale) {
  UICommonCupRaceMultiperWidget* bar = UICommonCupRaceMultiperWidget::Create(parent);
  if (!bar) return nullptr;
  if (engine::RectTransform* r = bar->root_rect()) r->SetLocalScale(glm::vec3(scale));
  // The cells must exist before ShowCurrent, since SetCurrentIndex does nothing on an empty bar.
  bar->SetMultipliers(Multipliers());
  ShowCurrent(bar);
  return bar;
}

void CupMultiplierSlotImpl::ShowCurrent(ICupMultiplierBar* bar) {
  if (bar) bar->SetCurrentIndex(CupRaceMgr::Instance().GetMultiplierIndex());
}

bool CupMultiplierSlotImpl::MultiplierAtRisk() const {
  const CupRaceMgr& mgr = CupRaceMgr::Instance();
  // Index 0 is the lowest step, so a loss there has nothing to take away.
  return mgr.IsRunning() && mgr.GetMultiplierIndex() > 0;
}

// ---- rank row ----

void UICupRankAward::SetRank(int rank) {
  engine::UIImage* img = award_img();
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (!img || !res) return;
  img->SetSprite(res->GetSprite(CupRaceMgr::Instance().GetRankGiftSprite(rank)));
  // Only with a sprite in place is there a native size to take.
  if (img->sprite()) img->SetNativeSize();
}

void UICupRankAward::SetMaskable(bool maskable) { UIUtil::SetMaskable(award_img(), maskable); }

UICupRankAward* UICupRankAward::Create(engine::GameObject* parent) {
  UICupRankAward* a = PlaceTemplate<UICupRankAward>(PrefabNames::UI_CUP_RANK_AWARD, parent, "UICupRankAward");
  if (a) a->BindChildren();
  return a;
}

void UICupRankNode::Init(UICommonGroupRankWidget* widget, engine::Canvas* canvas) {
  InitRow();
  canvas_ = engine::Ref<engine::Canvas>(canvas);
  if (engine::RectTransform* pos = award_pos_rect())
    if (UICupRankAward* a = UICupRankAward::Create(pos->gameObject())) {
      award_ = engine::Ref<UICupRankAward>(a);
      // The gift receives touches itself, so a drag that begins on it is passed on to the list;
      // otherwise the list would not scroll from there.
      if (widget) GameUtil::ForwardDragToScroll(ZEventListener::Get(a->gameObject()), widget->GetRankScrollRect());
    }
}

// Fills the row for one place and may be called again for another, so each part that depends on
// the place is set in both directions: the gift is shown or hidden, and its tap handler set or
// cleared.
void UICupRankNode::SetData(int rank, int portraitId, int frameId, const std::string& name, bool gold, int cups,
                            const std::optional<std::vector<PropConfig>>& rewards, bool own) {
  rank_ = rank;
  const int rgb = own ? kOwnRgb : kNameRgb;
  FillRow(rank, portraitId, frameId, name, gold, own, cup_rect_img(), rgb);
  if (engine::RichText* t = cup_tmpu()) {
    t->SetColor(GameUtil::ColorFromRgb(rgb));
    t->SetText(std::to_string(cups));
  }
  // A missing reward list and an empty one are treated alike from here on.
  rewards_ = rewards ? *rewards : std::vector<PropConfig>();
  UICupRankAward* a = award();
  if (a) {
    a->gameObject()->SetActive(!rewards_.empty());
    if (!rewards_.empty()) {
      a->SetRank(rank);
      // The handler keeps the place, not the rewards; ShowAwardBubble looks them up when tapped.
      OnTap<UICupRankNode>(a->gameObject(), this, [rank](UICupRankNode& n) { n.ShowAwardBubble(rank); });
    } else {
      // Clears the handler of an earlier filling, which would open the bubble for the wrong place.
      OnTap<UICupRankNode>(a->gameObject(), this, nullptr);
    }
  }
}

void UICupRankNode::ShowAwardBubble(int rank) {
  std::optional<std::vector<PropConfig>> list = CupRaceMgr::Instance().GetRankRewards(rank);
  engine::RectTransform* anchor = award_pos_rect();
  if (!list || list->empty() || !anchor) return;
  ShowBubbleParam p;
  p.isProp = true;
  p.target = engine::Ref<engine::RectTransform>(anchor);
  // The bubble opens towards the larger free side: downwards from a gift in the upper half of the
  // canvas, upwards from one in the lower half.
  p.dir = GameUtil::IsInUpperHalf(canvas_.GetAlive(), anchor) ? ShowBubbleParam::BubbleDir::Down : ShowBubbleParam::BubbleDir::Up;
  p.props = *list;
  p.offset = {0.f, 50.f};
  UIMgr::Instance().OpenView<UIViews::ShowBubble>({p});
}

void CupRankItem::Refresh() {
  UICupRankNode* row = node();
  // An item without a row on screen has nothing to fill; its data stays in the item.
  if (!row) return;
  const std::string& name = RankNames::DisplayName(data, encryptUserId);
  // The gold look lasts until the date held in the player's data.
  const bool gold = engine::Time::Now() < VelmoraDefine::VelmoraData::Str2Dt(data.GoldPortrait);
  std::optional<std::vector<PropConfig>> rewards;
  // Places past the table get no rewards, so row 11 hides its gift. The table is read directly
  // because GetRankRewards would take a negative place for the player's own.
  if (place >= 1 && place <= static_cast<int>(CupRaceMgr::RankRewards().size()))
    rewards = CupRaceMgr::RankRewards()[static_cast<size_t>(place - 1)];
  row->SetData(place, data.PortraitId, data.FrameId, name, gold, data.CupCnt, rewards, isMe);
}

namespace cupui {

UICommonGroupRankWidget* MakeRankWidget(engine::RectTransform* parent, engine::Canvas* canvas, float bottomInset) {
  // Rows are set up by a callback that may run later, so it keeps a handle to the canvas and
  // resolves it for each row.
  engine::Ref<engine::Canvas> c(canvas);
  return racesui::MakeRankList<CupRankItem, UICupRankNode>(
      parent, CupRaceMgr::kSlot, PrefabNames::UI_CUP_RANK_NODE,
      [c](UICupRankNode& row, UICommonGroupRankWidget* w) { row.Init(w, c.GetAlive()); }, bottomInset);
}

}  // namespace cupui

// ---- leaderboard ----

void UICupRankView::OnInit() {
  // Remembers the template's height before any layout changes it. OnResize subtracts the inset
  // from this value, so repeated resizes don't shrink the bar step by step.
  if (engine::RectTransform* t = top_rect()) topInitHeight_ = t->sizeDelta().y;
  if (engine::RectTransform* r = rank_rect()) rankInitHeight_ = r->sizeDelta().y;
  if (engine::RectTransform* pos = cup_multiper_pos_rect())
    if (UICommonCupRaceMultiperWidget* b = UICommonCupRaceMultiperWidget::Create(pos->gameObject())) {
      b->SetMultipliers(Multipliers());
      bar_ = engine::Ref<UICommonCupRaceMultiperWidget>(b);
    }
  widget_ = engine::Ref<UICommonGroupRankWidget>(cupui::MakeRankWidget(rank_rect(), GetCanvas(), GetBottomInset()));
  OnTap<UICupRankView>(close_btn(), this, [](UICupRankView&) {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::CupRank);
  });
  OnTap<UICupRankView>(info_btn(), this, [](UICupRankView&) {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::CupRank);
    // Passes this view as the opener. The information popup keeps the id and opens the leaderboard
    // again when it is closed.
    UIMgr::Instance().OpenView<UIViews::CupRace>({ViewIds::CupRank});
  });
  tittle_tmpu();
  time_left_tmpu();
  cup_multiper_desc_tmpu();
  sync_rect();
}

void UICupRankView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "CupTittle");
  lang.SetText(cup_multiper_desc_tmpu(), "CupMultiple");
}

// The stored rows are on view at once, while the load started here joins if needed and fetches the
// current ones. Layout comes first so that the list opens at its final size.
void UICupRankView::OnOpen() {
  SDKInterface::HideBanner();
  Layout();
  if (UICommonGroupRankWidget* w = widget()) w->Open();
  StartLoad();
  if (UICommonCupRaceMultiperWidget* b = bar()) b->SetCurrentIndex(CupRaceMgr::Instance().GetMultiplierIndex());
  // Zero makes the OnTick below refresh without waiting for its one-second step.
  lastTimeRefresh_ = 0.f;
  OnTick();
}

void UICupRankView::OnClose() {
  // OnOpen hid the banner unconditionally; it returns only if the scene switcher has it marked as
  // shown.
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
  if (UICommonGroupRankWidget* w = widget()) w->Close();
  // Ends this view's load and its waiting. A join already under way goes on in the manager, so its
  // group id can be there at the next opening.
  if (loadTask_.IsRunning()) loadTask_.Stop();
  loadTask_.Reset();
}

void UICupRankView::OnTick() {
  const float now = engine::Time::time();
  if (lastTimeRefresh_ > 0.f && now - lastTimeRefresh_ < 1.f) return;
  // Kept above zero because zero means "refresh now": at time 0 the stored value would otherwise
  // switch off the one-second limit.
  lastTimeRefresh_ = std::max(now, 1e-6f);
  const CupRaceMgr& mgr = CupRaceMgr::Instance();
  if (mgr.IsExpired()) LanguageMgr::Instance().SetText(time_left_tmpu(), "ActivityFinishDesc");
  else mgr.ShowTimeLeft(time_left_tmpu());
}

void UICupRankView::OnResize() {
  const float t = GetTopInset();
  Log::InfoFormat("TopInitHeight {0} top {1}", topInitHeight_, t);
  if (engine::RectTransform* r = top_rect()) {
    // With a template height of 300 and an inset of 40 the bar becomes 260 high and starts 40
    // below the top, so its lower edge stays at 300.
    r->SetSizeDelta({r->sizeDelta().x, topInitHeight_ - t});
    r->SetAnchoredPosition({0.f, -t});
  }
  Layout();
}

// Stacks the top bar and the list below the inset. The bar's height is read back from the bar
// itself, which is why OnResize sets it before calling here.
void UICupRankView::Layout() {
  engine::RectTransform* root = rect();
  if (!root) return;
  const float W = root->rect().width, H = root->rect().height, t = GetTopInset();
  const float a = top_rect() ? top_rect()->sizeDelta().y : 0.f;
  if (engine::RectTransform* r = top_rect()) {
    r->SetAnchoredPosition({0.f, -t});
    r->SetSizeDelta({W, a});
  }
  // The list takes what is left under the bar: with a view height of 1000, an inset of 40 and a
  // bar of 260 it starts at -300 and is 700 high. A view too low for the bar gives height 0 and
  // not a negative one.
  const glm::vec2 listPos{0.f, -(t + a)}, listSize{W, std::max(0.f, H - a - t)};
  if (engine::RectTransform* r = rank_rect()) {
    r->SetAnchoredPosition(listPos);
    r->SetSizeDelta(listSize);
  }
  if (UICommonGroupRankWidget* w = widget()) w->SetViewSize(listSize, GetBottomInset());
  // The loading cover lies exactly over the list.
  if (engine::RectTransform* r = sync_rect()) {
    r->SetAnchoredPosition(listPos);
    r->SetSizeDelta(listSize);
  }
}

void UICupRankView::StartLoad() {
  // A load still running is stopped first, so that two of them never work on the same list.
  if (loadTask_.IsRunning()) loadTask_.Stop();
  loadTask_ = FrameTask::Start(LoadTask(engine::Ref<UICupRankView>(this)));
}

// Joins a group if there is none, plays the list's entrance, asks for the group's current rows and
// shows them. It takes a handle and not a pointer, because the view may close during a wait.
engine::Routine UICupRankView::LoadTask(engine::Ref<UICupRankView> self) {
  CupRaceMgr& mgr = CupRaceMgr::Instance();
  if (!mgr.HasGroupId()) {
    if (UICupRankView* v = self.GetAlive())
      if (v->sync_rect()) v->sync_rect()->gameObject()->SetActive(true);
    co_yield mgr.JoinTask();
    // The join returns no result; a group id that is still missing is the sign that it failed.
    if (!mgr.HasGroupId()) {
      ShowNoInternet();
      co_yield UIMgr::CloseWhenIdle(ViewIds::CupRank);
      co_return;
    }
  }
  UICupRankView* v = self.GetAlive();
  if (!v) co_return;
  if (v->sync_rect()) v->sync_rect()->gameObject()->SetActive(false);
  // The entrance plays with the rows already known, ahead of the query.
  if (UICommonGroupRankWidget* w = v->widget()) co_yield w->PlayEnterAnimation();
  if (mgr.HasGroupId()) co_yield RaceGroups::Current().Query(CupRaceMgr::kSlot);
  v = self.GetAlive();
  if (!v) co_return;
  if (v->sync_rect()) v->sync_rect()->gameObject()->SetActive(false);
  // New rows must not go into a list that is still animating. The view is looked up again in each
  // frame, since it may disappear while this waits.
  while (true) {
    v = self.GetAlive();
    UICommonGroupRankWidget* w = v ? v->widget() : nullptr;
    if (!w) co_return;
    if (!w->IsAnimating()) break;
    co_yield engine::NextFrame{};
  }
  // No wait lies between the loop's last lookup and this line, so v is still valid.
  if (UICommonGroupRankWidget* w = v->widget()) w->Refresh(true);
}

// ---- result ----

void CupFinishViewController::OnVisibleChanged(bool visible) {
  // Listens to the group's answers only while the popup is visible. The view is fetched through
  // the callback when it is needed, not captured here.
  UIRaceFinishViewBase::ListenGroupAnswers(this, visible, CupRaceMgr::kSlot, [this] { return view(); });
}

void UICupFinishView::OnInit() {
  widget_ = engine::Ref<UICommonGroupRankWidget>(cupui::MakeRankWidget(rank_rect(), GetCanvas(), GetBottomInset()));
  if (engine::RectTransform* pos = award_pos_rect())
    if (UICupRankAward* a = UICupRankAward::Create(pos->gameObject())) award_ = engine::Ref<UICupRankAward>(a);
  InitButtons();
  sync_rect();
}

void UICupFinishView::OnRefresh() { Localize("CupTittle", "CupFinishRankDesc", "CupFinishAwardDesc", "CupFinishClaimBtn"); }

void UICupFinishView::OnOpen() {
  Layout();
  if (UICommonGroupRankWidget* w = widget()) w->Open();
  // A first result from the rows at hand; LoadTask fills it in again once the query has answered.
  FillResult();
  // Not stopped by the close: it only touches the view through a handle.
  FrameTask::Start(LoadTask(engine::Ref<UICupFinishView>(this)));
}

void UICupFinishView::OnClose() {
  if (UICommonGroupRankWidget* w = widget()) w->Close();
}

void UICupFinishView::OnResize() { Layout(); }

void UICupFinishView::Layout() {
  if (!rect()) return;
  const auto [listPos, listSize] = LayoutStack(SDKInterface::State().bottomBannerHeight);
  if (engine::RectTransform* r = sync_rect()) {
    r->SetAnchoredPosition(listPos);
    r->SetSizeDelta(listSize);
  }
}

void UICupFinishView::FillResult() {
  CupRaceMgr& mgr = CupRaceMgr::Instance();
  // Kept because Finish hands it to End: the player is paid for the place that was on screen, even
  // if the rows change afterwards.
  shownRank_ = mgr.GetMyRank();
  const std::optional<std::vector<PropConfig>> reward = mgr.GetRankRewards(-1);
  if (engine::RichText* t = rank_tmpu()) t->SetText("#" + std::to_string(shownRank_));
  const bool has = reward.has_value() && !reward->empty();
  ShowAwardState(has);
  UICupRankAward* a = award();
  // Without a reward the gift gets no sprite and no tap handler; ShowAwardState has already been
  // told.
  if (!has || !a) return;
  a->SetRank(shownRank_);
  // Copied for the tap handler, which runs long after the local reward is gone.
  std::vector<PropConfig> list = *reward;
  OnTap<UICupFinishView>(a->gameObject(), this, [list](UICupFinishView& v) {
    ShowBubbleParam p;
    p.isProp = true;
    p.target = engine::Ref<engine::RectTransform>(v.award_pos_rect());
    p.dir = ShowBubbleParam::BubbleDir::Down;
    p.props = list;
    p.offset = {0.f, 80.f};
    UIMgr::Instance().OpenView<UIViews::ShowBubble>({p});
  });
}

void UICupFinishView::Finish() {
  // The race ends before the popup closes. A shown rank of 0 is passed as it is: End looks up the
  // rank only for negative values, so an unplaced player ends the race without rewards.
  CupRaceMgr::Instance().End(shownRank_);
  FrameTask::Start(UIMgr::CloseWhenIdle(ViewIds::CupFinish), true);
}

// Shows the known rows, queries the group, then shows the final rows and result. The bottom part
// stays hidden until the answer has arrived.
engine::Routine UICupFinishView::LoadTask(engine::Ref<UICupFinishView> self) {
  UICupFinishView* v = self.GetAlive();
  if (!v) co_return;
  if (UICommonGroupRankWidget* w = v->widget()) w->Refresh(false);
  if (v->bottom_rect()) v->bottom_rect()->gameObject()->SetActive(false);
  if (v->sync_rect()) v->sync_rect()->gameObject()->SetActive(true);
  // Shared with the query routine, which reports through it, as waiting on a routine gives back no
  // value. The flag outlives whichever of the two ends first.
  auto ok = std::make_shared<bool>(false);
  co_yield QueryGroupOrClose(engine::Ref<UIRaceFinishViewBase>(self), CupRaceMgr::kSlot, ViewIds::CupFinish, ok);
  // Covers both a query that failed and a view that went away while it ran.
  if (!*ok || !(v = self.GetAlive())) co_return;
  if (UICommonGroupRankWidget* w = v->widget()) w->Refresh(true);
  if (v->bottom_rect()) v->bottom_rect()->gameObject()->SetActive(true);
  if (v->sync_rect()) v->sync_rect()->gameObject()->SetActive(false);
  // The rank may differ from the one shown at opening, so the text, the gift and shownRank_ are
  // renewed together.
  v->FillResult();
  if (UICommonGroupRankWidget* w = v->widget()) co_yield w->PlayEnterAnimation();
}

// ---- information ----

void CupRaceViewController::OnParams(const Params& params) {
  // Remembers which view to go back to; 0 means there is none.
  if (UICupRaceView* v = view()) v->SetReturnView(static_cast<int>(params.opener));
}

void UICupRaceView::OnInit() {
  OnTap<UICupRaceView>(bg_close_go(), this, [](UICupRaceView& v) { v.CloseAndReturn(); });
  OnTap<UICupRaceView>(close_btn(), this, [](UICupRaceView& v) {
    GameUtil::PlayButtonClick();
    v.CloseAndReturn();
  });
  OnTap<UICupRaceView>(play_btn(), this, [](UICupRaceView&) { GameUtil::CloseViewThenOpenLevelStart(ViewIds::CupRace); });
  OnTap<UICupRaceView>(start_btn(), this, [](UICupRaceView& v) { v.OnStartClick(); });
  GameUtil::AdjustPopupPanel(festval_rect());
  for (auto* t : {tittle_tmpu(), time_left_tmpu(), info_tmpu(), start_info_tmpu(), play_tmpu(), start_tmpu()}) (void)t;
  async_go();
}

void UICupRaceView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "CupTittle");
  lang.SetText(info_tmpu(), "CupInfo");
  lang.SetText(start_info_tmpu(), "CupStartInfo");
  lang.SetText(play_tmpu(), "CupPlayBtn");
  lang.SetText(start_tmpu(), "CupStartBtn");
}

engine::Routine UICupRaceView::OpenAnimation() {
  // Without a main panel the base class's animation is used; CloseAnimation does the same.
  return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
}

engine::Routine UICupRaceView::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

void UICupRaceView::OnOpen() {
  if (engine::GameObject* a = async_go()) a->SetActive(false);
  RefreshButtons();
  RefreshTime();
  lastTimeRefresh_ = engine::Time::time();
}

// Stops this popup's routine only; the manager's join runs to its end.
void UICupRaceView::OnClose() { StopJoin(); }

void UICupRaceView::OnTick() {
  if (engine::Time::time() - lastTimeRefresh_ <= 1.f) return;
  lastTimeRefresh_ = engine::Time::time();
  RefreshTime();
}

void UICupRaceView::RefreshButtons() {
  const bool running = CupRaceMgr::Instance().IsRunning();
  // Outside a race the join stays as the template has it (shown).
  if (!running) return;
  // In a running race the start button and its text give way to the play button and the race's
  // information.
  if (engine::GameObject* g = start_btn()) g->SetActive(false);
  if (engine::RichText* t = start_info_tmpu()) t->gameObject()->SetActive(false);
  if (engine::GameObject* g = play_btn()) g->SetActive(true);
  if (engine::RichText* t = info_tmpu()) t->gameObject()->SetActive(true);
}

void UICupRaceView::RefreshTime() {
  const CupRaceMgr& mgr = CupRaceMgr::Instance();
  if (mgr.IsExpired()) LanguageMgr::Instance().SetText(time_left_tmpu(), "ActivityFinishDesc");
  else mgr.ShowTimeLeft(time_left_tmpu());
}

// The routine gets a copy of the id and no view, because its first step closes this popup.
void UICupRaceView::CloseAndReturn() { FrameTask::Start(CloseAndReturnTask(returnView_), true); }

engine::Routine UICupRaceView::CloseAndReturnTask(int returnView) {
  UIMgr::Instance().CloseView(ViewIds::CupRace);
  if (returnView == 0) co_return;
  // The previous view is opened only after this one has closed completely.
  co_yield GameUtil::WaitViewClosed(ViewIds::CupRace);
  UIMgr::Instance().OpenView(static_cast<ViewId>(returnView), {});
}

void UICupRaceView::OnStartClick() {
  GameUtil::PlayButtonClick();
  // Hidden at once so that a second tap can't start another join; JoinTask shows it again if the
  // join fails outside a race.
  if (engine::GameObject* g = start_btn()) g->SetActive(false);
  StopJoin();
  joinTask_ = FrameTask::Start(JoinTask(engine::Ref<UICupRaceView>(this)));
}

// Called on closing and before a new join, so it must also work with no routine at all. It hides
// the waiting sign itself, since a stopped routine never reaches the line that does.
void UICupRaceView::StopJoin() {
  if (joinTask_.IsRunning()) joinTask_.Stop();
  joinTask_.Reset();
  if (engine::GameObject* a = async_go()) a->SetActive(false);
}

engine::Routine UICupRaceView::JoinTask(engine::Ref<UICupRaceView> self) {
  if (UICupRaceView* v = self.GetAlive())
    if (v->async_go()) v->async_go()->SetActive(true);
  co_yield CupRaceMgr::Instance().JoinTask();
  UICupRaceView* v = self.GetAlive();
  if (!v) co_return;
  if (v->async_go()) v->async_go()->SetActive(false);
  // The routine lets go of its own handle before it closes the popup below. OnClose calls
  // StopJoin, which would otherwise stop this routine, and the start popup would never open.
  v->joinTask_.Reset();
  v->RefreshButtons();
  if (!CupRaceMgr::Instance().HasGroupId()) {
    // The join failed: the player may try again.
    if (v->start_btn()) v->start_btn()->SetActive(!CupRaceMgr::Instance().IsRunning());
    co_return;
  }
  UIMgr::Instance().CloseView(ViewIds::CupRace);
  // The start popup waits until this one has closed, so the two don't overlap.
  co_yield GameUtil::WaitViewClosed(ViewIds::CupRace);
  UIMgr::Instance().OpenView<UIViews::CupRaceStart>();
}

// ---- start ----

void UICupStartView::OnInit() {
  OnTap<UICupStartView>(continue_go(), this, [](UICupStartView& v) { v.OnContinueClick(); });
  for (auto* t : {tittle_tmpu(), start_tmpu(), life_count_tmpu(), continue_tmpu()}) (void)t;
  light_raw();
  sync_rect();
}

void UICupStartView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "CupTittle");
  lang.SetText(start_tmpu(), "CupRaceStartedDesc");
  lang.SetText(continue_tmpu(), "TapToContinue");
}

void UICupStartView::OnOpen() {
  // The amount is shown at each opening, also when GrantStartGift below finds the gift already
  // given.
  if (engine::RichText* t = life_count_tmpu())
    t->SetText(levels::PropConfig(CupRaceMgr::StartGift().Type, CupRaceMgr::StartGift().Count).GetAmountText());
  // The gift comes with the first try of a race only: the information popup's own join opens this
  // popup again.
  CupRaceMgr::GrantStartGift();
  if (introTask_.IsRunning()) introTask_.Stop();
  introTask_ = FrameTask::Start(IntroTask(engine::Ref<UICupStartView>(this)));
}

void UICupStartView::OnClose() {
  if (introTask_.IsRunning()) introTask_.Stop();
  introTask_.Reset();
  if (sequence_) {
    // Moved out first, so the member is already empty while Kill runs.
    engine::SequencePtr s = std::move(sequence_);
    s->Kill(true);
  }
  // A stopped IntroTask never reaches its own release, so the input block is lifted here; without
  // this, touches would stay blocked after closing.
  block_.reset();
}

// Plays the entrance, joins a group behind a loading cover and then brings in the continue text.
// Input stays blocked from the first step to the last, so the popup can't be tapped away midway.
engine::Routine UICupStartView::IntroTask(engine::Ref<UICupStartView> self) {
  UICupStartView* v = self.GetAlive();
  if (!v) co_return;
  v->block_ = std::make_unique<ScopedInputBlock>();
  engine::RawImage* glow = v->light_raw();
  UIUtil::SetAlpha(glow, 0.f);
  engine::RectTransform* title = v->tittle_rect();
  engine::RectTransform* heart = v->heart_rect();
  // Title and heart start at scale 0, out of sight until their tweens begin.
  if (title) title->SetLocalScale(glm::vec3(0.f));
  if (heart) heart->SetLocalScale(glm::vec3(0.f));
  if (engine::RichText* t = v->continue_tmpu()) t->gameObject()->SetActive(false);
  if (engine::RectTransform* s = v->sync_rect()) s->gameObject()->SetActive(false);
  engine::SequencePtr seq = engine::MakeSequence();
  seq->AppendInterval(0.05f);
  // The title grows to 1.2 between 0.05 and 0.35 s and settles at 1 between 0.4 and 0.55 s. The
  // heart runs from 0.35 to 0.85 s and the glow from 0.45 to 0.95 s, so the sequence lasts about
  // 0.95 s.
  if (title) {
    seq->Insert(0.05f, engine::ScaleTo(title, 1.2f, 0.3f)->SetEase(engine::Ease::OutCubic)->shared_from_this());
    seq->Insert(0.4f, engine::ScaleTo(title, 1.f, 0.15f)->SetEase(engine::Ease::OutSine)->shared_from_this());
  }
  if (heart) seq->Insert(0.35f, engine::ScaleTo(heart, 1.f, 0.5f)->SetEase(engine::Ease::OutBack)->shared_from_this());
  if (glow) seq->Insert(0.45f, engine::FadeTo(glow, 1.f, 0.5f)->SetEase(engine::Ease::OutSine)->shared_from_this());
  engine::LinkTo(seq.get(), v);
  // Held by the view so that OnClose can end the animation early.
  v->sequence_ = seq;
  co_yield engine::WaitForTween(seq);
  v = self.GetAlive();
  if (!v) co_return;
  v->sequence_.reset();
  if (engine::RectTransform* s = v->sync_rect()) s->gameObject()->SetActive(true);
  // Taken before the join, so the join's own time counts towards kMinSync. A player who already
  // has a group still sees the cover for that long and not just a flash of it.
  const float started = engine::Time::time();
  co_yield CupRaceMgr::Instance().JoinTask();
  while (engine::Time::time() - started < kMinSync) co_yield engine::NextFrame{};
  v = self.GetAlive();
  if (!v) co_return;
  if (engine::RectTransform* s = v->sync_rect()) s->gameObject()->SetActive(false);
  // Appears whether or not the join worked; ContinueTask checks the group id later.
  if (engine::RichText* t = v->continue_tmpu()) {
    t->gameObject()->SetActive(true);
    auto* r = RectOf(t->gameObject());
    if (r) {
      r->SetLocalScale(glm::vec3(0.f));
      auto pop = engine::ScaleTo(r, 1.f, 0.5f);
      pop->SetEase(engine::Ease::OutBack);
      engine::LinkTo(pop.get(), v);
      co_yield engine::WaitForTween(pop);
    }
  }
  // Releases the input block at the normal end; OnClose does it in the other cases.
  if ((v = self.GetAlive())) v->block_.reset();
}

void UICupStartView::OnContinueClick() { FrameTask::Start(ContinueTask(), true); }

// Uses no view, because its first step closes the popup that started it.
engine::Routine UICupStartView::ContinueTask() {
  UIMgr::Instance().CloseView(ViewIds::CupRaceStart);
  // After a failed join there is no list to show, so the player simply returns to the screen
  // below.
  if (!CupRaceMgr::Instance().HasGroupId()) co_return;
  {
    ScopedInputBlock block;
    // The pause and its end belong together: a return between the two sends would leave the main
    // loop paused.
    GameEvents::Send(GameEvents::OnPauseMainLoop{true});
    co_yield GameUtil::WaitMs(kContinueDelayMs);
    GameEvents::Send(GameEvents::OnPauseMainLoop{false});
  }
  // Opened after the scope above has ended, so the leaderboard starts with this input block lifted
  // and the main loop running.
  UIMgr::Instance().OpenView<UIViews::CupRank>();
}

// Makes the components known by name, with the sprite fields that are filled from outside, and
// ties the view ids to their controllers. It has to run before one of these views is opened.
void RegisterCupRaceViews(ComponentRegistry& registry) {
  registry.Register<UICommonCupRaceMultiperNode>("UICommonCupRaceMultiperNode")
      .Field("NormalLeftSp", &UICommonCupRaceMultiperNode::NormalLeftSp)
      .Field("NormalSp", &UICommonCupRaceMultiperNode::NormalSp)
      .Field("NormalRightSp", &UICommonCupRaceMultiperNode::NormalRightSp)
      .Field("SelectLeftSp", &UICommonCupRaceMultiperNode::SelectLeftSp)
      .Field("SelectSp", &UICommonCupRaceMultiperNode::SelectSp)
      .Field("SelectRightSp", &UICommonCupRaceMultiperNode::SelectRightSp);
  registry.Register<UICommonCupRaceMultiperWidget>("UICommonCupRaceMultiperWidget");
  registry.Register<UICupRankAward>("UICupRankAward");
  registry.Register<UICupRankNode>("UICupRankNode")
      .Field("NormalBg", &UICupRankNode::NormalBg)
      .Field("SelfBg", &UICupRankNode::SelfBg)
      .Field("NormalStarBg", &UICupRankNode::NormalStarBg)
      .Field("SelfStarBg", &UICupRankNode::SelfStarBg)
      .Field("RankImgs", &UICupRankNode::RankImgs);
  // Registered only if the name is still free, since other registrations may share this component.
  if (!registry.Has("GoldName")) registry.Register<GoldName>("GoldName");
  registry.Register<UICupRankView>("UICupRankView");
  registry.Register<UICupFinishView>("UICupFinishView");
  registry.Register<UICupRaceView>("UICupRaceView");
  registry.Register<UICupStartView>("UICupStartView");
  ViewRegistry::Register<CupRankViewController>(ViewIds::CupRank);
  ViewRegistry::Register<CupFinishViewController>(ViewIds::CupFinish);
  ViewRegistry::Register<CupRaceViewController>(ViewIds::CupRace);
  ViewRegistry::Register<CupStartViewController>(ViewIds::CupRaceStart);
}
