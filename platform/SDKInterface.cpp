/*
 * Routes the facade's static calls to three kinds of target: the native and analytics bridges, the
 * services installed as raw pointers, and the key-value store holding player values. Analytics()
 * is the shared path of TrackTA, SetTa and SetTAOnce: it fills a map under a lock, adds stored
 * values, remembers and journals the map, then passes it to AnalyticsBridge. The state sits in one
 * Facade object per platform context, so switching the context switches services, journal and
 * counters together. Ad and purchase calls work before a service is installed, because a
 * do-nothing base object answers instead.
 */
#include "platform/SDKInterface.h"

#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/EngineStore.h"
#include "platform/AnalyticsBridge.h"
#include "platform/NativeBridge.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformSettings.h"

namespace {

// The visitor builds the JSON from the alternative actually held, so a bool stays true or false
// and an integer does not turn into a floating-point number.
nlohmann::ordered_json ToJson(const TaValue& v) {
  return std::visit([](const auto& x) { return nlohmann::ordered_json(x); }, v);
}

constexpr size_t kJournalLimit = 2000;

// What the facade keeps besides its specified state, in the platform context. Analytics calls and
// the journal may come from any thread; the rest is main-thread.
struct Facade {
  // Analytics() takes this mutex while holding analyticsLock. The journal functions never take
  // analyticsLock themselves, so the two are only nested in that order; keep it that way or two
  // threads can deadlock.
  std::mutex journalMutex;
  std::deque<AnalyticsRecord> journal;
  // The analytics lock and the map of the last call. The lock is recursive so that a fill action
  // may itself send analytics: the inner call fills its own map and never clears the outer one's.
  std::recursive_mutex analyticsLock;
  // Guarded by analyticsLock, unlike the journal.
  TaProperties lastMap;
  std::function<engine::KeyValueStore*()> storeSource;
  RemoteConfigConsumer* consumer = nullptr;
  AdService* ads = nullptr;
  PurchaseService* purchases = nullptr;
  int lastSellerId = 0;
};

Facade& F() { return PlatformContext::Current().Get<Facade>(); }
// The facade of the current context when there is one (a service's destructor asks, also at exit).
Facade* FindFacade() {
  // Uses the lookups that may answer null, so a service destroyed after the context is gone finds
  // nothing to unregister from instead of asking for a current context.
  PlatformContext* context = PlatformContext::CurrentOrNull();
  return context ? context->Find<Facade>() : nullptr;
}

enum class TaCall { Track, Set, SetOnce };

// One analytics call: fill under the lock, then hand on. A fill action or back end that throws is
// logged and the call sends nothing; the caller never sees the exception.
void Analytics(TaCall call, std::string_view eventName, const TaFiller& filler, engine::KeyValueStore* (*store)()) {
  const char* what = call == TaCall::Track ? "SDKInterface.TrackTA"
                     : call == TaCall::Set ? "SDKInterface.SetTa"
                                           : "SDKInterface.SetTAOnce";
  // The try block also covers reaching the facade and taking the lock, so a failure there is
  // logged like one in the filler.
  try {
    Facade& f = F();
    std::lock_guard lock(f.analyticsLock);
    // The map is a local, not lastMap itself, which is what lets a nested call from the filler
    // work on its own entries.
    TaProperties map;
    f.lastMap.Clear();
    // Calling an empty std::function throws, so the test lets a call without a filler go through
    // with just the values added below.
    if (filler) filler(map);
    const bool phone = PlatformSettings::Get().IsPhonePlayer();
    if (call == TaCall::Set) {
      // A filler that already supplied the name keeps its value: the error is logged and the call
      // still goes out. Otherwise GameTime is appended, so a stored 90.5 gives u_online_times =
      // 90.5, and a missing key or store gives 0.
      if (map.Contains("u_online_times")) {
        PlatformLog::Error("重复属性 u_online_times");
      } else {
        engine::KeyValueStore* s = store();
        map.Add("u_online_times", s ? s->GetFloat("GameTime", 0.f) : 0.f);
      }
    }
    // These are appended after the filler's entries and so come last in the map. Add() does not
    // look for an existing name, so event fillers should not use these two names.
    if (call == TaCall::Track && phone) {
      engine::KeyValueStore* s = store();
      map.Add("show_interstitial_level", s ? s->GetInt("LocalShowInterstitialLevel", 0) : 0);
      map.Add("victory_quit_level", s ? s->GetInt("LocalVictoryQuitLevel", 0) : 0);
    }
    // Stored once the map is complete, replacing whatever a nested call left here, and before the
    // hand-over, so LastProperties() shows the map even when the back end throws.
    f.lastMap = map;
    if (!phone) {
      if (call == TaCall::Track)
        PlatformLog::Info("SDKInterface.TrackTA, name:" + std::string(eventName) + "\n" + SDKInterface::FormatProperties(map));
      else
        PlatformLog::Info(std::string(what) + "\n" + SDKInterface::FormatProperties(map));
    }
    AnalyticsRecord::Kind kind = call == TaCall::Track ? AnalyticsRecord::Kind::Track
                                 : call == TaCall::Set ? AnalyticsRecord::Kind::Set
                                                       : AnalyticsRecord::Kind::SetOnce;
    // Journalled before the bridge is called, so the record remains if the bridge throws. Taking
    // journalMutex here happens inside analyticsLock.
    AnalyticsJournal::Add(AnalyticsRecord{kind, std::string(eventName), "", map});
    // The device's analytics plug-in keeps what is sent (on this build the local one in the data
    // folder; nothing leaves the machine).
    if (call == TaCall::Track) AnalyticsBridge::TrackEvent(std::string(eventName), map);
    else if (call == TaCall::Set) AnalyticsBridge::UserSet(map);
    else AnalyticsBridge::UserSetOnce(map);
  } catch (const std::exception& e) {
    PlatformLog::Error(std::string(what) + " failed: " + e.what());
  } catch (...) {
    PlatformLog::Error(std::string(what) + " failed");
  }
}

std::string OrEmpty(const std::optional<std::string>& s) { return s.value_or(std::string()); }

}  // namespace

// ---- values and maps ----

std::string TaValueText(const TaValue& value) {
  // Texts and booleans are answered before the JSON route because dump() would put quotes around a
  // text. Numbers use the JSON form: the integer 12 gives "12" and the double 3.0 gives "3.0".
  if (const std::string* s = std::get_if<std::string>(&value)) return *s;
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  return ToJson(value).dump();
}

// Linear search that returns the first match. The pointer leads into the item vector, so the next
// Add() or Clear() can invalidate it.
const TaValue* TaProperties::Find(std::string_view name) const {
  for (const auto& [n, v] : items_)
    if (n == name) return &v;
  return nullptr;
}

bool TaProperties::Contains(std::string_view name) const { return Find(name) != nullptr; }

std::string TaProperties::ToText() const {
  // Starting from an explicit object makes an empty map print as {} instead of null. With a
  // repeated name the later value wins at the earlier position: a=1 then a=2 prints {"a":2}, while
  // Find("a") gives 1.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [n, v] : items_) j[n] = ToJson(v);
  // The -1 keeps the text on one line and false leaves non-ASCII characters unescaped. The replace
  // handler substitutes invalid UTF-8, where the default handler would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---- journal ----

std::vector<AnalyticsRecord> AnalyticsJournal::Records() {
  Facade& f = F();
  std::lock_guard lock(f.journalMutex);
  // Returns a copy made under the lock, so the caller can walk it while other threads keep adding.
  return {f.journal.begin(), f.journal.end()};
}
void AnalyticsJournal::Clear() {
  Facade& f = F();
  std::lock_guard lock(f.journalMutex);
  f.journal.clear();
}
void AnalyticsJournal::Add(AnalyticsRecord record) {
  Facade& f = F();
  std::lock_guard lock(f.journalMutex);
  // Appends first and trims after: with 2000 records held, the next one briefly makes 2001 and the
  // oldest is dropped.
  f.journal.push_back(std::move(record));
  while (f.journal.size() > kJournalLimit) f.journal.pop_front();
}

// ---- facade ----

SDKInterfaceState& SDKInterface::State() { return PlatformContext::Current().Get<SDKInterfaceState>(); }

// An empty function removes the source, after which HasStoreSource() is false and Store() goes
// straight to the engine's store.
void SDKInterface::SetStoreSource(std::function<engine::KeyValueStore*()> source) { F().storeSource = std::move(source); }
bool SDKInterface::HasStoreSource() { return static_cast<bool>(F().storeSource); }

engine::KeyValueStore* SDKInterface::PlayerStore() { return Store(); }

engine::KeyValueStore* SDKInterface::Store() {
  if (const auto& source = F().storeSource) {
    try {
      // A source that answers null is treated like one that throws: both fall through to the
      // engine's store. Callers must still handle null, which is the result when there is no
      // engine either.
      if (engine::KeyValueStore* s = source()) return s;
    } catch (...) {
      // no store to read right now (no engine): fall through
    }
  }
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) return &engine::StoreOf(*e);
  return nullptr;
}

RemoteConfigConsumer::~RemoteConfigConsumer() {
  // Clears the pointer only if it still names this object. If A was replaced by B, destroying A
  // later must leave B installed. The ad and purchase services follow the same rule.
  if (Facade* f = FindFacade(); f && f->consumer == this) f->consumer = nullptr;
}

void SDKInterface::SetRemoteConfigConsumer(RemoteConfigConsumer* consumer) { F().consumer = consumer; }

void SDKInterface::TrackTA(std::string_view eventName, const TaFiller& filler) {
  // Store is private, so the free function Analytics() cannot name it; passing its address from a
  // member gives it access.
  Analytics(TaCall::Track, eventName, filler, &Store);
}
void SDKInterface::SetTa(const TaFiller& filler) { Analytics(TaCall::Set, "", filler, &Store); }
void SDKInterface::SetTAOnce(const TaFiller& filler) { Analytics(TaCall::SetOnce, "", filler, &Store); }

std::string SDKInterface::FormatProperties(const TaProperties& properties) {
  std::string out;
  // Nothing is escaped, so a comma or line break inside a text appears as it is. An entry u_coin =
  // 120 becomes "u_coin,120" and a line break.
  for (const auto& [k, v] : properties.items()) out += k + "," + TaValueText(v) + "\n";
  return out;
}

bool SDKInterface::HasRemoteConfigConsumer() { return F().consumer != nullptr; }

TaProperties SDKInterface::LastProperties() {
  Facade& f = F();
  // Waits for an analytics call running on another thread. Called from inside a filler it passes,
  // as the lock is recursive, but the map has just been cleared for that call.
  std::lock_guard lock(f.analyticsLock);
  return f.lastMap;
}

// ---- device facts ----

int SDKInterface::GetSystemVersion() { return NativeBridge::GetSystemVersion(); }

int SDKInterface::GetDeviceMemory() {
  engine::KeyValueStore* store = Store();
  // Tests for the key and not for the value, so a stored 0 counts as an answer and the plug-in is
  // not asked.
  if (store && store->HasKey("SystemMemory")) return store->GetInt("SystemMemory", 0);
  return NativeBridge::GetDeviceMemory();
}

std::string SDKInterface::GetDeviceInfo() {
  engine::KeyValueStore* store = Store();
  if (store && store->HasKey("DeviceInfo")) return store->GetString("DeviceInfo", "");
  const std::string info = OrEmpty(NativeBridge::GetDeviceInfo());
  // An empty answer is stored too, and from then on HasKey() succeeds and the plug-in is not asked
  // again. Without a store the plug-in is asked on each call.
  if (store) store->SetString("DeviceInfo", info);
  return info;
}

int SDKInterface::GetScreenHeight() { return NativeBridge::GetScreenHeight(); }
float SDKInterface::GetStatusBarHeight() { return NativeBridge::GetStatusBarHeight(); }
bool SDKInterface::GetMultiWindowStyle() { return NativeBridge::GetMultiWindowStyle(); }
std::string SDKInterface::GetCountry() { return NativeBridge::GetCountry(); }
std::string SDKInterface::GetLanguage() { return OrEmpty(NativeBridge::GetLanguage()); }
bool SDKInterface::IsNetworkReachable() { return NativeBridge::IsNetworkReachable(); }
std::string SDKInterface::GetPlatform() { return OrEmpty(NativeBridge::GetPlatform()); }
std::string SDKInterface::GetAppVersionName() { return OrEmpty(NativeBridge::GetAppVersionName()); }
int SDKInterface::GetAppVersionCode() { return NativeBridge::GetAppVersionCode(); }
std::string SDKInterface::GetUniqueId() { return NativeBridge::GetUniqueId(); }
std::string SDKInterface::GetCampaignInfo() { return OrEmpty(NativeBridge::GetCampaignInfo()); }
std::string SDKInterface::GetChannelInfo() { return OrEmpty(NativeBridge::GetChannelInfo()); }
std::string SDKInterface::GetAdGroupInfo() { return OrEmpty(NativeBridge::GetAdGroupInfo()); }
std::string SDKInterface::GetCreativeInfo() { return OrEmpty(NativeBridge::GetCreativeInfo()); }

// ---- start-up ----

void SDKInterface::InitProductIds(const std::string& productIds) { NativeBridge::InitProductIds(productIds); }
void SDKInterface::QueryUnfinishedOrders() { NativeBridge::QueryUnfinishedOrders(); }
// Must run before Shake() or CanVibrate() can have an effect, since the flag starts as false.
void SDKInterface::InitDeviceFeatures() { State().shakeSupported = NativeBridge::HasShake(); }

void SDKInterface::LoadRemoteConfig(bool allowOverride) {
  if (RemoteConfigConsumer* c = F().consumer) {
    c->LoadRemoteConfig(allowOverride);
    return;
  }
  PlatformLog::Info("SDKInterface.LoadRemoteConfig: nothing takes remote configuration in this program");
}

void SDKInterface::UpdateUserLevel() {
  if (RemoteConfigConsumer* c = F().consumer) c->UpdateUserLevel();
}

std::string SDKInterface::GetRemoteConfigString(const std::string& key, bool allowOverride) {
  if (allowOverride) {
    if (RemoteConfigConsumer* c = F().consumer) {
      std::string value = c->DebugOverride(key);
      // An empty override means none, so an override cannot force a value to be empty; the remote
      // value is returned instead.
      if (!value.empty()) return value;
    }
  }
  return NativeBridge::GetRemoteConfigString(key);
}

// ---- small services ----

void SDKInterface::Shake() {
  if (!State().shakeSupported) return;
  engine::KeyValueStore* store = Store();
  // Any non-zero DisableShake mutes vibration. A missing key or a missing store counts as not
  // disabled.
  if (store && store->GetInt("DisableShake", 0) != 0) return;
  NativeBridge::Shake();
}

void SDKInterface::OpenRate() { NativeBridge::Rate(); }
void SDKInterface::OpenUrl(const std::string& url) { NativeBridge::OpenUrl(url); }
void SDKInterface::SendMail() { NativeBridge::SendMail(); }

void SDKInterface::ExitApp() {
  std::string scene;
  if (engine::Engine* e = engine::Engine::CurrentOrNull())
    if (engine::Scene* s = e->scenes().GetActiveScene()) scene = s->name();
  engine::KeyValueStore* store = Store();
  const int level = store ? store->GetInt("CurLevel", 0) : 0;
  // Capturing the locals by reference is fine because the filler runs before TrackTA returns.
  // Without an active scene the name is empty, and without a store the level is 0.
  TrackTA("app_exit", [&](TaProperties& p) {
    p.Add("exit_mode", "exit");
    p.Add("exit_scene_or_dlg", scene);
    p.Add("level_id", level);
  });
  NativeBridge::Exit();
}

void SDKInterface::SetPolicyResult(bool accepted) { NativeBridge::SetPolicyResult(accepted ? 1 : 0); }
int SDKInterface::IsFacebookLoggedIn() { return NativeBridge::IsLoggedIn(); }

// ---- attribution ----

void SDKInterface::SendConversionEvent(const std::string& eventName, const std::string& token) {
  // Conversions go straight to the journal and the bridge, bypassing Analytics(): they leave
  // LastProperties() unchanged and are not written to the log here.
  AnalyticsJournal::Add(AnalyticsRecord{AnalyticsRecord::Kind::Conversion, eventName, token, {}});
  NativeBridge::SetAdjustEvent(eventName, token);
}

void SDKInterface::SendConversionValueEvent(const std::string& eventName, const std::string& token, float value) {
  TaProperties p;
  p.Add("value", value);
  AnalyticsJournal::Add(AnalyticsRecord{AnalyticsRecord::Kind::Conversion, eventName, token, p});
  NativeBridge::SetAdjustValueEvent(eventName, token, value);
}

void SDKInterface::SendConversionLevelEvent(const std::string& eventName, const std::string& token, int level) {
  // Pads with zeros to a width of five and never cuts: 12 gives "00012" and 123456 stays "123456".
  // It is journalled as a text because a number would lose the zeros.
  const std::string text = fmt::format("{:05d}", level);
  TaProperties p;
  p.Add("level", text);
  AnalyticsJournal::Add(AnalyticsRecord{AnalyticsRecord::Kind::Conversion, eventName, token, p});
  NativeBridge::SetAdjustLevelEvent(eventName, token, text);
}

// ---- ads ----

namespace {
// The installed service, else an inert one of the context's own.
AdService& Ads() {
  // Looked up on every call, so installing or removing a service takes effect with the next call.
  // Do not keep the returned reference, as the installed service may be destroyed.
  AdService* installed = F().ads;
  return installed ? *installed : PlatformContext::Current().Get<AdService>();
}
}  // namespace

AdService::~AdService() {
  if (Facade* f = FindFacade(); f && f->ads == this) f->ads = nullptr;
}

void SDKInterface::SetAdService(AdService* service) { F().ads = service; }
bool SDKInterface::HasAdService() { return F().ads != nullptr; }
bool SDKInterface::IsAdFree() { return Ads().IsAdFree(); }
bool SDKInterface::IsBannerEnabled() { return Ads().IsBannerEnabled(); }
bool SDKInterface::IsInterstitialEnabled() { return Ads().IsInterstitialEnabled(); }
bool SDKInterface::IsVideoEnabled() { return Ads().IsVideoEnabled(); }
bool SDKInterface::IsRewardedReady(const std::string& placement) { return Ads().IsRewardedReady(placement); }
void SDKInterface::PlayRewardedVideo(const std::string& placement) { Ads().PlayRewardedVideo(placement); }
void SDKInterface::PlayInterstitial(const std::string& placement) { Ads().PlayInterstitial(placement); }
void SDKInterface::LoadBannerAds() { Ads().LoadBannerAds(); }
void SDKInterface::LoadInterstitialAds() { Ads().LoadInterstitialAds(); }
void SDKInterface::LoadRewardedAds() { Ads().LoadRewardedAds(); }
void SDKInterface::ShowBanner() { Ads().ShowBanner(); }
// Goes directly to the bridge, not through the ad service, so it reaches the bridge even when no
// service is installed.
void SDKInterface::HideBanner() { NativeBridge::HideBanner(); }
bool SDKInterface::IsBannerShowable() { return Ads().IsBannerShowable(); }
void SDKInterface::UpdateBannerLayout() { Ads().UpdateBannerLayout(); }
void SDKInterface::ShowMediationDebugger() { NativeBridge::ShowMediationDebugger(); }
void SDKInterface::OnInterstitialShown() { Ads().OnInterstitialShown(); }
void SDKInterface::OnInterstitialHidden() { Ads().OnInterstitialHidden(); }
void SDKInterface::OnVideoShown(const std::string& networkName) { Ads().OnVideoShown(networkName); }
void SDKInterface::OnVideoCompleted() { Ads().OnVideoCompleted(); }
void SDKInterface::OnVideoCancelled() { Ads().OnVideoCancelled(); }
void SDKInterface::OnVideoTapped() { Ads().OnVideoTapped(); }
void SDKInterface::OnAdRevenue(AdFormatKind kind, float revenue) { Ads().OnAdRevenue(kind, revenue); }
void SDKInterface::ApplyDeviceAdPolicy() { Ads().ApplyDeviceAdPolicy(); }
bool SDKInterface::IsForbiddenDevice() { return Ads().IsForbiddenDevice(); }
void SDKInterface::TrackAdCountEvents(bool video) { Ads().TrackAdCountEvents(video); }
void SDKInterface::TrackAdValueThresholds(float oldAmount, float newAmount) {
  Ads().TrackAdValueThresholds(oldAmount, newAmount);
}

// ---- purchases ----

namespace {
// The installed service, else an inert one of the context's own.
PurchaseService& Purchases() {
  PurchaseService* installed = F().purchases;
  return installed ? *installed : PlatformContext::Current().Get<PurchaseService>();
}
}  // namespace

PurchaseService::~PurchaseService() {
  if (Facade* f = FindFacade(); f && f->purchases == this) f->purchases = nullptr;
}

void SDKInterface::SetPurchaseService(PurchaseService* service) { F().purchases = service; }
bool SDKInterface::HasPurchaseService() { return F().purchases != nullptr; }
void SDKInterface::BuyProduct(IapProductId product, PaySource source, int seller) {
  Purchases().BuyProduct(PurchaseRecord{product, source, seller});
}
// Increments before returning, so the first id is 1 and 0 stays free for "nobody in particular".
// The counter belongs to the context, so ids are unique only within one.
int SDKInterface::NewSellerId() { return ++F().lastSellerId; }
void SDKInterface::RestorePurchases() { NativeBridge::RestorePurchases(); }
// No catch here: whatever the service throws must reach the listener that logs it.
void SDKInterface::OnPayOver(const PayResult& result) { Purchases().OnPayOver(result); }
void SDKInterface::OnPurchaseSucceeded(IapProductId product) { Purchases().OnPurchaseSucceeded(product); }
void SDKInterface::OnStorePrices(const std::string& text) { Purchases().OnStorePrices(text); }
void SDKInterface::OnFacebookLogin(int result) { Purchases().OnFacebookLogin(result); }
