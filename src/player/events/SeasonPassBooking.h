#pragma once
// Booking a bought season pass, as the order restore sees it: the season pass manager installs it
// (src/events/progress). The booking acts once while the pass is not booked; false when it was.
//
//   if (!Port<SeasonPassBookingPort>::Get().BookPass()) Log::Info("... booked already");
#include "src/core/Port.h"

class SeasonPassBookingPort {
 public:
  virtual ~SeasonPassBookingPort() = default;
  virtual bool BookPass() { return false; }
};
