/*
 * Points the packaged asset reader and decryptor at members of the fixture, so a test fills a map
 * and the strategy code reads its tables from there. The decryptor returns the bytes unchanged and
 * notes each name it was given. Log lines are captured from SetUp to TearDown.
 */
#pragma once
// Shared test fixture: a clean strategy layer per test, captured log lines, packaged texts in memory.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/core/Log.h"
#include "src/core/config/DeveloperMode.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/config/PackagedAssets.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/player/strategy/StrategyConfigPaths.h"
#include "src/player/strategy/StrategyTables.h"
#include "tests/support/LogCapture.h"

class StrategyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeveloperMode::Set(false);
    logs.emplace();
    PackagedAssets::SetReader([this](const std::string& path) -> std::optional<std::string> {
      auto it = packaged.find(path);
      if (it == packaged.end()) return std::nullopt;
      return it->second;
    });
    PackagedAssets::SetDecryptor([this](const std::string& bytes, const std::string& name) {
      decryptNames.push_back(name);
      return bytes;
    });
  }
  void TearDown() override {
    // Logged and LoggedPrefix dereference this optional, so they can't be called after this point.
    logs.reset();
    DeveloperMode::Set(false);
  }
  bool Logged(const std::string& text) const { return logs->Has(text); }
  bool LoggedPrefix(const std::string& prefix) const { return logs->HasPrefix(prefix); }

  std::optional<LogCapture> logs;
  std::map<std::string, std::string> packaged;  // resource path -> bytes
  std::vector<std::string> decryptNames;
};

// Table text of rows of cells.
inline std::string TableText(const std::vector<std::vector<std::string>>& rows) {
  // Starting from an array keeps empty input as "Lines": [] instead of null. One row {"a","b"}
  // gives {"Lines":[{"Datas":["a","b"]}]}.
  nlohmann::json lines = nlohmann::json::array();
  for (const auto& r : rows) lines.push_back({{"Datas", r}});
  return nlohmann::json{{"Lines", lines}}.dump();
}
