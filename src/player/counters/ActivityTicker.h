#pragma once
// Ticks the timed event managers and the two timed privileges, at most once per second of engine
// time, in registration order.
#include <functional>
#include <vector>

#include "src/core/UpdatableSingleton.h"
#include "src/player/timed/IActivity.h"

class ActivityTicker : public UpdatableSingleton<ActivityTicker> {
 public:
  // The managers of the layers above, each set by its subsystem before Init; an unset one is skipped.
  struct Sources {
    std::function<IActivity*()> endlessTreasure;
    std::function<IActivity*()> seasonPass;
    std::function<IActivity*()> weekendGift;
    std::function<IActivity*()> lavaActivity;
  };
  static inline Sources sources;

  // Registers for ticks, then adds the four managers, LifePrivilege and GoldPortraitPrivilege (once).
  void Init() override;
  void Add(IActivity* activity);
  void OnTick() override;
  const std::vector<IActivity*>& activities() const { return list_; }

 private:
  std::vector<IActivity*> list_;
  bool added_ = false;
  double lastRound_ = 0;
};
