// Linked into every test binary: the environment the tests expect, whatever runs them (ctest, a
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

// Sanitizer defaults (read before main, so they cannot come from setenv).
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
// Leaks inside system libraries we cannot fix: GL drivers, fontconfig, SDL's drivers.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX\nleak:libGL.so\nleak:libEGL\nleak:libgallium\nleak:dri.so\nleak:swrast\nleak:libLLVM\n"
         "leak:libfontconfig\nleak:libSDL2\nleak:libdbus\nleak:libX11\nleak:libxcb\n";
}
