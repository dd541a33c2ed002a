#pragma once
// The native classes of this desktop build, standing where the phone has its own plug-ins:
//  - DesktopPlugin answers the plug-in class of NativeBridge: device facts from the settings
//    (PlatformSettings::device) and the system (locale, uname), a generated id kept in the data
//    folder, and a log line for the store review, the feedback mail, vibration and leaving;
//  - DesktopAnalyticsPlugin answers the analytics plug-in class of AnalyticsBridge: events and user
//    properties go to the analytics log and the user-property file (set and set-once).
// An unknown method raises NativeMethodMissing, as a native class does.
#include <string>

#include "platform/NativePlugin.h"

class DesktopPlugin : public NativePlugin {
 public:
  NativeResult CallStatic(std::string_view method, const std::vector<NativeArg>& args) override;
};

class DesktopAnalyticsPlugin : public NativePlugin {
 public:
  NativeResult CallStatic(std::string_view method, const std::vector<NativeArg>& args) override;
};

// The id this installation generated on its first start, kept in the data folder ("device_id").
std::string LocalDeviceId();

// The system's locale as "<language>_<TERRITORY>" parts (LC_ALL, LC_MESSAGES, LANG); empty parts
// when the locale names none ("C", "POSIX").
struct SystemLocale {
  std::string language;
  std::string territory;
  static SystemLocale FromEnvironment();
  static SystemLocale Parse(const std::string& text);
};
