#pragma once
// Hands analytics events and user properties to the device's analytics plug-in class (as JSON
// text, members in insertion order) and mirrors user properties to remote analytics. Like
// NativeBridge it reaches the class only while enabled and when the platform has it.
#include <string>

class TaProperties;

// The bridge's state (in the platform context).
struct AnalyticsBridgeState {
  bool enabled = true;
};

class AnalyticsBridge {
 public:
  static constexpr const char* pluginClass = "com.brevalle.app.OrvantoSDK";

  static AnalyticsBridgeState& State();
  static void TrackEvent(const std::string& name, const TaProperties& properties);
  static void UserSet(const TaProperties& properties);
  // The keep-the-first-value rule belongs to the plug-in; the mirrored properties are overwritten.
  static void UserSetOnce(const TaProperties& properties);
};
