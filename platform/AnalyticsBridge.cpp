/*
 * Sends events and user properties as JSON text to a native plug-in class through Call. The two
 * user-property methods then run Mirror, which copies each property to FirebaseMgr as text even
 * when the bridge is disabled or has no plug-in.
 */
#include "platform/AnalyticsBridge.h"

#include <exception>

#include "platform/FirebaseMgr.h"
#include "platform/NativePlugin.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformLog.h"
#include "platform/SDKInterface.h"

namespace {

void Call(const char* method, std::vector<NativeArg> args) {
  if (!AnalyticsBridge::State().enabled) return;
  std::shared_ptr<NativePlugin> plugin = NativeClasses::Find(AnalyticsBridge::pluginClass);
  if (!plugin) return;
  try {
    plugin->CallStatic(method, args);
  } catch (const std::exception& e) {
    // The exception ends here, so a failing plug-in does not keep the user-property methods from
    // going on to Mirror.
    PlatformLog::Error(std::string("AnalyticsBridge: ") + method + " failed: " + e.what());
  }
}

void Mirror(const TaProperties& properties) {
  for (const auto& [name, value] : properties.items()) FirebaseMgr::Instance().SetUserProperty(name, TaValueText(value));
}

}  // namespace

AnalyticsBridgeState& AnalyticsBridge::State() { return PlatformContext::Current().Get<AnalyticsBridgeState>(); }

void AnalyticsBridge::TrackEvent(const std::string& name, const TaProperties& properties) {
  Call("TrackEvent", {name, properties.ToText()});
}

void AnalyticsBridge::UserSet(const TaProperties& properties) {
  Call("UserSet", {properties.ToText()});
  Mirror(properties);
}

void AnalyticsBridge::UserSetOnce(const TaProperties& properties) {
  Call("UserSetOnce", {properties.ToText()});
  Mirror(properties);
}
