#pragma once
// The developer-mode setting: on for the makers' tools, off in a player's build. It gates the
// external resource folders and the online-parameter overrides.
// Read from "<assets>/settings/developer.json" ({"developerMode": false}), which a file of the same
// name in the data folder may override. The switch lives in the current GameContext (off in a
// fresh one).
#include <string>

#include "src/core/GameContext.h"

class DeveloperMode {
 public:
  static bool IsOn() { return State().on; }
  static void Set(bool on) { State().on = on; }
  // Reads the setting; a missing or unreadable file keeps the value before it (off at start).
  static void LoadSettings(const std::string& assetsDir, const std::string& dataDir);

 private:
  struct Switch {
    bool on = false;
  };
  static Switch& State() { return GameContext::Current().Get<Switch>(); }
};
