/*
 * Converts the level records to and from JSON through nlohmann's to_json and from_json hooks,
 * which the library finds through the records' namespace. The macros generate both directions for
 * the plain structs, while BoxPlacement has a hand-written pair because its Type may arrive as a
 * name. Reading a MapData therefore runs BoxPlacement's reader for the entries of its list.
 */
#pragma once
// JSON form of the level records: the custom layouts and the level range as packaged, and every
// record as authored in assets/levels. Members are named as the record fields; a member that is
// absent keeps the record's default. A box kind may be written by number or by name ("DropBox").
#include <nlohmann/json.hpp>

#include "src/levels/EntityRecords.h"
#include "src/levels/LevelRecords.h"

namespace levels {

// The macro takes an absent member from a default-constructed record, so reading into an already
// filled object resets whatever the JSON lacks. A member present with an incompatible type throws.
// The listed names are the JSON keys: renaming a field makes existing JSON fall back to the
// default for it.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LevelGoodsEntry, Name, Triples)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LayerEmptySpec, Layer, EmptySlots)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(BoxParamOverride, BoxSerial, Params)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GoodsLayerParam, Layer, Rate3A, Rate2A, T3A, T2A, Cross1A, Drift2A,
                                                Drift2ASplit, Cross2A, Cross2ASplit)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GoodsDropBoxLayerWeight, Layer, Weight)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LevelData, Id, TimeLimit, MapId, LayerEmptySpecs, EmptyRate, SwapSpans,
                                                DefaultSwapSpan, SwapRates, DefaultSwapRate, Assist, Ease, GoodsEntries,
                                                BoxParamOverrides, HiddenCount, GiftCount, LadyBugCount, LockChainCount,
                                                BlindBoxCount, Difficulty, LevelVersion, LockBoxCount, LockBoxParam,
                                                SingleSwapCount, LayerParams, SingleForwardFill, DropLayerWeights,
                                                DropLayerDefault)

inline void to_json(nlohmann::json& j, const BoxPlacement& p) {
  // Type goes out as its number, so a kind authored by name becomes a number after a round trip.
  j = nlohmann::json{{"Serial", p.Serial}, {"Column", p.Column}, {"Row", p.Row}, {"Type", p.Type}, {"Params", p.Params}};
}
inline void from_json(const nlohmann::json& j, BoxPlacement& p) {
  // Type and Params are assigned below only when present; this reset keeps a reused object from
  // carrying its old values.
  p = BoxPlacement{};
  p.Serial = j.value("Serial", 0);
  p.Column = j.value("Column", 0);
  p.Row = j.value("Row", 0);
  if (auto it = j.find("Type"); it != j.end()) {
    if (it->is_string()) {
      std::optional<int32_t> type = BoxTypeFromName(it->get<std::string>());
      // An unknown name throws out of the conversion rather than leaving the default kind in
      // place.
      if (!type) throw std::invalid_argument("unknown box kind \"" + it->get<std::string>() + "\"");
      p.Type = *type;
    } else {
      p.Type = it->get<int32_t>();
    }
  }
  if (auto it = j.find("Params"); it != j.end()) p.Params = it->get<std::vector<int32_t>>();
}
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(MapData, Id, NextSerial, Placements)

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(HideAdjustEntry, Name, OffsetX, OffsetY, Scale)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(HideAdjustConfig, Entries, ExcludedNames)

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GoodsCustomPos, Entity, Box, Layer, Pos)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GoodsCustomPosList, Pos)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GoodsCustomPosData, Data)

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LevelConfig, level_repeat, level_max)

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(EntityEntry, Name, Type, Categories)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(EntityConfig, Entities, Categories)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(EntitySizeEntry, Name, X, Y, Z)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(EntitySizeConfig, Entries)

}  // namespace levels
