#pragma once
// The parameters of each box kind as the editors show them: label, field kind, default and range,
// in the order of BoxPlacement::Params.
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class MapEditorParamUIType : int32_t { Input = 0, CheckBox = 1 };

struct BoxParamDef {
  std::string Label;
  MapEditorParamUIType UIType = MapEditorParamUIType::Input;
  int32_t Default = 0;
  std::optional<std::pair<int32_t, int32_t>> Range;
};

namespace BoxParamTable {

inline constexpr int32_t kMax = INT32_MAX;
// The fields of a kind, empty for a kind without parameters or outside the table.
const std::vector<BoxParamDef>& Defs(int32_t boxType);
// The defaults in table order; nullptr for a kind without parameters. The same list every call.
const std::vector<int32_t>* Defaults(int32_t boxType);
// The value clamped into the range (unchanged without one).
int32_t Clamp(int32_t value, const std::optional<std::pair<int32_t, int32_t>>& range);

}  // namespace BoxParamTable
