#pragma once
// Runs reset actions when a time of day has passed since the previous check, on the local clock
// or on UTC: sign-in, day series and daily counters at local midnight, the lava flags at 08:00 UTC.
// Checks when more than 1 s of engine time has passed since the last one. The previous check times
// persist (TimeResetCheckTime, TimeResetCheckTimeUtc), so marks passed while the app was closed run
// at the first check after the next start.
#include <functional>
#include <vector>

#include "src/core/Port.h"
#include "src/core/UpdatableSingleton.h"

// The lava event's daily flag reset, installed by the lava event; the inert default stores false in
// LavaActivityHasOpened and LavaHasPopped, as the lava manager's own reset does.
class LavaDailyFlags {
 public:
  virtual ~LavaDailyFlags() = default;
  virtual void Reset();
};

class TimeResetScheduler : public UpdatableSingleton<TimeResetScheduler> {
 public:
  struct Entry {
    std::function<void()> action;
    bool utc = false;
    int hour = 0, minute = 0, second = 0;
  };

  // Registers for ticks, then adds the four entries (once).
  void Init() override;
  void AddEntry(std::function<void()> action, bool utc, int hour, int minute, int second);
  void OnTick() override;
  const std::vector<Entry>& entries() const { return entries_; }

  // The four actions.
  static void SignInReset();
  static void DaySeriesRoll();
  static void DailyCounters();
  static void LavaFlags();

 private:
  std::vector<Entry> entries_;
  bool entriesAdded_ = false;
  double lastCheck_ = 0;
};
