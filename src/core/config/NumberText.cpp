#include "src/core/config/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace config_text {

namespace {
std::string_view StripPlus(std::string_view t) {
  if (t.size() > 1 && t[0] == '+' && t[1] != '-' && t[1] != '+') return t.substr(1);
  return t;
}

std::string Exponent(std::string s) {
  // to_chars writes "1e+20"; write the exponent marker in upper case.
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}
}  // namespace

std::optional<double> ParseDouble(std::string_view text) {
  text = StripPlus(text);
  if (text.empty()) return std::nullopt;
  // Only digits, signs, '.', and an exponent: keeps "inf", "nan" and hex forms out.
  for (char c : text) {
    bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!ok) return std::nullopt;
  }
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (p != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as 0; overflow is not a number of this type.
    bool tiny = false;
    auto pos = text.find_first_of("eE");
    if (pos != std::string_view::npos && pos + 1 < text.size() && text[pos + 1] == '-') tiny = true;
    if (!tiny) return std::nullopt;
    return 0.0;
  }
  if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string DoubleText(double value) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return Exponent(std::string(buf, p));
}

std::string FloatText(float value) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return Exponent(std::string(buf, p));
}

}  // namespace config_text
