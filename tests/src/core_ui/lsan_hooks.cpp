// Leaks inside fontconfig's configuration parser cannot be fixed from here; keep them out of leak reports
// even when the test runs without the suppression file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
