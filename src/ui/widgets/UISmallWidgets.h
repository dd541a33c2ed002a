#pragma once
// Two small widgets that sit inside other views' templates:
//  - UICommonAdPreprop (UI_COMMON_AD_PREPROP): the award icon of an ad offer; it shows the icons of
//    PreProp2 and PreProp3 in turn, one every 2 s, each arriving with a pop. It starts by itself on
//    its first active frame.
//  - UICommonShakeLockWidget (UI_COMMON_SHAKE_LOCK_WIDGET): a lock that swings twice (±5°, 0.2 s)
//    when the player taps something still locked: Bind, then Shake.
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "src/core/FrameTask.h"
#include "src/player/items/ItemId.h"
#include "src/ui/widgets/UICoinDisplays.h"

class UICommonAdPrepropBinder : public RootBinder<UICommonAdPrepropBinder> {
 public:
  engine::UIImage* ad_award_img() { return binder_.Get<engine::UIImage>("ad_award_img"); }
};

class UICommonAdPreprop : public UICommonAdPrepropBinder {
 public:
  static const std::vector<ItemId>& Items();

  void Init();
  void Restart(bool run);
  void Stop() { Restart(false); }
  ItemId GetCurrentItem() const;
  void ShowCurrent();
  void PlayPop(bool run);
  int currentIndex() const { return index_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static engine::Routine CycleTask(engine::Ref<UICommonAdPreprop> self);
  int index_ = 0;
  FrameTaskRef cycle_;
  engine::TweenPtr pop_;
  engine::Ref<engine::RectTransform> popTarget_;
};

class UICommonShakeLockWidgetBinder : public RootBinder<UICommonShakeLockWidgetBinder> {
 public:
  engine::RectTransform* lock_rect() { return binder_.Get<engine::RectTransform>("lock_rect"); }
};

class UICommonShakeLockWidget : public UICommonShakeLockWidgetBinder {
 public:
  void Shake();
  void StopShake();
  bool IsShaking() const { return shake_ != nullptr; }

 protected:
  void OnDestroy() override;

 private:
  engine::TweenPtr shake_;
};
