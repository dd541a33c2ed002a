/*
 * Flies coins from a screen point to the coin bar and fills the small coin-or-item reward label.
 * The flight layer must first be initialised with its bar and host canvas; each Fly then builds
 * one sequence in which up to MaxCoins nodes curve to the bar, a landing coin adds its share
 * there, and the end of the sequence announces the coin count. Coin and label nodes come from two
 * pools and return to them. The callbacks hold weak handles, since the layer, the bar or a node
 * may be gone when they run.
 */
#include "src/ui/widgets/UICoinDisplays.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/UISystem.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/gameutil/RandomPicks.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_COLLECT_COIN.h"
#include "src/core/res/names/PrefabName/UI_SHOW_COIN_NODE.h"
#include "src/core/res/names/PrefabName/UI_SHOW_COIN_TXT_NODE.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"

void UIShowCoinTxtNode::SetCount(int count) {
  if (engine::RichText* t = coin_tmpu()) t->SetText("+" + std::to_string(count));
}

// ---- flight layer ----

void UICommonShowCoin::Init(ICoinBar* topBar, engine::Canvas* hostCanvas, int sortingOffset) {
  Bind();
  // The bar is kept twice: as the interface to call and as a weak component handle that tells
  // whether it still lives.
  barInterface_ = topBar;
  bar_ = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(topBar));
  host_ = engine::Ref<engine::Canvas>(hostCanvas);
  engine::Canvas* own = UIUtil::GetOrAddComponent<engine::Canvas>(gameObject());
  own->SetOverrideSorting(true);
  if (hostCanvas) {
    own->SetSortingLayerID(hostCanvas->sortingLayerID());
    own->SetSortingOrder(hostCanvas->sortingOrder() + sortingOffset);
  }
  own_ = engine::Ref<engine::Canvas>(own);
  // Sideways starting offsets in pairs around the middle: 0, 0, -10, 10, -20, 20 and so on. Filled
  // once; Fly relies on having MaxCoins entries to index.
  if (offsets_.empty())
    for (int i = 0; i < MaxCoins; ++i) offsets_.push_back((i % 2 == 0 ? -10.f : 10.f) * static_cast<float>(i / 2));
}

void UICommonShowCoin::SetPosition(float x, float y) {
  if (engine::RectTransform* r = rect()) r->SetAnchoredPosition({x, y});
}

ICoinBar* UICommonShowCoin::Bar() const {
  // A bar that is a component is used only while it lives.
  if (bar_) return bar_.GetAlive() ? barInterface_ : nullptr;
  // Here the bar is no component, or there is none; its life cannot be checked, so such a bar must
  // outlive the layer.
  return barInterface_;
}

// Fly converts both ends of the path through here, with the host canvas's camera, so start and
// target are in this layer's local space.
glm::vec2 UICommonShowCoin::ToLocal(glm::vec2 screen) const {
  engine::Canvas* host = host_.GetAlive();
  engine::UICamera* cam = host ? host->worldCamera() : nullptr;
  glm::vec2 local{0.f};
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(const_cast<UICommonShowCoin*>(this)->rect(), screen, cam, local);
  return local;
}

// Splits the count evenly and puts the remainder on the first coins. Were MaxCoins 10, a count of
// 23 would give 3 to coins 0 to 2 and 2 to the other seven: 9 + 14 = 23. For a count below
// MaxCoins, each coin flown carries 1.
int UICommonShowCoin::ShareOf(int coinIndex, int count) {
  return count / MaxCoins + (coinIndex < count % MaxCoins ? 1 : 0);
}

UIShowCoinNode* UICommonShowCoin::TakeCoinNode() {
  while (!coinPool_.empty()) {
    UIShowCoinNode* n = coinPool_.front().GetAlive();
    coinPool_.pop_front();
    if (!n) continue;
    n->gameObject()->SetActive(true);
    return n;
  }
  std::shared_ptr<PrefabTemplate> tpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_SHOW_COIN_NODE) : nullptr;
  engine::GameObject* go = tpl && rect() ? tpl->Instantiate(gameObject()) : nullptr;
  UIShowCoinNode* n = go ? go->GetComponent<UIShowCoinNode>() : nullptr;
  if (!n) {
    if (go) engine::GameObject::Destroy(go);
    Log::Error("UICommonShowCoin: no coin template UI_SHOW_COIN_NODE");
    return nullptr;
  }
  n->Bind();
  // The packed art carries no sprite in the template: the coin image takes the coin icon.
  if (engine::UIImage* img = n->coin_img(); img && !img->sprite()) {
    img->SetSprite(GameUtil::GetItemIconSprite(ItemId::Coin));
    img->SetColor(engine::Color::white());
  }
  return n;
}

UIShowCoinTxtNode* UICommonShowCoin::TakeTextNode() {
  UIShowCoinTxtNode* n = nullptr;
  while (!textPool_.empty() && !n) {
    n = textPool_.front().GetAlive();
    textPool_.pop_front();
  }
  if (!n) {
    std::shared_ptr<PrefabTemplate> tpl =
        ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_SHOW_COIN_TXT_NODE) : nullptr;
    engine::GameObject* go = tpl && rect() ? tpl->Instantiate(gameObject()) : nullptr;
    n = go ? go->GetComponent<UIShowCoinTxtNode>() : nullptr;
    if (!n) {
      if (go) engine::GameObject::Destroy(go);
      Log::Error("UICommonShowCoin: no label template UI_SHOW_COIN_TXT_NODE");
      return nullptr;
    }
    n->Bind();
  }
  // A label given back early may still be moved by its last flight: that motion ends here.
  if (n->motion) n->motion->Kill(false);
  n->motion.reset();
  n->gameObject()->SetActive(true);
  return n;
}

void UICommonShowCoin::ReturnCoinNode(UIShowCoinNode* node) {
  if (!node) return;
  for (const auto& p : coinPool_)
    if (p.Get() == node) return;
  node->gameObject()->SetActive(false);
  coinPool_.emplace_back(node);
}

void UICommonShowCoin::ReturnTextNode(UIShowCoinTxtNode* node) {
  if (!node) return;
  for (const auto& p : textPool_)
    if (p.Get() == node) return;
  node->gameObject()->SetActive(false);
  textPool_.emplace_back(node);
}

namespace {

// One flight's input block, given back exactly once.
struct FlightBlock {
  bool held = false;
  void Release() {
    if (!held) return;
    held = false;
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
  }
};

}  // namespace

void UICommonShowCoin::Fly(glm::vec3 screenPoint, int count, bool blockInput) {
  ICoinBar* bar = Bar();
  engine::RectTransform* area = bar ? bar->GetCoinArea() : nullptr;
  // Checked before the block and the sound, so a flight that cannot start leaves nothing to undo.
  if (count <= 0 || !area) return;
  auto block = std::make_shared<FlightBlock>();
  if (blockInput)
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) {
      root->BlockInput();
      block->held = true;
    }
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_COLLECT_COIN, 0.01f, 1.f);
  const int n = std::min(count, MaxCoins);
  engine::Canvas* host = host_.GetAlive();
  engine::UICamera* cam = host ? host->worldCamera() : nullptr;
  const glm::vec2 S = ToLocal(glm::vec2(screenPoint));
  const glm::vec2 E = ToLocal(engine::RectTransformUtility::WorldToScreenPoint(cam, area->position()));

  engine::SequencePtr seq = engine::MakeSequence();
  engine::Ref<UICommonShowCoin> self(this);
  if (UIShowCoinTxtNode* label = TakeTextNode()) {
    engine::RectTransform* lr = label->rect();
    lr->SetAnchoredPosition(S);
    lr->SetLocalScale(glm::vec3(0.f));
    auto rise = engine::AnchorPosAxisTo(lr, engine::Axis::Y, 100.f, FlightTime);
    rise->SetEase(engine::Ease::OutSine);
    label->motion = rise;
    engine::Ref<UIShowCoinTxtNode> labelRef(label);
    seq->InsertCallback(FlightTime, [self, labelRef] {
      if (UICommonShowCoin* layer = self.GetAlive()) layer->ReturnTextNode(labelRef.GetAlive());
    });
  }
  GameUtil::Shuffle(offsets_);
  auto arrived = std::make_shared<int>(0);
  for (int i = 0; i < n; ++i) {
    UIShowCoinNode* coin = TakeCoinNode();
    if (!coin) continue;
    engine::RectTransform* cr = coin->rect();
    const glm::vec2 p0{S.x + offsets_[i] + static_cast<float>(engine::Random::Range(-10, 10)),
                       S.y + static_cast<float>(engine::Random::Range(-20, 20))};
    // Control point of the curve: 35% of the way across and 200 below the start. From p0.x 100 to
    // E.x 500 it lies at x 240; with S.y 50, at y -150.
    const glm::vec2 p1{p0.x + (E.x - p0.x) * 0.35f, S.y - 200.f};
    const int share = ShareOf(i, count);
    cr->SetAnchoredPosition(p0);
    UIUtil::SetAlpha(coin->coin_img(), 0.f);
    cr->SetLocalScale(glm::vec3(0.f));
    coin->gameObject()->SetActive(false);
    // Coins start 0.1 s apart. Coin 3 appears at 0.3 s, fades in and grows until 0.4 s, then moves
    // for 0.8 s and lands at 1.2 s.
    const float t = static_cast<float>(i) * 0.1f;
    engine::Ref<UIShowCoinNode> coinRef(coin);
    seq->InsertCallback(t, [coinRef] {
      if (UIShowCoinNode* c = coinRef.GetAlive()) c->gameObject()->SetActive(true);
    });
    if (engine::UIImage* img = coin->coin_img()) {
      auto fade = engine::FadeTo(img, 1.f, 0.1f);
      fade->SetEase(engine::Ease::Linear);
      seq->Insert(t, fade);
    }
    auto grow = engine::ScaleTo(cr, 1.f, 0.1f);
    grow->SetEase(engine::Ease::Linear);
    seq->Insert(t, grow);
    // Both ends are copied at launch, so a bar that moves during the flight is not followed.
    auto move = engine::FloatFromTo(0.f, 1.f, 0.8f, [coinRef, p0, p1, E](float u) {
      if (UIShowCoinNode* c = coinRef.GetAlive()) c->rect()->SetAnchoredPosition(GameUtil::GetQuadraticBezierPoint(u, p0, p1, E));
    });
    move->SetEase(engine::Ease::InCubic);
    engine::LinkTo(move.get(), coin);
    // The bar is looked up again because it may have gone since launch. Without it the share is
    // not added, but the landing still counts towards releasing the input block.
    move->OnComplete([self, coinRef, share, arrived, n, block] {
      UICommonShowCoin* layer = self.GetAlive();
      if (layer) layer->ReturnCoinNode(coinRef.GetAlive());
      if (ICoinBar* b = layer ? layer->Bar() : nullptr) {
        b->AddCoinsRolled(ItemId::Coin, share);
        b->ShakeItem(ItemId::Coin);
      }
      // One release per flight, when its last coin lands.
      if (++*arrived >= n) block->Release();
    });
    seq->Insert(t + 0.1f, move);
  }
  if (seq->Duration() < FlightTime) seq->AppendInterval(FlightTime - seq->Duration());
  // A raw pointer, used only for comparison: a sequence whose own callback held a shared pointer
  // to it would keep itself alive.
  engine::Sequence* raw = seq.get();
  seq->OnComplete([self, raw] {
    if (UICommonShowCoin* layer = self.GetAlive()) {
      auto& run = layer->running_;
      run.erase(std::remove_if(run.begin(), run.end(), [raw](const engine::SequencePtr& s) { return s.get() == raw; }), run.end());
    }
    // Does not depend on the layer being alive. It carries the stored coin total, not the number
    // flown.
    GameEvents::Send(GameEvents::OnAddProp{ItemId::Coin, UserDataMgr::GetItemCount(ItemId::Coin)});
  });
  // A flight stopped before its last coin landed gives its block back too.
  seq->OnKill([block] { block->Release(); });
  running_.push_back(seq);
}

// Ends the flights as completed. Completion removes a flight from running_, so the loop goes over
// a copy.
void UICommonShowCoin::StopAll() {
  std::vector<engine::SequencePtr> flights = running_;
  for (engine::SequencePtr& s : flights) s->Kill(true);
  running_.clear();
}

// Unlike StopAll, this stops the flights without completing them: no further coins are added and
// no event is sent, but OnKill still gives the input block back.
void UICommonShowCoin::OnDestroy() {
  std::vector<engine::SequencePtr> flights = running_;
  for (engine::SequencePtr& s : flights) s->Kill(false);
  running_.clear();
  UICommonShowCoinBinder::OnDestroy();
}

// ---- reward label ----

void UICommonCoinGroup::SetItem(int, ItemId item, int count) {
  const bool coin = item == ItemId::Coin;
  if (engine::GameObject* c = coin_go()) c->SetActive(coin);
  if (engine::GameObject* p = prop_go()) p->SetActive(!coin);
  if (coin) {
    if (engine::RichText* t = coin_tmpu()) t->SetText(std::to_string(count));
    return;
  }
  if (engine::UIImage* img = prop_img()) {
    std::shared_ptr<engine::Sprite> icon = GameUtil::GetItemIconSprite(item);
    // Read before the move below empties icon. Without an icon the image keeps its size, as there
    // is no native size to take.
    const bool has = icon != nullptr;
    img->SetSprite(std::move(icon));
    if (has) img->SetNativeSize();
  }
  if (engine::RichText* t = prop_tmpu()) t->SetText("x" + std::to_string(count));
}

// Set on both groups, the hidden one too, so a later SetItem that switches groups needs no second
// call.
void UICommonCoinGroup::SetMaskable(bool maskable) {
  UIUtil::SetMaskable(coin_img(), maskable);
  UIUtil::SetMaskable(coin_tmpu(), maskable);
  UIUtil::SetMaskable(prop_img(), maskable);
  UIUtil::SetMaskable(prop_tmpu(), maskable);
}
