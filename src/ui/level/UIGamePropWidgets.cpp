/*
 * Plays the bottom prop effects and shows item icons. Init spawns the effect named by the concrete
 * widget and attaches it under the widget, which holds it until it is destroyed. The Play routines
 * then restart that one effect for each use and wait fixed times matched by the caller's sequence,
 * so Init must come first for anything to be seen. Without an effect the routines still wait their
 * full time.
 */
#include "src/ui/level/UIGamePropWidgets.h"

#include "engine/core/GameObject.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/AN_BOTTOM_PROP1_1.h"
#include "src/core/res/names/PrefabName/AN_BOTTOM_PROP2.h"
#include "src/core/res/names/PrefabName/AN_BOTTOM_PROP4.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_CLOCK_BIG.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_DOUBLE_STAR_BIG.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_MAGIC_WAND_BIG.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_MAGNET_BIG.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/UIUtil.h"
#include "src/player/gameutil/GameUtilItems.h"

void UIGamePropWidget::Init(engine::Canvas* canvas) {
  // A second call keeps the existing effect and ignores the new canvas.
  if (effect_) return;
  effect_ = ParticleMgr::Instance().Spawn(EffectName(), glm::vec3(0.f), 0.f, false, gameObject());
  engine::GameObject* fx = effect_ ? effect_->EffectRoot() : nullptr;
  // The effect pointer stays set even when it has no root, which is why later methods check both.
  if (!fx) return;
  fx->transform().SetParent(&gameObject()->transform(), false);
  fx->transform().SetLocalPosition(glm::vec3(0.f));
  fx->transform().SetLocalScale(glm::vec3(100.f));
  UIUtil::SetLayerRecursive(&fx->transform(), Layers::UILayer());
  if (canvas) {
    effect_->SetSortingLayer(canvas->sortingLayerID());
    // The offset comes from the concrete widget and places its effect relative to the canvas it
    // was given.
    effect_->SetSortingOrder(canvas->sortingOrder() + SortingOffset());
  }
}

engine::RectTransform* UIGamePropWidget::GetRoot() const {
  return gameObject() ? dynamic_cast<engine::RectTransform*>(&gameObject()->transform()) : nullptr;
}

void UIGamePropWidget::SetShown(bool shown) {
  if (gameObject()->activeSelf() != shown) gameObject()->SetActive(shown);
}

void UIGamePropWidget::OnDestroy() {
  // Releases the effect only while the manager still exists, then clears the pointer so that
  // nothing can reach it.
  if (effect_ && ParticleMgr::HasInstance()) ParticleMgr::Instance().Release(effect_);
  effect_ = nullptr;
  engine::Component::OnDestroy();
}

// Switches the effect off for one frame and on again, so its objects really pass through a
// disabled state before they restart.
engine::Routine UIGamePropWidget::RestartEffect(bool clearParticles) {
  engine::GameObject* fx = effect_ ? effect_->EffectRoot() : nullptr;
  if (fx) fx->SetActive(false);
  co_yield engine::NextFrame{};
  // The root is fetched again because it may have gone away during the frame that was waited.
  fx = effect_ ? effect_->EffectRoot() : nullptr;
  if (!fx) co_return;
  fx->SetActive(true);
  if (clearParticles) effect_->ClearParticles();
  // Each use plays the effect from its first state again.
  for (engine::Animator* a : fx->GetComponentsInChildren<engine::Animator>(true)) {
    // SetComplete left this flag true after the previous use; it is reset before "show" starts so
    // that the old value cannot carry the animator onwards.
    a->SetBool("Complete", false);
    a->Play("show");
  }
}

// Sets only the animator flag and returns at once; the callers below wait for the closing part
// themselves.
void UIGamePropWidget::SetComplete() {
  engine::GameObject* fx = effect_ ? effect_->EffectRoot() : nullptr;
  if (!fx) return;
  for (engine::Animator* a : fx->GetComponentsInChildren<engine::Animator>(true)) a->SetBool("Complete", true);
}

// IsPlaying covers the restart frame and the 1.833 seconds after it, and turns false only once the
// effect is hidden.
engine::Routine UIGameShowMagnifier::PlayShow() {
  IsPlaying = true;
  co_yield RestartEffect(false);
  co_yield engine::WaitSeconds{1.833f};
  if (engine::GameObject* fx = effect_ ? effect_->EffectRoot() : nullptr) fx->SetActive(false);
  IsPlaying = false;
}

// Searched on each call and not cached, so callers should keep the result if they need it every
// frame.
engine::RectTransform* UIGameShowMagicWandBinder::GetPointRect() const {
  engine::GameObject* p = gameObject() ? gameObject()->Find("point_rect") : nullptr;
  return p ? dynamic_cast<engine::RectTransform*>(&p->transform()) : nullptr;
}

// Returns with the effect still visible, because PlayComplete continues from it. Together they
// take about 1.233 + 0.833 = 2.066 seconds plus the restart frame, and neither hides the effect at
// the end.
engine::Routine UIGameShowMagicWand::PlayShow() {
  co_yield RestartEffect(false);
  co_yield engine::WaitSeconds{1.233f};
}

engine::Routine UIGameShowMagicWand::PlayComplete() {
  SetComplete();
  co_yield engine::WaitSeconds{0.833f};
}

engine::Routine UIGameShowFreeze::PlayShow() {
  // Unlike the other two, this effect also clears its particles, so none are left over from the
  // last use.
  co_yield RestartEffect(true);
  co_yield engine::WaitSeconds{1.233f};
}

engine::Routine UIGameShowFreeze::PlayComplete() {
  SetComplete();
  co_yield engine::WaitSeconds{0.833f};
}

engine::RectTransform* UIGamePropBinder::GetRoot() const {
  return gameObject() ? dynamic_cast<engine::RectTransform*>(&gameObject()->transform()) : nullptr;
}

engine::UIImage* UIGamePropBinder::GetImage() const {
  engine::GameObject* p = gameObject() ? gameObject()->Find("prop_img") : nullptr;
  return p ? p->GetComponent<engine::UIImage>() : nullptr;
}

// Four items have a big icon of their own here; the rest fall back to the common item icon.
SpriteName UIGameProp::IconOf(ItemId item) {
  switch (item) {
    case ItemId::PreProp1:
      return SpriteNames::UI_ICON_COMMON_PROP_MAGNET_BIG;
    case ItemId::PreProp2:
      return SpriteNames::UI_ICON_COMMON_PROP_CLOCK_BIG;
    case ItemId::PreProp3:
      return SpriteNames::UI_ICON_COMMON_PROP_DOUBLE_STAR_BIG;
    case ItemId::Prop2:
      return SpriteNames::UI_ICON_COMMON_PROP_MAGIC_WAND_BIG;
    default: return GameUtil::GetItemIconSpriteName(item);
  }
}

void UIGameProp::SetItem(ItemId item) {
  item_ = item;
  engine::UIImage* image = GetImage();
  // Without an image or a resource manager the item is still remembered, but the picture stays as
  // it was.
  if (!image || !ResMgr::InstanceIfAlive()) return;
  image->SetSprite(ResMgr::InstanceIfAlive()->GetSprite(IconOf(item)));
  // The big and the common icons may differ in size, so the rect follows the sprite just set.
  image->SetNativeSize();
}

// Init reads these names once, when it spawns the effect.
PrefabName UIGameShowMagnifier::EffectName() const { return PrefabNames::AN_BOTTOM_PROP1_1; }
PrefabName UIGameShowMagicWand::EffectName() const { return PrefabNames::AN_BOTTOM_PROP2; }
PrefabName UIGameShowFreeze::EffectName() const { return PrefabNames::AN_BOTTOM_PROP4; }
