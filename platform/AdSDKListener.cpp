/*
 * Turns calls by method name into calls of the SDKInterface facade. Receive first drops the
 * ignored names, then looks the rest up in kCallbacks and runs the matching entry, keeping its
 * exceptions from the caller. The current listener sits in a slot of the platform context, which
 * Awake fills and OnDestroy empties; Receive itself does not need that instance.
 */
#include "platform/AdSDKListener.h"

#include <array>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformLog.h"
#include "platform/SDKInterface.h"

namespace {

// The size must equal the number of names: a spare element would be a null pointer, which Ignored
// cannot compare with a string.
constexpr std::array<const char*, 7> kIgnored = {"OnOrderFinish", "OnPayCancel",  "OnPayError",  "OnRestoreCancel",
                                                 "OnRestoreError", "OnGamePause", "OnGameResume"};

bool Ignored(const std::string& method) {
  for (const char* n : kIgnored)
    if (method == n) return true;
  return false;
}

bool FacebookAnswerInTime() {
  // The limit is inclusive: for a request at 100 s, an answer at 115 s still counts and one at 116
  // s does not.
  return engine::Time::time() - SDKInterface::State().facebookRequestTime <= AdSDKListener::kFacebookAnswerSeconds;
}

// A finished purchase: read once, handed to the purchases once. What cannot be read or booked is
// one error line; nothing is retried.
void PayOver(const std::string& message) {
  try {
    SDKInterface::OnPayOver(AdSDKListener::ReadPayResult(message));
  } catch (const std::exception& e) {
    PlatformLog::Error(fmt::format("AdListener.OnPayOver failed, msg:{}\n{}\n{}", message, e.what(), ""));
  }
}

struct Callback {
  const char* method;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*run)(const std::string& argument);
};

constexpr Callback kCallbacks[] = {
    {"OnPayOver", &PayOver},
    {"OnRestoreOver", [](const std::string&) { SDKInterface::OnPurchaseSucceeded(IapProductId::RemoveAds); }},
    {"OnGetIapJson", [](const std::string& text) { SDKInterface::OnStorePrices(text); }},
    {"OnPlayVideo", [](const std::string& network) { SDKInterface::OnVideoShown(network); }},
    {"OnVideoAdCancel", [](const std::string&) { SDKInterface::OnVideoCancelled(); }},
    {"OnVideoAdTap", [](const std::string&) { SDKInterface::OnVideoTapped(); }},
    {"OnPlayVideoOver", [](const std::string&) { SDKInterface::OnVideoCompleted(); }},
    {"OnPlayInsertAd", [](const std::string&) { SDKInterface::OnInterstitialShown(); }},
    {"OnFbResult",
     [](const std::string& text) {
       // Any text but exactly "true" reports 0. A late answer is dropped, though Receive still
       // returns true for it.
       if (FacebookAnswerInTime()) SDKInterface::OnFacebookLogin(text == "true" ? 1 : 0);
     }},
    // The login's own answer changes nothing: the result above tells.
    {"OnFbLogin", [](const std::string&) {}},
};

struct ListenerSlot {
  engine::Ref<AdSDKListener> listener;
};

engine::Ref<AdSDKListener>& Slot() { return PlatformContext::Current().Get<ListenerSlot>().listener; }

}  // namespace

AdSDKListener* AdSDKListener::Instance() { return Slot().GetAlive(); }

PayResult AdSDKListener::ReadPayResult(const std::string& message) {
  const nlohmann::json j = engine::ParseJson(message);
  if (!j.is_object()) throw std::runtime_error("the message is no JSON object");
  auto text = [&](const char* name) {
    auto it = j.find(name);
    // A member that is missing or no string reads as empty text instead of failing the message.
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  return PayResult{text("ProductId"), text("OrderId")};
}

bool AdSDKListener::Receive(const std::string& method, const std::string& argument) {
  if (Ignored(method)) return true;
  for (const Callback& c : kCallbacks) {
    if (method != c.method) continue;
    try {
      c.run(argument);
    } catch (const std::exception& e) {
      PlatformLog::Error("AdSDKListener: " + method + " failed: " + e.what());
    } catch (...) {
      PlatformLog::Error("AdSDKListener: " + method + " failed");
    }
    // True means that the name is known, even if its callback failed.
    return true;
  }
  PlatformLog::Error("AdSDKListener: no callback " + method);
  return false;
}

void AdSDKListener::Awake() {
  // A later listener leaves the first in place and is not made persistent.
  if (Slot()) return;
  Slot() = ref<AdSDKListener>();
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void AdSDKListener::OnDestroy() {
  // Only the registered listener clears the slot, so destroying a duplicate does not drop the live
  // one.
  if (Slot().Get() == this) Slot().Reset();
}
