#pragma once
// The platform facade: the device facts the interface layer reads. This desktop build has no native
// plug-in, so each answer is the "not available" value; tests and tools set other values through
// `deviceFacts`. The monetisation subsystem fills in the rest of the facade.
struct SDKDeviceFacts {
  bool multiWindow = false;       // GetMultiWindowStyle
  float statusBarHeight = 0.f;    // GetStatusBarHeight, screen pixels
  int screenHeight = 0;           // GetScreenHeight, 0 = the plug-in has none
};

class SDKInterface {
 public:
  static inline SDKDeviceFacts deviceFacts{};

  static bool GetMultiWindowStyle() { return deviceFacts.multiWindow; }
  static float GetStatusBarHeight() { return deviceFacts.statusBarHeight; }
  static int GetScreenHeight() { return deviceFacts.screenHeight; }
};
