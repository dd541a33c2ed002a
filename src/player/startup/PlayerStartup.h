#pragma once
// The two start-up steps of the player data store and the launch event.
//
//   PlayerStartup::InitSettings();    // first frame of the start-up component
//   PlayerStartup::InitPlayerData();  // boot task, after the device features are known
//   PlayerStartup::TrackLaunch(false);  // when the app comes back from the background
//
// They are the store's start-up companions (PlayerDataStore itself only reads and writes values).
// They use the player layer's own rules (privileges, day series, inventory, the name generator,
// the system language) and a portrait of 1..10 until the portrait catalogue picks one; whether the
// season pass runs comes through the SeasonPassMgrPort port (inert: not running). Main thread only.
#include <string>

class PlayerStartup {
 public:
  PlayerStartup() = delete;

  // Default language on a first run, the device memory kept once, the stored log switch.
  static void InitSettings();
  // First-run defaults, version-change resets, launch counters, user properties, "launch_custom".
  static void InitPlayerData();
  // Sends "launch_custom"; `cold` at a cold start, false on a return from the background.
  static void TrackLaunch(bool cold);

  // Computed once per run by InitPlayerData for the launch event (kept in the current GameContext).
  struct LaunchFacts {
    float HoursSinceLastLogin = 0.f;
    float LastLoginPlayMinutes = 0.f;
  };
  static LaunchFacts& Launch();
};
