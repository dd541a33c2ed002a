#pragma once
// The object the native plug-in calls back by method name with one text argument (purchases, store
// prices, ad events, social logins). One persistent component: the first one created becomes the
// instance and survives scene loads.
//
// Each callback goes straight to the platform facade: "OnPayOver" is read into a PayResult and
// handed to the purchases once (SDKInterface::OnPayOver), the ad events become the facade's ad
// bookings, "OnGetIapJson" its price message, and so on. The callbacks the game ignores are
// accepted and dropped; any other name is logged.
//
//   AdSDKListener::Receive("OnPayOver", R"({"ProductId":"...","OrderId":"..."})");   // what the native side's message does
#include <string>

#include "engine/core/Component.h"

struct PayResult;

class AdSDKListener : public engine::Component {
 public:
  // The social login's answers count only this many seconds after the login was requested.
  static constexpr float kFacebookAnswerSeconds = 15.f;

  static AdSDKListener* Instance();
  // The native side's call of `method` with `argument`; false for a method the listener lacks.
  // Runs on the main thread; a callback that fails is logged.
  static bool Receive(const std::string& method, const std::string& argument);
  // Reads the purchase message (a JSON object with "ProductId" and "OrderId"); throws when it is
  // no JSON object.
  static PayResult ReadPayResult(const std::string& message);

  void Awake() override;
  void OnDestroy() override;
};
