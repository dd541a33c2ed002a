#pragma once
// The object the native plug-in calls back by method name with one text argument (purchases, store
// prices, ad events, social logins). One persistent component: the first one created becomes the
// instance and survives scene loads. The subsystems that own the callbacks install their handlers;
// a known callback without a handler, and the callbacks the game ignores, are logged and dropped.
//
//   AdSDKListener::SetHandler("OnPayOver", [](const std::string& payload) { ... });
//   AdSDKListener::Receive("OnPayOver", "{...}");   // what the native side's message does
#include <functional>
#include <string>

#include "engine/core/Component.h"

class AdSDKListener : public engine::Component {
 public:
  using Handler = std::function<void(const std::string&)>;

  static AdSDKListener* Instance();
  // The native side's call of `method` with `argument`; false for a method the listener lacks.
  // Runs on the main thread; a handler that throws is logged.
  static bool Receive(const std::string& method, const std::string& argument);
  // For one of the handled callbacks (OnPayOver, OnRestoreOver, OnGetIapJson, OnPlayVideo,
  // OnVideoAdCancel, OnVideoAdTap, OnPlayVideoOver, OnPlayInsertAd, OnFbResult, OnFbLogin);
  // false for any other name. An empty handler removes it.
  static bool SetHandler(const std::string& method, Handler handler);
  static void ResetForTests();

  void Awake() override;
  void OnDestroy() override;
};
