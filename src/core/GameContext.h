#pragma once
// What the start-up hands to every subsystem's Install (see src/startup/GameSubsystems.h): the
// registry the subsystem registers its view and widget classes in, the engine when one runs, and
// the record of the subsystems installed so far, which the wiring check reads.
//
//   void teams::Install(GameContext& game) {
//     game.Installed("src/teams");
//     RegisterTeamsViews(game.components);
//   }
#include <algorithm>
#include <string>
#include <vector>

#include "src/core/res/ComponentRegistry.h"

namespace engine {
class Engine;
}

struct GameContext {
  ComponentRegistry& components;
  // The engine the game runs on; nullptr where only the classes are registered.
  engine::Engine* engine = nullptr;

  // Each Install records its subsystem folder once it has connected its ports.
  void Installed(const std::string& folder) {
    if (!IsInstalled(folder)) installed.push_back(folder);
  }
  bool IsInstalled(const std::string& folder) const {
    return std::find(installed.begin(), installed.end(), folder) != installed.end();
  }
  std::vector<std::string> installed{};
};
