/*
 * Answers on a desktop the calls that a phone's native plug-in gets by method name.
 * DesktopPlugin::CallStatic tries one branch after another: device questions are mostly answered
 * from the settings, purchases go to the SimulatedStore in the platform context, and attribution
 * events go to the analytics log. DesktopAnalyticsPlugin::CallStatic logs events and user
 * properties and keeps the latter in the property file. In both, a method without a result returns
 * an empty NativeResult and an unknown name throws NativeMethodMissing.
 */
#include "platform/DesktopPlugin.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

#include <SDL2/SDL_misc.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "platform/AnalyticsLog.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformSettings.h"
#include "platform/SimulatedStore.h"

namespace fs = std::filesystem;

namespace {

std::string GenerateId() {
  std::random_device rd;
  std::uniform_int_distribution<int> byte(0, 255);
  unsigned char b[16];
  for (auto& x : b) x = static_cast<unsigned char>(byte(rd));
  // Both lines keep the random low bits and fix the high ones: 0xab becomes 0x4b here, and 0xff
  // becomes 0xbf in the next line.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // variant
  return fmt::format("{:02x}{:02x}{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}",
                     b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

// Accepts 36 characters with hyphens at 8, 13, 18 and 23 and hex digits of either case elsewhere,
// the shape GenerateId writes. Version and variant are not checked.
bool LooksLikeId(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

std::string DeviceDescription() {
  const auto& d = PlatformSettings::Get().device;
  // A configured description wins over what the system reports.
  if (!d.deviceInfo.empty()) return d.deviceInfo;
  utsname u{};
  if (uname(&u) != 0) return "Linux desktop";
  return fmt::format("{} {} {}", u.sysname, u.release, u.machine);
}

void Note(std::string_view method) { PlatformLog::Info("DesktopPlugin: " + std::string(method)); }

// Null stands for text that is no JSON object, and callers test for it with is_null. The text "{}"
// gives an empty object instead, which counts as valid input.
nlohmann::ordered_json ParseObject(const std::string& text, std::string_view method) {
  try {
    auto j = engine::ParseJson<nlohmann::ordered_json>(text);
    if (j.is_object()) return j;
  } catch (const nlohmann::json::exception&) {
  }
  PlatformLog::Error("DesktopAnalyticsPlugin: " + std::string(method) + " was given no JSON object; nothing kept");
  return nlohmann::ordered_json();
}

// The id file's lock, in the platform context.
struct DeviceIdFile {
  std::mutex mutex;
};

}  // namespace

std::string LocalDeviceId() {
  // Held from the read to the write, so two threads that find no stored id cannot create different
  // ones.
  std::lock_guard lock(PlatformContext::Current().Get<DeviceIdFile>().mutex);
  const fs::path path(PlatformDataPath("device_id"));
  {
    std::ifstream in(path);
    std::string id;
    // Only a well-formed first line is reused; an empty or damaged file falls through and is
    // overwritten with a new id.
    if (in && std::getline(in, id) && LooksLikeId(id)) return id;
  }
  const std::string id = GenerateId();
  std::ofstream out(path, std::ios::trunc);
  if (!(out << id << '\n')) PlatformLog::Error("DesktopPlugin: the device id could not be kept in " + path.string());
  return id;
}

SystemLocale SystemLocale::Parse(const std::string& text) {
  SystemLocale l;
  // Cuts off encoding and modifier: "pt_BR.UTF-8" becomes "pt_BR", then language pt and territory
  // BR. "C.UTF-8" becomes "C" and sets neither; "de" has no separator, so only the language is
  // set.
  std::string s = text.substr(0, text.find_first_of(".@"));
  if (s.empty() || s == "C" || s == "POSIX") return l;
  const auto sep = s.find('_');
  l.language = s.substr(0, sep);
  if (sep != std::string::npos) l.territory = s.substr(sep + 1);
  return l;
}

SystemLocale SystemLocale::FromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // The first variable that is set and not empty decides, even when it is "C" and names no
    // language; later ones are then not consulted.
    if (v && *v) return Parse(v);
  }
  return {};
}

NativeResult DesktopPlugin::CallStatic(std::string_view method, const std::vector<NativeArg>& args) {
  const auto& d = PlatformSettings::Get().device;
  if (method == "GetSystemVersion") return d.systemVersion;
  if (method == "GetDeviceMemory") return d.deviceMemoryMb;
  if (method == "GetDeviceInfo") return DeviceDescription();
  if (method == "GetPlatform") return d.platform;
  // An empty setting leaves the answer to the environment; the country below follows the same
  // rule.
  if (method == "getLanguage") return d.language.empty() ? SystemLocale::FromEnvironment().language : d.language;
  if (method == "getCountry") return d.country.empty() ? SystemLocale::FromEnvironment().territory : d.country;
  if (method == "GetAppVersionName") return d.appVersionName;
  if (method == "GetAppVersionCode") return d.appVersionCode;
  if (method == "getScreenHeight") return d.screenHeight;
  if (method == "GetStatusBarHeight") return d.statusBarHeight;
  if (method == "GetMultiWindowStyle") return d.multiWindow;
  if (method == "IsPad") return d.isPad;
  if (method == "has_Shake") return d.hasShake;
  if (method == "isNetworkReachable") return d.networkReachable;
  if (method == "getUniqueId") return LocalDeviceId();
  // The same id as getUniqueId, created by whichever call comes first.
  if (method == "GetAdjustId") return LocalDeviceId();
  if (method == "isLogined") return 0;
  if (method == "GetPlayerCampaignInformation") return d.campaign;
  if (method == "GetPlayerChannelInfomation") return d.channel;
  if (method == "GetPlayerAdGroupInformation") return d.adGroup;
  if (method == "GetPlayerCreativeInformation") return d.creative;
  if (method == "on_Rate" || method == "onSendMail") {
    // Only the fixed addresses of the settings are opened: the store page, or a mail to support.
    Note(method);
    const PlatformSettings& settings = PlatformSettings::Get();
    const std::string url = method == "on_Rate" ? settings.storePageUrl : "mailto:" + settings.contactMail;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    // Without an engine or a window nothing is opened and only the note is logged. SDL_OpenURL
    // returns nonzero on failure.
    if (e && e->window() && SDL_OpenURL(url.c_str()) != 0)
      PlatformLog::Info(fmt::format("DesktopPlugin: {} could not open {}", method, url));
    return {};
  }
  if (method == "on_Shake" || method == "LoadAds") {
    Note(method);
    return {};
  }
  if (method == "openUrl") {
    Note(method);
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (e && e->window()) SDL_OpenURL(NativeArgAt<std::string>(args, 0).c_str());
    return {};
  }
  if (method == "on_Exit") {
    Note(method);
    // Without a current engine there is nothing to quit, so the call only leaves its note.
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->Quit();
    return {};
  }
  if (method == "InitProductIds") {
    PlatformLog::Info("DesktopPlugin: InitProductIds " + NativeArgAt<std::string>(args, 0));
    PlatformContext::Current().Get<SimulatedStore>().InitProductIds(NativeArgAt<std::string>(args, 0));
    return {};
  }
  if (method == "QueryUnfinishedOrders") {
    PlatformContext::Current().Get<SimulatedStore>().ReplayUnfinished();
    return {};
  }
  if (method == "RestorePurchases") {
    PlatformContext::Current().Get<SimulatedStore>().RestorePurchases();
    return {};
  }
  if (method == "AcknowledgeOrder") {
    PlatformContext::Current().Get<SimulatedStore>().Acknowledge(NativeArgAt<std::string>(args, 0));
    return {};
  }
  if (method == "SetPolicyResult" || method == "SetAdjustEEA") {
    // The value is only logged; no state here changes.
    PlatformLog::Info(fmt::format("DesktopPlugin: {} {}", method, NativeArgAt<int>(args, 0)));
    return {};
  }
  if (method == "BuyCoins") {
    // The desktop's store is the simulated one: it asks the player and calls back like the phone's.
    PlatformLog::Info("DesktopPlugin: BuyCoins " + NativeArgAt<std::string>(args, 0));
    PlatformContext::Current().Get<SimulatedStore>().BuyCoins(NativeArgAt<std::string>(args, 0),
                                                              NativeArgAt<std::string>(args, 1));
    return {};
  }
  if (method == "SetAdjustEvent") {
    // The inner pair of a string and a value makes this an object with one member; the same brace
    // form builds the objects in the two branches below.
    nlohmann::ordered_json p{{"token", NativeArgAt<std::string>(args, 0)}};
    // A second argument decides both the member and the kind: a token with 1.5 is logged as
    // value_event with a value, a token alone as event without one.
    if (args.size() > 1) p["value"] = NativeArgAt<float>(args, 1);
    AnalyticsLog::Append("attribution", args.size() > 1 ? "value_event" : "event", "", p);
    return {};
  }
  if (method == "SetAdjustEventLevelComplete") {
    AnalyticsLog::Append("attribution", "level_event", "",
                         {{"token", NativeArgAt<std::string>(args, 0)}, {"level", NativeArgAt<std::string>(args, 1)}});
    return {};
  }
  if (method == "SetRevenueForAd") {
    AnalyticsLog::Append("attribution", "ad_revenue", "",
                         {{"revenue", NativeArgAt<double>(args, 0)},
                          {"network", NativeArgAt<std::string>(args, 1)},
                          {"ad_unit_id", NativeArgAt<std::string>(args, 2)},
                          {"placement", NativeArgAt<std::string>(args, 3)}});
    return {};
  }
  throw NativeMethodMissing("DesktopPlugin has no static method " + std::string(method));
}

NativeResult DesktopAnalyticsPlugin::CallStatic(std::string_view method, const std::vector<NativeArg>& args) {
  if (method == "TrackEvent") {
    // Here the event name is argument 0 and the JSON text argument 1; the user-property methods
    // below take the text alone.
    auto p = ParseObject(NativeArgAt<std::string>(args, 1), method);
    if (!p.is_null()) AnalyticsLog::Append("device", "event", NativeArgAt<std::string>(args, 0), p);
    return {};
  }
  if (method == "UserSet" || method == "UserSetOnce") {
    auto p = ParseObject(NativeArgAt<std::string>(args, 0), method);
    // ParseObject has already reported the error, so neither the analytics log nor the property
    // file is touched.
    if (p.is_null()) return {};
    const bool once = method == "UserSetOnce";
    // A set-once is logged even when the property already has a value; only the file keeps the
    // first one.
    AnalyticsLog::Append("device", once ? "user_set_once" : "user_set", "", p);
    if (once) UserPropertyFile::SetOnce(p);
    else UserPropertyFile::Set(p);
    return {};
  }
  throw NativeMethodMissing("DesktopAnalyticsPlugin has no static method " + std::string(method));
}
