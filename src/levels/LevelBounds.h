#pragma once
// What a board can hold, and whether a level's record and map can be built into a board at all.
// Every count and position read from level data is held to these bounds before a level starts (and
// by the packer), so a damaged or hand-edited level is refused with a reason instead of filling
// memory or starting an empty board that cannot be won.
//
//   if (std::string why = levels::LevelBounds::Problem(level, map ? &*map : nullptr); !why.empty()) ...
#include <cstdint>
#include <string>

#include "src/levels/LevelRecords.h"

namespace levels {

struct LevelBounds {
  static constexpr int32_t kMaxColumn = 63;   // box columns 0..63
  static constexpr int32_t kMaxRow = 63;      // box rows 0..63
  static constexpr int32_t kMaxBoxes = 512;   // boxes of one map
  static constexpr int32_t kMaxTriples = 2000;  // goods triples of one level, all entries together
  static constexpr int32_t kMaxBoxParams = 64;  // parameters of one box
  static constexpr int32_t kMaxSetting = 1000000;  // a layer's swap span or rate

  // Why the level cannot be built into a board with this map (none given: the map is missing);
  // empty when it can.
  static std::string Problem(const LevelData& level, const MapData* map);
  // The level's goods triples, all entries together, when within the bounds; -1 when not.
  static int32_t TotalTriples(const LevelData& level);
};

}  // namespace levels
