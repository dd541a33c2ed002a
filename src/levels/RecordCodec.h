#pragma once
// Protocol Buffers form of the stored level records (field numbers in proto/level_records.proto).
// A reader starts from the record's defaults and overwrites the fields present in the bytes, so an
// absent `DropLayerDefault` reads 1 and absent lists read empty.
#include <optional>
#include <string>
#include <string_view>

#include "src/levels/EntityRecords.h"
#include "src/levels/LevelRecords.h"

namespace levels {

std::string SerializeRecord(const LevelData& record);
std::string SerializeRecord(const MapData& record);
std::string SerializeRecord(const HideAdjustConfig& record);
std::string SerializeRecord(const EntityConfig& record);
std::string SerializeRecord(const EntitySizeConfig& record);

// One message of type T read from the bytes; none (with the reason in *error) when the bytes are
// not a well-formed message. Defined for the five record types above.
template <typename T>
std::optional<T> ParseRecord(std::string_view bytes, std::string* error = nullptr);
template <>
std::optional<LevelData> ParseRecord<LevelData>(std::string_view bytes, std::string* error);
template <>
std::optional<MapData> ParseRecord<MapData>(std::string_view bytes, std::string* error);
template <>
std::optional<HideAdjustConfig> ParseRecord<HideAdjustConfig>(std::string_view bytes, std::string* error);
template <>
std::optional<EntityConfig> ParseRecord<EntityConfig>(std::string_view bytes, std::string* error);
template <>
std::optional<EntitySizeConfig> ParseRecord<EntitySizeConfig>(std::string_view bytes, std::string* error);

}  // namespace levels
