/*
 * Builds the award and collected-item widgets and runs their particle effects. Create instantiates
 * a template through MakeWidget, whose Init call binds the nodes and gives the widget its canvas;
 * SetAward or SetCount then fills it. SetSorting stores a layer and a base order and sorts the
 * canvas by them. Effects take their order from the same base when they are spawned, so SetSorting
 * belongs before the first effect call. CollectWidgetEffects keeps one spawned effect per slot and
 * switches it on and off.
 */
#include "src/ui/widgets/CollectActivityWidgets.h"

#include <fmt/format.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/Log.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/EFFECT_COLLECT_ACTIVITY_EXPLODE.h"
#include "src/core/res/names/PrefabName/EFFECT_COLLECT_ACTIVITY_IDLE.h"
#include "src/core/res/names/PrefabName/EFFECT_COLLECT_ACTIVITY_TRAIL.h"
#include "src/core/res/names/PrefabName/UI_COLLECT_ACTIVITY_AWARD.h"
#include "src/core/res/names/PrefabName/UI_COLLECT_ACTIVITY_ITEM.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_CLOCK_BANNER.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_COIN_BANNER.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_DOUBLE_STAR_BANNER.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_FREEZE_BANNER.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_INFINITY_LIFE_BANNER.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_MAGIC_WAND_BANNER.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_MAGNET_BANNER.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_MAGNIFIER_BANNER.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_SWITCH_BANNER.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/UIUtil.h"
#include "src/levels/GameConst.h"
#include "src/player/timed/InfiniteItemTimer.h"

namespace {

// Interface effects are authored in world units; under a canvas one unit is a hundred design units.
constexpr float kEffectScale = 100.f;

// A canvas on the widget's own root lets ApplySorting order the widget apart from the canvas above
// it.
engine::Canvas* OwnCanvas(engine::GameObject* go) { return go ? UIUtil::GetOrAddComponent<engine::Canvas>(go) : nullptr; }

// The template's root widget T under `holder`, initialised and centred in it.
template <class T>
T* MakeWidget(PrefabName name, engine::RectTransform* holder) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(name) : nullptr;
  engine::GameObject* go = tpl ? tpl->Instantiate(holder ? holder->gameObject() : nullptr) : nullptr;
  T* w = go ? go->GetComponent<T>() : nullptr;
  if (!w) {
    Log::ErrorFormat("CollectActivityWidgets: template {0} gave no widget", {static_cast<int>(name)});
    return nullptr;
  }
  // Init must run before the widget is handed out: the child lookups and the stored canvas depend
  // on it.
  w->Init();
  if (engine::RectTransform* r = w->rect()) r->SetAnchoredPosition({0.f, 0.f});
  return w;
}

void ApplySorting(engine::Canvas* canvas, int layer, int order) {
  if (!canvas) return;
  // The layer and order set below count only with the override on; otherwise the canvas follows
  // its parent.
  canvas->SetOverrideSorting(true);
  canvas->SetSortingLayerID(layer);
  canvas->SetSortingOrder(order);
}

}  // namespace

// ---- effects

bool CollectWidgetEffects::Shown(int slot) const {
  // An out-of-range or empty slot, or an effect whose root is gone, counts as not shown.
  ParticleObject* fx = slot >= 0 && slot < kSlots ? effects_[slot] : nullptr;
  engine::GameObject* root = fx ? fx->EffectRoot() : nullptr;
  return root && root->activeSelf();
}

// The effect is spawned by the first call that shows it and kept afterwards. Prefab, scale, layer
// and order are applied only at that spawn; later calls for the slot merely switch the root on or
// off.
void CollectWidgetEffects::Show(int slot, bool show, PrefabName effect, engine::GameObject* parent, float scale, int layer,
                                int order) {
  if (slot < 0 || slot >= kSlots || !parent) return;
  ParticleObject*& fx = effects_[slot];
  if (fx && !fx->EffectRoot()) fx = nullptr;  // destroyed with a parent it was moved under
  if (!fx) {
    // Hiding an effect that was never spawned must not create it.
    if (!show) return;
    fx = ParticleMgr::Instance().Spawn(effect, glm::vec3(0.f), 0.f, false, parent);
    engine::GameObject* root = fx ? fx->EffectRoot() : nullptr;
    if (!root) return;
    root->transform().SetParent(&parent->transform(), false);
    root->transform().SetLocalPosition(glm::vec3(0.f));
    // An item's scale of 2.5 becomes 250, an award's 1 becomes 100.
    root->transform().SetLocalScale(glm::vec3(kEffectScale * scale));
    UIUtil::SetLayerRecursive(&root->transform(), Layers::UILayer());
    fx->SetSortingLayer(layer);
    fx->SetSortingOrder(order);
  }
  if (engine::GameObject* root = fx->EffectRoot()) root->SetActive(show);
}

// ---- award

SpriteName UICollectActivityAward::IconOf(ItemId item, bool* known) {
  *known = true;
  // Each PreProp and Prop shares its picture with its Infinity form.
  switch (item) {
    case ItemId::Coin:
      return SpriteNames::UI_ICON_COMMON_PROP_COIN_BANNER;
    case ItemId::PreProp1:
    case ItemId::InfinityPreProp1:
      return SpriteNames::UI_ICON_COMMON_PROP_MAGNET_BANNER;
    case ItemId::PreProp2:
    case ItemId::InfinityPreProp2:
      return SpriteNames::UI_ICON_COMMON_PROP_CLOCK_BANNER;
    case ItemId::PreProp3:
    case ItemId::InfinityPreProp3:
      return SpriteNames::UI_ICON_COMMON_PROP_DOUBLE_STAR_BANNER;
    case ItemId::Prop1:
    case ItemId::InfinityProp1:
      return SpriteNames::UI_ICON_COMMON_PROP_MAGNIFIER_BANNER;
    case ItemId::Prop2:
    case ItemId::InfinityProp2:
      return SpriteNames::UI_ICON_COMMON_PROP_MAGIC_WAND_BANNER;
    case ItemId::Prop3:
    case ItemId::InfinityProp3:
      return SpriteNames::UI_ICON_COMMON_PROP_SWITCH_BANNER;
    case ItemId::Prop4:
    case ItemId::InfinityProp4:
      return SpriteNames::UI_ICON_COMMON_PROP_FREEZE_BANNER;
    case ItemId::InfinityLife:
      return SpriteNames::UI_ICON_COMMON_PROP_INFINITY_LIFE_BANNER;
    default:
      *known = false;
      // Only a placeholder: callers have to check known, and SetAward shows no sprite when it is
      // false.
      return SpriteNames::UI_ICON_COMMON_PROP_COIN_BANNER;
  }
}

const char* UICollectActivityAward::MaterialOf(ItemId item) {
  switch (item) {
    case ItemId::Coin:
    case ItemId::PreProp2:
    case ItemId::InfinityPreProp2:
    case ItemId::PreProp3:
    case ItemId::InfinityPreProp3:
    case ItemId::Prop4:
    case ItemId::InfinityProp4:
      return "font_en SDF - red - outline";
    case ItemId::PreProp1:
    case ItemId::InfinityPreProp1:
    case ItemId::Prop1:
    case ItemId::InfinityProp1:
    case ItemId::Prop2:
    case ItemId::InfinityProp2:
    case ItemId::Prop3:
    case ItemId::InfinityProp3:
    case ItemId::InfinityLife:
    case ItemId::Life:
      return "font_en SDF - green - outline";
    default:
      return "";
  }
}

// Coin is tested first and gives a bare number, 250 as "250"; timed items take their text from
// levels::PropConfig, and the rest get a prefix, 3 as "x3".
std::string UICollectActivityAward::AmountText(const PropConfig& award) {
  if (award.Type == ItemId::Coin) return std::to_string(award.Count);
  if (InfiniteItemTimer::IsTimedItem(award.Type)) return levels::PropConfig(award.Type, award.Count).GetAmountText();
  return fmt::format("x{}", award.Count);
}

UICollectActivityAward* UICollectActivityAward::Create(engine::RectTransform* holder) {
  return MakeWidget<UICollectActivityAward>(PrefabNames::UI_COLLECT_ACTIVITY_AWARD, holder);
}

void UICollectActivityAward::Init() {
  Bind();
  canvas_ = engine::Ref<engine::Canvas>(OwnCanvas(gameObject()));
}

void UICollectActivityAward::SetAward(const PropConfig& award) {
  award_ = award;
  if (engine::UIImage* icon = award_img()) {
    bool known = false;
    const SpriteName name = IconOf(award.Type, &known);
    ResMgr* res = ResMgr::InstanceIfAlive();
    // An unknown item or an absent ResMgr clears the sprite, so a reused widget does not keep the
    // previous award's picture.
    icon->SetSprite(known && res ? res->GetSprite(name) : nullptr);
  }
  if (engine::RichText* count = award_count_tmpu()) count->SetText(UIUtil::FontTag(AmountText(award), MaterialOf(award.Type)));
}

void UICollectActivityAward::SetSorting(int layer, int order) {
  layer_ = layer;
  order_ = order;
  // The canvas lies above its own effects: with order 10 it gets 12 and they get 11.
  ApplySorting(canvas(), layer, order + 2);
}

// slot picks both the prefab and the place in effects_: 0 is idle, 1 trail and 2 explode.
void UICollectActivityAward::Effect(int slot, bool show) {
  static constexpr PrefabName kEffects[] = {PrefabNames::EFFECT_COLLECT_ACTIVITY_IDLE, PrefabNames::EFFECT_COLLECT_ACTIVITY_TRAIL,
                                            PrefabNames::EFFECT_COLLECT_ACTIVITY_EXPLODE};
  effects_.Show(slot, show, kEffects[slot], gameObject(), 1.f, layer_, order_ + 1);
}

// ---- collected item

CollectActivityItem* CollectActivityItem::Create(engine::RectTransform* holder) {
  return MakeWidget<CollectActivityItem>(PrefabNames::UI_COLLECT_ACTIVITY_ITEM, holder);
}

void CollectActivityItem::Init() {
  Bind();
  canvas_ = engine::Ref<engine::Canvas>(OwnCanvas(gameObject()));
}

void CollectActivityItem::SetCount(int count) {
  count_ = count;
  // The native size comes from the sprite the image holds at this moment, so the sprite has to be
  // set before the count.
  if (engine::UIImage* icon = item_img()) icon->SetNativeSize();
  // A count below 2 shows no text: 1 gives an empty label, 5 gives "x5".
  if (engine::RichText* text = count_tmpu()) text->SetText(count >= 2 ? fmt::format("x{}", count) : std::string());
}

void CollectActivityItem::SetSorting(int layer, int order) {
  layer_ = layer;
  order_ = order;
  // The offset leaves room for both effects beneath the item: a base order of 100 puts the trail
  // at 101, the idle effect at 103 and the item at 113.
  ApplySorting(canvas(), layer, order + 13);
}

void CollectActivityItem::ShowIdleEffect(bool show) {
  effects_.Show(0, show, PrefabNames::EFFECT_COLLECT_ACTIVITY_IDLE, gameObject(), 2.5f, layer_, order_ + 3);
}

void CollectActivityItem::ShowTrailEffect(bool show) {
  // A slot apart from the idle effect's slot 0 lets both show at the same time.
  effects_.Show(1, show, PrefabNames::EFFECT_COLLECT_ACTIVITY_TRAIL, gameObject(), 2.5f, layer_, order_ + 1);
}
