// Linked into every test binary (with cmake/SanitizerDefaults.cpp): the environment the tests expect, whatever runs them (ctest,
// a debugger, or the binary by hand). Values already set in the environment win.
//
// Every test case runs in a fresh platform context and game context, made before the case's
// fixture and destroyed after it: no manager, port, registration or static facade's state of one
// case reaches the next, in a process of its own or in the binary's whole shuffled run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "BuildPaths.h"
#include "platform/PlatformContext.h"
#include "src/core/GameContext.h"

#ifndef GAME_BINARY_DIR
#define GAME_BINARY_DIR "."
#endif

namespace {

class FreshContexts : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    platform_ = std::make_unique<PlatformContext>();
    game_ = std::make_unique<GameContext>();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    game_.reset();
    platform_.reset();
  }

 private:
  std::unique_ptr<PlatformContext> platform_;
  std::unique_ptr<GameContext> game_;
};

const bool kEnvironmentReady = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("GAME_ASSETS_DIR", GAME_BINARY_DIR "/assets", 0);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshContexts);
  return true;
}();
}  // namespace
