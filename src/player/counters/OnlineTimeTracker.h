#pragma once
// How long the game runs: all time (GameTime), today (GameTimeDaily) and this run (GameTimeLogin),
// in seconds of engine time, stored about once per second; feeds the 3-day online series and the
// whole-minute user properties "u_lv_time_online_d1" / "u_lv_time_online_d3".
#include "src/core/UpdatableSingleton.h"

class OnlineTimeTracker : public UpdatableSingleton<OnlineTimeTracker> {
 public:
  // Registers for ticks, then loads total and today from the store.
  void Init() override;
  void OnTick() override;
  float GetTotalOnlineTime() const;
  float GetTodayOnlineTime() const;
  float GetRunOnlineTime() const { return run_; }
  void ResetToday();

 private:
  double lastAccumulation_ = 0;
  float total_ = 0;
  float today_ = 0;
  float run_ = 0;
};
