#pragma once
// Constants and small services of the strategy tables: the log switch, the packaged-table prefix,
// the tooling paths, and the packaged-text codec.
#include <string>
#include <string_view>

#include "engine/core/Logger.h"
#include "src/core/Log.h"
#include "src/player/strategy/ExcelUtil.h"


class StrategyConfigPaths {
 public:
  // Strategy log lines (tables and conditions) are written only while this is on; off at start. The
  // switch lives in the current GameContext: `StrategyConfigPaths::LogEnabled() = true;`.
  static bool& LogEnabled();

  static constexpr std::string_view ResourcePrefix = "StrategyConfigs/";
  static constexpr std::string_view StrategyWorkbook = "./GameStrategyExcel/Strategy.xlsx";
  static constexpr std::string_view NamesWorkbook = "./GameStrategyExcel/Names.xlsx";
  static constexpr std::string_view EnumsWorkbook = "./GameStrategyExcel/Enums.xlsx";
  static constexpr std::string_view ParamsWorkbook = "./GameStrategyExcel/Params.xlsx";
  static constexpr std::string_view AssetFolder = "Assets/Resources/StrategyConfigs/";
  static constexpr std::string_view ScriptFolder = "Assets/Scripts/GameStrategy/";

  // Information through Log::Info, warnings through Log::Warning, everything else through Log::Error.
  static void Log(std::string_view text, engine::LogLevel level = engine::LogLevel::Info);
  // Formats and logs only while LogEnabled is on.
  template <typename... A>
  static void LogFormat(std::string_view format, A&&... args) {
    if (!LogEnabled()) return;
    Log(engine::FormatComposite(format, engine::Args{std::any(std::string(args))...}));
  }

  // A packaged table's bytes as text: deciphered keyed by the table name (plain text passes).
  static std::string Decode(const std::string& tableName, const std::string& bytes);
  // A table text as stored by the tooling: its UTF-8 bytes (the name is not used).
  static std::string Encode(const std::string& tableName, const std::string& text);
  // ExcelUtil::ReadAll of the path.
  static ExcelWorkbook ReadWorkbook(const std::string& path);
};
