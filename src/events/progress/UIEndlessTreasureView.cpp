/*
 * Shows a sliding window of three rows over the current chain of offers and moves it on as offers
 * are taken. The stored stage drives it all: it picks the offers in the window and marks each row
 * as taken, current or locked. A tap or a store success reaches the view through its controller,
 * becomes a claim checked against the stage, and then goes through the grant, the flying awards
 * and the row scroll. Four row nodes rotate between the visible list and one spare, and the flying
 * award copies are pooled, so scrolling creates no new rows.
 */
#include "src/events/progress/UIEndlessTreasureView.h"

#include <algorithm>

#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Port.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnBuyFreeEndlessTreasure.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/view/EndlessTreasure.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_ENDLESS_TREASURE_AWARD_NODE.h"
#include "src/core/res/names/PrefabName/UI_ENDLESS_TREASURE_NODE.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/progress/EndlessTreasureMgr.h"
#include "src/events/progress/ProgressWidgets.h"
#include "src/events/progress/UIEndlessTreasure2View.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/widgets/BubbleParams.h"
#include "src/ui/widgets/OrderGrants.h"
#include "src/ui/widgets/WidgetUtil.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {

// Kept as a reference on purpose: the slots hold pointers to elements of this vector, and pointers
// into a local copy would dangle.
const std::vector<EndlessTreasureOffer>& TreasureChain() { return EndlessTreasureConfig::GetCurrentChain(); }

// Hands the same tween back, so that a tween can be built and eased inside one Insert call.
engine::TweenPtr TreasureEased(engine::TweenPtr t, engine::Ease ease) {
  t->SetEase(ease);
  return t;
}

void SetScale(engine::GameObject* go, float s) {
  if (go) go->transform().SetLocalScale(glm::vec3(s, s, 1.f));
}

}  // namespace

// ---- award

void UIEndlessTreasureAwardNode::SetAward(const PropConfig& award) {
  if (engine::UIImage* icon = prop_img()) icon->SetSprite(GameUtil::GetItemIconSprite(award.Type));
  if (engine::RichText* count = count_tmpu()) count->SetText(UIEndlessTreasure2NodeAward::AmountText(award));
}

// ---- row

void UIEndlessTreasureNode::Init() {
  Bind();
  if (engine::RectTransform* pay = binder_.Get<engine::RectTransform>("pay_btn"))
    payBtnRect_ = engine::Ref<engine::RectTransform>(pay);
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_ENDLESS_TREASURE_AWARD_NODE) : nullptr)
    awardSize_ = WidgetUtil::TemplateSize(tpl.get());
  // The click handler holds a Ref and asks GetAlive first, so a click that comes after the node is
  // gone does nothing.
  engine::Ref<UIEndlessTreasureNode> self = ref<UIEndlessTreasureNode>();
  if (engine::GameObject* pay = pay_btn())
    if (ZEventListener* l = ZEventListener::Get(pay))
      l->OnClick = [self] {
        if (UIEndlessTreasureNode* n = self.GetAlive()) n->OnPayClick();
      };
}

// Centres n awards around x = 0: half a width, plus the step to award i, minus half the full span.
// With w = 130, gap 30 and n = 3 the span is 450, so the centres are 65 - 225 = -160, then 0 and
// 160.
float UIEndlessTreasureNode::AwardX(int i, int n, float w) {
  const float fi = static_cast<float>(i), fn = static_cast<float>(n);
  return w / 2.f + (w + kAwardGap) * fi - ((fn - 1.f) * kAwardGap + w * fn) / 2.f;
}

// Restyles the whole row, so a node can be reused for another offer without leftovers. The button
// and the tick exclude each other: notTaken gives the button scale 1 and the tick 0, a taken offer
// the reverse. Both are hidden by scale, not by SetActive, because the claim animation tweens
// those same scales.
void UIEndlessTreasureNode::SetOffer(IapProductId product, int index, const std::vector<PropConfig>& awards, bool locked,
                                     bool notTaken) {
  product_ = product;
  index_ = index;
  if (engine::UIImage* bg = bg_img())
    if (ResMgr* res = ResMgr::InstanceIfAlive()) {
      // In C++ -1 % 3 is -1, so the second modulo keeps k within 0..2 for a negative index too: -1
      // gives 2, and 4 gives 1.
      const int k = ((index % 3) + 3) % 3;
      bg->SetSprite(res->GetSpriteByName(k == 0 ? Bg1 : k == 1 ? Bg2 : Bg3));
    }
  SetAwards(awards);
  SetScale(pay_btn(), 1.f);
  const bool paid = product != IapProductId::None;
  if (engine::RichText* price = price_tmpu()) {
    if (paid) price->SetText(Port<OrderGrants>::Get().GetPriceText(product));
    price->gameObject()->SetActive(paid);
  }
  if (engine::RichText* free = free_tmpu()) free->gameObject()->SetActive(!paid);
  SetLocked(locked);
  if (engine::RectTransform* check = check_rect()) SetScale(check->gameObject(), notTaken ? 0.f : 1.f);
  SetScale(pay_btn(), notTaken ? 1.f : 0.f);
}

// Award nodes are only added, up to the largest count this row has needed; surplus ones are hidden
// and used again later. If a node can't be made, the row shows as many awards as it has nodes for.
void UIEndlessTreasureNode::SetAwards(const std::vector<PropConfig>& awards) {
  const int n = static_cast<int>(awards.size());
  while (static_cast<int>(awards_.size()) < n) {
    auto* a = ProgressWidgets::Make<UIEndlessTreasureAwardNode>(PrefabNames::UI_ENDLESS_TREASURE_AWARD_NODE, awards_rect());
    if (!a) break;
    a->Bind();
    awards_.push_back(a->ref<UIEndlessTreasureAwardNode>());
  }
  for (size_t i = 0; i < awards_.size(); ++i) {
    UIEndlessTreasureAwardNode* a = awards_[i].GetAlive();
    if (!a) continue;
    const bool shown = static_cast<int>(i) < n;
    a->gameObject()->SetActive(shown);
    // Must come before the reads below: past this point i < n, so awards[i] exists.
    if (!shown) continue;
    if (engine::RectTransform* r = a->rect()) r->SetAnchoredPosition({AwardX(static_cast<int>(i), n, awardSize_.x), 0.f});
    a->SetAward(awards[i]);
  }
}

// The lock is a child of the pay button, so it also vanishes when the button is scaled to 0. The
// flag is what OnPayClick goes by.
void UIEndlessTreasureNode::SetLocked(bool locked) {
  locked_ = locked;
  if (engine::GameObject* lock = lock_go()) lock->SetActive(locked);
}

// Nothing is granted here. A paid offer goes to the store and a free one sends an event; in both
// cases the controller calls the view back, which checks the stage again.
void UIEndlessTreasureNode::OnPayClick() {
  if (locked_) {
    // A bubble at the button (the bubble view draws above this popup); no click sound.
    ShowBubbleParam p;
    p.target = payBtnRect_;
    p.dir = ShowBubbleParam::BubbleDir::Up;
    p.key = "EndlessLockDesc";
    UIMgr::Instance().OpenView<UIViews::ShowBubble>({p});
    return;
  }
  GameUtil::PlayButtonClick();
  if (product_ != IapProductId::None) SDKInterface::BuyProduct(product_, PaySource::Endless, seller_);
  else GameEvents::Send(GameEvents::OnBuyFreeEndlessTreasure{index_});
}

// ---- view

std::vector<std::string> UIEndlessTreasureView::Paths() { return {kBg, kTimeLeft, kClose, kTitle, kDesc, kRows, kFly}; }

void UIEndlessTreasureView::OnInit() {
  for (const std::string& p : Paths()) BindObject(p);
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_ENDLESS_TREASURE_NODE) : nullptr)
    rowSize_ = WidgetUtil::TemplateSize(tpl.get());
  engine::RectTransform* parent = Bind<engine::RectTransform>(kRows);
  // Runs one past kRowCount: nodes 0 to 2 become the rows and the fourth the hidden spare. If
  // making a node fails, the spare stays empty and AdvanceRows skips the scroll.
  for (int i = 0; i <= kRowCount; ++i) {
    auto* node = ProgressWidgets::Make<UIEndlessTreasureNode>(PrefabNames::UI_ENDLESS_TREASURE_NODE, parent);
    if (!node) break;
    node->Init();
    TreasureSlot slot{node->ref<UIEndlessTreasureNode>()};
    if (i < kRowCount) {
      rows_.push_back(slot);
    } else {
      spare_ = slot;
      node->gameObject()->SetActive(false);
    }
  }
  if (ZEventListener* l = ZEventListener::Get(BindObject(kClose)))
    l->OnClick = [] {
      GameUtil::PlayButtonClick();
      UIMgr::Instance().CloseView(ViewIds::EndlessTreasure);
    };
}

void UIEndlessTreasureView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "EndlessTittle");
  lang.SetText(Bind<engine::RichText>(kDesc), "EndlessDesc");
  for (const TreasureSlot& s : rows_)
    if (UIEndlessTreasureNode* n = s.node.GetAlive()) lang.SetText(n->free_tmpu(), "EndlessFree");
  // The spare needs its text as well, since it becomes a visible row at the next scroll.
  if (UIEndlessTreasureNode* n = spare_.node.GetAlive()) lang.SetText(n->free_tmpu(), "EndlessFree");
}

void UIEndlessTreasureView::OnOpen() {
  BeginOpen();
  // BindSlot copies seller_ into each row here, so it has to be settled by now; a later change
  // would not reach the rows' purchases until they are bound again.
  RefreshSlots();
  OnTick();
  SDKInterface::HideBanner();
}

void UIEndlessTreasureView::OnCleanup() {
  EndMotion();
  ForgetBindings();
}

// Returns null and index -1 for a row without an offer. The pointer is into the chain itself, not
// a copy.
const EndlessTreasureOffer* UIEndlessTreasureView::GetWindowOffer(int row, int rows, int* index) {
  *index = -1;
  const std::vector<EndlessTreasureOffer>& chain = TreasureChain();
  const int count = static_cast<int>(chain.size());
  // Once all 18 offers are taken the stage is 18 and is held at 17, so the last rows still show.
  // An empty chain gives -1 and ends at the next check.
  const int d = std::min(PDS::GetInt(K::EndlessTreasureStage), count - 1);
  if (d < 0 || d >= count) return nullptr;
  // The window start stops at count - rows. For 18 offers and 3 rows, stage 5 shows 5, 6, 7, while
  // stage 16 starts at 15 and shows 15, 16, 17 with the current offer in the middle.
  const int i = row + std::min(d, count - rows);
  if (i < 0 || i >= count) return nullptr;
  *index = i;
  return &chain[static_cast<size_t>(i)];
}

// Picks the offer by the stored stage at the time of the call, so after a claim it must run once
// the stage has moved on. With no offer the node keeps its old look, and the caller has to hide
// it.
void UIEndlessTreasureView::BindSlot(TreasureSlot& slot, int row, bool locked, bool notTaken) {
  slot.offer = GetWindowOffer(row, kRowCount, &slot.index);
  UIEndlessTreasureNode* node = slot.node.GetAlive();
  if (!node) return;
  node->SetSeller(seller_);
  if (slot.offer) node->SetOffer(slot.offer->Product, slot.index, slot.offer->Awards, locked, notTaken);
}

// Puts each row back to its resting state, scale and position included, since a scroll may have
// left the nodes in another order and shrunk.
void UIEndlessTreasureView::RefreshSlots() {
  const int stage = PDS::GetInt(K::EndlessTreasureStage);
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    TreasureSlot& slot = rows_[static_cast<size_t>(i)];
    int index = -1;
    GetWindowOffer(i, kRowCount, &index);
    // Before the stage is taken, the stage itself is open, after it is locked. At stage 16 the
    // rows 15, 16, 17 come out as taken, current and locked.
    BindSlot(slot, i, stage < index, index >= stage);
    if (UIEndlessTreasureNode* node = slot.node.GetAlive()) {
      node->gameObject()->SetActive(slot.offer != nullptr);
      SetScale(node->gameObject(), 1.f);
      if (engine::RectTransform* r = node->rect()) r->SetAnchoredPosition({0.f, RowY(i)});
    }
  }
}

// Rows slide in from the right, overshoot to the left and settle. At width 1000 a row goes from x
// = 450 to -100 in 0.25 s, then to 0 in 0.15 s. Each row starts 0.03 s after the one before, so
// three rows take 0.46 s; rows without an offer use up no delay.
engine::Routine UIEndlessTreasureView::OpenAnimation() {
  engine::SequencePtr seq = engine::MakeSequence();
  const float w = rowSize_.x;
  float t = 0.f;
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    const TreasureSlot& slot = rows_[static_cast<size_t>(i)];
    UIEndlessTreasureNode* node = slot.node.GetAlive();
    if (!slot.offer || !node || !node->rect()) continue;
    engine::RectTransform* r = node->rect();
    r->SetAnchoredPosition({0.45f * w, RowY(i)});
    seq->Insert(t, TreasureEased(engine::AnchorPosTo(r, {-0.1f * w, RowY(i)}, 0.25f), engine::Ease::OutQuad));
    seq->Insert(t + 0.25f, TreasureEased(engine::AnchorPosTo(r, {0.f, RowY(i)}, 0.15f), engine::Ease::InQuad));
    t += 0.03f;
  }
  engine::LinkTo(seq.get(), gameObject());
  co_yield engine::WaitForTween(seq);
}

void UIEndlessTreasureView::ClaimByIndex(int index) {
  // Leaves the loop with the claim, because Claim can rotate rows_ and make the iterators invalid.
  for (TreasureSlot& slot : rows_)
    if (slot.offer && slot.index == index) return Claim(slot);
}

void UIEndlessTreasureView::ClaimByProduct(IapProductId product, int seller) {
  // Another seller's purchase, or a second success for an offer already taken, gives nothing.
  if (seller != seller_ || product == IapProductId::None) return;
  const int stage = PDS::GetInt(K::EndlessTreasureStage);
  // The stage check matters beside the product: if two visible offers shared a product, only the
  // current one would be claimed.
  for (TreasureSlot& slot : rows_)
    if (slot.offer && slot.offer->Product == product && slot.index == stage) return Claim(slot);
}

// Both ways of claiming meet here. An index that is no longer the stage is dropped, so a repeated
// tap on an offer already taken has no effect.
void UIEndlessTreasureView::Claim(TreasureSlot& slot) {
  const int old = slot.index;
  if (!slot.offer || old != PDS::GetInt(K::EndlessTreasureStage) || !EndlessTreasureMgr::Instance().IsRunning()) return;
  // A scroll still running lands first, so the rows are where the claim expects them.
  if (IsMoving()) sequence_->Complete();
  const float price = slot.offer->Product == IapProductId::None ? 0.f : Port<OrderGrants>::Get().GetPrice(slot.offer->Product);
  EndlessTreasureMgr::Instance().TrackCollect(old + 1, price);
  GrantAwards(slot);
}

// The slot is a reference into rows_, which AdvanceRows rotates, so it must not be used after that
// call. The awards are launched first because their start points are read from the row before it
// moves.
void UIEndlessTreasureView::GrantAwards(TreasureSlot& slot) {
  const int old = slot.index;
  const EndlessTreasureOffer* offer = slot.offer;
  // A refused grant stops here: no awards fly and the rows stay where they are.
  if (!EndlessTreasureMgr::Instance().GrantOffer(old)) return;
  if (UIEndlessTreasureNode* node = slot.node.GetAlive()) {
    const auto& awards = node->awards();
    for (size_t i = 0; i < offer->Awards.size() && i < awards.size(); ++i)
      if (UIEndlessTreasureAwardNode* a = awards[i].GetAlive(); a && a->gameObject()->activeInHierarchy())
        FlyAward(static_cast<int>(i), offer->Awards[i], a->rect());
  }
  AdvanceRows(old);
}

// Flies a copy on a separate layer, so the row below can shrink or be rebound while its awards are
// still rising.
void UIEndlessTreasureView::FlyAward(int i, const PropConfig& award, engine::RectTransform* from) {
  engine::RectTransform* layer = Bind<engine::RectTransform>(kFly);
  if (!layer || !from) return;
  UIEndlessTreasureAwardNode* copy = nullptr;
  // Takes pooled copies from the front and drops dead ones until a live one turns up; a new copy
  // is made only when none is left.
  while (!copy && !pool_.empty()) {
    copy = pool_.front().GetAlive();
    pool_.erase(pool_.begin());
  }
  if (!copy) {
    copy = ProgressWidgets::Make<UIEndlessTreasureAwardNode>(PrefabNames::UI_ENDLESS_TREASURE_AWARD_NODE, layer);
    if (!copy || !copy->rect()) return;
    copy->Bind();
  }
  engine::GameObject* go = copy->gameObject();
  go->SetActive(true);
  copy->SetAward(award);
  auto* group = UIUtil::GetOrAddComponent<engine::CanvasGroup>(go);
  // A pooled copy comes back with alpha 0 from its last flight and would stay invisible without
  // this.
  group->alpha = 1.f;
  group->blocksRaycasts = false;
  // The award and the layer have different parents, so the world position is converted into the
  // layer's own space.
  const glm::vec3 local = layer->InverseTransformPoint(from->position());
  const glm::vec2 p{local.x, local.y};
  engine::RectTransform* r = copy->rect();
  r->SetAnchoredPosition(p + glm::vec2(0.f, 100.f));
  SetScale(go, 0.f);
  // Awards start 0.2 s apart. Each bounces for 0.52 s, rises from 0.68 to 1.48 s and fades during
  // the last 0.2 s of the rise; for i = 1 the rise runs from 0.88 to 1.68 s.
  const float t0 = 0.2f * static_cast<float>(i);
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Insert(t0, TreasureEased(engine::ScaleTo(&go->transform(), 1.f, 0.13f), engine::Ease::OutSine));
  seq->Insert(t0 + 0.13f, TreasureEased(engine::ScaleTo(&go->transform(), 0.6f, 0.13f), engine::Ease::InSine));
  seq->Insert(t0 + 0.26f, TreasureEased(engine::ScaleTo(&go->transform(), 0.85f, 0.13f), engine::Ease::OutSine));
  seq->Insert(t0 + 0.39f, TreasureEased(engine::ScaleTo(&go->transform(), 0.75f, 0.13f), engine::Ease::InSine));
  seq->Insert(t0 + 0.68f, TreasureEased(engine::AnchorPosTo(r, p + glm::vec2(0.f, 200.f), 0.8f), engine::Ease::OutSine));
  seq->Insert(t0 + 1.28f, TreasureEased(engine::FadeTo(group, 0.f, 0.2f), engine::Ease::Linear));
  engine::Ref<UIEndlessTreasureView> self = ref<UIEndlessTreasureView>();
  engine::Ref<UIEndlessTreasureAwardNode> node = copy->ref<UIEndlessTreasureAwardNode>();
  // Back to the pool once its own flight is over; it stays in place at alpha 0.
  seq->OnComplete([self, node] {
    UIEndlessTreasureView* v = self.GetAlive();
    if (!v) return;
    auto& f = v->flying_;
    // Removed from flying_ before it joins the pool, so a node is never in both lists and can't be
    // picked for a new flight while the old one is still tracked.
    f.erase(std::remove_if(f.begin(), f.end(), [&](const Flying& x) { return x.node == node; }), f.end());
    v->pool_.push_back(node);
  });
  engine::LinkTo(seq.get(), gameObject());
  flying_.push_back({node, seq});
}

// Called after the grant, with the index just taken. The window either stays put at the chain's
// end or scrolls by one.
void UIEndlessTreasureView::AdvanceRows(int old) {
  const int count = static_cast<int>(TreasureChain().size());
  // True when the window can't move any further. With 18 offers, taking 14 still scrolls to 15,
  // 16, 17, but from 15 on the taken row gets its tick and the next one opens in place.
  if (count - kRowCount < old + 1) {
    // The chain's last rows: restyled in place, without blocking input.
    for (TreasureSlot& slot : rows_) {
      UIEndlessTreasureNode* node = slot.node.GetAlive();
      if (!node || !slot.offer) continue;
      if (slot.index == old) node->SetOffer(slot.offer->Product, slot.index, slot.offer->Awards, false, false);
      if (slot.index == old + 1) node->SetOffer(slot.offer->Product, slot.index, slot.offer->Awards, false, true);
    }
    Finish();
    return;
  }
  // A copy, since the slot is erased from rows_ below and then becomes the spare.
  TreasureSlot r0 = rows_.front();
  UIEndlessTreasureNode* first = r0.node.GetAlive();
  UIEndlessTreasureNode* incoming = spare_.node.GetAlive();
  if (!r0.offer || !first || !incoming) {
    Finish();
    return;
  }
  // Input stays blocked until the completion callback or EndMotion releases it, so any new early
  // return belongs above this line.
  block_.emplace();
  // Rows A, B, C with spare D become B, C, D with spare A. The list is already in its final order
  // while the nodes still stand at their old places; the tweens catch up.
  rows_.push_back(spare_);
  rows_.erase(rows_.begin());
  spare_ = r0;
  TreasureSlot& last = rows_.back();
  SetScale(incoming->gameObject(), 0.f);
  // Starts one step below the last visible row. With rows 400 high and a gap of 13 that is y =
  // -1439, and the scroll ends at -1026.
  if (engine::RectTransform* r = incoming->rect()) r->SetAnchoredPosition({0.f, RowY(kRowCount)});
  incoming->gameObject()->SetActive(true);
  // Locked without a comparison: after taking offer 0 the stage is 1 and this row shows offer 3,
  // two ahead of the current one.
  BindSlot(last, kRowCount - 1, true, true);

  engine::SequencePtr seq = engine::MakeSequence();
  if (engine::GameObject* pay = first->pay_btn())
    seq->Insert(0.f, TreasureEased(engine::ScaleTo(&pay->transform(), 0.f, 0.12f), engine::Ease::InSine));
  if (engine::RectTransform* check = first->check_rect())
    seq->Insert(0.12f, TreasureEased(engine::ScaleTo(check, 1.f, 0.24f), engine::Ease::OutBack));
  // The node's Ref is captured, not the slot, so the callback doesn't depend on how rows_ is
  // ordered when it fires.
  engine::Ref<UIEndlessTreasureNode> newFirst = rows_.front().node;
  seq->InsertCallback(0.36f, [newFirst] {
    if (UIEndlessTreasureNode* n = newFirst.GetAlive()) n->SetLocked(false);
  });
  // The taken row leaves at 0.56 s, after its tick has landed at 0.36 s, and the others start to
  // move at 0.66 s while it is still shrinking. The whole scroll takes 0.96 s.
  seq->Insert(0.56f, TreasureEased(engine::ScaleTo(&first->transform(), 0.f, 0.25f), engine::Ease::InSine));
  seq->Insert(0.66f, TreasureEased(engine::ScaleTo(&incoming->transform(), 1.f, 0.25f), engine::Ease::OutSine));
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
    if (UIEndlessTreasureNode* n = rows_[static_cast<size_t>(i)].node.GetAlive(); n && n->rect())
      seq->Insert(0.66f, TreasureEased(engine::AnchorPosTo(n->rect(), {0.f, RowY(i)}, 0.3f), engine::Ease::InOutQuad));
  engine::Ref<UIEndlessTreasureView> self = ref<UIEndlessTreasureView>();
  seq->OnComplete([self] {
    UIEndlessTreasureView* v = self.GetAlive();
    if (!v) return;
    // The spare is by now the old top row, already at scale 0; it waits hidden until the next
    // scroll gives it a new offer.
    if (UIEndlessTreasureNode* n = v->spare_.node.GetAlive()) n->gameObject()->SetActive(false);
    v->block_.reset();
    v->Finish();
  });
  engine::LinkTo(seq.get(), gameObject());
  // Kept so that Claim and EndMotion can bring the scroll to its end early.
  sequence_ = seq;
}

// Tells the main screen only when the stage has passed the last offer, such as stage 18 of 18.
void UIEndlessTreasureView::Finish() {
  if (PDS::GetInt(K::EndlessTreasureStage) >= static_cast<int>(TreasureChain().size()))
    ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
}

void UIEndlessTreasureView::EndMotion() {
  // Closing mid-scroll lands the rows where the scroll would have left them and lets input go.
  if (sequence_ && sequence_->IsActive()) sequence_->Complete();
  sequence_.reset();
  block_.reset();
  std::vector<Flying> flying;
  // The list is swapped out first, so nothing that runs during the kills can change the vector
  // being walked.
  flying.swap(flying_);
  for (Flying& f : flying) {
    if (f.sequence && f.sequence->IsActive()) f.sequence->Kill(false);
    if (UIEndlessTreasureAwardNode* n = f.node.GetAlive()) {
      if (auto* group = n->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha = 0.f;
      // Flights cut short go back to the pool here, with alpha 0 as after a finished flight.
      pool_.push_back(f.node);
    }
  }
}

void EndlessTreasureViewController::OnVisibleChanged(bool visible) {
  // Both handlers are dropped on show as well as on hide, so being shown twice in a row can't
  // register them twice and claim twice for one event. While hidden, the view reacts to neither
  // event.
  ZEventSystem::Unregister(GameEventIds::OnPaySuccess, this);
  ZEventSystem::Unregister(GameEventIds::OnBuyFreeEndlessTreasure, this);
  if (!visible) return;
  GameEvents::On<GameEvents::OnBuyFreeEndlessTreasure>(this, [this](const GameEvents::OnBuyFreeEndlessTreasure& e) {
    if (UIEndlessTreasureView* v = view()) v->ClaimByIndex(e.stage);
  });
  GameEvents::On<GameEvents::OnPaySuccess>(this, [this](const GameEvents::OnPaySuccess& e) {
    if (UIEndlessTreasureView* v = view()) v->ClaimByProduct(static_cast<IapProductId>(e.product), e.seller);
  });
}

// The Bg field names are the keys by which a template can fill in the row backgrounds, so renaming
// them here means changing the template too.
void RegisterEndlessTreasureView(ComponentRegistry& registry) {
  registry.Register<UIEndlessTreasureView>("UIEndlessTreasureView");
  registry.Register<UIEndlessTreasureNode>("UIEndlessTreasureNode")
      .Field("Bg1", &UIEndlessTreasureNode::Bg1)
      .Field("Bg2", &UIEndlessTreasureNode::Bg2)
      .Field("Bg3", &UIEndlessTreasureNode::Bg3);
  registry.Register<UIEndlessTreasureAwardNode>("UIEndlessTreasureAwardNode");
  ViewRegistry::Register<EndlessTreasureViewController>(ViewIds::EndlessTreasure);
}
