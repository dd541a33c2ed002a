#pragma once
// The home page's collect-activity progress (CollectProgress.cpp): the banner's award and items,
// the flight of what was collected into the banner and the pour into the activity's tasks.
// Owned by the page.
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "src/core/ids/view/CollectActivityClaim.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/ui/widgets/CollectActivityWidgets.h"

class UIMainHomePageWidget;

class HomeCollectProgressPart {
 public:
  explicit HomeCollectProgressPart(UIMainHomePageWidget& page) : page_(page) {}

  void BindCollectWidgets();
  engine::Routine PlayCollectEntityFlight();
  engine::Routine PlayCollectProgress();
  engine::Routine PlayCollectProgressBar(float duration, int from, int add, float fraction, int need);
  engine::Routine PlayCollectStageComplete(CollectActivityTaskData next, bool multi, bool allDone);
  UICollectActivityAward* CollectAward() const { return collectAward_.GetAlive(); }
  CollectActivityItem* CollectBannerItem() const { return collectBannerItem_.GetAlive(); }
  CollectActivityItem* CollectFlyItem() const { return collectFlyItem_.GetAlive(); }
  engine::SequencePtr CollectAwardTween;

 private:
  void OpenCollectClaim(CollectClaimMode mode, const PropConfig& reward);

  UIMainHomePageWidget& page_;
  engine::Ref<UICollectActivityAward> collectAward_, collectLockAward_;
  engine::Ref<CollectActivityItem> collectBannerItem_, collectLockItem_, collectFlyItem_;
};
