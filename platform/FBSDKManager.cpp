/*
 * Brings up the social SDK from a scene component and reports the app's activation. Awake claims
 * the context's slot, then activates at once or goes through Init, whose callback tests the flag
 * again because Init also calls back when the keys are absent. All state sits in one context-owned
 * struct.
 */
#include "platform/FBSDKManager.h"

#include "engine/core/GameObject.h"
#include "platform/AnalyticsLog.h"
#include "platform/MainThread.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformSettings.h"

namespace {

// The SDK's state and the component's slot, in the platform context.
struct SocialState {
  bool initialized = false;
  bool tracking = false;
  int activations = 0;
  engine::Ref<FBSDKManager> instance;
};

SocialState& State() { return PlatformContext::Current().Get<SocialState>(); }

}  // namespace

bool SocialSdk::IsInitialized() { return State().initialized; }

void SocialSdk::Init(std::function<void()> done) {
  const auto& keys = PlatformSettings::Get().keys;
  if (keys.socialAppId.empty() || keys.socialClientToken.empty()) {
    PlatformLog::Error("SocialSdk: no app id or client token in the settings, the SDK stays off");
  } else {
    State().initialized = true;
  }
  MainThread::Post(std::move(done));
}

void SocialSdk::ActivateApp() {
  SocialState& s = State();
  if (!s.initialized) return;
  ++s.activations;
  AnalyticsLog::Append("social", "activate_app", "", nlohmann::ordered_json{{"advertiser_tracking", s.tracking}});
}

void SocialSdk::SetAdvertiserTrackingEnabled(bool on) { State().tracking = on; }
bool SocialSdk::AdvertiserTrackingEnabled() { return State().tracking; }
int SocialSdk::ActivationCount() { return State().activations; }

FBSDKManager* FBSDKManager::Instance() { return State().instance.GetAlive(); }

void FBSDKManager::Awake() {
  engine::Ref<FBSDKManager>& instance = State().instance;
  // A further component that finds the slot filled stops here, so it neither starts the SDK nor
  // reports an activation.
  if (instance) return;
  instance = ref<FBSDKManager>();
  engine::GameObject::DontDestroyOnLoad(gameObject());
  if (SocialSdk::IsInitialized()) {
    Activate();
    return;
  }
  SocialSdk::Init([] {
    if (SocialSdk::IsInitialized()) Activate();
  });
}

void FBSDKManager::OnDestroy() {
  // A duplicate that is destroyed must not empty the slot held by the registered component.
  if (State().instance.Get() == this) State().instance.Reset();
}

void FBSDKManager::Activate() {
  // Tracking is set first because ActivateApp copies the flag into its log entry.
  SocialSdk::SetAdvertiserTrackingEnabled(true);
  SocialSdk::ActivateApp();
}
