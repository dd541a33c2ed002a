/*
 * Registers the desktop plug-in objects under the class names that the two bridges declare, and
 * takes them out again; a repeated InstallLocal replaces both objects with fresh ones.
 */
#include "platform/PlatformServices.h"

#include <memory>

#include "platform/AnalyticsBridge.h"
#include "platform/DesktopPlugin.h"
#include "platform/NativeBridge.h"
#include "platform/NativePlugin.h"

namespace PlatformServices {

void InstallLocal() {
  NativeClasses::Install(NativeBridge::pluginClass, std::make_shared<DesktopPlugin>());
  NativeClasses::Install(AnalyticsBridge::pluginClass, std::make_shared<DesktopAnalyticsPlugin>());
}

void UninstallLocal() {
  NativeClasses::Remove(NativeBridge::pluginClass);
  NativeClasses::Remove(AnalyticsBridge::pluginClass);
}

}  // namespace PlatformServices
