#pragma once
// The level record of a graduate round, which the level start asks of the graduate rounds (the rank
// races): the rest of what the board asks of the event managers is in
// src/player/events/EventManagerPorts.h, below the level records. The inert default has no round.
//
//   bool exhausted = false;
//   std::optional<levels::LevelData> record = Port<GraduateRoundLevels>::Get().GetRoundLevelWithFlag(index, exhausted);
#include <optional>

#include "src/core/Port.h"
#include "src/levels/LevelRecords.h"

class GraduateRoundLevels {
 public:
  virtual ~GraduateRoundLevels() = default;
  // The round level at the index (modulo the round list), resolved through its variants, as a level
  // of kind Round; `variantExhausted` tells that its variants ran out.
  virtual std::optional<levels::LevelData> GetRoundLevelWithFlag(int index, bool& variantExhausted) const {
    variantExhausted = false;
    return std::nullopt;
  }
};
