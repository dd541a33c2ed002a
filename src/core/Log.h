#pragma once
// The game's one logging facade. Everything is off until `Log::enabled()` is switched on
// (from the stored EnableLog value at start, or by the debug panel); the switch lives in the
// current GameContext, so a fresh context starts with it off. While it is off nothing is
// formatted. Formatting never throws: a bad format or a missing argument leaves the placeholder
// as written, and a failure of the engine's log is swallowed.
//
//   Log::InfoFormat("{0} of {1}", a, b);
//   Log::ErrorFormat("load failed: {0}", args);   // an engine::Args array is used as the values
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Args.h"
#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "src/core/GameContext.h"

class Log {
  template <typename A>
  static constexpr bool IsArgs = std::is_same_v<std::decay_t<A>, engine::Args>;

 public:
  static bool& enabled() { return GameContext::Current().Get<Switch>().on; }

  static void Info(std::string_view message) { Write(engine::LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(engine::LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(engine::LogLevel::Error, message); }

  static void InfoFormat(std::string_view format, const engine::Args& args) { WriteFormat(engine::LogLevel::Info, format, args); }
  static void WarningFormat(std::string_view format, const engine::Args& args) { WriteFormat(engine::LogLevel::Warning, format, args); }
  static void ErrorFormat(std::string_view format, const engine::Args& args) { WriteFormat(engine::LogLevel::Error, format, args); }

  // Convenience forms with the values listed: Log::InfoFormat("{0} of {1}", a, b). A single
  // engine::Args value goes to the forms above, whatever its constness.
  template <typename A, typename... R, typename = std::enable_if_t<(sizeof...(R) > 0) || !IsArgs<A>>>
  static void InfoFormat(std::string_view format, A&& a, R&&... r) {
    if (enabled()) WriteFormat(engine::LogLevel::Info, format, MakeArgs(std::forward<A>(a), std::forward<R>(r)...));
  }
  template <typename A, typename... R, typename = std::enable_if_t<(sizeof...(R) > 0) || !IsArgs<A>>>
  static void WarningFormat(std::string_view format, A&& a, R&&... r) {
    if (enabled()) WriteFormat(engine::LogLevel::Warning, format, MakeArgs(std::forward<A>(a), std::forward<R>(r)...));
  }
  template <typename A, typename... R, typename = std::enable_if_t<(sizeof...(R) > 0) || !IsArgs<A>>>
  static void ErrorFormat(std::string_view format, A&& a, R&&... r) {
    if (enabled()) WriteFormat(engine::LogLevel::Error, format, MakeArgs(std::forward<A>(a), std::forward<R>(r)...));
  }

 private:
  struct Switch {
    bool on = false;
  };
  template <typename... T>
  static engine::Args MakeArgs(T&&... v) {
    engine::Args args;
    args.reserve(sizeof...(T));
    (args.emplace_back(Normalize(std::forward<T>(v))), ...);
    return args;
  }
  template <typename T>
  static auto Normalize(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*> || std::is_same_v<D, std::string_view>)
      return std::string(v);
    else
      return D(std::forward<T>(v));
  }
  static void Write(engine::LogLevel level, std::string_view message) {
    if (!enabled()) return;
    try {
      engine::Logger::Write(level, message);
    } catch (...) {
    }
  }
  static void WriteFormat(engine::LogLevel level, std::string_view format, const engine::Args& args) {
    if (!enabled()) return;
    try {
      engine::Logger::Write(level, engine::FormatComposite(format, args));
    } catch (...) {
    }
  }
};
