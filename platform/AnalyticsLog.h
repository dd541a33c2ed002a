#pragma once
// What the analytics services of this build keep on the machine, in the data folder:
//  - the analytics log: one JSON object per line, appended in call order, rotated when it passes
//    its size limit (analytics.log -> analytics.log.1 -> ... -> analytics.log.<keep>, oldest dropped);
//  - the user-property file: one JSON object of the device analytics' user properties, where a set
//    overwrites and a set-once keeps the first value, across starts.
// Paths and limits are settings (PlatformSettings::analytics). Safe to call from any thread.
//
// A log line: {"seq":12,"time":"2026-12-30T10:00:00.123Z","source":"device","kind":"event",
//              "name":"launch_custom","properties":{"is_cold":true}}
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class AnalyticsLog {
 public:
  // Appends one line. `source` names the service ("device" analytics plug-in, "remote" analytics,
  // "attribution", "social"), `kind` what was sent.
  static void Append(const std::string& source, const std::string& kind, const std::string& name,
                     const nlohmann::ordered_json& properties);
  // Every line of the current log file, parsed (an unreadable line is skipped); tests and tools.
  static std::vector<nlohmann::ordered_json> ReadAll();
  static std::string FilePath();
};

class UserPropertyFile {
 public:
  // Sets each member of `properties` (overwriting); false when the file could not be written.
  static bool Set(const nlohmann::ordered_json& properties);
  // Sets only the members that have no value yet.
  static bool SetOnce(const nlohmann::ordered_json& properties);
  // The properties as stored (empty object when there is no file).
  static nlohmann::ordered_json Read();
  static std::string FilePath();
};
