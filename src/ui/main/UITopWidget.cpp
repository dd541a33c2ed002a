/*
 * Runs the bar's rolling numbers, life countdown, shakes and life-full hint. Init must come first,
 * since it gives the binder the root that path lookups start from. Open then snaps lives and coins
 * to the stored counts and registers the event handlers, which Close removes. In between, add-prop
 * events and host calls go through RollNumber, which moves displayedLives_ or displayedCoins_
 * along with the label, while UpdateLives polls the timers. Rolls and the hint clear their own
 * slot on completion, but only if it still holds them.
 */
#include "src/ui/main/UITopWidget.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/NewFrameCountChange.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnFrameChange.h"
#include "src/core/ids/event/OnPortraitChange.h"
#include "src/core/ids/event/OnRefreshFreeLife.h"
#include "src/core/res/names/AudioName/SOUND_COIN_REACH.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_NODE.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/timed/InfiniteItemTimer.h"

namespace {

// Unregister walks this list, so an event registered in Open has to be listed here too, or its
// handler would stay registered after Close.
constexpr GameEventId kEvents[] = {GameEventIds::OnAddProp, GameEventIds::OnRefreshFreeLife, GameEventIds::OnPortraitChange,
                                   GameEventIds::OnFrameChange, GameEventIds::NewFrameCountChange};

void SetNumber(engine::RichText* label, int value) {
  if (label) label->SetText(std::to_string(value));
}

}  // namespace

void UITopWidget::Init(bool showPlus, bool withPortrait) {
  BindChildren();
  binder_.SetActive(kCoinAdd, showPlus);
  if (withPortrait) {
    std::shared_ptr<PrefabTemplate> tpl =
        ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_PORTRAIT_NODE) : nullptr;
    engine::RectTransform* anchor = binder_.Rect(kPortraitPos);
    engine::GameObject* go = tpl && anchor ? tpl->Instantiate(anchor->gameObject()) : nullptr;
    // The instance can exist without a UIPortraitNode on it; the else branch then destroys it.
    // After such a failure portrait_ is not set by this call, though the anchor is still switched
    // on below.
    if (auto* node = go ? go->GetComponent<UIPortraitNode>() : nullptr) {
      node->Init(true, false);
      if (auto* r = dynamic_cast<engine::RectTransform*>(&go->transform())) {
        r->SetAnchoredPosition({0.f, 12.6f});
        r->SetLocalScale(glm::vec3(0.6f));
      }
      go->transform().SetAsFirstSibling();
      portrait_ = node;
    } else {
      Log::Error("UITopWidget.Init: no portrait node template");
      if (go) engine::GameObject::Destroy(go);
    }
  }
  binder_.SetActive(kPortraitPos, withPortrait);
}

void UITopWidget::Localize() {
  LanguageMgr::Instance().SetText(Label(kLifeFullText), "LifeFullHintDesc");
  LanguageMgr::Instance().SetText(Label(kLifeTimeFull), "LifeFullDesc");
}

void UITopWidget::Unregister() {
  for (GameEventId id : kEvents) ZEventSystem::Unregister(id, this);
}

void UITopWidget::Open() {
  displayedLives_ = UserDataMgr::GetItemCount(ItemId::Life);
  displayedCoins_ = UserDataMgr::GetItemCount(ItemId::Coin);
  SetNumber(Label(kLifeText), displayedLives_);
  SetNumber(Label(kCoinText), displayedCoins_);
  // Hosts open the bar from more than one hook (open and every refresh): registering again must not
  // add a second handler.
  Unregister();
  GameEvents::On<GameEvents::OnAddProp>(this, &UITopWidget::OnAddProp);
  ZEventSystem::Register(GameEventIds::OnRefreshFreeLife, this, ZeventHandler(this, &UITopWidget::OnRefreshFreeLife));
  ZEventSystem::Register(GameEventIds::OnPortraitChange, this, ZeventHandler(this, &UITopWidget::OnPortraitChange));
  ZEventSystem::Register(GameEventIds::OnFrameChange, this, ZeventHandler(this, &UITopWidget::OnFrameChange));
  ZEventSystem::Register(GameEventIds::NewFrameCountChange, this, ZeventHandler(this, &UITopWidget::OnNewFrameCountChange));
  // The handlers are off while the bar is closed, so what the events would have updated is read
  // afresh here.
  RefreshFreeLifeHint();
  RefreshPortrait();
  RefreshFrame();
  RefreshNewFrameHint();
}

void UITopWidget::Close() {
  Unregister();
  StopLifeFullHint();
  // Set directly as well, so the group is hidden even if no hint was running.
  if (engine::CanvasGroup* g = GetLifeFullGroup()) g->alpha = 0.f;
}

void UITopWidget::OnDestroy() {
  Unregister();
  if (lifeFullHint_) lifeFullHint_->Kill();
  UITopWidgetBinder::OnDestroy();
}

// Shows one of three states. Infinite life (r > 0) swaps the life object for the infinity one and
// counts r down; otherwise a recover time t > 0 is the countdown; with neither, the full label
// replaces the countdown. The number of lives is not touched here.
void UITopWidget::UpdateLives() {
  const double now = engine::Time::timeAsDouble();
  if (now - lastLivesRefresh_ < kLivesRefreshInterval) return;
  engine::RectTransform* life = GetLifeRect();
  if (life && life->gameObject()->activeSelf()) {
    const float r = InfiniteItemTimer::GetRemaining(ItemId::InfinityLife);
    bool showCountdown = true;
    if (r > 0.f) {
      binder_.SetActive(kLifeGo, false);
      binder_.SetActive(kInfinityLife, true);
      GameUtil::SetCountdownText(Label(kLifeTime), r);
    } else {
      binder_.SetActive(kLifeGo, true);
      binder_.SetActive(kInfinityLife, false);
      const float t = InfiniteItemTimer::GetLifeRecoverTime();
      if (t > 0.f) {
        if (engine::RichText* label = Label(kLifeTime)) label->SetText(GameUtil::FormatMinSec(t));
      } else {
        showCountdown = false;
      }
    }
    binder_.SetActive(kLifeTime, showCountdown);
    binder_.SetActive(kLifeTimeFull, !showCountdown);
  }
  // Stamped even when the life area is hidden, so the next check also waits out the interval.
  lastLivesRefresh_ = now;
}

namespace {

// The hint hangs below the bar, where a page may lay an overlay canvas of its own one order above
// the page (the home page's collect banner): the hint sorts above those, on the layer the bar draws on.
void DrawAboveThePageOverlays(engine::GameObject* go) {
  engine::Canvas* own = go->GetComponent<engine::Canvas>();
  if (own && own->overrideSorting()) return;
  engine::Canvas* c = nullptr;
  // The nearest canvas above may merely inherit its sorting, so the climb goes on to the one that
  // decides it: a root or an overriding canvas. With that at order 10, an overlay one above lies
  // at 11 and the hint at 13.
  for (engine::Transform* t = go->transform().parent(); t && !c; t = t->parent()) c = t->gameObject()->GetComponent<engine::Canvas>();
  while (c && !c->isRootCanvas() && !c->overrideSorting() && c->parentCanvas()) c = c->parentCanvas();
  if (!c) return;
  engine::Canvas* hint = UIUtil::GetOrAddComponent<engine::Canvas>(go);
  hint->SetOverrideSorting(true);
  hint->SetSortingLayerID(c->sortingLayerID());
  hint->SetSortingOrder(c->sortingOrder() + 3);
}

}  // namespace

void UITopWidget::ShowLifeFullHint() {
  StopLifeFullHint();
  engine::CanvasGroup* group = GetLifeFullGroup();
  if (!group) return;
  DrawAboveThePageOverlays(group->gameObject());
  group->alpha = 1.f;
  engine::SequencePtr seq = engine::MakeSequence();
  // The hint stays full for 1.6 s and then fades for 1 s, so it is gone 2.6 s after the call.
  seq->Insert(1.6f, engine::FadeTo(group, 0.f, 1.f));
  engine::Ref<UITopWidget> self(this);
  // Holding a shared pointer in its own callback would make the sequence keep itself alive.
  std::weak_ptr<engine::Sequence> weak = seq;
  seq->OnComplete([self, weak] {
    UITopWidget* w = self.GetAlive();
    if (w && w->lifeFullHint_ == weak.lock()) w->lifeFullHint_.reset();
  });
  lifeFullHint_ = seq;
}

void UITopWidget::StopLifeFullHint() {
  // The member is emptied before the kill, so a completion callback run from inside Kill finds
  // null there instead of this sequence and leaves it alone.
  engine::SequencePtr seq = std::move(lifeFullHint_);
  lifeFullHint_.reset();
  if (seq && seq->IsActive()) seq->Kill(true);
}

void UITopWidget::ShakeArea(engine::RectTransform* rect, Slot slot) {
  if (!rect) return;
  engine::TweenPtr& running = shakes_[slot];
  // The old shake is ended with completion before the new one starts, so two shakes never move the
  // same rect at once.
  if (running && running->IsActive()) running->Kill(true);
  running = engine::ShakePosition(rect, 0.2f, glm::vec3(3.f), 50, 90.f);
}

void UITopWidget::ShakePortrait() { ShakeArea(binder_.Rect(kPortraitPos), PortraitSlot); }

void UITopWidget::ShakeItem(ItemId item) {
  if (item == ItemId::Coin) {
    SoundMgr::Instance().PlaySound(AudioNames::SOUND_COIN_REACH, 0.01f, 1.f);
    ShakeArea(GetCoinRect(), CoinSlot);
  } else if (item == ItemId::Life) {
    ShakeArea(GetLifeRect(), LifeSlot);
  }
}

// The delta is added to the figure on display, whereas RollItem takes the final figure: with 120
// shown, a delta of 30 and a target of 150 come to the same.
void UITopWidget::AddCoinsRolled(ItemId item, int delta) {
  if (item != ItemId::Coin) return;
  RollNumber(Label(kCoinText), coinsRoll_, displayedCoins_, displayedCoins_ + delta);
}

void UITopWidget::RollItem(ItemId item, int target) {
  if (item == ItemId::Coin) RollNumber(Label(kCoinText), coinsRoll_, displayedCoins_, target);
  else if (item == ItemId::Life) RollNumber(Label(kLifeText), livesRoll_, displayedLives_, target);
}

bool UITopWidget::IsRolling(ItemId item) const {
  // Any item other than Coin is answered from the lives roll.
  const engine::TweenPtr& t = item == ItemId::Coin ? coinsRoll_ : livesRoll_;
  return t && t->IsActive();
}

void UITopWidget::RollNumber(engine::RichText* label, engine::TweenPtr& slot, int& displayed, int target) {
  if (!label) return;
  if (slot) {
    // Killed without completing, so displayed keeps the figure on screen and the new roll goes on
    // from there without a jump.
    if (slot->IsActive()) slot->Kill(false);
    slot.reset();
  }
  const int start = displayed;
  // Going from 100 to 103 takes 0.3 s, from 100 to 150 the capped 0.6 s. Subtracting as floats
  // avoids int overflow for values far apart.
  const float duration = std::min(std::abs(static_cast<float>(target) - static_cast<float>(start)) * 0.1f, 0.6f);
  engine::Ref<engine::RichText> text(label);
  int* shown = &displayed;  // a member of this bar; the tween is linked to the label below the bar
  engine::TweenPtr* slotPtr = &slot;
  auto tween = engine::FloatFromTo(0.f, 1.f, duration, [text, shown, start, target](float p) {
    // Halfway from 10 to 13 gives 11.5, shown as 12. Double holds every int exactly, which float
    // cannot do above 16777216.
    const int v = static_cast<int>(std::ceil(static_cast<double>(start) + (static_cast<double>(target) - start) * p));
    if (v == *shown) return;
    *shown = v;
    if (engine::RichText* t = text.GetAlive()) t->SetText(std::to_string(v));
  });
  engine::LinkTo(tween.get(), label);
  std::weak_ptr<engine::Tween> weak = tween;
  tween->OnComplete([text, shown, target, slotPtr, weak] {
    *shown = target;
    if (engine::RichText* t = text.GetAlive()) t->SetText(std::to_string(target));
    // A later roll may already sit in the slot, so only this tween's own entry is cleared.
    if (*slotPtr == weak.lock()) slotPtr->reset();
  });
  slot = tween;
}

engine::GameObject* UITopWidget::GetPortraitObject() {
  UIPortraitNode* n = GetPortraitNode();
  return n ? n->gameObject() : nullptr;
}

void UITopWidget::OnAddProp(const GameEvents::OnAddProp& e) {
  Log::Info("OnAddProp");
  // The event's count is used as the new total to roll to, not as an amount to add.
  RollItem(e.item, e.count);
}

void UITopWidget::RefreshFreeLifeHint() {
  int n = 0;
  // Without a helper instance the count stays 0 and the hint is hidden.
  if (VelmoraHelper::HasInstance()) n = VelmoraHelper::GetInstance().GetEmailCount(VelmoraDefine::EmailType::TeamGiveLife);
  if (engine::RichText* t = Label(kFreeLifeHintText)) t->SetText(std::to_string(n));
  binder_.SetActive(kFreeLifeHint, n > 0);
}

void UITopWidget::RefreshPortrait() {
  if (UIPortraitNode* n = GetPortraitNode()) n->SetPortrait(PlayerDataStore::GetInt(PlayerDataKey::PortraitId));
}

void UITopWidget::RefreshFrame() {
  if (UIPortraitNode* n = GetPortraitNode()) n->SetFrame(PlayerDataStore::GetInt(PlayerDataKey::FrameId), true);
}

void UITopWidget::RefreshNewFrameHint() { binder_.SetActive(kPortraitHint, UserDataMgr::GetNewFrameCount() > 0); }

void RegisterTopWidget(ComponentRegistry& registry) { registry.Register<UITopWidget>("UITopWidget"); }
