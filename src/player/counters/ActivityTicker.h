#pragma once
// Ticks the timed event managers and the two timed privileges, at most once per second of engine
// time, in registration order.
#include <vector>

#include "src/core/Port.h"
#include "src/core/UpdatableSingleton.h"
#include "src/player/timed/IActivity.h"

// The timed managers of the layers above, each behind its own port that its subsystem installs
// before ActivityTicker::Init; the inert default has no manager, which the ticker skips.
class TimedActivitySource {
 public:
  virtual ~TimedActivitySource() = default;
  virtual IActivity* Activity() { return nullptr; }
};
class EndlessTreasureSource : public TimedActivitySource {};
class SeasonPassSource : public TimedActivitySource {};
class WeekendGiftSource : public TimedActivitySource {};
class LavaActivitySource : public TimedActivitySource {};

class ActivityTicker : public UpdatableSingleton<ActivityTicker> {
 public:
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
