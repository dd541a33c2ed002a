#pragma once
// The year-end festival: a fixed window in UTC, [2023-12-21 00:00, 2024-01-05 00:00), and a stored
// flag that follows it each time the main screen opens. The festival's shop is not offered in this
// build (IsOpen is false), so its gift entry and popups stay hidden.
#include <chrono>

#include "engine/core/Time.h"
#include "src/core/Singleton.h"

namespace engine {
class RichText;
}

class FestivalActivity : public Singleton<FestivalActivity> {
 public:
  static engine::DateTime StartTime();
  static engine::DateTime EndTime();

  // Brings the flag in line with the window; on a change stores it and sends
  // OnFestvalActivityStateChange, then OnRefreshFestvalGift.
  void CheckWindow();
  bool IsActive() const;
  bool IsOpen() const { return false; }
  // EndTime minus the UTC now (negative after the end).
  std::chrono::duration<double> GetTimeLeft() const;
  void ShowTimeLeft(engine::RichText* label) const;

 private:
  friend class Singleton<FestivalActivity>;
  FestivalActivity() = default;
};
