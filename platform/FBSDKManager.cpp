#include "platform/FBSDKManager.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "platform/AnalyticsLog.h"
#include "platform/MainThread.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformSettings.h"

namespace {
bool initialized = false;
bool tracking = false;
int activations = 0;
engine::Ref<FBSDKManager> instance;
}  // namespace

bool SocialSdk::IsInitialized() { return initialized; }

void SocialSdk::Init(std::function<void()> done) {
  const auto& keys = PlatformSettings::Get().keys;
  if (keys.socialAppId.empty() || keys.socialClientToken.empty()) {
    PlatformLog::Error("SocialSdk: no app id or client token in the settings, the SDK stays off");
  } else {
    initialized = true;
  }
  MainThread::Post(std::move(done));
}

void SocialSdk::ActivateApp() {
  if (!initialized) return;
  ++activations;
  AnalyticsLog::Append("social", "activate_app", "", nlohmann::ordered_json{{"advertiser_tracking", tracking}});
}

void SocialSdk::SetAdvertiserTrackingEnabled(bool on) { tracking = on; }
bool SocialSdk::AdvertiserTrackingEnabled() { return tracking; }
int SocialSdk::ActivationCount() { return activations; }

void SocialSdk::ResetForTests() {
  initialized = false;
  tracking = false;
  activations = 0;
  instance.Reset();
}

FBSDKManager* FBSDKManager::Instance() { return instance.GetAlive(); }

void FBSDKManager::Awake() {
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
  if (instance.Get() == this) instance.Reset();
}

void FBSDKManager::Activate() {
  SocialSdk::SetAdvertiserTrackingEnabled(true);
  SocialSdk::ActivateApp();
}
