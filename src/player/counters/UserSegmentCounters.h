#pragma once
// The game's two day counters (ints and floats) with their eleven series, and the user properties
// derived from them, sent on each day roll when their values changed. The counters live in the
// current GameContext.
#include <string>
#include <variant>
#include <vector>

#include "src/player/counters/DailyCounter.h"

class UserSegmentCounters {
 public:
  UserSegmentCounters() = delete;

  // Registers the eleven series; a second call changes nothing.
  static void Init();
  static DailyCounter<int>& IntCounter();
  static DailyCounter<float>& FloatCounter();
  // Shifts both counters by `days` and sends every derived property whose value changed.
  static void RollDays(int days);

  using Value = std::variant<int, float>;
  struct Property {
    std::string name;
    Value value;
  };
  // Every derived property, in the order a day roll sends them.
  static std::vector<Property> ComputeProperties();
};
