/*
 * Parses whole-text integers, trims, lowers ASCII and splits without consulting the locale. Both
 * public parsers share one template; Trim and Split return views, so the caller's text must
 * outlive them.
 */
#include "engine/core/Strings.h"

#include <charconv>
#include <system_error>

namespace engine::strings {

namespace {
template <typename Int>
std::optional<Int> ParseInt(std::string_view text, Blanks blanks) {
  // Only the outer blanks go; "+ 5" still fails, because from_chars skips no whitespace.
  if (blanks == Blanks::Trim) text = Trim(text);
  // from_chars reads a '-' itself but no '+'; a '+' may not be followed by another sign.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  Int value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit, so "12x" yields 12 with end on the x, and the end
  // check refuses it; overflow shows up in ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string ToLowerAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      // "a,,b," has separators at 1, 2 and 4, so start ends at 5, the text's length, where substr
      // is still valid and gives the last empty piece.
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::optional<std::int32_t> ParseInt32(std::string_view text, Blanks blanks) { return ParseInt<std::int32_t>(text, blanks); }
std::optional<std::int64_t> ParseInt64(std::string_view text, Blanks blanks) { return ParseInt<std::int64_t>(text, blanks); }

}  // namespace engine::strings
