#pragma once
// The social SDK's start-up component: one per app, survives scene loads. On creation it starts the
// SDK (when not started yet) and, once the SDK reports that it is initialised, reports the app's
// activation with advertiser tracking switched on. The SDK of this build (SocialSdk) is local: it
// needs its app id and client token from the settings and writes the activation to the analytics log.
// Both keep their state in the platform context.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SocialSdk {
 public:
  static bool IsInitialized();
  // Ends on the main thread; initialised only when the app id and client token are set.
  static void Init(std::function<void()> done);
  static void ActivateApp();
  static void SetAdvertiserTrackingEnabled(bool on);
  static bool AdvertiserTrackingEnabled();
  static int ActivationCount();
};

class FBSDKManager : public engine::Component {
 public:
  // The component, or null when none has been created (or it was destroyed).
  static FBSDKManager* Instance();
  void Awake() override;
  void OnDestroy() override;

 private:
  static void Activate();
};
