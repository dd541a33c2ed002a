#pragma once
// Culture-free number parsing and printing shared by the configuration and strategy code:
// plain decimal forms with an optional sign, '.' as the decimal point, shortest round-trip output.
#include <optional>
#include <string>
#include <string_view>

namespace config_text {

// A 32-bit decimal integer with an optional sign, nothing else (no blanks).
std::optional<int> ParseInt32(std::string_view text);
// A finite decimal floating-point number (optional sign, fraction, exponent); no "inf"/"nan"/hex.
std::optional<double> ParseDouble(std::string_view text);
// Shortest text that reads back to the same value: 3 -> "3", 2.5 -> "2.5", 1e+20 -> "1E+20".
std::string DoubleText(double value);
std::string FloatText(float value);
// Blanks (space, tab, CR, LF, VT, FF) removed from both ends.
std::string_view Trim(std::string_view text);
// Lower-cased ASCII copy.
std::string ToLowerAscii(std::string_view text);

}  // namespace config_text
