#pragma once
// The owner of the game's state. Every manager (a Singleton, a ComponentSingleton's slot, an
// installed port, the state of the static facades such as ZEventSystem and SceneSwitcher) lives in
// the current context and is destroyed with it, newest first. The start-up makes the process's one
// context before anything else and hands it to every subsystem's Install; a test case gets a fresh
// one (tests/support), which is what resets every instance.
//
//   void teams::Install(GameContext& game) {
//     RegisterTeamsViews(game.components());
//     Port<TeamMailSource>::Install(&game.Get<TeamMailPoller>());
//     game.Installed("src/teams");
//   }
//
// The pointer to the current context is the only mutable global of the game's code. Where no
// context was made (a tool, a benchmark), the first use makes one for the process.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/InstanceSet.h"

namespace engine {
class Engine;
}
class ComponentRegistry;

class GameContext : public engine::InstanceSet {
 public:
  // Makes a fresh context and makes it current until it is destroyed (the one before it is
  // current again then).
  explicit GameContext(engine::Engine* engine = nullptr);
  ~GameContext() override;

  // The current context (made for the process on first use where none was made).
  static GameContext& Current();
  static bool HasCurrent() { return current_ != nullptr; }
  // Sets the engine the game runs on and gives the context back.
  GameContext& WithEngine(engine::Engine* e) {
    engine = e;
    return *this;
  }

 private:
  static GameContext* Enter(GameContext* next);
  // Declared first: the context is current before its members are made.
  GameContext* previous_;

 public:
  // The registry the subsystems register their view and widget classes in.
  ComponentRegistry& components();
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

 private:
  static inline GameContext* current_ = nullptr;
};
