#include "platform/AdSDKListener.h"

#include <array>
#include <exception>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "platform/PlatformLog.h"

namespace {

constexpr std::array<const char*, 10> kHandled = {"OnPayOver",       "OnRestoreOver", "OnGetIapJson",    "OnPlayVideo",
                                                  "OnVideoAdCancel", "OnVideoAdTap",  "OnPlayVideoOver", "OnPlayInsertAd",
                                                  "OnFbResult",      "OnFbLogin"};
constexpr std::array<const char*, 7> kIgnored = {"OnOrderFinish", "OnPayCancel",  "OnPayError",  "OnRestoreCancel",
                                                 "OnRestoreError", "OnGamePause", "OnGameResume"};

template <size_t N>
bool In(const std::array<const char*, N>& names, const std::string& method) {
  for (const char* n : names)
    if (method == n) return true;
  return false;
}

std::map<std::string, AdSDKListener::Handler>& Handlers() {
  static std::map<std::string, AdSDKListener::Handler> handlers;
  return handlers;
}

engine::Ref<AdSDKListener>& Slot() {
  static engine::Ref<AdSDKListener> instance;
  return instance;
}

}  // namespace

AdSDKListener* AdSDKListener::Instance() { return Slot().GetAlive(); }

bool AdSDKListener::SetHandler(const std::string& method, Handler handler) {
  if (!In(kHandled, method)) return false;
  if (handler) Handlers()[method] = std::move(handler);
  else Handlers().erase(method);
  return true;
}

bool AdSDKListener::Receive(const std::string& method, const std::string& argument) {
  if (In(kIgnored, method)) return true;
  if (!In(kHandled, method)) {
    PlatformLog::Error("AdSDKListener: no callback " + method);
    return false;
  }
  auto it = Handlers().find(method);
  if (it == Handlers().end()) {
    PlatformLog::Info("AdSDKListener: " + method + " has no handler in this build");
    return true;
  }
  try {
    it->second(argument);
  } catch (const std::exception& e) {
    PlatformLog::Error("AdSDKListener: " + method + " failed: " + e.what());
  }
  return true;
}

void AdSDKListener::ResetForTests() {
  Handlers().clear();
  Slot().Reset();
}

void AdSDKListener::Awake() {
  if (Slot()) return;
  Slot() = ref<AdSDKListener>();
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void AdSDKListener::OnDestroy() {
  if (Slot().Get() == this) Slot().Reset();
}
