#pragma once
// The two start-up steps of the player data store and the launch event.
//
//   PlayerStartup::InitSettings();    // first frame of the start-up component
//   PlayerStartup::InitPlayerData();  // boot task, after the device features are known
//   PlayerStartup::TrackLaunch(false);  // when the app comes back from the background
//
// They are the store's start-up companions (PlayerDataStore itself only reads and writes values).
// What they need of other features comes through `services`; an empty service uses the player
// layer's own (privileges, day series, inventory) or a plain stand-in rule (language index 0,
// "Player" + 4 digits, a portrait of 1..10, no season pass) until that feature provides one.
// Main thread only.
#include <functional>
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

  // Computed once per process by InitPlayerData for the launch event.
  static inline float HoursSinceLastLogin = 0.f;
  static inline float LastLoginPlayMinutes = 0.f;

  struct Services {
    std::function<int()> systemLanguageIndex;      // the game's index of the device language
    std::function<int()> maxLives;                 // 8 while the life privilege runs, else 5
    std::function<std::string()> generateName;     // a default player name
    std::function<int()> randomPortraitId;         // a random portrait index
    std::function<bool()> goldPortraitActive;      // the gold-portrait privilege is active
    std::function<void(int crownLv)> setShownCrownLevel;  // the inventory's last shown crown level
    std::function<void()> addOpenToday;            // +1 to today of the day series "u_lv_time_open_d3"
    std::function<int(int days)> openTimesSum;     // that series' total over the newest `days` days
    std::function<int()> lifeCount;                // the inventory's life count
    std::function<bool()> seasonPassRunning;       // the season pass is running
  };
  static inline Services services{};

  // Tests: the two floats back to 0 (services are kept).
  static void ResetForTests();
};
