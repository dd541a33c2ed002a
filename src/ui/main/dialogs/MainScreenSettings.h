#pragma once
// Settings of the main screen's dialogs: "<assets>/settings/main_screen.json", which a file of the
// same name in the data folder may override:
//   {"privacyUrl": "https://...", "debugTapCount": 8, "debugTapGap": 1.0}
// The privacy address is used only when it is an https address without blanks or control
// characters; anything else leaves it empty (the privacy button then opens nothing).
#include <string>

struct MainScreenSettings {
  std::string privacyUrl;
  int debugTapCount = 8;     // taps on the language popup's hidden area that open the debug panel
  float debugTapGap = 1.f;    // longest pause between two of them, seconds

  // The settings read once per game context (assets folder and data folder of the running game).
  static const MainScreenSettings& Get();
  // Reads them from the two folders (either may be empty); tests call it directly.
  static MainScreenSettings Load(const std::string& assetsDir, const std::string& dataDir);
  static bool IsSafeHttpsUrl(const std::string& url);
};
