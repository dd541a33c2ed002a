#include "src/core/GameContext.h"

#include "src/core/res/ComponentRegistry.h"

GameContext::GameContext(engine::Engine* engine) : previous_(Enter(this)), engine(engine) {}

ComponentRegistry& GameContext::components() { return Get<ComponentRegistry>(); }

GameContext* GameContext::Enter(GameContext* next) {
  GameContext* before = current_;
  current_ = next;
  return before;
}

GameContext::~GameContext() {
  // Instances are destroyed while this context is still current, so a destructor that asks for a
  // manager finds this context's (or makes one that is destroyed on the way).
  Clear();
  current_ = previous_;
}

GameContext& GameContext::Current() {
  if (!current_) {
    // A process without a start-up (a tool, a benchmark): one context for its whole life, never
    // destroyed (objects may ask for managers while the process exits).
    new GameContext();
  }
  return *current_;
}
