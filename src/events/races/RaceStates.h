#pragma once
// What the start saves read of the rank races (graduate rounds, cup race, sky race, space mission):
// whether each runs and has a group id, and the space mission's group slot. Stand-in until the
// races are built: none runs (tests set the states).
struct RaceState {
  bool running = false;
  bool hasGroupId = false;
};

class RaceStates {
 public:
  RaceStates() = delete;
  static inline RaceState graduate, cupRace, skyRace, spaceMission;
  static inline int spaceMissionGroupSlot = 3;
  // Tests: nothing runs.
  static void ResetForTests() {
    graduate = cupRace = skyRace = spaceMission = RaceState{};
    spaceMissionGroupSlot = 3;
  }
};
