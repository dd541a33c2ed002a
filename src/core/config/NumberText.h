#pragma once
// Culture-free floating-point parsing and printing shared by the configuration and strategy code:
// plain decimal forms with an optional sign, '.' as the decimal point, shortest round-trip output.
// (Integers, blanks, case and splitting: engine/core/Strings.h.)
#include <optional>
#include <string>
#include <string_view>

namespace config_text {

// A finite decimal floating-point number (optional sign, fraction, exponent); no "inf"/"nan"/hex.
std::optional<double> ParseDouble(std::string_view text);
// Shortest text that reads back to the same value: 3 -> "3", 2.5 -> "2.5", 1e+20 -> "1E+20".
std::string DoubleText(double value);
std::string FloatText(float value);

}  // namespace config_text
