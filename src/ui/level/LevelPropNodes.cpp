/*
 * Shows stock, lock, timer and price-free states of items on small widgets by switching bound
 * child objects on and off. Each widget binds its children once, then derives what to show from
 * the player data, the running level and the infinite timers whenever it is refreshed. The HUD
 * button is refreshed by its host, while the pre-prop button also refreshes itself about once a
 * second. Init has to come before Localize and Refresh, which read the item or unlock level it
 * stores.
 */
#include "src/ui/level/LevelPropNodes.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/res/names/PrefabName/EFFECT_PROP_HINT.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/UIUtil.h"
#include "src/levels/LevelPlay.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/timed/InfiniteItemTimer.h"

namespace {

int CurrentLevel() { return PlayerDataStore::GetInt(PlayerDataKey::CurLevel); }

// The text is compared first because Refresh runs often with an unchanged count.
void SetCount(engine::RichText* label, int count) {
  if (!label) return;
  std::string text = std::to_string(count);
  if (label->text() != text) label->SetText(text);
}


}  // namespace

// ---------------------------------------------------------------- UICommonGamePropNode

const std::array<ElementPath, UICommonGamePropNodeBinder::ElementCount>& UICommonGamePropNodeBinder::Paths() {
  // The order must match the Element enum, whose values are the indexes into the binder: PropImg
  // is 1, so it reads the second path. An entry added to one list needs its partner at the same
  // place in the other.
  static const std::array<ElementPath, ElementCount> paths{{
      {"prop_pos_rect", ElementKind::Rect},
      {"prop_pos_rect/prop_img", ElementKind::Image},
      {"lock_go", ElementKind::Object},
      {"lock_go/unlock_lv_tmpu", ElementKind::RichText},
      {"prop_count_go", ElementKind::Object},
      {"prop_count_go/prop_count_tmpu", ElementKind::RichText},
      {"buy_flag_go", ElementKind::Object},
      {"free_go", ElementKind::Object},
      {"free_go/free_tmpu", ElementKind::RichText},
  }};
  return paths;
}

void UICommonGamePropNodeBinder::BindElements() {
  // The flag is set before the lookup, so a template with missing children is searched and logged
  // once, not on each later call.
  if (bound_) return;
  bound_ = true;
  engine::GameObject* root = gameObject();
  elements_.Bind(Paths(), [root](std::string_view p) { return root->Find(p); }, "UICommonGamePropNode");
}

void UICommonGamePropNode::Init(ItemId item, int unlockLevel, engine::Canvas* canvas) {
  BindElements();
  // This is the image on the root itself, the one that takes the taps, and so it is not among the
  // bound paths.
  image_ = engine::Ref<engine::UIImage>(gameObject()->GetComponent<engine::UIImage>());
  item_ = item;
  unlockLevel_ = unlockLevel;
  canvas_ = engine::Ref<engine::Canvas>(canvas);
  if (auto* icon = elements_.Get<engine::UIImage>(PropImg)) icon->SetSprite(GameUtil::GetItemIconSprite(item));
}

// The unlock text is formatted from the stored unlock level, so calling this before Init would
// show level 0. It has to run again after a language change to replace the texts.
void UICommonGamePropNode::Localize() {
  LanguageMgr& lang = LanguageMgr::Instance();
  if (auto* t = elements_.Get<engine::RichText>(UnlockLvTmpu))
    lang.SetFormattedText(t, "PropUnlockLvDesc", 0, engine::Args{unlockLevel_});
  if (auto* t = elements_.Get<engine::RichText>(FreeTmpu)) lang.SetText(t, "GamePropFree");
}

void UICommonGamePropNode::Refresh(bool flying) {
  // Reaching the level is enough: with an unlock level of 5, level 5 gives true and level 4 false.
  // While the icon is flying the result is false at any level, so the host must refresh again with
  // false once it has landed.
  unlocked_ = !flying && CurrentLevel() >= unlockLevel_;
  const bool free = Port<LevelPlay>::Get().HasPendingPreProp(item_);
  const int count = UserDataMgr::GetItemCount(item_);
  elements_.SetActive(FreeGo, free);
  // A locked button's image stops being a raycast target, so it no longer takes taps itself.
  if (engine::UIImage* img = image_.GetAlive()) img->raycastTarget = unlocked_;
  elements_.SetActive(PropImg, unlocked_);
  elements_.SetActive(LockGo, !unlocked_);
  // The count and the buy flag exclude each other. An unlocked item with 3 in stock shows the
  // count, with 0 the buy flag, and a free one shows neither, whatever the stock is.
  elements_.SetActive(PropCountGo, unlocked_ && !free && count > 0);
  elements_.SetActive(BuyFlagGo, unlocked_ && !free && count <= 0);
  SetCount(elements_.Get<engine::RichText>(PropCountTmpu), count);
}

// The effect is spawned on the first request to show it and kept; later calls only switch its root
// on or off. Hiding before it was ever shown spawns nothing.
void UICommonGamePropNode::ShowHint(bool on) {
  if (!on) {
    if (hint_ && hint_->EffectRoot()) hint_->EffectRoot()->SetActive(false);
    return;
  }
  if (!hint_) {
    hint_ = ParticleMgr::Instance().Spawn(PrefabNames::EFFECT_PROP_HINT, glm::vec3(0.f), 0.f, false, nullptr);
    // A failed spawn leaves the pointer null, so the next request tries again.
    if (!hint_) return;
    if (engine::GameObject* fx = hint_->EffectRoot()) {
      UIUtil::SetLayerRecursive(&fx->transform(), Layers::UILayer());
      // The parent is set without keeping the world position, and the local position and scale are
      // written afterwards so that they are relative to the button.
      fx->transform().SetParent(&gameObject()->transform(), false);
      fx->transform().SetLocalPosition({-5.f, 12.f, 0.f});
      fx->transform().SetLocalScale(glm::vec3(120.f));
    }
    if (engine::Canvas* c = canvas_.GetAlive()) {
      hint_->SetSortingLayer(c->sortingLayerID());
      // One above the canvas's own order, so the hint draws over the button: a canvas at 10 puts
      // it at 11.
      hint_->SetSortingOrder(c->sortingOrder() + 1);
    }
  }
  if (engine::GameObject* fx = hint_->EffectRoot()) fx->SetActive(true);
}

void UICommonGamePropNode::OnDestroy() {
  // The manager may already be gone at shutdown; asking for the instance only when there is one
  // avoids using it then.
  if (hint_ && ParticleMgr::HasInstance()) ParticleMgr::Instance().Release(hint_);
  hint_ = nullptr;
  engine::Component::OnDestroy();
}

// ---------------------------------------------------------------- UICommonPrePropNode

const std::array<ElementPath, UICommonPrePropNodeBinder::ElementCount>& UICommonPrePropNodeBinder::Paths() {
  // The same pairing rule holds here: TimeTmpu is 6 and reads the seventh path.
  static const std::array<ElementPath, ElementCount> paths{{
      {"normal_bg_go", ElementKind::Object},
      {"select_bg_go", ElementKind::Object},
      {"prop_img", ElementKind::Image},
      {"count_go", ElementKind::Object},
      {"count_go/count_tmpu", ElementKind::RichText},
      {"time_go", ElementKind::Object},
      {"time_go/time_tmpu", ElementKind::RichText},
      {"add_go", ElementKind::Object},
      {"lock_go", ElementKind::Object},
      {"lock_go/unlock_level_tmpu", ElementKind::RichText},
      {"select_go", ElementKind::Object},
  }};
  return paths;
}

void UICommonPrePropNodeBinder::BindElements() {
  if (bound_) return;
  bound_ = true;
  engine::GameObject* root = gameObject();
  elements_.Bind(Paths(), [root](std::string_view p) { return root->Find(p); }, "UICommonPrePropNode");
}

void UICommonPrePropNode::Init(ItemId item, int unlockLevel) {
  BindElements();
  unlockLevel_ = unlockLevel;
  SetItem(item);
}

// May be called again to reuse the button for another item. It changes only the icon; count, timer
// and selection follow at the next Refresh.
void UICommonPrePropNode::SetItem(ItemId item) {
  BindElements();
  item_ = item;
  if (auto* icon = elements_.Get<engine::UIImage>(PropImg)) {
    icon->SetSprite(GameUtil::GetItemIconSprite(item));
    // Takes the size from the new sprite, so an icon of other proportions is not stretched into
    // the previous one's rect.
    icon->SetNativeSize();
  }
}

void UICommonPrePropNode::Localize() {
  if (auto* t = elements_.Get<engine::RichText>(UnlockLevelTmpu))
    LanguageMgr::Instance().SetFormattedText(t, "PropUnlockLvDesc", 0, engine::Args{unlockLevel_});
}

void UICommonPrePropNode::SetSelected(bool selected) {
  // A repeated value returns early and causes no refresh. Writing the public field directly skips
  // this refresh too, and the change then shows at the next periodic one.
  if (selected == IsSelected) return;
  IsSelected = selected;
  Refresh();
}

bool UICommonPrePropNode::IsChosen() const { return IsSelected || InfiniteItemTimer::IsActive(item_); }

void UICommonPrePropNode::RefreshTimer() {
  // An item without a text child passes null here, and the remaining time is read afresh on each
  // call rather than counted down locally.
  GameUtil::SetCountdownText(elements_.Get<engine::RichText>(TimeTmpu), InfiniteItemTimer::GetRemaining(item_));
}

void UICommonPrePropNode::Refresh() {
  BindElements();
  unlocked_ = CurrentLevel() >= unlockLevel_;
  const bool timer = InfiniteItemTimer::IsActive(item_);
  const int count = UserDataMgr::GetItemCount(item_);
  const bool selected = IsSelected;
  SetCount(elements_.Get<engine::RichText>(CountTmpu), count);
  RefreshTimer();
  elements_.SetActive(PropImg, unlocked_);
  elements_.SetActive(LockGo, !unlocked_);
  // A running timer takes precedence over stock and selection. With the timer on, the time and the
  // selected background show, while count, add sign and selection mark are hidden. Without it, an
  // unselected item with 2 in stock shows the count, and one with 0 the add sign.
  elements_.SetActive(TimeGo, unlocked_ && timer);
  elements_.SetActive(CountGo, unlocked_ && count > 0 && !timer && !selected);
  elements_.SetActive(AddGo, unlocked_ && count <= 0 && !timer && !selected);
  // The two backgrounds are exact opposites, so one of them is on in each state, locked ones
  // included.
  elements_.SetActive(SelectBgGo, selected || timer);
  elements_.SetActive(NormalBgGo, !selected && !timer);
  elements_.SetActive(SelectGo, selected && !timer);
}

void UICommonPrePropNode::Update() {
  if (!bound_) return;
  const float now = engine::Time::time();
  // Limits the work to once a second: after a refresh at 10.4 the next one comes in the first
  // frame at 11.4 or later. Direct calls to Refresh do not move this schedule.
  if (now - lastRefresh_ < 1.f) return;
  lastRefresh_ = now;
  Refresh();
}

// ---------------------------------------------------------------- UIPropQuadWidget

const std::array<ElementPath, UIPropQuadWidgetBinder::ElementCount>& UIPropQuadWidgetBinder::Paths() {
  // Both labels are bound, but SetProp shows one at a time.
  static const std::array<ElementPath, ElementCount> paths{{
      {"prop_img", ElementKind::Image},
      {"count_tmpu", ElementKind::RichText},
      {"coin_tmpu", ElementKind::RichText},
  }};
  return paths;
}

void UIPropQuadWidgetBinder::BindElements() {
  if (bound_) return;
  bound_ = true;
  engine::GameObject* root = gameObject();
  elements_.Bind(Paths(), [root](std::string_view p) { return root->Find(p); }, "UIPropQuadWidget");
}

void UIPropQuadWidget::SetProp(const PropConfig& config) {
  BindElements();
  prop_ = config;
  if (auto* icon = elements_.Get<engine::UIImage>(PropImg)) icon->SetSprite(GameUtil::GetItemIconSprite(config.Type));
  const std::string amount = levels::PropConfig(config.Type, config.Count).GetAmountText();
  // Coins and timed items show their amount text as it is in one label; other items use the second
  // label with an "x" in front, so an amount of "3" reads "x3". The unused label is hidden, since
  // a reused tile may still hold text from its previous item.
  const bool plain = config.Type == ItemId::Coin || InfiniteItemTimer::IsTimedItem(config.Type);
  elements_.SetActive(CoinTmpu, plain);
  elements_.SetActive(CountTmpu, !plain);
  if (plain) {
    if (auto* t = elements_.Get<engine::RichText>(CoinTmpu)) t->SetText(amount);
  } else if (auto* t = elements_.Get<engine::RichText>(CountTmpu)) {
    t->SetText("x" + amount);
  }
}

// Null when the tile's root has a plain transform instead of a rect transform.
engine::RectTransform* UIPropQuadWidget::GetRect() { return dynamic_cast<engine::RectTransform*>(&gameObject()->transform()); }

void UIPropQuadWidget::SetVisible(bool visible) {
  if (gameObject()->activeSelf() != visible) gameObject()->SetActive(visible);
}
