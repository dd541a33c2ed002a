#pragma once
// The HUD's prop effect widgets, made under "show_rect" at the view's start and shown while their
// prop runs: the magnifier (its effect plays for 1833 ms), the magic wand and the freeze (a show and
// a complete step, the latter setting their animator's "Complete").
//
// Templates: assets/templates/level/ui_game_show_magnifier.json, ui_game_show_magic_wand.json
// (with "point_rect", the ray's origin) and ui_game_show_freeze.json.
//
// UIGameProp is the big pre-prop icon of the level's start show (ui_game_prop.json, image
// "prop_img").
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "src/core/res/ResNameFwd.h"
#include "src/player/items/ItemId.h"

class ParticleObject;

// The widgets' shared part: the root rect and the effect spawned under it.
class UIGamePropWidget : public engine::Component {
 public:
  void Init(engine::Canvas* canvas);
  engine::RectTransform* GetRoot() const;
  void SetShown(bool shown);
  ParticleObject* Effect() const { return effect_; }

 protected:
  virtual PrefabName EffectName() const = 0;
  virtual int SortingOffset() const { return 1; }
  void OnDestroy() override;
  // The effect hidden for one frame, then shown again (its animation restarts).
  engine::Routine RestartEffect(bool clearParticles);
  void SetComplete();
  ParticleObject* effect_ = nullptr;
};

class UIGameShowMagnifierBinder : public UIGamePropWidget {};
class UIGameShowMagnifier : public UIGameShowMagnifierBinder {
 public:
  bool IsPlaying = false;
  engine::Routine PlayShow();

 protected:
  PrefabName EffectName() const override;
};

class UIGameShowMagicWandBinder : public UIGamePropWidget {
 public:
  engine::RectTransform* GetPointRect() const;
};
class UIGameShowMagicWand : public UIGameShowMagicWandBinder {
 public:
  engine::Routine PlayShow();
  engine::Routine PlayComplete();

 protected:
  PrefabName EffectName() const override;
  int SortingOffset() const override { return 10; }
};

class UIGameShowFreezeBinder : public UIGamePropWidget {};
class UIGameShowFreeze : public UIGameShowFreezeBinder {
 public:
  engine::Routine PlayShow();
  engine::Routine PlayComplete();

 protected:
  PrefabName EffectName() const override;
};

class UIGamePropBinder : public engine::Component {
 public:
  engine::RectTransform* GetRoot() const;
  engine::UIImage* GetImage() const;
};

class UIGameProp : public UIGamePropBinder {
 public:
  // The item's big icon at its native size (the magnet, clock, double star and magic wand have their
  // own; any other item shows its common icon).
  void SetItem(ItemId item);
  ItemId GetItem() const { return item_; }
  static SpriteName IconOf(ItemId item);

 private:
  ItemId item_ = ItemId::None;
};
