/*
 * Puts the "+n" text on its own sorted canvas and switches two effects on and off beneath the same
 * object. Init comes first, since it binds the root that the text lookups go through. SetTrail and
 * SetExplode both pass through SetEffect, which holds one instance for each effect and toggles it.
 */
#include "src/ui/level/popups/UITimeUpShow.h"

#include <string>

#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/EFFECT_COLLECT_ACTIVITY_EXPLODE.h"
#include "src/core/res/names/PrefabName/EFFECT_COLLECT_ACTIVITY_TRAIL.h"
#include "src/core/ui/UIUtil.h"

void UITimeUpShow::Init(int sortingLayerId, int sortingOrder) {
  Bind();
  engine::Canvas* canvas = gameObject()->GetComponent<engine::Canvas>();
  if (!canvas) canvas = gameObject()->AddComponent<engine::Canvas>();
  canvas_ = engine::Ref<engine::Canvas>(canvas);
  if (engine::RichText* t = show_tmpu()) textRect_ = engine::Ref<engine::RectTransform>(t->rectTransform());
  layer_ = sortingLayerId;
  order_ = sortingOrder;
  canvas->SetOverrideSorting(true);
  canvas->SetSortingLayerID(layer_);
  canvas->SetSortingOrder(order_ + 13);
}

void UITimeUpShow::SetText(int seconds, bool big) {
  text_ = "+" + std::to_string(seconds);
  if (engine::RichText* t = show_tmpu())
    t->SetText(UIUtil::FontTag(text_, big ? "font_en SDF - time - up - show" : "font_en SDF - normal - desc"));
}

void UITimeUpShow::SetEffect(engine::Ref<engine::GameObject>& effect, int prefab, bool on) {
  // A prefab is instantiated only when the effect is switched on and no live instance is held, so
  // one that was destroyed is made again. Switching off an effect that was never made does
  // nothing.
  engine::GameObject* go = effect.GetAlive();
  if (!go && on && ResMgr::InstanceIfAlive()) {
    if (auto t = ResMgr::InstanceIfAlive()->GetPrefab(static_cast<PrefabName>(prefab))) {
      go = t->Instantiate(gameObject());
      if (go) effect = go->ref();
    }
  }
  if (go) go->SetActive(on);
}

void UITimeUpShow::SetTrail(bool on) { SetEffect(trail_, static_cast<int>(PrefabNames::EFFECT_COLLECT_ACTIVITY_TRAIL), on); }
void UITimeUpShow::SetExplode(bool on) { SetEffect(burst_, static_cast<int>(PrefabNames::EFFECT_COLLECT_ACTIVITY_EXPLODE), on); }

void RegisterTimeUpShow(ComponentRegistry& registry) { registry.Register<UITimeUpShow>("UITimeUpShow"); }
