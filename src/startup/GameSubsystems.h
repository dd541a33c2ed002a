#pragma once
// The one place the game is wired: every subsystem library of GAME_SUBSYSTEMS (the top-level
// CMakeLists.txt), lowest first, each with its Install, which connects the ports its layer
// implements and registers its view classes. The start-up calls InstallAll once, before the first
// scene loads; the table itself is written by cmake/Subsystems.cmake.
//
//   GameContext game{ComponentRegistry::Instance(), &engine};
//   GameSubsystems::InstallAll(game);
//   assert(GameSubsystems::Faults(game).empty());
#include <string>
#include <vector>

#include "src/core/GameContext.h"

class GameSubsystems {
 public:
  GameSubsystems() = delete;

  struct Entry {
    const char* folder;
    void (*install)(GameContext& game);
  };
  // Every subsystem built into the game, in install order.
  static const std::vector<Entry>& All();
  // Runs every Install in order. Running it again installs the same things again.
  static void InstallAll(GameContext& game);
  // What the wiring left undone, one line each: a subsystem whose Install did not run, a port that
  // nothing implements, a view without a controller. Empty once InstallAll ran.
  static std::vector<std::string> Faults(const GameContext& game);
};
