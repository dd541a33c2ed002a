/*
 * Forwards strategy logging, table decoding and workbook reading to the shared services, and keeps
 * the log switch in the current GameContext.
 */
#include "src/player/strategy/StrategyConfigPaths.h"

#include "src/core/GameContext.h"
#include "src/player/config/PackagedAssets.h"

namespace {
struct StrategyLogSwitch {
  bool on = false;
};
}  // namespace

bool& StrategyConfigPaths::LogEnabled() { return GameContext::Current().Get<StrategyLogSwitch>().on; }

void StrategyConfigPaths::Log(std::string_view text, engine::LogLevel level) {
  switch (level) {
    // The leading :: is needed because plain Log here names this member function.
    case engine::LogLevel::Info: ::Log::Info(text); break;
    case engine::LogLevel::Warning: ::Log::Warning(text); break;
    default: ::Log::Error(text); break;
  }
}

std::string StrategyConfigPaths::Decode(const std::string& tableName, const std::string& bytes) {
  return PackagedAssets::Decrypt(bytes, tableName);
}

// Returned unchanged, without the cipher step that Decode applies.
std::string StrategyConfigPaths::Encode(const std::string& tableName, const std::string& text) { return text; }

ExcelWorkbook StrategyConfigPaths::ReadWorkbook(const std::string& path) { return ExcelUtil::ReadAll(path); }
