/*
 * Builds the season track, draws its state and answers the taps on it. Two sets of saved numbers
 * drive it: the real progress and the progress last shown to the player. OnOpen lays the view out,
 * draws the shown numbers and starts PlayCatchUp, which animates towards the real ones and saves
 * the shown ones on the way. Claims go through SeasonPassMgr, after which the rows are redrawn
 * from the claim records. Rows are indexed by stage throughout, and a stage of kNodeCount or more
 * means that the track is finished and tickets go to the bank.
 */
#include "src/events/progress/UISeasonView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageUpload.h"
#include "platform/SDKInterface.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnBuySeasonPass.h"
#include "src/core/ids/event/OnRefreshSeason.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/BuyPass.h"
#include "src/core/ids/view/PassIntro.h"
#include "src/core/ids/view/Season.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/res/names/PrefabName/UI_COMMON_SHAKE_LOCK_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_SEASON_AWARD.h"
#include "src/core/res/names/PrefabName/UI_SEASON_BG_NODE.h"
#include "src/core/res/names/PrefabName/UI_SEASON_BORDER_NODE.h"
#include "src/core/res/names/PrefabName/UI_SEASON_NODE.h"
#include "src/core/res/names/PrefabName/UI_SHOW_COIN_NODE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/progress/ProgressWidgets.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/widgets/BubbleParams.h"
#include "src/ui/widgets/WidgetUtil.h"
#include "src/events/progress/SeasonRecords.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;

// Assigning replaces the earlier handler, so RefreshNodes can set the rows' handlers on each
// refresh without stacking them.
void OnSeasonClick(engine::GameObject* go, std::function<void()> fn) {
  if (ZEventListener* l = go ? ZEventListener::Get(go) : nullptr) l->OnClick = std::move(fn);
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
// Takes components and switches the object they sit on. For a GameObject pointer the plain
// overload above is chosen, as an exact match that is not a template.
template <class C>
void SetActive(C* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

// The pass is checked here because the paid flag keeps its click handler after the purchase; with
// the pass owned the tap then does nothing more.
void OpenBuyPass() {
  if (!PDS::GetBool(K::SeasonPassState)) UIMgr::Instance().OpenView<UIViews::BuyPass>({PaySource::BuyPass});
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

const std::vector<SeasonStageConfig>& Rows() { return SeasonPassMgr::Instance().Stages().Rows; }
// Outside the table the threshold is 0, which ShowProgress draws as a full bar and AddFillSegment
// divides by 1 instead.
int Threshold(int stage) {
  const auto& rows = Rows();
  return stage >= 0 && stage < static_cast<int>(rows.size()) ? rows[stage].Threshold : 0;
}

}  // namespace

std::vector<const char*> UISeasonViewBinder::Paths() {
  return {kMain,     kSrPos,     kScroll,     kViewport,  kBgLeft,    kBgRight,     kContent,    kRows,      kBgNodes,  kFlags,
          kFreeFlag, kPayFlag,   kPayFlagText, kNodes,    kBorders,   kBoxArea,     kBox,        kBoxTitle,  kBoxPicture, kDrop,
          kLockDesc, kUnlockDesc, kBankPro,   kBankFill,  kBankText,  kBankCoin,    kBoxLock,    kBankBubble, kTop,     kClose,
          kInfo,     kCurtainLeft, kCurtainRight, kMainTop, kTitle,   kTimeLeft,    kPro,        kProFill,   kStageBadge, kStageText,
          kExtra,    kExtraText, kProText,    kActivate,  kActivateText, kBought,   kShow};
}

// ---------------------------------------------------------------- building and layout

void UISeasonView::OnInit() {
  // Binds the children, makes the single border and the bank's lock, wires the fixed taps and
  // builds the rows. Texts, sizes and progress are left to OnRefresh, OnResize and ShowState.
  for (const char* p : Paths()) BindObject(p);
  // The row size comes from the template itself and has to be known before the loop below, which
  // places the rows by it.
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_SEASON_NODE) : nullptr)
    nodeSize_ = WidgetUtil::TemplateSize(tpl.get());
  if (engine::RichText* t = T(kExtraText)) t->SetText("500");

  // One border serves the whole track; PlaceBorder and the catch-up move it from row to row.
  if (UISeasonBorderNode* b = ProgressWidgets::Make<UISeasonBorderNode>(PrefabNames::UI_SEASON_BORDER_NODE, R(kBorders))) {
    b->Bind();
    border_ = b->ref<UISeasonBorderNode>();
  }
  if (UICommonShakeLockWidget* lock =
          ProgressWidgets::Make<UICommonShakeLockWidget>(PrefabNames::UI_COMMON_SHAKE_LOCK_WIDGET, R(kBoxLock))) {
    lock->Bind();
    bankLock_ = lock->ref<UICommonShakeLockWidget>();
  }

  auto* scroll = UIUtil::GetOrAddComponent<engine::ScrollRect>(O(kScroll));
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->content = engine::Ref<engine::RectTransform>(R(kContent));
  scroll->viewport = engine::Ref<engine::RectTransform>(R(kViewport));

  engine::Ref<UISeasonView> self = ref<UISeasonView>();
  // Turns a function without captures into a click handler that looks the view up at the time of
  // the tap and does nothing once the view is gone.
  auto with = [self](void (*fn)(UISeasonView&)) {
    return [self, fn] {
      if (UISeasonView* v = self.GetAlive()) fn(*v);
    };
  };
  OnSeasonClick(O(kClose), [] {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::Season);
  });
  auto intro = [] {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().OpenView<UIViews::PassIntro>();
  };
  OnSeasonClick(O(kInfo), intro);
  OnSeasonClick(O(kPro), intro);
  auto buy = [] {
    GameUtil::PlayButtonClick();
    OpenBuyPass();
  };
  OnSeasonClick(O(kActivate), buy);
  OnSeasonClick(O(kPayFlag), buy);
  OnSeasonClick(O(kBox), with([](UISeasonView& v) {
                  GameUtil::PlayButtonClick();
                  v.OnBankClick();
                }));
  // The box has a click handler, so drags that begin on it are passed on to the scroll, as for the
  // rows.
  if (engine::GameObject* box = O(kBox)) GameUtil::ForwardDragToScroll(ZEventListener::Get(box), scroll);

  engine::Canvas* canvas = GetCanvas();
  const auto& rows = Rows();
  // Rows stack downwards from the container's top: with a row height of 200, row 3 sits at -600.
  // They must be added in stage order, because nodes_ and bgNodes_ are indexed by stage everywhere
  // else.
  for (int i = 0; i < kNodeCount; ++i) {
    if (UISeasonBgNode* bg = ProgressWidgets::Make<UISeasonBgNode>(PrefabNames::UI_SEASON_BG_NODE, R(kBgNodes))) {
      bg->Setup(width_);
      // A row's bottom gap also serves as the top gap of the row below, so just the first row
      // shows both.
      bg->ShowGaps(i == 0, true);
      if (engine::RectTransform* r = bg->rect()) r->SetAnchoredPosition({0.f, -i * nodeSize_.y});
      bgNodes_.push_back(bg->ref<UISeasonBgNode>());
    }
    if (UISeasonNode* node = ProgressWidgets::Make<UISeasonNode>(PrefabNames::UI_SEASON_NODE, R(kNodes))) {
      node->Setup(scroll, canvas);
      if (engine::RectTransform* r = node->rect()) r->SetAnchoredPosition({0.f, -i * nodeSize_.y});
      if (i < static_cast<int>(rows.size())) node->SetStage(i, i == 0, rows[i]);
      nodes_.push_back(node->ref<UISeasonNode>());
    }
  }
}

// Stacks the scroll content from the top down: the flags, the rows, then the bank's box area. With
// flags 80 high and rows of 4000 together, the rows start at -80 and the box area at -4080. The
// content height is the sum of the three, and GetScrollPos depends on it.
void UISeasonView::OnResize() {
  engine::RectTransform* root = rect();
  if (!root) return;
  width_ = root->size().x;
  height_ = root->size().y;
  const float W = width_, H = height_;
  if (UISeasonBorderNode* b = border()) b->SetWidth(W);
  engine::RectTransform* flags = R(kFlags);
  const float F = flags ? flags->sizeDelta().y : 0.f;
  if (flags) flags->SetAnchoredPosition({0.f, 0.f});
  const float rowsH = kNodeCount * nodeSize_.y;
  // The three containers get the same position and size, so a row's anchored position means the
  // same place in each. PlaceBorder relies on this when it copies a row's position to the border.
  for (const char* p : {kNodes, kBgNodes, kBorders})
    if (engine::RectTransform* r = R(p)) {
      r->SetAnchoredPosition({0.f, -F});
      r->SetSizeDelta({W, rowsH});
    }
  if (engine::RectTransform* r = R(kRows)) {
    r->SetAnchoredPosition({0.f, 0.f});
    r->SetSizeDelta({W, rowsH + F});
  }
  float boxH = 0.f;
  if (engine::RectTransform* r = R(kBoxArea)) {
    r->SetAnchoredPosition({0.f, -(rowsH + F)});
    r->SetSizeDelta({W, r->sizeDelta().y});
    boxH = r->sizeDelta().y;
  }
  if (engine::RectTransform* r = R(kContent)) r->SetSizeDelta({W, rowsH + F + boxH});
  engine::RectTransform* top = R(kTop);
  const float topH = top ? top->sizeDelta().y : 0.f;
  if (top) {
    top->SetSizeDelta({W, topH});
    top->SetAnchoredPosition({0.f, 0.f});
  }
  if (engine::RectTransform* r = R(kMain)) {
    r->SetAnchoredPosition({0.f, -topH});
    r->SetSizeDelta({W, H - topH});
  }
  engine::RectTransform* pos = R(kSrPos);
  // The scroll loses what its holder is shifted down by. With a view height of 1920, a top bar of
  // 300 and a holder at -100, it is 1520 high.
  const float srH = H - topH + (pos ? pos->anchoredPosition().y : 0.f);
  if (pos) pos->SetSizeDelta({W, H - topH});
  if (engine::RectTransform* r = R(kScroll)) r->SetSizeDelta({W, srH});
  for (const char* p : {kBgLeft, kBgRight})
    if (engine::RectTransform* r = R(p)) r->SetSizeDelta({W / 2.f, srH});
}

void UISeasonView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(T(kTitle), "SeasonTittle");
  lang.SetText(T(kActivateText), "SeasonActivateBtn");
  lang.SetText(T(kFreeFlag), "SeasonFreeFlag");
  lang.SetText(T(kPayFlagText), "SeasonPayFlag");
  lang.SetText(T(kBoxTitle), "SeasonBankTittle");
  lang.SetText(T(kLockDesc), "SeasonBankLockDesc");
  lang.SetText(T(kUnlockDesc), "SeasonBankUnlockDesc");
  // The rows write their claim labels themselves, so a change of language has to be passed on to
  // them.
  for (const auto& n : nodes_)
    if (UISeasonNode* node = n.GetAlive()) node->Localize();
  // The time left in the new language at the next tick.
  shownTimeStep_ = kNoTimeStep;
  lastTimeRefresh_ = -1000.f;
}

// OnResize has to run before the scroll position is set, because GetScrollPos reads the heights it
// assigns.
void UISeasonView::OnOpen() {
  SDKInterface::HideBanner();
  OnResize();
  // Lower case is what the player last saw, upper case the real progress. The view opens on the
  // first set, so the catch-up starts from a familiar picture.
  const int s = PDS::GetInt(K::SeasonShowStage), c = PDS::GetInt(K::SeasonShowCollect), e = PDS::GetInt(K::SeasonShowExtraCollect);
  const int S = PDS::GetInt(K::SeasonStage), C = PDS::GetInt(K::SeasonCollect), E = PDS::GetInt(K::SeasonCollectExtra);
  ShowState(s, c, e);
  if (engine::RectTransform* content = R(kContent)) {
    content->SetAnchoredPosition(GetScrollPos(s));
    // The rows' pictures now, not as each row first scrolls into view.
    engine::UploadImageTextures(*content->gameObject());
  }
  // Both guards are reset, so the direct OnTick call writes the countdown during the open rather
  // than at a later tick.
  lastTimeRefresh_ = -1000.f;
  shownTimeStep_ = kNoTimeStep;
  OnTick();
  // An earlier run must not go on writing the shown numbers beside the new one.
  catchUp_.Stop();
  // A record ahead of the real progress (a season restarted under it) is not animated backwards.
  if ((s != S || c != C || e != E) && S >= s && E >= e) catchUp_ = FrameTask::Start(PlayCatchUp(s, c, e, S, C, E), false);
  else if (s != S || c != C || e != E) {
    // With stage 12 shown and stage 0 real, say, the record is overwritten and redrawn at once, as
    // the catch-up loops just count upwards.
    PDS::SetInt(K::SeasonShowStage, S);
    PDS::SetInt(K::SeasonShowCollect, C);
    PDS::SetInt(K::SeasonShowExtraCollect, E);
    ShowState(S, C, E);
  }
}

void UISeasonView::OnClose() {
  // Stopping the run ends its input block with it.
  catchUp_.Stop();
  // The sequences run on their own, not inside the stopped task, so they are killed one by one.
  // What their callbacks have saved stays, and the next open starts from there.
  for (const auto& s : sequences_)
    if (s) s->Kill();
  sequences_.clear();
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
}

void UISeasonView::OnTick() {
  const float now = engine::Time::time();
  if (now - lastTimeRefresh_ < 1.f) return;
  lastTimeRefresh_ = now;
  // Rewritten only when its text would change: above a day the time left reads in days and hours,
  // so a ticking view formats (and allocates for) its text once an hour there.
  const double left = std::chrono::duration<double>(SeasonPassMgr::Instance().GetTimeLeft()).count();
  // A finished season gives -1, so its text is written once and then left alone.
  const int64_t whole = left > 0 ? static_cast<int64_t>(std::floor(static_cast<float>(left))) : -1;
  // 93599 and 90000 seconds both give step 25, and 89999 gives 24 and a rewrite. Below 86400 the
  // step is the second itself, so the text follows the clock.
  const int64_t step = whole >= 86400 ? whole / 3600 : whole;
  if (step == shownTimeStep_) return;
  shownTimeStep_ = step;
  SeasonPassMgr::Instance().ShowTimeLeft(T(kTimeLeft));
}

// ---------------------------------------------------------------- showing a state

void UISeasonView::ShowState(int stage, int collected, int bank) {
  // RefreshPassState already redraws the rows, from the saved shown stage. RefreshNodes after it
  // draws them for the stage passed in, so the argument has the last word.
  ShowProgress(stage, collected, bank);
  RefreshPassState();
  RefreshNodes(stage);
  PlaceBorder(stage);
  ShowBank(bank);
}

// The same bar serves two phases. On the track it shows the stage's tickets against its threshold,
// with the badge and the bank's lock visible. After the last stage it counts to 10 for the next
// bank unit, with the bank's own bar visible.
void UISeasonView::ShowProgress(int stage, int collected, int bank) {
  const bool track = stage < kNodeCount;
  SetActive(O(kStageBadge), track);
  SetActive(O(kExtra), !track);
  SetActive(T(kLockDesc), track);
  SetActive(T(kUnlockDesc), !track);
  SetActive(O(kBankPro), !track);
  if (UICommonShakeLockWidget* lock = bankLock()) lock->gameObject()->SetActive(track);
  if (engine::RectTransform* box = R(kBoxPicture))
    box->SetAnchoredPosition({box->anchoredPosition().x, track ? kLockedBoxY : kUnlockedBoxY});
  int value = 0, maximum = 10;
  if (track) {
    if (engine::RichText* t = T(kStageText)) t->SetText(std::to_string(stage));
    value = collected;
    maximum = Threshold(stage);
  } else {
    // Tickets within the current unit: a bank of 37 shows 7/10. The second remainder keeps the
    // value in 0 to 9 even for a negative bank, where -3 gives 7.
    value = ((bank % 10) + 10) % 10;
  }
  if (engine::RichText* t = T(kProText)) t->SetText(fmt::format("{}/{}", value, maximum));
  // A threshold of 0 draws a full bar and avoids dividing by zero.
  if (engine::UIImage* fill = I(kProFill)) fill->SetFillAmount(maximum > 0 ? Clamp01(static_cast<float>(value) / maximum) : 1.f);
}

void UISeasonView::ShowBank(int bank) {
  // Dividing before multiplying is deliberate arithmetic: a partly filled unit pays nothing. With
  // units of 10 tickets, 37 tickets count as three units. A negative bank counts as 0, and the
  // coins stop at the maximum.
  const int coins = std::min(std::max(bank, 0) / SeasonPassMgr::kBankUnitTickets * SeasonPassMgr::kBankUnitCoins, SeasonPassMgr::kBankMaxCoins);
  if (engine::UIImage* fill = I(kBankFill)) fill->SetFillAmount(static_cast<float>(coins) / SeasonPassMgr::kBankMaxCoins);
  if (engine::RichText* t = T(kBankText)) t->SetText(fmt::format("{}/{}", coins, SeasonPassMgr::kBankMaxCoins));
}

// Also called when the pass is bought while the view is visible. It uses the shown stage, not the
// real one, so the rows do not run ahead of the catch-up.
void UISeasonView::RefreshPassState() {
  const bool pass = PDS::GetBool(K::SeasonPassState);
  SetActive(O(kActivate), !pass);
  SetActive(O(kBought), pass);
  RefreshNodes(PDS::GetInt(K::SeasonShowStage));
}

// Redraws the highlights and rows and sets their taps again. Claimed marks come from the saved
// records, not from the view, so calling this after a claim is enough to update a row.
void UISeasonView::RefreshNodes(int stage) {
  // Past the last stage no index matches, so no row is highlighted.
  for (int i = 0; i < static_cast<int>(bgNodes_.size()); ++i)
    if (UISeasonBgNode* bg = bgNodes_[i].GetAlive()) UIUtil::SetAlpha(bg->bg_img(), i == stage ? 1.f : 0.f);
  const bool pass = PDS::GetBool(K::SeasonPassState);
  engine::Ref<UISeasonView> self = ref<UISeasonView>();
  for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
    UISeasonNode* node = nodes_[i].GetAlive();
    if (!node) continue;
    // With stage 5, rows 0 to 4 get state 1, row 5 gets 0 and later rows get -1.
    node->SetState(i < stage ? 1 : (i == stage ? 0 : -1), SeasonRecords::Get().IsSeasonRewardClaimed(i, true),
                   SeasonRecords::Get().IsSeasonRewardClaimed(i, false), pass);
    engine::Ref<UISeasonNode> n = nodes_[i];
    // Builds the handler for one side of one row. It holds references instead of pointers and
    // checks both the view and the row at the tap, since either may be gone by then.
    auto claim = [self, n, i](bool free) {
      return [self, n, i, free] {
        UISeasonView* v = self.GetAlive();
        UISeasonNode* node = n.GetAlive();
        if (!v || !node) return;
        GameUtil::PlayButtonClick();
        v->ClaimAward(node, free ? node->FreeAwardNode() : node->PayAwardNode(), i, free);
      };
    };
    // The picture and the button share a handler. The picture stays tappable when the button is
    // hidden, and ClaimAward then explains why nothing can be claimed.
    OnSeasonClick(node->free_award_go(), claim(true));
    OnSeasonClick(node->free_claim_btn(), claim(true));
    OnSeasonClick(node->pay_award_go(), claim(false));
    OnSeasonClick(node->pay_claim_btn(), claim(false));
    if (engine::UIImage* badge = node->stage_normal_img())
      OnSeasonClick(badge->gameObject(), [self, n] {
        if (UISeasonView* v = self.GetAlive())
          if (UISeasonNode* node = n.GetAlive()) v->OnBadgeClick(node);
      });
  }
}

void UISeasonView::PlaceBorder(int stage) {
  UISeasonBorderNode* b = border();
  if (!b) return;
  // Past the last row, or when the row is gone, the border is emptied instead of staying around an
  // old row.
  UISeasonNode* node = stage >= 0 && stage < static_cast<int>(nodes_.size()) ? nodes_[stage].GetAlive() : nullptr;
  if (!node) {
    b->SetFill(0.f);
    return;
  }
  if (engine::RectTransform* r = b->rect())
    if (engine::RectTransform* nr = node->rect()) r->SetAnchoredPosition(nr->anchoredPosition());
  // The first row has no top part and the last row no bottom part.
  b->ShowParts(stage != 0, stage != static_cast<int>(nodes_.size()) - 1);
  b->SetFill(1.f);
}

float UISeasonView::ScrollHeight() {
  engine::RectTransform* sr = R(kScroll);
  return sr ? sr->size().y : 0.f;
}

// Scrolls so that the row sits in the middle of the viewport, within the ends of the content. With
// rows of 200, a viewport of 1000 and a row at -1080 in the content, the result is 100 - 500 +
// 1080, or 680. A stage without a row gives the bottom end, where the bank box lies.
glm::vec2 UISeasonView::GetScrollPos(int stage) {
  const float V = ScrollHeight();
  engine::RectTransform* content = R(kContent);
  const float M = std::max(0.f, (content ? content->sizeDelta().y : 0.f) - V);
  UISeasonNode* node = stage >= 0 && stage < static_cast<int>(nodes_.size()) ? nodes_[stage].GetAlive() : nullptr;
  if (!node || !node->rect()) return {0.f, M};
  engine::RectTransform* container = R(kNodes);
  engine::RectTransform* rows = R(kRows);
  // The row's position is relative to its container, so the offsets of the containers are added;
  // all are zero or negative downwards.
  const float y = node->rect()->anchoredPosition().y + (container ? container->anchoredPosition().y : 0.f) +
                  (rows ? rows->anchoredPosition().y : 0.f);
  return {0.f, std::clamp(nodeSize_.y / 2.f - V / 2.f - y, 0.f, M)};
}

// ---------------------------------------------------------------- taps

bool UISeasonView::InUpperHalf(engine::Transform* t) {
  // Compares against the root's own origin. A missing object counts as lower, which makes its
  // bubble open upwards.
  engine::RectTransform* root = rect();
  if (!t || !root) return false;
  return root->InverseTransformPoint(t->position()).y > 0.f;
}

// Gives a position local to kShow, the parent of the floating icons and coins, so that it can be
// assigned to them directly. A missing object gives the origin.
glm::vec3 UISeasonView::InShowRect(engine::Transform* t) {
  engine::RectTransform* show = R(kShow);
  if (!t || !show) return glm::vec3(0.f);
  glm::vec3 p = show->InverseTransformPoint(t->position());
  p.z = 0.f;
  return p;
}

// A target in the upper half gets its bubble below and one in the lower half above, so the bubble
// opens towards the middle of the view. When props are given the bubble lists them, and the caller
// may leave the key empty.
void UISeasonView::ShowBubble(engine::RectTransform* anchorDown, engine::RectTransform* anchorUp, bool upper, const std::string& key,
                              float width, const std::vector<PropConfig>* props) {
  ShowBubbleParam p;
  p.target = engine::Ref<engine::RectTransform>(upper ? anchorDown : anchorUp);
  p.dir = upper ? ShowBubbleParam::BubbleDir::Down : ShowBubbleParam::BubbleDir::Up;
  p.key = key;
  p.width = width;
  if (props) {
    p.isProp = true;
    p.props = *props;
  }
  UIMgr::Instance().OpenView<UIViews::ShowBubble>({p});
}

void UISeasonView::OnBadgeClick(UISeasonNode* node) {
  // A stage already passed needs no explanation. With stage 5 shown, a tap on badge 4 does
  // nothing, while badges 5 and 6 open the bubble.
  if (!node || node->stageIndex() < PDS::GetInt(K::SeasonShowStage)) return;
  GameUtil::PlayButtonClick();
  engine::UIImage* badge = node->stage_normal_img();
  ShowBubble(node->stage_bottom_pos_rect(), node->stage_top_pos_rect(), InUpperHalf(badge ? &badge->transform() : nullptr),
             "SeasonStageLockBubble", 0.f);
}

void UISeasonView::OnBankClick() {
  // Once the track is finished the bank is unlocked, and the lock bubble would no longer be true.
  if (PDS::GetInt(K::SeasonShowStage) >= kNodeCount) return;
  ShowBubbleParam p;
  p.target = engine::Ref<engine::RectTransform>(R(kBankBubble));
  p.dir = ShowBubbleParam::BubbleDir::Up;
  p.key = "SeasonBankLockBubble";
  p.width = 500.f;
  UIMgr::Instance().OpenView<UIViews::ShowBubble>({p});
  if (UICommonShakeLockWidget* lock = bankLock()) lock->Shake();
}

// Tries the claim and, when it is refused, tells the player why. SeasonPassMgr decides whether the
// claim succeeds; the checks after it pick the message and grant nothing.
void UISeasonView::ClaimAward(UISeasonNode* node, UISeasonAward* award, int stage, bool free) {
  const auto& rows = Rows();
  if (!node || stage < 0 || stage >= static_cast<int>(rows.size())) return;
  const SeasonAward& a = free ? rows[stage].FreeAward : rows[stage].PaidAward;
  const bool upper = InUpperHalf(award ? award->rect() : nullptr);
  engine::RectTransform* down = award ? award->bubble_pop_down_pos_rect() : nullptr;
  engine::RectTransform* up = award ? award->bubble_pop_up_pos_rect() : nullptr;
  const bool pass = PDS::GetBool(K::SeasonPassState);
  // Comes first, so that a claimed award gets its own message instead of falling through to the
  // reasons for a refusal.
  if (SeasonRecords::Get().IsSeasonRewardClaimed(stage, free)) {
    ShowBubble(down, up, upper, "SeasonAwardClaimed", 0.f);
    return;
  }
  if (SeasonPassMgr::Instance().ClaimAward(stage, free)) {
    // A prop floats up from its place and a box opens the awards view. A privilege has no effect
    // of its own beyond the redrawn row.
    if (a.Kind == SeasonAwardKind::Prop) FloatAward(award, a);
    else if (a.Kind == SeasonAwardKind::Box) UIMgr::Instance().OpenView<UIViews::Awards>({a.Awards});
    RefreshNodes(PDS::GetInt(K::SeasonStage));
    return;
  }
  // The order matters: a refused privilege leads to the purchase and a refused box shows its
  // contents, whatever the reason. For props, a missing pass is reported before a stage not yet
  // reached.
  if (a.Kind == SeasonAwardKind::Privilege) {
    OpenBuyPass();
  } else if (a.Kind == SeasonAwardKind::Box) {
    ShowBubble(down, up, upper, std::string(), 0.f, &a.Awards);
  } else if (!free && !pass) {
    ShowBubble(down, up, upper, "SeasonAwardShouldBuy", 0.f);
    if (UICommonShakeLockWidget* lock = node->payLock()) lock->Shake();
  } else {
    ShowBubble(down, up, upper, "SeasonAwardStageNotEnough", 500.f);
  }
}

// Lets a copy of the award rise and fade over the track. Icons return to the pool when their
// flight ends, so claims in quick succession each fly with their own icon.
void UISeasonView::FloatAward(UISeasonAward* from, const SeasonAward& award) {
  UISeasonAward* icon = nullptr;
  // A pooled icon may have been destroyed meanwhile; such entries are dropped until a living one
  // turns up or the pool is empty.
  while (!icon && !floatPool_.empty()) {
    icon = floatPool_.front().GetAlive();
    floatPool_.pop_front();
  }
  if (!icon) {
    icon = ProgressWidgets::Make<UISeasonAward>(PrefabNames::UI_SEASON_AWARD, R(kShow));
    if (!icon) return;
    // Added once when the icon is made. Pooled icons come from here, so the group fetched below is
    // there for them too.
    UIUtil::GetOrAddComponent<engine::CanvasGroup>(icon->gameObject());
    icon->Bind();
  }
  engine::GameObject* go = icon->gameObject();
  go->SetActive(true);
  icon->Show(award);
  auto* group = go->GetComponent<engine::CanvasGroup>();
  // A reused icon ended its last flight at alpha 0. It must also let taps through, as it starts
  // right over the award it came from.
  group->alpha = 1.f;
  group->blocksRaycasts = false;
  engine::RectTransform* r = icon->rect();
  const glm::vec3 start = InShowRect(from ? from->rect() : nullptr);
  r->SetLocalPosition(start);
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Insert(0.f, engine::LocalMoveAxisTo(r, engine::Axis::Y, start.y + 100.f, 1.f));
  seq->Insert(0.f, engine::FadeTo(group, 0.f, 1.f));
  engine::Ref<UISeasonView> self = ref<UISeasonView>();
  engine::Ref<UISeasonAward> ref = icon->ref<UISeasonAward>();
  // The icon is switched off even when the view is gone, but goes back to the pool just while the
  // view lives.
  seq->OnComplete([self, ref] {
    UISeasonAward* a = ref.GetAlive();
    if (!a) return;
    a->gameObject()->SetActive(false);
    if (UISeasonView* v = self.GetAlive()) v->floatPool_.push_back(ref);
  });
  engine::LinkTo(seq.get(), gameObject());
}

// Hands out an active coin, pooled if possible, or null when none can be made. The caller must
// give it back by switching it off and adding its reference to coinPool_.
UIShowCoinNode* UISeasonView::TakeCoin() {
  while (!coinPool_.empty()) {
    UIShowCoinNode* c = coinPool_.front().GetAlive();
    coinPool_.pop_front();
    if (c) {
      c->gameObject()->SetActive(true);
      return c;
    }
  }
  UIShowCoinNode* c = ProgressWidgets::Make<UIShowCoinNode>(PrefabNames::UI_SHOW_COIN_NODE, R(kShow));
  if (c) c->Bind();
  return c;
}

// ---------------------------------------------------------------- catch-up

float UISeasonView::AddFillSegment(engine::Sequence* seq, float start, float from, float to, float maximum, bool squash,
                                   std::function<void()> callback) {
  // Adds one run of the progress bar to a sequence and returns its length, which the caller adds
  // to its own clock. A full bar takes 0.4 seconds and a part its share: 5 to 20 of 20 takes 0.3,
  // or 0.5 with the squash.
  const float m = maximum > 0.f ? maximum : 1.f;
  float duration = 0.4f * (Clamp01(to / m) - Clamp01(from / m));
  engine::Ref<UISeasonView> self = ref<UISeasonView>();
  const int shownMax = static_cast<int>(maximum);
  // The text rounds down, so a ticket is counted when the bar has fully reached it. It shows the
  // maximum as passed in, not the replacement used for dividing.
  seq->Insert(start, engine::FloatFromTo(from, to, duration, [self, m, shownMax](float v) {
    UISeasonView* view = self.GetAlive();
    if (!view) return;
    if (engine::UIImage* fill = view->I(kProFill)) fill->SetFillAmount(Clamp01(v / m));
    if (engine::RichText* t = view->T(kProText)) t->SetText(fmt::format("{}/{}", static_cast<int>(std::floor(v)), shownMax));
  }));
  if (squash)
    if (engine::RectTransform* badge = R(kStageBadge)) {
      // The badge narrows for 0.07 seconds and springs back for 0.13 once the bar is full. Both
      // are placed by the fill's length, so the 0.2 is added to it afterwards.
      auto in = engine::ScaleAxisTo(badge, engine::Axis::X, 0.8f, 0.07f);
      in->SetEase(engine::Ease::OutSine);
      auto out = engine::ScaleAxisTo(badge, engine::Axis::X, 1.f, 0.13f);
      out->SetEase(engine::Ease::OutSine);
      seq->Insert(start + duration, in);
      seq->Insert(start + duration + 0.07f, out);
      duration += 0.2f;
    }
  // Placed after the squash, so a callback that changes the badge's number does so when the badge
  // is back at full width.
  if (callback) seq->InsertCallback(start + duration, std::move(callback));
  return duration;
}

// Plays the difference between shown and real progress in five parts, each waiting for the one
// before. The view may be destroyed during a wait, so self is checked after each one before
// members are used again.
engine::Routine UISeasonView::PlayCatchUp(int s, int c, int e, int S, int C, int E) {
  // Lives as long as the routine does, so input returns when the run ends or is stopped.
  ScopedInputBlock block;
  engine::Ref<UISeasonView> self = ref<UISeasonView>();
  struct Running {
    int stage, collected, bank;
  };
  // Shared with the callbacks, since these belong to sequences that can outlive the routine's own
  // variables.
  auto run = std::make_shared<Running>(Running{s, c, e});
  // Each sequence is also kept in sequences_, which is where OnClose finds those to kill.
  auto start = [this](engine::SequencePtr seq) {
    engine::LinkTo(seq.get(), gameObject());
    sequences_.push_back(seq);
    return seq;
  };

  // 1: the stages reached since the last visit, one fill each.
  engine::SequencePtr seq1 = start(engine::MakeSequence());
  float t = 0.f;
  for (int i = s; i < S; ++i) {
    const float threshold = static_cast<float>(Threshold(i));
    // From stage 2 with 5 tickets to stage 4, the bar fills from 5 to the threshold of stage 2,
    // then from 0 to that of stage 3. The shown stage is saved as each fill ends, so a close in
    // between resumes at the stage reached.
    t += AddFillSegment(seq1.get(), t, i == s ? static_cast<float>(c) : 0.f, threshold, threshold, true, [self, run] {
      ++run->stage;
      PDS::SetInt(K::SeasonShowStage, run->stage);
      run->collected = 0;
      PDS::SetInt(K::SeasonShowCollect, 0);
      if (UISeasonView* v = self.GetAlive()) v->ShowProgress(run->stage, 0, 0);
    });
  }
  // When no stage was gained the loop adds nothing, and this empty interval is all there is to
  // wait for.
  seq1->AppendInterval(0.f);
  co_yield engine::WaitForTween(seq1);
  if (!self.GetAlive()) co_return;

  // 2: the stage being filled, to its real count.
  if (C != run->collected) {
    engine::SequencePtr seq2 = start(engine::MakeSequence());
    // After a gained stage the fill starts at 0, otherwise at the old count. The count is saved at
    // the end of the fill, so a close midway replays it at the next open.
    AddFillSegment(seq2.get(), 0.f, static_cast<float>(run->collected), static_cast<float>(C), static_cast<float>(Threshold(run->stage)), false,
                   [run, C] {
                     run->collected = C;
                     PDS::SetInt(K::SeasonShowCollect, C);
                   });
    co_yield engine::WaitForTween(seq2);
    if (!self.GetAlive()) co_return;
  }

  // 3: the track moves to the new stage.
  if (S != s) {
    const int n = S - s;
    engine::SequencePtr seq3 = start(engine::MakeSequence());
    UISeasonBorderNode* border = this->border();
    const int count = static_cast<int>(nodes_.size());
    if (border) {
      // The border is moved while it is empty, so it does not visibly jump from row to row. Past
      // the last row it stays where it is, hidden.
      engine::TweenPtr fade = border->Fade(false, 0.45f);
      fade->OnComplete([self, S, count] {
        UISeasonView* v = self.GetAlive();
        if (!v || S >= count) return;
        if (UISeasonBorderNode* b = v->border()) {
          if (engine::RectTransform* r = b->rect())
            if (UISeasonNode* node = v->nodes_[S].GetAlive()) r->SetAnchoredPosition(node->rect()->anchoredPosition());
          b->ShowParts(S != 0, S != count - 1);
        }
      });
      seq3->Insert(0.f, fade);
    }
    if (s >= 0 && s < static_cast<int>(bgNodes_.size()))
      if (UISeasonBgNode* bg = bgNodes_[s].GetAlive())
        if (engine::UIImage* img = bg->bg_img()) seq3->Insert(0.f, engine::FadeTo(img, 0.f, 0.45f));
    engine::RectTransform* content = R(kContent);
    const float fromY = content ? content->anchoredPosition().y : 0.f;
    const float toY = GetScrollPos(S).y;
    // Constant speed rather than constant time: a way of 900 units takes 3 seconds.
    const float scrollTime = std::fabs(toY - fromY) / 300.f;
    // Remembers across the animation's steps which rows have switched their badge, so that
    // SetReached runs once for each.
    auto crossed = std::make_shared<std::vector<bool>>(n, false);
    engine::FloatTween scroll = engine::FloatFromTo(0.f, 1.f, scrollTime, [self, fromY, toY, n, s, crossed](float p) {
      UISeasonView* v = self.GetAlive();
      if (!v) return;
      if (engine::RectTransform* content = v->R(kContent)) content->SetAnchoredPosition({content->anchoredPosition().x, fromY + (toY - fromY) * p});
      for (int k = 0; k < n; ++k) {
        const int i = s + k;
        UISeasonNode* node = i >= 0 && i < static_cast<int>(v->nodes_.size()) ? v->nodes_[i].GetAlive() : nullptr;
        if (!node) continue;
        // Splits the scroll into n equal parts, one for each row's line. With two rows, p at 0.25
        // has the first line half full and the second empty; at 0.75 the first is full and the
        // second half full.
        const float fill = Clamp01((p - static_cast<float>(k) / n) * n);
        if (engine::UIImage* line = node->season_node_pro()) line->SetFillAmount(fill);
        // The badge switches as the line passes its middle.
        if (fill > 0.5f && !(*crossed)[k]) {
          (*crossed)[k] = true;
          node->SetReached(true);
        }
      }
    });
    scroll->SetEase(engine::Ease::InOutSine);
    // Waits for the border to be gone, which takes 0.45 seconds.
    seq3->Insert(0.45f, scroll);
    // The moment at which the new stage comes alive. With a scroll of 3 seconds it is 3.45, and
    // 3.9 once the border has faded in again; the highlight and the claim buttons start then.
    float u = 0.45f + scrollTime;
    if (border && S < count) {
      seq3->Insert(u, border->Fade(true, 0.45f));
      u += 0.45f;
    }
    if (S >= 0 && S < static_cast<int>(bgNodes_.size()))
      if (UISeasonBgNode* bg = bgNodes_[S].GetAlive())
        if (engine::UIImage* img = bg->bg_img()) seq3->Insert(u, engine::FadeTo(img, 1.f, 0.45f));
    const bool pass = PDS::GetBool(K::SeasonPassState);
    // Gives the newly reached rows their claim buttons. The paid one needs the pass, following the
    // same conditions as SetState.
    for (int k = 0; k < n; ++k) {
      const int i = s + k;
      UISeasonNode* node = i >= 0 && i < count ? nodes_[i].GetAlive() : nullptr;
      if (!node) continue;
      std::vector<engine::GameObject*> buttons;
      if (!SeasonRecords::Get().IsSeasonRewardClaimed(i, true)) buttons.push_back(node->free_claim_btn());
      if (pass && !SeasonRecords::Get().IsSeasonRewardClaimed(i, false)) buttons.push_back(node->pay_claim_btn());
      for (engine::GameObject* b : buttons) {
        if (!b) continue;
        auto* r = b->GetComponent<engine::RectTransform>();
        // The button is switched on at scale zero at the very time its pop starts, so it does not
        // appear at full size first.
        seq3->InsertCallback(u, [rb = r ? r->ref<engine::RectTransform>() : engine::Ref<engine::RectTransform>()] {
          if (engine::RectTransform* r = rb.GetAlive()) {
            r->gameObject()->SetActive(true);
            r->SetLocalScale(glm::vec3(0.f, 0.f, 1.f));
          }
        });
        if (r) {
          auto pop = engine::ScaleTo(r, 1.f, 0.4f);
          pop->SetEase(engine::Ease::OutBack);
          seq3->Insert(u, pop);
        }
      }
    }
    co_yield engine::WaitForTween(seq3);
    if (!self.GetAlive()) co_return;
  }

  // 4: the bank, unit by unit.
  int gained = E - e;
  // Tickets of the units completed by this gain, counting the part already there. From 7 with 15
  // gained, 22 / 10 * 10 gives 20, as the bank passes 10 and 20. From 3 with 4 gained it is 0 and
  // no coins fly.
  const int whole = (gained + (e % 10)) / 10 * 10;
  if (gained >= 1) {
    engine::SequencePtr seq4 = start(engine::MakeSequence());
    float at = 0.f;
    while (gained >= 1) {
      // Each segment goes to the next multiple of ten or to the end of the gain. From 7 with 15
      // gained the pieces are 3, 10 and 2, and the bar runs 7 to 10, 0 to 10 and 0 to 2.
      const int d = std::min(10 * (run->bank / 10 + 1) - run->bank, gained);
      const int from = run->bank % 10;
      run->bank += d;
      gained -= d;
      // Saved while the segments are being laid out, before they play. Unlike the stages above, a
      // close during this part leaves the full new bank recorded.
      PDS::SetInt(K::SeasonShowExtraCollect, run->bank);
      // A copy for the callback: by the time the first one runs, run->bank already holds the final
      // value.
      const int bankNow = run->bank;
      at += AddFillSegment(seq4.get(), at, static_cast<float>(from), static_cast<float>(from + d), 10.f, false, [self, run, bankNow] {
        if (UISeasonView* v = self.GetAlive()) v->ShowProgress(run->stage, run->collected, bankNow);
      });
    }
    co_yield engine::WaitForTween(seq4);
    if (!self.GetAlive()) co_return;
  }

  // 5: the coins of the completed units fly into the box.
  if (whole >= 1) {
    // Starts from the units that were complete before: 7 gives 0 and 37 gives 30. Ten coins each
    // add a tenth of the new units, so a gain of 20 raises it by 2 per coin.
    auto b = std::make_shared<int>(10 * (e / 10));
    const int step = whole / 10;
    // Judged by the coins before this gain. A box that was already full turns the coins away.
    const bool full = std::min(*b / 10 * SeasonPassMgr::kBankUnitCoins, SeasonPassMgr::kBankMaxCoins) >= SeasonPassMgr::kBankMaxCoins;
    const glm::vec3 from = InShowRect(R(kExtra));
    const glm::vec3 to = InShowRect(R(kDrop));
    engine::SequencePtr seq5 = start(engine::MakeSequence());
    // Coins leave 0.1 seconds apart and fly for 1 second, so the last lands at 1.9 seconds, or 2.2
    // when it bounces off.
    for (int i = 0; i < 10; ++i) {
      UIShowCoinNode* coin = TakeCoin();
      if (!coin || !coin->rect()) continue;
      engine::Ref<UIShowCoinNode> ref = coin->ref<UIShowCoinNode>();
      coin->rect()->SetLocalPosition(from);
      // Hidden by its scale until its own flight begins; the setter below then shows it at full
      // size.
      coin->rect()->SetLocalScale(glm::vec3(0.f, 0.f, 1.f));
      seq5->Insert(0.1f * i, engine::FloatFromTo(0.f, 1.f, 1.f, [ref, from, to](float q) {
        if (UIShowCoinNode* c = ref.GetAlive()) {
          // Sideways movement is even while the vertical one follows the cube: halfway through,
          // the coin has covered half the width but an eighth of the height, which bends its path.
          c->rect()->SetLocalPosition({from.x + (to.x - from.x) * q, from.y + (to.y - from.y) * q * q * q, 0.f});
          c->rect()->SetLocalScale(glm::vec3(1.f));
        }
      }));
      float end = 0.1f * i + 1.f;
      if (full) {
        // Each coin slides off to a random side and drops 130 units in 0.3 seconds, on the same
        // kind of curve.
        const glm::vec3 off{static_cast<float>(engine::Random::Range(-200, 200)), -130.f, 0.f};
        seq5->Insert(end, engine::FloatFromTo(0.f, 1.f, 0.3f, [ref, to, off](float r) {
          if (UIShowCoinNode* c = ref.GetAlive()) c->rect()->SetLocalPosition({to.x + off.x * r, to.y + off.y * r * r * r, 0.f});
        }));
        end += 0.3f;
      }
      // On arrival the coin returns to the pool and the bank's bar grows by its share, so the bar
      // rises with the coins instead of jumping at the end.
      seq5->InsertCallback(end, [self, ref, b, step] {
        UISeasonView* v = self.GetAlive();
        if (!v) return;
        if (UIShowCoinNode* c = ref.GetAlive()) {
          c->gameObject()->SetActive(false);
          v->coinPool_.push_back(ref);
        }
        *b += step;
        v->ShowBank(*b);
      });
    }
    co_yield engine::WaitForTween(seq5);
    if (!self.GetAlive()) co_return;
  }

  // The sequences have all finished here, so OnClose has none left to kill. A run that OnClose
  // stops does not get this far and sends no event.
  sequences_.clear();
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSeason);
}

// ---------------------------------------------------------------- controller

void SeasonViewController::OnVisibleChanged(bool visible) {
  // Removed first in both cases, so becoming visible twice in a row still leaves a single
  // registration, and a hidden view does not react to the purchase.
  ZEventSystem::Unregister(GameEventIds::OnBuySeasonPass, this);
  if (!visible) return;
  ZEventSystem::Register(GameEventIds::OnBuySeasonPass, this, ZeventHandler(this, [this](const engine::Args&) {
                           if (UISeasonView* v = view()) v->RefreshPassState();
                         }));
}

// Covers the row pieces as well, so a caller needs just this one call for the whole season view.
void RegisterSeasonView(ComponentRegistry& registry) {
  RegisterSeasonNodes(registry);
  registry.Register<UISeasonView>("UISeasonView");
  ViewRegistry::Register<SeasonViewController>(ViewIds::Season);
}
