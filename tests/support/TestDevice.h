#pragma once
// Tests: the platform as a device with the given answers (this build's local plug-in classes over
// settings with these device values), or back to a platform without plug-ins, where every bridge
// call gives its off value. The facade's and the services' state is the test case's own (a fresh
// platform context per case).
//
//   PlatformSettings::Device d;  d.country = "DE";  TestDevice::Use(d);
#include "platform/FirebaseMgr.h"
#include "platform/NativeBridge.h"
#include "platform/PlatformServices.h"
#include "platform/PlatformSettings.h"
#include "platform/SDKInterface.h"

namespace TestDevice {

inline void Use(const PlatformSettings::Device& device, const std::string& player = "desktop") {
  PlatformSettings s = PlatformSettings::Get();
  s.device = device;
  s.player = player;
  PlatformSettings::Set(s);
  PlatformServices::InstallLocal();
}

// No plug-ins, settings back to the built-in defaults.
inline void Reset() {
  PlatformServices::UninstallLocal();
  PlatformSettings::Set(PlatformSettings{});
}

}  // namespace TestDevice
