/*
 * Turns command-line arguments into a LaunchOptions in one left-to-right pass. Unrecognised
 * arguments collect in rest, which Has and Unknown then search. A malformed value adds a line to
 * errors and parsing goes on, so the caller has to look at errors itself. When an option is
 * repeated, its last valid value wins.
 */
#include "engine/core/LaunchOptions.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

namespace engine {
namespace {
// The whole string must be a number: "12x", "+5" and "" all fail. out is written only on success.
bool ParseInt(const std::string& s, int& out) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}
bool ParseSize(const std::string& s, int& w, int& h) {
  auto x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  int a = 0, b = 0;
  // "540x960" splits at index 3. In "1x2x3" the right half is "2x3", which ParseInt refuses.
  if (!ParseInt(s.substr(0, x), a) || !ParseInt(s.substr(x + 1), b)) return false;
  if (a <= 0 || b <= 0 || a > LaunchOptions::kMaxWindowSide || b > LaunchOptions::kMaxWindowSide) return false;
  // Written only once both sides pass, so a bad size never changes just one of them.
  w = a;
  h = b;
  return true;
}
}  // namespace

LaunchOptions LaunchOptions::Parse(int argc, const char* const* argv) {
  std::vector<std::string> v;
  // Skips argv[0], the program name; a null entry becomes an empty string and ends up in rest.
  for (int i = 1; i < argc; ++i) v.emplace_back(argv[i] ? argv[i] : "");
  return Parse(v);
}

LaunchOptions LaunchOptions::Parse(const std::vector<std::string>& args) {
  LaunchOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool hasInline = false;
    if (a.rfind("--", 0) == 0) {
      // Splits at the first '=' only, so "--capture=a=b.png" gives the value "a=b.png".
      auto eq = a.find('=');
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
        a = a.substr(0, eq);
        hasInline = true;
      }
    }
    auto takeValue = [&](std::string& out) {
      if (hasInline) {
        out = value;
        return true;
      }
      if (i + 1 < args.size()) {
        // Advances the outer loop's index too, so the value is not read again as an option.
        out = args[++i];
        return true;
      }
      o.errors.push_back(a + " needs a value");
      return false;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      std::string v;
      if (takeValue(v)) {
        int n = 0;
        // "--frames -1" is refused, so running until quit comes only from leaving the option out.
        if (ParseInt(v, n) && n >= 0) o.frames = n;
        else o.errors.push_back("--frames: not a frame count (0 or more): " + v);
      }
    } else if (a == "--capture") {
      std::string v;
      if (takeValue(v)) o.capture = v;
    } else if (a == "--data-dir") {
      std::string v;
      if (takeValue(v)) o.dataDir = v;
    } else if (a == "--window") {
      std::string v;
      if (takeValue(v) && !ParseSize(v, o.width, o.height))
        o.errors.push_back(fmt::format("--window: not WxH with sides from 1 to {}: {}", kMaxWindowSide, v));
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      // Keeps the argument as typed, not the shortened a: "--level=3" stays whole, and
      // Has("--level") does not match it.
      o.rest.push_back(args[i]);
    }
  }
  return o;
}

bool LaunchOptions::Has(const std::string& flag) const {
  return std::find(rest.begin(), rest.end(), flag) != rest.end();
}

std::vector<std::string> LaunchOptions::Unknown(const std::vector<std::string>& programFlags) const {
  std::vector<std::string> out;
  for (const auto& r : rest)
    if (std::find(programFlags.begin(), programFlags.end(), r) == programFlags.end()) out.push_back(r);
  return out;
}

std::string LaunchOptions::Usage(const std::string& program, const std::vector<Help>& programOptions) {
  const Help engineOptions[] = {
      {"--headless", "no window: SDL's offscreen driver (also chosen when there is no display)"},
      {"--frames N", "stop after N frames (0 or more)"},
      {"--capture FILE", "write the last frame as PNG"},
      {"--data-dir DIR", "the player's data folder"},
      {"--window WxH", fmt::format("window size, each side 1 to {}", kMaxWindowSide)},
      {"--help", "print this text and exit"},
  };
  std::string text = fmt::format("usage: {} [options]\n", program);
  // Pads the option to 26 columns; a longer one pushes its meaning to the right.
  for (const auto& h : engineOptions) text += fmt::format("  {:<26}{}\n", h.option, h.meaning);
  for (const auto& h : programOptions) text += fmt::format("  {:<26}{}\n", h.option, h.meaning);
  return text;
}

}  // namespace engine
