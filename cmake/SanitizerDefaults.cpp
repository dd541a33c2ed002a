// Compiled into the project's executables (the game and every test): sanitizer defaults, read only
// by sanitized builds. Leaks inside system libraries we cannot fix (GL drivers, fontconfig's caches,
// SDL's drivers) do not fail a run.
// The leak check at exit does not follow __tls_get_addr: with this toolchain's sanitizer runtime and
// glibc, its record of a dynamically loaded library's thread-local block can hold a bogus range, and
// the check then dies reading it ("Tracer caught signal 11") and fails a clean run.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX\nleak:libGL.so\nleak:libEGL\nleak:libgallium\nleak:dri.so\nleak:swrast\nleak:libLLVM\n"
         "leak:libfontconfig\nleak:libSDL2\nleak:libdbus\nleak:libX11\nleak:libxcb\n";
}
