#pragma once
// A fresh engine (hand-driven clock, temporary data folder) with the platform services reset:
// no plug-ins, default settings with the services' keys, captured log lines.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "platform/FBSDKManager.h"
#include "platform/PlatformLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestDevice.h"

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDevice::Reset();
    SocialSdk::ResetForTests();
    PlatformSettings s;
    s.keys = {"app-id", "api-key", "social-id", "social-token"};
    PlatformSettings::Set(s);
    PlatformLog::enabled = nullptr;
    log.emplace(false);
  }
  void TearDown() override {
    log.reset();
    SocialSdk::ResetForTests();
    TestDevice::Reset();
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
