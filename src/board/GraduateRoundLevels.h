#pragma once
// What the level entry asks of the graduate rounds (the rank races): whether a round has a level,
// its level record and its difficulty. The board names no event manager: the start-up installs the
// rounds behind this port. The inert default has no round.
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
  // Whether the round at the index has a level to play.
  virtual bool HasRoundLevel(int index) const { return false; }
  // The round level's difficulty (a levels::LevelDifficulty's number).
  virtual int GetRoundLevelKind(int index) const { return 0; }
};
