#pragma once
// A fresh engine (hand-driven clock, temporary data folder) over the test case's own platform
// context: no plug-ins, default settings with the services' keys, captured log lines. Restart()
// stands for a new start of the app on the same machine: a fresh platform (the settings carried
// over), the same data folder.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "platform/FBSDKManager.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestDevice.h"

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSettings s;
    s.keys = {"app-id", "api-key", "social-id", "social-token"};
    PlatformSettings::Set(s);
    log.emplace(false);
  }
  void TearDown() override {
    log.reset();
    restarted.reset();
  }
  void Restart() {
    const PlatformSettings s = PlatformSettings::Get();
    restarted.reset();
    restarted.emplace();
    PlatformSettings::Set(s);
  }
  void Settings(const std::function<void(PlatformSettings&)>& change) {
    PlatformSettings s = PlatformSettings::Get();
    change(s);
    PlatformSettings::Set(s);
  }
  bool Logged(const std::string& part) const { return log->Contains(part); }
  size_t CountLogged(const std::string& part) const { return static_cast<size_t>(log->Count(part)); }

  engine::testing::Harness h;
  std::optional<LogCapture> log;
  std::optional<PlatformContext> restarted;
};

// A plug-in class that records its calls and answers from a table.
class RecordingPlugin : public NativePlugin {
 public:
  struct Call {
    std::string method;
    std::vector<NativeArg> args;
  };
  NativeResult CallStatic(std::string_view method, const std::vector<NativeArg>& args) override {
    calls.push_back({std::string(method), args});
    auto it = answers.find(std::string(method));
    if (it == answers.end()) return {};
    return it->second;
  }
  std::vector<Call> calls;
  std::map<std::string, NativeResult> answers;
};
