#include "engine/core/LaunchOptions.h"

#include <algorithm>
#include <charconv>

namespace engine {
namespace {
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
  if (!ParseInt(s.substr(0, x), a) || !ParseInt(s.substr(x + 1), b)) return false;
  if (a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
  w = a;
  h = b;
  return true;
}
}  // namespace

LaunchOptions LaunchOptions::Parse(int argc, const char* const* argv) {
  std::vector<std::string> v;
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
        if (ParseInt(v, n) && n >= 0) o.frames = n;
        else o.errors.push_back("--frames: not a frame count: " + v);
      }
    } else if (a == "--capture") {
      std::string v;
      if (takeValue(v)) o.capture = v;
    } else if (a == "--data-dir") {
      std::string v;
      if (takeValue(v)) o.dataDir = v;
    } else if (a == "--window") {
      std::string v;
      if (takeValue(v) && !ParseSize(v, o.width, o.height)) o.errors.push_back("--window: not WxH: " + v);
    } else {
      o.rest.push_back(args[i]);
    }
  }
  return o;
}

bool LaunchOptions::Has(const std::string& flag) const {
  return std::find(rest.begin(), rest.end(), flag) != rest.end();
}

}  // namespace engine
