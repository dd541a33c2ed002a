/*
 * Gives the level and map records their behaviour: box type names both ways, comparison, copying,
 * the choice of a layer's parameters, and the parsing of the repeat-level text. The functions keep
 * no state, and bad input leads to an empty name, no value or a skipped line.
 */
#include "src/levels/LevelRecords.h"

#include <array>
#include <charconv>

#include "engine/core/Strings.h"

namespace levels {

namespace {
// The position is the type number: LockBox is 1 and DropBox is 9. Reordering the names would
// change what existing numbers mean.
constexpr std::array<const char*, kBoxTypeCount> kBoxTypeNames = {
    "NormalBox", "LockBox", "SingleBox", "SingleBox2", "RoundBox",
    "ClosedBox", "SwitchBox", "ScrollBox", "MoveBox", "DropBox"};
}  // namespace

const char* BoxTypeName(int32_t type) {
  // Checked before the cast to size_t, which would turn a negative type into a huge index.
  if (type < 0 || type >= kBoxTypeCount) return "";
  return kBoxTypeNames[static_cast<size_t>(type)];
}

std::optional<int32_t> BoxTypeFromName(const std::string& name) {
  for (int32_t i = 0; i < kBoxTypeCount; ++i)
    if (name == kBoxTypeNames[static_cast<size_t>(i)]) return i;
  return std::nullopt;
}

bool GoodsLayerParam::Equals(const GoodsLayerParam& o) const {
  return Layer == o.Layer && Rate3A == o.Rate3A && Rate2A == o.Rate2A && T3A == o.T3A && T2A == o.T2A &&
         ListEquals(Cross1A, o.Cross1A) && Drift2A == o.Drift2A && Drift2ASplit == o.Drift2ASplit &&
         ListEquals(Cross2A, o.Cross2A) && ListEquals(Cross2ASplit, o.Cross2ASplit);
}

bool LevelData::Equals(const LevelData* other) const {
  if (other == nullptr) return false;
  const LevelData& o = *other;
  return Id == o.Id && TimeLimit == o.TimeLimit && MapId == o.MapId && ListEquals(LayerEmptySpecs, o.LayerEmptySpecs) &&
         EmptyRate == o.EmptyRate && Assist == o.Assist && Ease == o.Ease && ListEquals(GoodsEntries, o.GoodsEntries) &&
         ListEquals(BoxParamOverrides, o.BoxParamOverrides) && HiddenCount == o.HiddenCount &&
         GiftCount == o.GiftCount && LadyBugCount == o.LadyBugCount && LockChainCount == o.LockChainCount &&
         BlindBoxCount == o.BlindBoxCount && Difficulty == o.Difficulty && LevelVersion == o.LevelVersion &&
         LockBoxCount == o.LockBoxCount && LockBoxParam == o.LockBoxParam && SingleSwapCount == o.SingleSwapCount &&
         ListEquals(LayerParams, o.LayerParams) && ListEquals(SingleForwardFill, o.SingleForwardFill) &&
         ListEquals(DropLayerWeights, o.DropLayerWeights) && DropLayerDefault == o.DropLayerDefault;
}

// The first row with exactly this layer wins; otherwise the last row with a negative layer serves
// as the default, and null comes back when there is none. With rows for layers -1 and 2, layer 2
// gets its own row and layer 3 gets the -1 row. The pointer leads into LayerParams, so it holds
// only until that list changes.
const GoodsLayerParam* LevelData::GetLayerParam(int32_t layer) const {
  const GoodsLayerParam* fallback = nullptr;
  for (const GoodsLayerParam& row : LayerParams) {
    if (row.Layer == layer) return &row;
    if (row.Layer < 0) fallback = &row;
  }
  return fallback;
}

MapData MapData::Clone() const {
  MapData copy;
  copy.Id = Id;
  copy.NextSerial = NextSerial;
  copy.Placements.reserve(Placements.size());
  // Each placement is copied through its own Clone, in the same order.
  for (const BoxPlacement& p : Placements) copy.Placements.push_back(p.Clone());
  return copy;
}

std::vector<RepeatLevelEntry> ParseRepeatLevels(const std::string& text) {
  std::vector<RepeatLevelEntry> table;
  std::string clean;
  // Dropping carriage returns lets files with Windows line ends parse alike. The split lines are
  // views into this string, so it has to outlive the loop.
  clean.reserve(text.size());
  for (char c : text)
    if (c != '\r') clean.push_back(c);
  for (std::string_view line : engine::strings::Split(clean, '\n')) {
    const std::vector<std::string_view> cells = engine::strings::Split(line, ',');
    std::optional<int32_t> id = engine::strings::ParseInt32(cells[0], engine::strings::Blanks::Trim);
    // A line whose first cell is no number is skipped without an error.
    if (!id) continue;
    LevelDifficulty difficulty = LevelDifficulty::Normal;
    if (cells.size() >= 2) {
      std::optional<int32_t> d = engine::strings::ParseInt32(cells[1], engine::strings::Blanks::Trim);
      // An unreadable second cell equals neither 1 nor 2 and stays Normal. So "12,2" gives level
      // 12 as ExtremeHard, while "12" and "12,7" both give Normal.
      if (d == 1) difficulty = LevelDifficulty::Hard;
      else if (d == 2) difficulty = LevelDifficulty::ExtremeHard;
    }
    // Rows keep the order of the text, and a repeated id is added again.
    table.push_back(RepeatLevelEntry{*id, difficulty});
  }
  return table;
}

}  // namespace levels
