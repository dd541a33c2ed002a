#pragma once
// The developer-mode setting: on for the makers' tools, off in a player's build. It gates the
// external resource folders and the online-parameter overrides.
// Read from "<assets>/settings/developer.json" ({"developerMode": false}), which a file of the same
// name in the data folder may override.
#include <string>

class DeveloperMode {
 public:
  static bool IsOn() { return on_; }
  static void Set(bool on) { on_ = on; }
  // Reads the setting; a missing or unreadable file keeps the value before it (off at start).
  static void LoadSettings(const std::string& assetsDir, const std::string& dataDir);

 private:
  static inline bool on_ = false;
};
