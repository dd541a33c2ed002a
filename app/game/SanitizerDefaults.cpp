// Only read by sanitized builds (the test preset): leaks inside system libraries we cannot fix
// (fontconfig's caches, GL drivers, SDL's drivers) do not fail a run of the game.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libGLX\nleak:libGL.so\nleak:libEGL\nleak:libgallium\nleak:dri.so\nleak:swrast\n"
         "leak:libLLVM\nleak:libSDL2\nleak:libdbus\nleak:libX11\nleak:libxcb\n";
}
