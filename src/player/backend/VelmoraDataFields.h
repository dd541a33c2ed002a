#pragma once
// Value records of the fields that the player layer saves into the player's backend data (through
// the PlayerBackend port, which the online services implement).
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Time.h"

namespace VelmoraDefine {

struct IntDataField {
  std::string name;
  int32_t value = 0;
};
struct StringDataField {
  std::string name;
  std::string value;
};
struct FloatDataField {
  std::string name;
  float value = 0.f;
};
struct DataTimeDataField {
  std::string name;
  engine::DateTime value{};
};

using DataField = std::variant<IntDataField, StringDataField, FloatDataField, DataTimeDataField>;

inline const std::string& FieldName(const DataField& f) {
  return std::visit([](const auto& x) -> const std::string& { return x.name; }, f);
}

}  // namespace VelmoraDefine

using VelmoraDataFields = std::vector<VelmoraDefine::DataField>;
