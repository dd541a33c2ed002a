/*
 * Turns values held in std::any into text. FormatComposite walks a format string, splits each
 * placeholder into index, alignment and pattern, and passes the chosen argument to FormatValue.
 * That function picks a path by the exact stored type: integers and floating values go to
 * FormatNumber, text is returned as it is, and other types are looked up in the map that
 * RegisterValueFormatter fills. FormatNumber first tries the letter patterns, then the digit
 * patterns, then falls back to the plain form.
 */
#include "engine/core/Format.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

// A function-local static is built on first use, so a registration made during another file's
// static initialisation already finds a live map.
std::unordered_map<std::type_index, std::function<std::string(const std::any&, std::string_view)>>& Formatters() {
  static std::unordered_map<std::type_index, std::function<std::string(const std::any&, std::string_view)>> map;
  return map;
}

// std::any_cast needs the exact stored type, so each integer type is tried in turn. Plain char and
// bool are left out because FormatValue renders them as text, while signed char and unsigned char
// count as numbers.
bool AsInteger(const std::any& a, long long& out) {
#define TRY(T)                                           \
  if (a.type() == typeid(T)) {                           \
    out = static_cast<long long>(std::any_cast<T>(a));   \
    return true;                                         \
  }
  TRY(int) TRY(long) TRY(long long) TRY(unsigned) TRY(unsigned long) TRY(short) TRY(unsigned short)
  TRY(signed char) TRY(unsigned char)
#undef TRY
  if (a.type() == typeid(unsigned long long)) {
    out = static_cast<long long>(std::any_cast<unsigned long long>(a));
    return true;
  }
  return false;
}

bool AsFloating(const std::any& a, double& out) {
  if (a.type() == typeid(double)) { out = std::any_cast<double>(a); return true; }
  if (a.type() == typeid(float)) { out = std::any_cast<float>(a); return true; }
  return false;
}

// Reads the number after the pattern's letter: "D2" gives 2. A bare letter or a non-digit gives
// `def`. The result stops at 40, which bounds the output length and keeps n from overflowing on a
// long run of digits.
int PatternDigits(std::string_view pattern, int def) {
  if (pattern.size() <= 1) return def;
  int n = 0;
  for (size_t i = 1; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c < '0' || c > '9') return def;
    n = n * 10 + (c - '0');
    if (n > 40) return 40;
  }
  return n;
}

// A comma follows a digit when the integer digits still to come are a non-zero multiple of three.
// "-1234567.50" has seven integer digits, so commas fall where six and three are left:
// "-1,234,567.50". The sign and the fraction are copied unchanged.
std::string GroupThousands(const std::string& digits) {
  // digits: optional '-', integer part, optional fraction.
  size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
  size_t dot = digits.find('.');
  size_t intEnd = dot == std::string::npos ? digits.size() : dot;
  std::string out = digits.substr(0, start);
  size_t len = intEnd - start;
  for (size_t i = 0; i < len; ++i) {
    out += digits[start + i];
    size_t left = len - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  out += digits.substr(intEnd);
  return out;
}

std::string FormatNumber(bool isInt, long long iv, double dv, std::string_view pattern) {
  if (pattern.empty()) {
    if (isInt) return fmt::format("{}", iv);
    if (std::isnan(dv)) return "NaN";
    if (std::isinf(dv)) return dv > 0 ? "Infinity" : "-Infinity";
    return fmt::format("{}", dv);
  }
  char kind = pattern[0];
  switch (kind) {
    case 'D': case 'd': {
      if (!isInt) return fmt::format("{}", dv);
      int n = PatternDigits(pattern, 0);
      // The magnitude is taken in unsigned arithmetic because negating the smallest long long
      // would overflow. The sign goes on after padding, so -5 with "D3" gives "-005".
      unsigned long long mag = iv < 0 ? 0ULL - static_cast<unsigned long long>(iv) : static_cast<unsigned long long>(iv);
      std::string s = fmt::format("{:0{}}", mag, n);
      return iv < 0 ? "-" + s : s;
    }
    case 'N': case 'n': {
      int n = PatternDigits(pattern, 2);
      double v = isInt ? static_cast<double>(iv) : dv;
      // Without decimals the integer is printed directly: going through double would lose digits
      // above 2^53.
      if (isInt && n == 0) return GroupThousands(fmt::format("{}", iv));
      return GroupThousands(fmt::format("{:.{}f}", v, n));
    }
    case 'F': case 'f': {
      int n = PatternDigits(pattern, 2);
      double v = isInt ? static_cast<double>(iv) : dv;
      if (isInt && n == 0) return fmt::format("{}", iv);
      return fmt::format("{:.{}f}", v, n);
    }
    case 'X': case 'x': {
      if (!isInt) return fmt::format("{}", dv);
      int n = PatternDigits(pattern, 0);
      // The cast prints a negative value as its 64-bit two's complement, so -1 gives sixteen F
      // digits.
      if (kind == 'X') return fmt::format("{:0{}X}", static_cast<unsigned long long>(iv), n);
      return fmt::format("{:0{}x}", static_cast<unsigned long long>(iv), n);
    }
    case 'P': case 'p': {
      int n = PatternDigits(pattern, 2);
      // The value is a fraction of one: 12.5 with "P" becomes 1250 and prints as "1,250.00%".
      double v = (isInt ? static_cast<double>(iv) : dv) * 100.0;
      return GroupThousands(fmt::format("{:.{}f}", v, n)) + "%";
    }
    default: break;
  }
  // Custom numeric pattern such as "0.0", "0.00", "#,##0", "00".
  bool custom = true;
  // One character outside this set sends the whole pattern to the plain form at the end.
  for (char c : pattern)
    if (c != '0' && c != '#' && c != '.' && c != ',') custom = false;
  if (custom) {
    double v = isInt ? static_cast<double>(iv) : dv;
    size_t dot = pattern.find('.');
    int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
    // Zeros before the dot set the least number of integer digits; '#' and ',' add none.
    int minInt = 0;
    for (size_t i = 0; i < (dot == std::string_view::npos ? pattern.size() : dot); ++i)
      if (pattern[i] == '0') ++minInt;
    std::string s = fmt::format("{:.{}f}", v, decimals);
    // The sign is taken off so that padding lands between it and the digits: -5 with "00" becomes
    // "5", then "05", then "-05".
    bool neg = !s.empty() && s[0] == '-';
    std::string body = neg ? s.substr(1) : s;
    size_t bdot = body.find('.');
    size_t intLen = bdot == std::string::npos ? body.size() : bdot;
    if (static_cast<int>(intLen) < minInt) body.insert(0, static_cast<size_t>(minInt) - intLen, '0');
    // A pattern that starts with '#' and has no integer zero drops a lone leading zero: 0.5 with
    // "#.00" goes from "0.50" to ".50".
    if (minInt == 0 && intLen == 1 && body[0] == '0' && decimals > 0 && pattern[0] == '#') body.erase(0, 1);
    s = (neg ? "-" : "") + body;
    // Grouping comes last so that padding zeros are grouped too: 5 with "0,000" is padded to
    // "0005" and ends as "0,005".
    if (pattern.find(',') != std::string_view::npos) s = GroupThousands(s);
    return s;
  }
  return isInt ? fmt::format("{}", iv) : fmt::format("{}", dv);
}

}  // namespace

// Registering a type again replaces its earlier formatter. The types FormatValue handles itself
// never reach the map.
void RegisterValueFormatter(std::type_index type, std::function<std::string(const std::any&, std::string_view)> fn) {
  Formatters()[type] = std::move(fn);
}

// An empty value, a null C string, an unregistered type and a formatter that throws all give "".
// The pattern affects numbers and registered types; bool, char and strings ignore it.
std::string FormatValue(const std::any& value, std::string_view pattern) {
  try {
    if (!value.has_value()) return "";
    long long iv = 0;
    double dv = 0;
    if (value.type() == typeid(bool)) return std::any_cast<bool>(value) ? "True" : "False";
    if (AsInteger(value, iv)) return FormatNumber(true, iv, 0, pattern);
    if (AsFloating(value, dv)) return FormatNumber(false, 0, dv, pattern);
    if (value.type() == typeid(std::string)) return std::any_cast<const std::string&>(value);
    if (value.type() == typeid(const char*)) {
      const char* p = std::any_cast<const char*>(value);
      return p ? p : "";
    }
    if (value.type() == typeid(std::string_view)) return std::string(std::any_cast<std::string_view>(value));
    if (value.type() == typeid(char)) return std::string(1, std::any_cast<char>(value));
    auto& map = Formatters();
    auto it = map.find(std::type_index(value.type()));
    if (it != map.end()) return it->second(value, pattern);
  } catch (...) {
  }
  return "";
}

// Copies plain text and replaces placeholders: "{0,5:F1}" with 2.5 formats to "2.5" and is padded
// on the left to five characters. A placeholder that doesn't parse, or whose index has no
// argument, is copied with its braces.
std::string FormatComposite(std::string_view format, const Args& args) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    char c = format[i];
    if (c == '{') {
      if (i + 1 < n && format[i + 1] == '{') { out += '{'; i += 2; continue; }
      // The first '}' ends the placeholder, so a pattern cannot contain one.
      size_t close = format.find('}', i + 1);
      // With no closing brace the rest of the text is copied and the scan ends.
      if (close == std::string_view::npos) { out.append(format.substr(i)); break; }
      std::string_view inner = format.substr(i + 1, close - i - 1);
      // index[,alignment][:pattern]
      size_t p = 0;
      long idx = 0;
      bool ok = false;
      while (p < inner.size() && inner[p] == ' ') ++p;
      while (p < inner.size() && inner[p] >= '0' && inner[p] <= '9') {
        idx = idx * 10 + (inner[p] - '0');
        // Stops before idx can overflow. The digit left unread then fails the leftover check
        // below, so the placeholder stays as written.
        if (idx > 100000) break;
        ++p;
        ok = true;
      }
      while (p < inner.size() && inner[p] == ' ') ++p;
      long align = 0;
      if (ok && p < inner.size() && inner[p] == ',') {
        ++p;
        bool neg = false;
        if (p < inner.size() && inner[p] == '-') { neg = true; ++p; }
        bool any = false;
        while (p < inner.size() && inner[p] >= '0' && inner[p] <= '9') {
          align = align * 10 + (inner[p] - '0');
          // Clamping inside the loop prevents overflow and limits padding to 1000 characters.
          if (align > 1000) align = 1000;
          ++p;
          any = true;
        }
        // A comma needs a number after it, so "{0,}" is rejected.
        if (!any) ok = false;
        if (neg) align = -align;
      }
      std::string_view pattern;
      // After the index and alignment only a colon or the end is accepted; everything behind the
      // colon is the pattern.
      if (ok && p < inner.size() && inner[p] == ':') pattern = inner.substr(p + 1);
      else if (ok && p != inner.size()) ok = false;
      if (!ok || idx < 0 || static_cast<size_t>(idx) >= args.size()) {
        out.append(format.substr(i, close - i + 1));  // left as written
      } else {
        std::string v = FormatValue(args[static_cast<size_t>(idx)], pattern);
        size_t width = static_cast<size_t>(align < 0 ? -align : align);
        if (v.size() < width) {
          // Positive alignment pads on the left and negative on the right. A value already wide
          // enough is never cut.
          if (align > 0) out.append(width - v.size(), ' ');
          out += v;
          if (align < 0) out.append(width - v.size(), ' ');
        } else {
          out += v;
        }
      }
      i = close + 1;
      continue;
    }
    // A single '}' outside a placeholder falls through and is copied as ordinary text.
    if (c == '}' && i + 1 < n && format[i + 1] == '}') { out += '}'; i += 2; continue; }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace engine
