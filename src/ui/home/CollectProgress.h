#pragma once
// The collect-activity banner's award and item as the home page draws them: an icon and a count
// under a position rect of the banner. The progress events' own award and item widgets take their
// place once that subsystem is built; until then these keep the banner readable.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/player/items/ItemId.h"

class CollectBannerAward {
 public:
  // Builds the icon and count under `parent`, scaled uniformly.
  static std::shared_ptr<CollectBannerAward> Create(engine::RectTransform* parent, float scale);
  // The award's icon and count: coins as a number, timed items as a duration, others "x{0}".
  void SetAward(const PropConfig& award);
  void SetVisible(bool shown);
  void SetScale(float scale);
  engine::RectTransform* rect() const { return rect_.GetAlive(); }
  const PropConfig& award() const { return award_; }

 private:
  engine::Ref<engine::RectTransform> rect_;
  engine::Ref<engine::UIImage> icon_;
  engine::Ref<engine::RichText> count_;
  PropConfig award_;
};

class CollectBannerItem {
 public:
  static std::shared_ptr<CollectBannerItem> Create(engine::RectTransform* parent);
  // "x{0}" for two and more, nothing otherwise.
  void SetCount(int n);
  // The particle effects of the progress events' item; drawn by that widget, remembered here.
  void ShowIdleEffect(bool on) { idleEffect_ = on; }
  void ShowTrailEffect(bool on) { trailEffect_ = on; }
  void SetSorting(int layer, int order);
  engine::RectTransform* rect() const { return rect_.GetAlive(); }
  int count() const { return count_; }
  bool idleEffect() const { return idleEffect_; }
  bool trailEffect() const { return trailEffect_; }

 private:
  engine::Ref<engine::RectTransform> rect_;
  engine::Ref<engine::RichText> label_;
  int count_ = 0;
  bool idleEffect_ = false, trailEffect_ = false;
};
