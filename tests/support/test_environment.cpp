// Linked into every test binary (with cmake/SanitizerDefaults.cpp): the environment the tests expect, whatever runs them (ctest, a
// debugger, or the binary by hand). Values already set in the environment win.
#include <cstdlib>

#ifndef GAME_BINARY_DIR
#define GAME_BINARY_DIR "."
#endif

namespace {
const bool kEnvironmentReady = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("GAME_ASSETS_DIR", GAME_BINARY_DIR "/assets", 0);
  return true;
}();
}  // namespace
