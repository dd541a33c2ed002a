#pragma once
// Small text helpers of the level data: strict int parsing and splitting that keeps empty pieces.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levels {

// A decimal int32 with optional surrounding blanks and sign; none for anything else
// (trailing garbage, empty text, out of range).
std::optional<int32_t> ParseInt32(std::string_view text);

// Splits at every separator; "a,,b," gives "a", "", "b", "". Never returns an empty list.
std::vector<std::string> SplitKeepEmpty(std::string_view text, char separator);

}  // namespace levels
