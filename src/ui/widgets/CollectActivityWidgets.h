#pragma once
// The collect activity's award and item, each made from its own template; the home page's collect
// banner and the collect views both hold them:
//  - UICollectActivityAward (UI_COLLECT_ACTIVITY_AWARD): a stage reward's icon and amount, with an
//    idle, a trail and a burst effect made on first use;
//  - CollectActivityItem (UI_COLLECT_ACTIVITY_ITEM): the collected item with its count, with an
//    idle and a trail effect.
//
//   UICollectActivityAward* award = UICollectActivityAward::Create(holder);  // made, bound, at the holder's centre
//   award->SetSorting(layer, order); award->SetAward(reward); award->ShowIdleEffect(true);
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "src/core/res/ResNameFwd.h"
#include "src/player/items/ItemId.h"
#include "src/ui/widgets/UICoinDisplays.h"

class ParticleObject;

// Effects a widget makes on first use inside its own canvas and then only shows or hides. They go
// with the widget's object; the particle manager parks an effect whose object is gone.
class CollectWidgetEffects {
 public:
  // false before the first true does nothing; the first true makes the effect under `parent`.
  void Show(int slot, bool show, PrefabName effect, engine::GameObject* parent, float scale, int layer, int order);
  bool Shown(int slot) const;
  static constexpr int kSlots = 3;

 private:
  ParticleObject* effects_[kSlots] = {};
};

class UICollectActivityAwardBinder : public RootBinder<UICollectActivityAwardBinder> {
 public:
  engine::UIImage* award_img() { return binder_.Get<engine::UIImage>("award_img"); }
  engine::RichText* award_count_tmpu() { return binder_.Get<engine::RichText>("award_count_tmpu"); }
};

class UICollectActivityAward : public UICollectActivityAwardBinder {
 public:
  // One made from its template under `holder`, initialised, at the holder's centre; none (logged)
  // without the template.
  static UICollectActivityAward* Create(engine::RectTransform* holder);
  void Init();
  void SetAward(const PropConfig& award);
  // The reward shown last (none before the first SetAward).
  const PropConfig& award() const { return award_; }
  void SetSorting(int layer, int order);
  void ShowIdleEffect(bool show) { Effect(0, show); }
  void ShowTrailEffect(bool show) { Effect(1, show); }
  void ShowExplodeEffect(bool show) { Effect(2, show); }
  bool EffectShown(int slot) const { return effects_.Shown(slot); }
  engine::Canvas* canvas() const { return canvas_.GetAlive(); }

  // The amount as shown: coins as a plain count, timed items as a duration, others "x{0}".
  static std::string AmountText(const PropConfig& award);
  // The icon and the text material of an item (none and empty for an item without an icon).
  static SpriteName IconOf(ItemId item, bool* known);
  static const char* MaterialOf(ItemId item);

 private:
  void Effect(int slot, bool show);
  engine::Ref<engine::Canvas> canvas_;
  CollectWidgetEffects effects_;
  PropConfig award_;
  int layer_ = 0, order_ = 0;
};

class CollectActivityItemBinder : public RootBinder<CollectActivityItemBinder> {
 public:
  engine::UIImage* item_img() { return binder_.Get<engine::UIImage>("item_img"); }
  engine::RichText* count_tmpu() { return binder_.Get<engine::RichText>("count_tmpu"); }
};

class CollectActivityItem : public CollectActivityItemBinder {
 public:
  // As UICollectActivityAward::Create.
  static CollectActivityItem* Create(engine::RectTransform* holder);
  void Init();
  // "x{0}" from two on, else no text.
  void SetCount(int count);
  int count() const { return count_; }
  void SetSorting(int layer, int order);
  void ShowIdleEffect(bool show);
  void ShowTrailEffect(bool show);
  bool EffectShown(int slot) const { return effects_.Shown(slot); }
  engine::Canvas* canvas() const { return canvas_.GetAlive(); }

 private:
  engine::Ref<engine::Canvas> canvas_;
  CollectWidgetEffects effects_;
  int count_ = 0;
  int layer_ = 0, order_ = 0;
};
