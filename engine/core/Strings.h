#pragma once
// The one set of plain-text helpers: blanks, ASCII case, splitting and whole-text integers. ASCII
// only and locale-free, so a stored or packaged text reads the same on every machine.
//
//   strings::ParseInt32(" 42 ", strings::Blanks::Trim)   -> 42
//   strings::ParseInt32(" 42 ")                          -> none (blanks refused)
//   strings::Split("a,,b,", ',')                         -> "a", "", "b", ""
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::strings {

// Space, tab, LF, CR, VT and FF.
bool IsBlank(char c);
// Blanks removed from both ends.
std::string_view Trim(std::string_view text);
// 'A'..'Z' lowered; every other byte as it is.
std::string ToLowerAscii(std::string_view text);
// Splits at every separator, keeping empty pieces: "a,,b," gives "a", "", "b", "", and "" gives
// one empty piece. The pieces view `text`.
std::vector<std::string_view> Split(std::string_view text, char separator);

// Whether blanks around a number are allowed.
enum class Blanks { Refuse, Trim };
// A whole-text decimal integer: one optional sign ('+' or '-') and digits, in range; none for
// anything else (empty text, a second sign, trailing characters, overflow).
std::optional<std::int32_t> ParseInt32(std::string_view text, Blanks blanks = Blanks::Refuse);
std::optional<std::int64_t> ParseInt64(std::string_view text, Blanks blanks = Blanks::Refuse);

}  // namespace engine::strings
