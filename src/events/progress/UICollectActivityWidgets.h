#pragma once
// The collect activity's widgets, each made from its own template:
//  - UICollectActivityAward (UI_COLLECT_ACTIVITY_AWARD): a stage reward's icon and amount, with an
//    idle, a trail and a burst effect made on first use;
//  - CollectActivityItem (UI_COLLECT_ACTIVITY_ITEM): the collected item with its count, with an
//    idle and a trail effect;
//  - UICollectActivityNode (UI_COLLECT_ACTIVITY_NODE) and UICollectActivityBigDot
//    (UI_COLLECT_ACTIVITY_BIG_DOT): a row of the track and its stage dot.
// Stage states of the track rows: 1 future, 2 current, 3 done.
//
//   auto* award = ProgressWidgets::Make<UICollectActivityAward>(PrefabNames::UI_COLLECT_ACTIVITY_AWARD, holder);
//   award->Init(); award->SetSorting(layer, order); award->SetAward(reward); award->ShowIdleEffect(true);
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "src/core/res/ResNameFwd.h"
#include "src/levels/GameConst.h"
#include "src/player/items/ItemId.h"
#include "src/ui/widgets/UICoinDisplays.h"

class ParticleObject;

namespace CollectStageState {
constexpr int Future = 1, Current = 2, Done = 3;
// The state of stage `index` while the activity stands at `stage`.
inline int Of(int index, int stage) { return index > stage ? Future : index == stage ? Current : Done; }
}  // namespace CollectStageState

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
  void Init();
  void SetAward(const PropConfig& award);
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
  int layer_ = 0, order_ = 0;
};

class CollectActivityItemBinder : public RootBinder<CollectActivityItemBinder> {
 public:
  engine::UIImage* item_img() { return binder_.Get<engine::UIImage>("item_img"); }
  engine::RichText* count_tmpu() { return binder_.Get<engine::RichText>("count_tmpu"); }
};

class CollectActivityItem : public CollectActivityItemBinder {
 public:
  void Init();
  // "x{0}" from two on, else no text.
  void SetCount(int count);
  void SetSorting(int layer, int order);
  void ShowIdleEffect(bool show);
  void ShowTrailEffect(bool show);
  engine::Canvas* canvas() const { return canvas_.GetAlive(); }

 private:
  engine::Ref<engine::Canvas> canvas_;
  CollectWidgetEffects effects_;
  int layer_ = 0, order_ = 0;
};

class UICollectActivityNodeBinder : public RootBinder<UICollectActivityNodeBinder> {
 public:
  engine::RectTransform* award_pos_rect() { return binder_.Get<engine::RectTransform>("award_pos_rect"); }
  engine::GameObject* complete_go() { return binder_.Object("complete_go"); }
  engine::GameObject* lock_go() { return binder_.Object("lock_go"); }
};

class UICollectActivityNode : public UICollectActivityNodeBinder {
 public:
  void Init();
  void SetState(const PropConfig& reward, int state);
  UICollectActivityAward* award() const { return award_.GetAlive(); }

 private:
  engine::Ref<UICollectActivityAward> award_;
};

class UICollectActivityBigDotBinder : public RootBinder<UICollectActivityBigDotBinder> {
 public:
  engine::GameObject* light_go() { return binder_.Object("light_go"); }
  engine::RichText* stage_tmpu() { return binder_.Get<engine::RichText>("stage_tmpu"); }
};

class UICollectActivityBigDot : public UICollectActivityBigDotBinder {
 public:
  // Template fields: the dot of a future stage and of a reached one.
  std::shared_ptr<engine::Sprite> LockSp, UnlockSp;
  void Init();
  void SetState(int state, int stageNumber);
  engine::UIImage* image() const { return image_.GetAlive(); }

 private:
  engine::Ref<engine::UIImage> image_;
};

class ComponentRegistry;
void RegisterCollectActivityWidgets(ComponentRegistry& registry);
