#pragma once
// The boot's options: set by launch options and tests, read by Entry's boot routine; kept in the
// game context (GameContext::Current().Get<BootOptions>()), so a new context has the defaults.
// Every step of the boot calls its subsystem or the platform directly; nothing here may throw
// into the boot.

struct BootOptions {
  // Devices only: the longest the boot waits for a consent state before going on (real seconds).
  float consentTimeLimit = 10.f;
  // Set by the launch option --log: the game's log stays on whatever the stored switch says.
  bool forceLog = false;
};
