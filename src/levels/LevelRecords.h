#pragma once
// Records of the level data: a level, the board it is played on, the hide adjustments, custom
// goods layouts, the level range and the repeat table. Value types: copying a record copies
// its lists. The stored (Protocol Buffers) form lives in RecordCodec.h.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/player/records/LevelKind.h"

namespace levels {

// Kinds of level that keep their own progress counters (values fixed).
using LevelKind = ::LevelKind;  // the player records' level kinds

enum class LevelDifficulty : int32_t { Normal = 0, Hard = 1, ExtremeHard = 2 };

// Box kinds as stored in `BoxPlacement::Type`.
enum class BoxType : int32_t {
  NormalBox = 0,
  LockBox = 1,
  SingleBox = 2,
  SingleBox2 = 3,
  RoundBox = 4,
  ClosedBox = 5,
  SwitchBox = 6,
  ScrollBox = 7,
  MoveBox = 8,
  DropBox = 9,
};
inline constexpr int32_t kBoxTypeCount = 10;
// "NormalBox" ... "DropBox"; empty for a value outside 0..9.
const char* BoxTypeName(int32_t type);
// The value of a box kind name, or none.
std::optional<int32_t> BoxTypeFromName(const std::string& name);

// Two lists are equal when they have the same length and equal elements in order.
template <typename T>
bool ListEquals(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

struct LevelGoodsEntry {
  // An entity name, "?" for any entity, or "!" + a category name.
  std::string Name;
  int32_t Triples = 0;
  bool Equals(const LevelGoodsEntry& o) const { return Name == o.Name && Triples == o.Triples; }
  bool operator==(const LevelGoodsEntry& o) const { return Equals(o); }
};

struct LayerEmptySpec {
  int32_t Layer = 0;
  int32_t EmptySlots = 0;
  bool Equals(const LayerEmptySpec& o) const { return Layer == o.Layer && EmptySlots == o.EmptySlots; }
  bool operator==(const LayerEmptySpec& o) const { return Equals(o); }
};

struct BoxParamOverride {
  int32_t BoxSerial = 0;
  std::vector<int32_t> Params;
  bool Equals(const BoxParamOverride& o) const { return BoxSerial == o.BoxSerial && ListEquals(Params, o.Params); }
  bool operator==(const BoxParamOverride& o) const { return Equals(o); }
};

struct GoodsLayerParam {
  int32_t Layer = 0;
  int32_t Rate3A = 0;
  int32_t Rate2A = 0;
  int32_t T3A = 0;
  int32_t T2A = 0;
  std::vector<int32_t> Cross1A;
  int32_t Drift2A = 0;
  int32_t Drift2ASplit = 0;
  std::vector<int32_t> Cross2A;
  std::vector<int32_t> Cross2ASplit;
  bool Equals(const GoodsLayerParam& o) const;
  bool operator==(const GoodsLayerParam& o) const { return Equals(o); }
};

struct GoodsDropBoxLayerWeight {
  int32_t Layer = 0;
  int32_t Weight = 0;
  bool Equals(const GoodsDropBoxLayerWeight& o) const { return Layer == o.Layer && Weight == o.Weight; }
  bool operator==(const GoodsDropBoxLayerWeight& o) const { return Equals(o); }
};

struct LevelData {
  int32_t Id = 0;
  int32_t TimeLimit = 0;
  int32_t MapId = 0;
  std::vector<LayerEmptySpec> LayerEmptySpecs;
  int32_t EmptyRate = 0;
  std::vector<LayerEmptySpec> SwapSpans;
  int32_t DefaultSwapSpan = 0;
  std::vector<LayerEmptySpec> SwapRates;
  int32_t DefaultSwapRate = 0;
  int32_t Assist = 0;
  int32_t Ease = 0;
  std::vector<LevelGoodsEntry> GoodsEntries;
  std::vector<BoxParamOverride> BoxParamOverrides;
  int32_t HiddenCount = 0;
  int32_t GiftCount = 0;
  int32_t LadyBugCount = 0;
  int32_t LockChainCount = 0;
  int32_t BlindBoxCount = 0;
  int32_t Difficulty = 0;  // a LevelDifficulty value
  std::string LevelVersion;
  int32_t LockBoxCount = 0;
  int32_t LockBoxParam = 0;
  int32_t SingleSwapCount = 0;
  std::vector<GoodsLayerParam> LayerParams;
  std::vector<int32_t> SingleForwardFill;
  std::vector<GoodsDropBoxLayerWeight> DropLayerWeights;
  int32_t DropLayerDefault = 1;

  // Equal in every field except the swap tables (SwapSpans, DefaultSwapSpan, SwapRates,
  // DefaultSwapRate); the level editor uses it to see unsaved changes. No record is unequal.
  bool Equals(const LevelData* other) const;
  bool Equals(const LevelData& other) const { return Equals(&other); }

  // The first row whose Layer equals the layer; else the last row with a negative Layer; else none.
  const GoodsLayerParam* GetLayerParam(int32_t layer) const;
};

struct BoxPlacement {
  int32_t Serial = 0;
  int32_t Column = 0;
  int32_t Row = 0;
  int32_t Type = 0;  // a BoxType value
  std::vector<int32_t> Params;

  BoxPlacement Clone() const { return *this; }
  void Reset() {
    Serial = Column = Row = Type = 0;
    Params.clear();
  }
  bool operator==(const BoxPlacement& o) const {
    return Serial == o.Serial && Column == o.Column && Row == o.Row && Type == o.Type && Params == o.Params;
  }
};

struct MapData {
  int32_t Id = 0;
  int32_t NextSerial = 0;
  std::vector<BoxPlacement> Placements;

  MapData Clone() const;
  bool operator==(const MapData& o) const { return Id == o.Id && NextSerial == o.NextSerial && Placements == o.Placements; }
};

struct HideAdjustEntry {
  std::string Name;
  float OffsetX = 0.f;
  float OffsetY = 0.f;
  float Scale = 0.f;
  bool operator==(const HideAdjustEntry&) const = default;
};

struct HideAdjustConfig {
  std::vector<HideAdjustEntry> Entries;
  std::vector<std::string> ExcludedNames;  // entities that the fillers never hide
  bool operator==(const HideAdjustConfig&) const = default;
};

// A fixed layout of a level's goods (JSON). Group i of Data is the i-th triple of the level's
// goods pool; entry j of a group is its j-th goods.
struct GoodsCustomPos {
  int32_t Entity = 0;
  int32_t Box = 0;    // index in the board's box list
  int32_t Layer = 0;  // layer index, 0 = front
  int32_t Pos = 0;    // slot index
  bool operator==(const GoodsCustomPos&) const = default;
};
struct GoodsCustomPosList {
  std::vector<GoodsCustomPos> Pos;
  bool operator==(const GoodsCustomPosList&) const = default;
};
struct GoodsCustomPosData {
  std::vector<GoodsCustomPosList> Data;
  bool operator==(const GoodsCustomPosData&) const = default;
};

// The level range (JSON asset "level_config").
struct LevelConfig {
  int32_t level_repeat = 0;
  int32_t level_max = 0;
  bool operator==(const LevelConfig&) const = default;
};

// One line of the repeat table: the level file to play and its difficulty.
struct RepeatLevelEntry {
  int32_t LevelId = 0;
  LevelDifficulty Difficulty = LevelDifficulty::Normal;
  bool operator==(const RepeatLevelEntry&) const = default;
};

// Parses the text of "repeat_level": "\r" removed, one entry per line "<level id>[,<difficulty>]".
// Lines whose first cell is not an int are skipped; a second cell of 1 is Hard, 2 ExtremeHard,
// anything else Normal.
std::vector<RepeatLevelEntry> ParseRepeatLevels(const std::string& text);

}  // namespace levels
