/*
 * Resets the player layer around each test and offers ways to look at what the player code did.
 * SetUp builds the harness, sets the clock, resets the layer, starts the log capture and then
 * installs the asset reader; TearDown drops the harness last. Assets come from the packaged map,
 * which a test may fill after SetUp because the reader looks into it on each call. Results are
 * read back through the log helpers, the analytics filters and the backend's list of calls.
 */
#pragma once
// Shared fixture of the player-state tests: a fresh engine with a hand-driven clock and a store
// file in a temporary folder, the player layer as a fresh context has it (strategy tables empty
// unless a test gives one), captured log lines, and the recorded analytics and backend calls.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/Harness.h"
#include "platform/SDKInterface.h"
#include "tests/support/TestDevice.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/ZEventSystem.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/config/PackagedAssets.h"
#include "src/player/counters/ActivityTicker.h"
#include "src/player/counters/TimeResetScheduler.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/player/strategy/StrategyTables.h"
#include "tests/support/LogCapture.h"

namespace playertest {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

// The time parts are plain durations added to the date, so an hour of 25 on 10 March gives 01:00
// on 11 March.
inline engine::DateTime Utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
  using namespace std::chrono;
  return sys_days(year(y) / month(m) / day(d)) + hours(hh) + minutes(mm) + seconds(ss);
}

inline std::string TableText(const std::vector<std::vector<std::string>>& rows) {
  // Starting from an explicit array keeps a table without rows as {"Lines":[]} rather than a null.
  nlohmann::json lines = nlohmann::json::array();
  for (const auto& r : rows) lines.push_back({{"Datas", r}});
  return nlohmann::json{{"Lines", lines}}.dump();
}

// The online services as the player layer sees them: every save request kept, oldest first.
class RecordingBackend : public PlayerBackend {
 public:
  enum class CallKind { SaveData, SaveDataWithCallback, SaveGroupData };
  struct Call {
    CallKind kind = CallKind::SaveData;
    // Stays -1 for the calls that carry no group.
    int group = -1;
    VelmoraDataFields fields;
  };
  void SaveData(const VelmoraDataFields& fields) override { calls.push_back({CallKind::SaveData, -1, fields}); }
  void SaveDataWithCallback(const VelmoraDataFields& fields) override {
    calls.push_back({CallKind::SaveDataWithCallback, -1, fields});
  }
  void SaveGroupData(int group, const VelmoraDataFields& fields) override {
    calls.push_back({CallKind::SaveGroupData, group, fields});
  }
  std::string CurrentTeamId() const override { return teamId; }
  std::string CurrentTeamName() const override { return teamName; }

  std::vector<Call> calls;
  std::string teamId, teamName;
};

class PlayerTest : public ::testing::Test {
 protected:
  static void ResetPlayerLayer() {
    GameContext::Current().Clear();
    TestDevice::Reset();
    SDKInterface::SetStoreSource([] { return &PlayerDataStore::Store(); });
    // The recorder is assigned over, not replaced, so its address stays valid while old calls and
    // team names vanish.
    backend() = RecordingBackend{};
    Port<PlayerBackend>::Install(&backend());
  }

  void SetUp() override {
    harness = std::make_unique<engine::testing::Harness>();
    clock().SetUtcNow(Utc(2026, 3, 10, 12, 0, 0));
    // Local time is 14:00 while UTC is 12:00, so a mix-up of the two shows.
    clock().SetLocalOffset(std::chrono::hours(2));
    ResetPlayerLayer();
    // Opened after the reset, so lines logged by the reset itself are not captured.
    logs.emplace();
    PackagedAssets::SetReader([this](const std::string& path) -> std::optional<std::string> {
      auto it = packaged.find(path);
      if (it != packaged.end()) return it->second;
      // A strategy table that the test did not supply reads as a table without rows; other unknown
      // paths read as absent.
      if (path.rfind("StrategyConfigs/", 0) == 0) return TableText({});
      return std::nullopt;
    });
    // Passes bytes through unchanged, so a test can put plain text into packaged.
    PackagedAssets::SetDecryptor([](const std::string& bytes, const std::string&) { return bytes; });
    // The install moment equals the clock's present, so a test starts with no time since install.
    PDS::SetDateTime(K::AppInstallTime, clock().Now());
  }

  void TearDown() override {
    logs.reset();
    ResetPlayerLayer();
    // Comes after ResetPlayerLayer, which sets a store source again on its way.
    SDKInterface::SetStoreSource(nullptr);
    PDS::UseStore(nullptr);
    harness.reset();
  }

  engine::ManualClock& clock() { return harness->clock(); }
  // One frame after `seconds` of engine time (the wall clock moves with it).
  void Frame(float seconds) { harness->Step(1, seconds); }

  bool Logged(const std::string& text) const { return logs->Has(text); }
  bool LoggedContaining(const std::string& text) const { return logs->Contains(text); }

  static std::vector<AnalyticsRecord> Records(AnalyticsRecord::Kind kind) {
    std::vector<AnalyticsRecord> out;
    for (auto& r : AnalyticsJournal::Records())
      if (r.kind == kind) out.push_back(r);
    return out;
  }
  static std::vector<std::string> ConversionNames() {
    std::vector<std::string> out;
    for (auto& r : Records(AnalyticsRecord::Kind::Conversion)) out.push_back(r.name);
    return out;
  }
  // User properties set (SetTa) with `name`, in order.
  static std::vector<TaValue> PropertyValues(const std::string& name) {
    std::vector<TaValue> out;
    for (auto& r : Records(AnalyticsRecord::Kind::Set))
      if (const TaValue* v = r.properties.Find(name)) out.push_back(*v);
    return out;
  }
  static RecordingBackend& backend() {
    // One recorder serves the whole process, hence its reset in ResetPlayerLayer.
    static RecordingBackend recorder;
    return recorder;
  }
  static const std::vector<RecordingBackend::Call>& BackendCalls() { return backend().calls; }

  std::unique_ptr<engine::testing::Harness> harness;
  std::optional<LogCapture> logs;
  std::map<std::string, std::string> packaged;
};

}  // namespace playertest
