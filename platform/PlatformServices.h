#pragma once
// Puts this build's local platform services in place of the phone's: the desktop plug-in class
// behind NativeBridge and the local analytics class behind AnalyticsBridge. The game calls
// InstallLocal once at start; a program that does not (tools, most tests) sees the platform
// without plug-ins, where every bridge call gives its off value.
namespace PlatformServices {
void InstallLocal();
// Removes both classes again (tests).
void UninstallLocal();
}  // namespace PlatformServices
