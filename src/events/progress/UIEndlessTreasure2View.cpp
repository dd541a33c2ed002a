/*
 * Shows a window of up to six consecutive offers from the endless chain and plays the claim of the
 * current one. Opening rebuilds the window from the stored stage. A tap on a free offer claims at
 * once, while a paid one starts a purchase whose success event reaches the view through its
 * controller. A claim grants first and animates afterwards, and the end of the animation rebuilds
 * the window from the stored stage, so motion never decides what was won. Nodes are pooled and
 * have to be hooked to an offer again on each reuse.
 */
#include "src/events/progress/UIEndlessTreasure2View.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Port.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/view/EndlessTreasure2.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_ENDLESS_TREASURE2_NODE.h"
#include "src/core/res/names/PrefabName/UI_ENDLESS_TREASURE2_NODE_AWARD.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/progress/EndlessTreasureMgr.h"
#include "src/events/progress/ProgressWidgets.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "src/ui/widgets/OrderGrants.h"
#include "src/ui/widgets/WidgetUtil.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {

void OnTreasure2Click(engine::GameObject* go, std::function<void()> fn) {
  if (ZEventListener* l = go ? ZEventListener::Get(go) : nullptr) l->OnClick = std::move(fn);
}

void SetTreasure2Alpha(engine::Graphic* g, float alpha) {
  if (!g) return;
  engine::Color c = g->color();
  c.a = alpha;
  g->SetColor(c);
}

// The view shows the chain the manager grants from (chain 0 in the weeks that open this view).
const std::vector<EndlessTreasureOffer>& Chain() { return EndlessTreasureConfig::GetCurrentChain(); }

engine::TweenPtr Treasure2Eased(engine::TweenPtr t, engine::Ease ease) {
  t->SetEase(ease);
  return t;
}

}  // namespace

// ---- award

std::string UIEndlessTreasure2NodeAward::AmountText(const PropConfig& award) {
  // Timed items format their count through GetAmountText; other items show the plain count, so 3
  // becomes "x3".
  if (InfiniteItemTimer::IsTimedItem(award.Type)) return levels::PropConfig(award.Type, award.Count).GetAmountText();
  return fmt::format("x{}", award.Count);
}

void UIEndlessTreasure2NodeAward::SetAward(const PropConfig& award) {
  if (engine::UIImage* icon = entity_img()) icon->SetSprite(GameUtil::GetItemIconSprite(award.Type));
  if (engine::RichText* count = count_tmpu()) count->SetText(AmountText(award));
}

// ---- node

void UIEndlessTreasure2Node::Init() {
  Bind();
  ResMgr* res = ResMgr::InstanceIfAlive();
  // The size is needed before any award exists, because AwardPosition lays out from it; without
  // the template awardSize_ keeps its earlier value.
  if (std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_ENDLESS_TREASURE2_NODE_AWARD) : nullptr)
    awardSize_ = WidgetUtil::TemplateSize(tpl.get());
}

// Centres n awards around the origin in rows of b, scaled by d, with 10 units between them. Five
// awards give b = 3, c = 2 rows and d = 0.55. With a 100 by 100 size, top is (110 + 10) / 2 = 60.
// Award 4 falls in row 1, column 1, and that row holds m = 2, so x = 27.5 + 65 - 60 = 32.5 and y =
// 60 - 65 - 27.5 = -32.5.
glm::vec2 UIEndlessTreasure2Node::AwardPosition(int i, int n, glm::vec2 size, float* scale) {
  const int b = n == 4 ? 2 : n >= 5 ? 3 : std::max(n, 1);
  const int c = (n + b - 1) / b;
  const float d = n >= 4 ? 0.55f : n == 3 ? 0.8f : 1.f;
  *scale = d;
  const float W = size.x, H = size.y, gap = 10.f;
  const float top = (d * H * static_cast<float>(c) + static_cast<float>(c - 1) * gap) / 2.f;
  const int r = i / b, col = i % b;
  // The last row may be short; centring on its own count m keeps it in the middle instead of
  // left-aligned.
  const int m = std::min(n - b * r, b);
  const float x = d * W / 2.f + (d * W + gap) * static_cast<float>(col) -
                  (d * W * static_cast<float>(m) + static_cast<float>(m - 1) * gap) / 2.f;
  const float y = top - (d * H + gap) * static_cast<float>(r) - d * H / 2.f;
  return {x, y};
}

// Fills the node for one offer. An index outside the chain is still stored, but the node then
// keeps its former contents.
void UIEndlessTreasure2Node::SetOffer(int index) {
  index_ = index;
  const std::vector<EndlessTreasureOffer>& chain = Chain();
  if (index < 0 || index >= static_cast<int>(chain.size())) return;
  const EndlessTreasureOffer& offer = chain[static_cast<size_t>(index)];
  const int n = static_cast<int>(offer.Awards.size());
  // Award widgets are added but never removed, so a pooled node that once showed five keeps five
  // and the loop below hides the surplus.
  while (static_cast<int>(awards_.size()) < n) {
    auto* a = ProgressWidgets::Make<UIEndlessTreasure2NodeAward>(PrefabNames::UI_ENDLESS_TREASURE2_NODE_AWARD, awards_rect());
    // A failed creation has to leave the loop, since awards_ would not grow and the condition
    // would stay true.
    if (!a) break;
    a->Bind();
    awards_.push_back(a->ref<UIEndlessTreasure2NodeAward>());
  }
  for (size_t i = 0; i < awards_.size(); ++i) {
    UIEndlessTreasure2NodeAward* a = awards_[i].GetAlive();
    if (!a) continue;
    const bool shown = static_cast<int>(i) < n;
    a->gameObject()->SetActive(shown);
    if (!shown) continue;
    float d = 1.f;
    const glm::vec2 at = AwardPosition(static_cast<int>(i), n, awardSize_, &d);
    if (engine::RectTransform* r = a->rect()) r->SetAnchoredPosition(at);
    a->transform().SetLocalScale(glm::vec3(d, d, 1.f));
    a->SetAward(offer.Awards[i]);
  }
  const bool paid = offer.Product != IapProductId::None;
  if (engine::RichText* price = pay_tmpu()) {
    price->gameObject()->SetActive(paid);
    if (paid) price->SetText(Port<OrderGrants>::Get().GetPriceText(offer.Product));
  }
  if (engine::RichText* free = free_tmpu()) {
    free->gameObject()->SetActive(!paid);
    LanguageMgr::Instance().SetText(free, "EndlessFree");
  }
}

// Compares the node's offer with the stored stage s. With s = 4, offer 3 shows the complete mark,
// offer 4 an open pay button, and offer 5 the pay button together with the lock. Scales go back to
// 1 because PlayClaimed and PlayUnlock leave these children shrunk and the node is reused.
void UIEndlessTreasure2Node::RefreshState() {
  const int s = PDS::GetInt(K::EndlessTreasureStage);
  if (engine::GameObject* lock = lock_go()) {
    lock->SetActive(s < index_);
    lock->transform().SetLocalScale(glm::vec3(1.f));
  }
  // The background is hidden by alpha rather than switched off, so that AdvanceNodes can fade it
  // in on the next offer.
  SetTreasure2Alpha(unlock_bg_img(), s < index_ ? 0.f : 1.f);
  if (engine::GameObject* done = complete_go()) {
    done->SetActive(index_ < s);
    done->transform().SetLocalScale(glm::vec3(1.f));
  }
  if (engine::GameObject* pay = pay_btn()) {
    pay->SetActive(index_ >= s);
    pay->transform().SetLocalScale(glm::vec3(1.f));
  }
}

// Adds the claimed look at time t: the pay button shrinks for 0.1 s, then gives way to the
// complete mark, whose bounce runs from t to t + 0.4. The returned time is t + 0.3, so the
// caller's next step overlaps the end of the bounce.
float UIEndlessTreasure2Node::PlayClaimed(engine::Sequence& seq, float t) {
  engine::GameObject* done = complete_go();
  if (done) done->transform().SetLocalScale(glm::vec3(0.4f));
  if (engine::GameObject* pay = pay_btn()) {
    engine::TweenPtr shrink = Treasure2Eased(engine::ScaleTo(&pay->transform(), 0.4f, 0.1f), engine::Ease::OutSine);
    // The callback holds a weak handle and checks it, since the node may be destroyed before the
    // tween ends.
    engine::Ref<UIEndlessTreasure2Node> self = ref<UIEndlessTreasure2Node>();
    shrink->OnComplete([self] {
      UIEndlessTreasure2Node* n = self.GetAlive();
      if (!n) return;
      if (engine::GameObject* b = n->pay_btn()) b->SetActive(false);
      if (engine::GameObject* c = n->complete_go()) c->SetActive(true);
    });
    seq.Insert(t, shrink);
  }
  if (done) seq.Insert(t, Treasure2Eased(engine::ScaleTo(&done->transform(), 1.f, 0.4f), engine::Ease::OutBounce));
  return t + 0.3f;
}

// Shrinks the lock to 0.4 and then snaps it to zero scale. The object stays active until
// RefreshState sets both its scale and its active state again.
void UIEndlessTreasure2Node::PlayUnlock(engine::Sequence& seq, float t) {
  engine::GameObject* lock = lock_go();
  if (!lock) return;
  engine::TweenPtr shrink = Treasure2Eased(engine::ScaleTo(&lock->transform(), 0.4f, 0.2f), engine::Ease::InBack);
  engine::Ref<engine::GameObject> ref(lock);
  shrink->OnComplete([ref] {
    if (engine::GameObject* go = ref.GetAlive()) go->transform().SetLocalScale(glm::vec3(0.f));
  });
  seq.Insert(t, shrink);
}

// ---- view

std::vector<std::string> UIEndlessTreasure2View::Paths() {
  std::vector<std::string> out = {kBg, kMain, kTitle, kDesc, kTimeLeft, kClose, kAwards, kFly};
  // Anchor names count from 1, which is why callers of Anchor pass a position plus one.
  for (int i = 1; i <= kAnchors; ++i) out.push_back(std::string(kAwards) + "/node" + std::to_string(i) + "_pos_rect");
  return out;
}

void UIEndlessTreasure2View::OnInit() {
  for (const std::string& p : Paths()) BindObject(p);
  OnTreasure2Click(BindObject(kClose), [] {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::EndlessTreasure2);
  });
}

void UIEndlessTreasure2View::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "EndlessTittle");
  lang.SetText(Bind<engine::RichText>(kDesc), "EndlessDesc");
  // Nodes receive this label when they are hooked, so those already in the window need it again on
  // a refresh.
  for (auto& n : nodes_)
    if (UIEndlessTreasure2Node* node = n.GetAlive()) lang.SetText(node->free_tmpu(), "EndlessFree");
}

void UIEndlessTreasure2View::OnOpen() {
  BeginOpen();
  SDKInterface::HideBanner();
  Rebuild();
}

void UIEndlessTreasure2View::OnCleanup() {
  // Both references are dropped before EndMotion so that it puts no node back into the pool or the
  // window during cleanup. It still stops the sequence, destroys the flying copies and ends the
  // input block.
  claimed_ = {};
  incoming_ = {};
  EndMotion();
  ForgetBindings();
}

engine::Routine UIEndlessTreasure2View::OpenAnimation() {
  co_yield GameUtil::PlayOpenAnimation(Bind<engine::RectTransform>(kMain));
}
engine::Routine UIEndlessTreasure2View::CloseAnimation() {
  co_yield GameUtil::PlayCloseAnimation(Bind<engine::RectTransform>(kMain));
}

glm::vec2 UIEndlessTreasure2View::Anchor(int i) {
  engine::RectTransform* r = Bind<engine::RectTransform>(std::string(kAwards) + "/node" + std::to_string(i) + "_pos_rect");
  return r ? r->anchoredPosition() : glm::vec2(0.f);
}

// Hands out the oldest live pooled node, skipping destroyed ones, or makes a new one. A pooled
// node still carries its previous offer and tap handler, so the caller has to call HookTap.
UIEndlessTreasure2Node* UIEndlessTreasure2View::TakeNode() {
  while (!pool_.empty()) {
    engine::Ref<UIEndlessTreasure2Node> ref = pool_.front();
    pool_.erase(pool_.begin());
    if (UIEndlessTreasure2Node* n = ref.GetAlive()) {
      n->gameObject()->SetActive(true);
      return n;
    }
  }
  auto* n =
      ProgressWidgets::Make<UIEndlessTreasure2Node>(PrefabNames::UI_ENDLESS_TREASURE2_NODE, Bind<engine::RectTransform>(kAwards));
  if (n) n->Init();
  return n;
}

// Hides the node and undoes the shrink of a claim. Nothing here checks for duplicates: a node must
// leave nodes_ or claimed_ as it is released, or two slots could later be given the same one.
void UIEndlessTreasure2View::Release(UIEndlessTreasure2Node* node) {
  if (!node) return;
  node->gameObject()->SetActive(false);
  node->transform().SetLocalScale(glm::vec3(1.f));
  pool_.push_back(node->ref<UIEndlessTreasure2Node>());
}

void UIEndlessTreasure2View::Rebuild() {
  for (auto& n : nodes_) Release(n.GetAlive());
  nodes_.clear();
  const int count = static_cast<int>(Chain().size());
  const int s = PDS::GetInt(K::EndlessTreasureStage);
  shownStage_ = s;
  // The window starts at the current stage but stops moving six offers before the end. With 20
  // offers, stage 5 shows 5 to 10, while stage 17 shows 14 to 19 with the current offer in the
  // fourth place. A negative stage also shows the last six, and a chain of four starts at 0 and
  // fills four places.
  int start = std::max(0, count - 6);
  if (s >= 0) start = std::max(0, std::min(s, count - 6));
  for (int i = 0; i < 6 && start + i < count; ++i) {
    UIEndlessTreasure2Node* node = TakeNode();
    if (!node) break;
    nodes_.push_back(node->ref<UIEndlessTreasure2Node>());
    if (engine::RectTransform* r = node->rect()) r->SetAnchoredPosition(Anchor(i + 1));
    HookTap(node, start + i);
  }
}

// Ties a node to an offer. The handler captures the index by value, so assigning it again on each
// reuse replaces the one for the offer shown before.
void UIEndlessTreasure2View::HookTap(UIEndlessTreasure2Node* node, int index) {
  LanguageMgr::Instance().SetText(node->free_tmpu(), "EndlessFree");
  node->SetOffer(index);
  node->RefreshState();
  engine::Ref<UIEndlessTreasure2View> self = ref<UIEndlessTreasure2View>();
  OnTreasure2Click(node->pay_btn(), [self, index] {
    if (UIEndlessTreasure2View* v = self.GetAlive()) v->OnNodeTap(index);
  });
}

void UIEndlessTreasure2View::OnNodeTap(int index) {
  GameUtil::PlayButtonClick();
  if (IsMoving()) return;
  // Compared with the stage of the last rebuild, which is what the player sees; offers further
  // ahead give a toast instead.
  if (index != shownStage_) {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast("EnergyGiftWrongStage", true);
    return;
  }
  const std::vector<EndlessTreasureOffer>& chain = Chain();
  if (index < 0 || index >= static_cast<int>(chain.size())) return;
  const IapProductId product = chain[static_cast<size_t>(index)].Product;
  // Buying only starts here. The grant waits for the success event, which arrives in ClaimCurrent
  // with the same seller_.
  if (product != IapProductId::None) SDKInterface::BuyProduct(product, PaySource::Endless, seller_);
  else ClaimAt(index);
}

void UIEndlessTreasure2View::ClaimCurrent(IapProductId product, int seller) {
  // Another seller's purchase, or a second success for this one once it was granted, gives nothing.
  if (seller != seller_ || product == IapProductId::None) return;
  // The stage is read afresh, as time may have passed since the tap, and the offer now current has
  // to sell exactly this product.
  const int s = PDS::GetInt(K::EndlessTreasureStage);
  const std::vector<EndlessTreasureOffer>& chain = Chain();
  if (s < 0 || s >= static_cast<int>(chain.size()) || chain[static_cast<size_t>(s)].Product != product) return;
  ClaimAt(s);
}

// Grants the offer, then builds the animation. A refused grant leaves the view as it was.
void UIEndlessTreasure2View::ClaimAt(int index) {
  if (!EndlessTreasureMgr::Instance().GrantOffer(index)) return;
  const int count = static_cast<int>(Chain().size());
  // Ends any earlier motion before nodes_ is read, because this can append the incoming node to
  // it.
  EndMotion();
  block_.emplace();
  engine::SequencePtr seq = engine::MakeSequence();
  UIEndlessTreasure2Node* first = nodes_.empty() ? nullptr : nodes_.front().GetAlive();
  // The window slides only if an offer lies beyond it and the claimed one stands first. With 20
  // offers, claiming 13 brings in 19, while claiming 14 or later keeps the window still; offer 17
  // is then at position 17 - 14 = 3.
  if (index + 6 < count && first && first->index() == index) AdvanceNodes(*seq);
  else PlayFinalClaim(*seq, index - std::max(0, count - 6));
  engine::Ref<UIEndlessTreasure2View> self = ref<UIEndlessTreasure2View>();
  seq->OnComplete([self] {
    if (UIEndlessTreasure2View* v = self.GetAlive()) {
      // EndMotion comes first so that the claimed node is back in the pool and the incoming one in
      // nodes_; Rebuild then releases and reuses them all.
      v->EndMotion();
      v->Rebuild();
    }
  });
  engine::LinkTo(seq.get(), gameObject());
  sequence_ = seq;
}

// Slides the window by one offer. ClaimAt has checked that the front node is alive, and the stored
// stage has to be past the claimed offer already: after claiming 3 it is 4, so the incoming offer
// is 4 + 5 = 9, right behind the old window of 3 to 8.
void UIEndlessTreasure2View::AdvanceNodes(engine::Sequence& seq) {
  const int s = PDS::GetInt(K::EndlessTreasureStage);
  UIEndlessTreasure2Node* claimed = nodes_.front().GetAlive();
  nodes_.erase(nodes_.begin());
  claimed_ = claimed->ref<UIEndlessTreasure2Node>();
  // The next offer waits hidden and shrunk on the seventh anchor.
  if (UIEndlessTreasure2Node* next = TakeNode()) {
    next->gameObject()->SetActive(false);
    if (engine::RectTransform* r = next->rect()) r->SetAnchoredPosition(Anchor(kAnchors));
    next->transform().SetLocalScale(glm::vec3(0.f, 0.f, 1.f));
    HookTap(next, s + 5);
    incoming_ = next->ref<UIEndlessTreasure2Node>();
  }
  // Has to precede the claimed node's hiding, since it reads the position and scale of awards that
  // are still shown.
  FlyAwards(claimed, seq, 0.f);
  float t = claimed->PlayClaimed(seq, 0.f);
  seq.Insert(t, Treasure2Eased(engine::ScaleTo(&claimed->transform(), 0.f, 0.2f), engine::Ease::OutQuad));
  t += 0.05f;
  for (size_t j = 0; j < nodes_.size(); ++j) {
    UIEndlessTreasure2Node* node = nodes_[j].GetAlive();
    if (!node || !node->rect()) continue;
    // With all five remaining nodes alive, the moves start at 0.35, 0.55, 0.75, 0.95 and 1.15 s,
    // each lasting 0.6 s, so they follow one another like a wave.
    seq.Insert(t, Treasure2Eased(engine::AnchorPosTo(node->rect(), Anchor(static_cast<int>(j) + 1), 0.6f), engine::Ease::OutQuad));
    if (j == 0) {
      // The new current offer lights up while it moves, and drops its lock once there.
      if (engine::UIImage* bg = node->unlock_bg_img())
        seq.Insert(t, Treasure2Eased(engine::FadeTo(bg, 1.f, 0.6f), engine::Ease::Linear));
      node->PlayUnlock(seq, t + 0.6f);
    }
    t += 0.2f;
  }
  // Takes back the last step so that the incoming node starts together with the last moving one,
  // at 1.15 s in a full window.
  t -= 0.2f;
  if (UIEndlessTreasure2Node* next = incoming_.GetAlive(); next && next->rect()) {
    engine::Ref<engine::GameObject> go(next->gameObject());
    seq.InsertCallback(t, [go] {
      if (engine::GameObject* g = go.GetAlive()) g->SetActive(true);
    });
    seq.Insert(t, Treasure2Eased(engine::AnchorPosTo(next->rect(), Anchor(kAnchors - 1), 0.6f), engine::Ease::Linear));
    seq.Insert(t, Treasure2Eased(engine::ScaleTo(&next->transform(), 1.f, 0.6f), engine::Ease::OutQuad));
  }
}

// Near the end of the chain the nodes stay put and only the rewards fly; the marks change with the
// rebuild afterwards. A position outside the window adds nothing, and the sequence then just leads
// to that rebuild.
void UIEndlessTreasure2View::PlayFinalClaim(engine::Sequence& seq, int position) {
  if (position < 0 || position >= static_cast<int>(nodes_.size())) return;
  if (UIEndlessTreasure2Node* node = nodes_[static_cast<size_t>(position)].GetAlive()) FlyAwards(node, seq, 0.f);
}

// Sends up a copy of each visible award, leaving the originals in their node. A copy pops up for
// 0.3 s, rises 200 units until 1.0 s and fades from 0.8 to 1.1 s, with each further copy 0.05 s
// later.
void UIEndlessTreasure2View::FlyAwards(UIEndlessTreasure2Node* node, engine::Sequence& seq, float start) {
  engine::RectTransform* layer = Bind<engine::RectTransform>(kFly);
  if (!layer) return;
  float at = start;
  for (const auto& ref : node->awards()) {
    UIEndlessTreasure2NodeAward* src = ref.GetAlive();
    // Skips the surplus award widgets that SetOffer has hidden.
    if (!src || !src->gameObject()->activeInHierarchy() || !src->rect()) continue;
    auto* copy = ProgressWidgets::Make<UIEndlessTreasure2NodeAward>(PrefabNames::UI_ENDLESS_TREASURE2_NODE_AWARD, layer);
    if (!copy || !copy->rect()) continue;
    copy->Bind();
    // The copy has a different parent, so the award's world position is converted into the fly
    // layer's space, then raised by 100 units.
    const glm::vec3 local = layer->InverseTransformPoint(src->rect()->position());
    copy->rect()->SetAnchoredPosition(glm::vec2(local.x, local.y) + glm::vec2(0.f, 100.f));
    copy->transform().SetLocalScale(glm::vec3(0.f, 0.f, 1.f));
    if (engine::UIImage* icon = src->entity_img()) copy->entity_img()->SetSprite(icon->sprite());
    if (engine::RichText* text = src->count_tmpu()) copy->count_tmpu()->SetText(text->text());
    const float d = src->transform().localScale().x;
    seq.Insert(at, Treasure2Eased(engine::ScaleTo(&copy->transform(), d, 0.3f), engine::Ease::OutBounce));
    seq.Insert(at + 0.3f, Treasure2Eased(engine::AnchorPosAxisTo(copy->rect(), engine::Axis::Y,
                                                                 copy->rect()->anchoredPosition().y + 200.f, 0.7f),
                                         engine::Ease::Linear));
    for (engine::Graphic* g : copy->gameObject()->GetComponentsInChildren<engine::Graphic>())
      seq.Insert(at + 0.8f, engine::FadeTo(g, 0.f, 0.3f));
    // Recorded so that EndMotion can destroy the copies, whether the sequence finished or was cut
    // short.
    flying_.push_back(engine::Ref<engine::GameObject>(copy->gameObject()));
    at += 0.05f;
  }
}

// Brings the view out of a claim from any point, and also does no harm when nothing is running,
// since each reference may be empty. Dropping block_ at the end gives input back.
void UIEndlessTreasure2View::EndMotion() {
  if (sequence_ && sequence_->IsActive()) sequence_->Kill(false);
  sequence_.reset();
  // The taken node goes back to the pool; the incoming one joins the window (a rebuild follows).
  Release(claimed_.GetAlive());
  claimed_ = {};
  if (UIEndlessTreasure2Node* next = incoming_.GetAlive()) nodes_.push_back(next->ref<UIEndlessTreasure2Node>());
  incoming_ = {};
  for (auto& f : flying_)
    if (engine::GameObject* go = f.GetAlive()) engine::GameObject::Destroy(go);
  flying_.clear();
  block_.reset();
}

void EndlessTreasure2ViewController::OnVisibleChanged(bool visible) {
  // Unregistering first, also when becoming visible, keeps a repeated call from leaving two
  // handlers that would each try to claim. Purchase successes are heard only while the view is
  // visible.
  ZEventSystem::Unregister(GameEventIds::OnPaySuccess, this);
  if (!visible) return;
  GameEvents::On<GameEvents::OnPaySuccess>(this, [this](const GameEvents::OnPaySuccess& e) {
    if (UIEndlessTreasure2View* v = view()) v->ClaimCurrent(static_cast<IapProductId>(e.product), e.seller);
  });
}

void RegisterEndlessTreasure2View(ComponentRegistry& registry) {
  registry.Register<UIEndlessTreasure2View>("UIEndlessTreasure2View");
  registry.Register<UIEndlessTreasure2Node>("UIEndlessTreasure2Node");
  registry.Register<UIEndlessTreasure2NodeAward>("UIEndlessTreasure2NodeAward");
  ViewRegistry::Register<EndlessTreasure2ViewController>(ViewIds::EndlessTreasure2);
}
