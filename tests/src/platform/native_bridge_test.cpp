/*
 * These tests drive the static calls of NativeBridge against three kinds of plug-in: none, the
 * desktop one that TestDevice::Use puts in place, and small classes installed under
 * NativeBridge::pluginClass. A getter asks the installed plug-in and turns a missing plug-in, a
 * thrown error or a result of the wrong type into an off value, so callers need no error handling.
 * The last test covers the opposite direction: AdSDKListener::Receive takes a callback name with a
 * text argument and passes it through SDKInterface to the ad and purchase services. Engine,
 * settings and captured log come from the PlatformTest fixture, and readiness and timeouts move
 * only when a test steps the engine.
 */
#include <filesystem>
#include <fstream>

#include "platform/AdSDKListener.h"
#include "platform/AnalyticsLog.h"
#include "platform/DesktopPlugin.h"
#include "platform_fixture.h"

namespace {

using NativeBridgeTest = PlatformTest;

// The fixture installs no plug-in, and the ASSERT stops the test if one is there after all, since
// the values below would then mean nothing. Numbers read 0, flags false and optional texts have no
// value.
TEST_F(NativeBridgeTest, WithoutThePluginEveryMethodGivesItsOffValue) {
  ASSERT_FALSE(NativeBridge::IsAvailable());
  EXPECT_EQ(NativeBridge::GetSystemVersion(), 0);
  EXPECT_EQ(NativeBridge::GetDeviceMemory(), 0);
  EXPECT_EQ(NativeBridge::GetScreenHeight(), 0);
  EXPECT_EQ(NativeBridge::GetAppVersionCode(), 0);
  EXPECT_EQ(NativeBridge::IsLoggedIn(), 0);
  EXPECT_FLOAT_EQ(NativeBridge::GetStatusBarHeight(), 0.f);
  EXPECT_FALSE(NativeBridge::GetMultiWindowStyle());
  EXPECT_FALSE(NativeBridge::IsPad());
  EXPECT_FALSE(NativeBridge::HasShake());
  // The country is an empty text here, whereas the getters in the loop below give no value at all.
  EXPECT_EQ(NativeBridge::GetCountry(), "");
  // The braced list deduces a single pointer type, so only getters with the same signature can be
  // added to it.
  for (auto text : {&NativeBridge::GetAdjustId, &NativeBridge::GetDeviceInfo, &NativeBridge::GetLanguage,
                    &NativeBridge::GetAppVersionName, &NativeBridge::GetPluginUniqueId, &NativeBridge::GetCampaignInfo,
                    &NativeBridge::GetChannelInfo, &NativeBridge::GetAdGroupInfo, &NativeBridge::GetCreativeInfo,
                    &NativeBridge::GetPlatform})
    EXPECT_FALSE(text().has_value());
  // The unique id falls back to this installation's own id, the same on every call.
  const std::string id = NativeBridge::GetUniqueId();
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(NativeBridge::GetUniqueId(), id);
  EXPECT_EQ(id, LocalDeviceId());
  // Calls without result do nothing, and nothing throws.
  NativeBridge::InitProductIds("a,b");
  NativeBridge::Exit();
  NativeBridge::Rate();
  NativeBridge::Shake();
  NativeBridge::SendMail();
  NativeBridge::BuyCoins("p", "{}");
  NativeBridge::SetRevenueForAd(0.01, "n", "u", "p");
  // Exit() above found no plug-in to act on. With the desktop plug-in the same call does request
  // the quit, as the next test shows.
  EXPECT_FALSE(h.engine().quitRequested());
  // Not through the plug-in.
  EXPECT_EQ(NativeBridge::GetFacebookId(), "");
  EXPECT_EQ(NativeBridge::GetAppleId(), "");
  EXPECT_EQ(NativeBridge::FacebookLogin(), 0);
  // The stored state is set to 1 first, so the 0 read next can only come from the kind of player;
  // switching the player to android then lets the same 1 through.
  NativeBridge::State().consentState = 1;
  EXPECT_EQ(NativeBridge::GetConsentState(), 0) << "desktop players have no consent state";
  Settings([](PlatformSettings& s) { s.player = "android"; });
  EXPECT_EQ(NativeBridge::GetConsentState(), 1);
  // Shown twice but hidden once: visibility is a flag, not a count, so a single HideBanner()
  // undoes any number of shows.
  NativeBridge::ShowBanner();
  NativeBridge::ShowBanner();
  EXPECT_TRUE(NativeBridge::State().bannerVisible);
  NativeBridge::HideBanner();
  EXPECT_FALSE(NativeBridge::State().bannerVisible);
  EXPECT_FALSE(NativeBridge::IsRewardedReady("v"));
  EXPECT_EQ(NativeBridge::GetBannerHeight(), 0);
}

// The numeric facts all differ, so a getter wired to the wrong field would show up. The device has
// to be filled before TestDevice::Use receives it.
TEST_F(NativeBridgeTest, TheDesktopPluginAnswersFromSettingsAndTheSystem) {
  PlatformSettings::Device d;
  d.systemVersion = 33;
  d.deviceMemoryMb = 6144;
  d.deviceInfo = "Test Rig";
  d.country = "US";
  d.language = "English";
  d.appVersionName = "2.3.4";
  d.appVersionCode = 234;
  d.screenHeight = 2400;
  d.statusBarHeight = 48.5;
  d.multiWindow = true;
  d.hasShake = true;
  d.campaign = "camp";
  TestDevice::Use(d);
  ASSERT_TRUE(NativeBridge::IsAvailable());
  EXPECT_EQ(NativeBridge::GetSystemVersion(), 33);
  EXPECT_EQ(NativeBridge::GetDeviceMemory(), 6144);
  EXPECT_EQ(NativeBridge::GetDeviceInfo(), "Test Rig");
  EXPECT_EQ(NativeBridge::GetCountry(), "us") << "lower-cased";
  EXPECT_EQ(NativeBridge::GetLanguage(), "English");
  EXPECT_EQ(NativeBridge::GetPlatform(), "Linux");
  EXPECT_EQ(NativeBridge::GetAppVersionName(), "2.3.4");
  EXPECT_EQ(NativeBridge::GetAppVersionCode(), 234);
  EXPECT_EQ(NativeBridge::GetScreenHeight(), 2400);
  EXPECT_FLOAT_EQ(NativeBridge::GetStatusBarHeight(), 48.5f);
  EXPECT_TRUE(NativeBridge::GetMultiWindowStyle());
  EXPECT_TRUE(NativeBridge::HasShake());
  EXPECT_EQ(NativeBridge::GetCampaignInfo(), "camp");
  // The channel was left unset, yet it reads as an empty text and not as a missing value: with a
  // plug-in present the optional is filled. Only the campaign was given a text.
  EXPECT_EQ(NativeBridge::GetChannelInfo(), "");
  // The generated id is kept in the data folder: the same after the plug-in is made anew.
  const std::string id = NativeBridge::GetUniqueId();
  // Using the device again makes a new plug-in, so an equal id must have come from the stored
  // file. The comparison also shows that GetUniqueId() prefers the plug-in's id when there is one.
  TestDevice::Use(d);
  EXPECT_EQ(NativeBridge::GetPluginUniqueId(), id);
  EXPECT_TRUE(std::filesystem::exists(h.dataDir() + "/device_id"));
  // A damaged id file gives a new id rather than a broken one.
  std::ofstream(h.dataDir() + "/device_id") << "not an id\n";
  // The temporary stream is closed at the end of its own statement, so the damaged text is on disk
  // before this call.
  EXPECT_NE(NativeBridge::GetUniqueId(), "not an id");
  // Rating, mail and vibration are logged; leaving ends the run.
  NativeBridge::Rate();
  NativeBridge::SendMail();
  NativeBridge::Shake();
  EXPECT_TRUE(Logged("DesktopPlugin: on_Rate"));
  EXPECT_TRUE(Logged("DesktopPlugin: onSendMail"));
  EXPECT_TRUE(Logged("DesktopPlugin: on_Shake"));
  NativeBridge::Exit();
  EXPECT_TRUE(Logged("DesktopPlugin: on_Exit"));
  EXPECT_TRUE(h.engine().quitRequested());
  // The switch turns every call off.
  NativeBridge::State().enabled = false;
  // The plug-in is still installed; the flag alone makes the bridge answer as if there were none.
  EXPECT_EQ(NativeBridge::GetSystemVersion(), 0);
  EXPECT_EQ(NativeBridge::GetCountry(), "");
}

// The language is the part before the underscore, and the territory runs from there up to a dot or
// an at sign: "sr_RS@latin" gives "sr" and "RS", while "fr" has no territory. "C" and "POSIX" name
// no language, so both parts stay empty.
TEST_F(NativeBridgeTest, CountryAndLanguageFallBackToTheLocale) {
  struct Case {
    const char* locale;
    const char* language;
    const char* territory;
  } cases[] = {{"de_DE.UTF-8", "de", "DE"}, {"pt_BR", "pt", "BR"}, {"fr", "fr", ""}, {"C", "", ""},
               {"POSIX", "", ""},           {"", "", ""},          {"sr_RS@latin", "sr", "RS"}};
  for (const Case& c : cases) {
    SystemLocale l = SystemLocale::Parse(c.locale);
    EXPECT_EQ(l.language, c.language) << c.locale;
    EXPECT_EQ(l.territory, c.territory) << c.locale;
  }
  // An empty device names no country, which sends the getter to the locale. The expected value is
  // taken from the running machine's environment, so the test does not depend on a particular
  // locale; without a territory both sides are empty.
  TestDevice::Use({});
  const std::string fromLocale = SystemLocale::FromEnvironment().territory;
  std::string lower = fromLocale;
  // std::tolower is undefined for negative values other than EOF, and a plain char may be
  // negative, hence the cast to unsigned char.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(NativeBridge::GetCountry(), lower);
}

TEST_F(NativeBridgeTest, AFailingOrUnknownMethodIsLoggedAndGivesTheOffValue) {
  // One plug-in with three ways to fail: an exception from inside the method, a text where a
  // number is wanted, and NativeMethodMissing for every other name. The bridge has to absorb all
  // three, but it logs a missing method differently from a failing one.
  struct Broken : NativePlugin {
    NativeResult CallStatic(std::string_view method, const std::vector<NativeArg>&) override {
      if (method == "GetSystemVersion") throw std::runtime_error("native crash");
      if (method == "GetDeviceMemory") return std::string("not a number");
      throw NativeMethodMissing(std::string(method));
    }
  };
  NativeClasses::Install(NativeBridge::pluginClass, std::make_shared<Broken>());
  EXPECT_EQ(NativeBridge::GetSystemVersion(), 0);
  EXPECT_TRUE(Logged("NativeBridge: plug-in method GetSystemVersion failed: native crash"));
  EXPECT_EQ(NativeBridge::GetDeviceMemory(), 0) << "a result of the wrong type";
  EXPECT_FALSE(NativeBridge::GetLanguage().has_value());
  // The log shows the name the plug-in was asked for, getLanguage with a small first letter, not
  // the name of the C++ getter. A plug-in has to match that spelling.
  EXPECT_TRUE(Logged("NativeBridge: the plug-in has no method getLanguage"));
  // The desktop plug-in too: a method it lacks is logged, not thrown.
  TestDevice::Use({});
  EXPECT_EQ(NativeBridge::CallPluginInt("NoSuchMethod"), 0);
  EXPECT_TRUE(Logged("NativeBridge: the plug-in has no method NoSuchMethod"));
}

// An attribution event has two receivers. The plug-in gets it only with a non-empty token; the
// mirror in remote analytics gets it either way, but can keep it only once that service is ready.
TEST_F(NativeBridgeTest, AttributionSendersCallThePluginWithATokenAndAlwaysMirrorTheEvent) {
  auto plugin = std::make_shared<RecordingPlugin>();
  NativeClasses::Install(NativeBridge::pluginClass, plugin);
  // Remote analytics is not ready yet: the mirror logs its error.
  NativeBridge::SetAdjustEvent("first_open", "");
  EXPECT_TRUE(plugin->calls.empty());
  EXPECT_TRUE(Logged("FirebaseMgr: remote analytics is not initialised, event first_open dropped"));

  // Readiness takes both steps: the check is started here and ends on a later frame, so without
  // the Step the ASSERT would fail.
  FirebaseMgr::Instance().CheckDependencies();
  h.Step();
  ASSERT_TRUE(FirebaseMgr::Instance().IsReady());
  // Calls recorded during the start would otherwise shift the indexes used below.
  plugin->calls.clear();  // the crash reporter's device facts
  NativeBridge::SetAdjustEvent("ev", "");
  NativeBridge::SetAdjustEvent("ev", "tok1");
  NativeBridge::SetAdjustValueEvent("pay", "tok2", 1.99f);
  SDKInterface::SendConversionLevelEvent("lv", "tok3", 7);
  SDKInterface::SendConversionLevelEvent("lv", "tok3", 123456);
  // Five sends but four plug-in calls, because the first "ev" has an empty token.
  ASSERT_EQ(plugin->calls.size(), 4u);
  EXPECT_EQ(plugin->calls[0].method, "SetAdjustEvent");
  EXPECT_EQ(std::get<std::string>(plugin->calls[0].args[0]), "tok1");
  // A value event uses the same plug-in method name as a plain one and differs by its arguments:
  // the token first, then the amount as a float.
  EXPECT_EQ(plugin->calls[1].method, "SetAdjustEvent");
  EXPECT_FLOAT_EQ(std::get<float>(plugin->calls[1].args[1]), 1.99f);
  EXPECT_EQ(plugin->calls[2].method, "SetAdjustEventLevelComplete");
  // The level travels as text padded with zeros to five digits, so 7 becomes "00007". 123456
  // already has six digits and is passed on uncut.
  EXPECT_EQ(std::get<std::string>(plugin->calls[2].args[1]), "00007");
  EXPECT_EQ(std::get<std::string>(plugin->calls[3].args[1]), "123456");

  std::vector<std::string> mirrored;
  for (const auto& line : AnalyticsLog::ReadAll())
    if (line["source"] == "remote" && line["kind"] == "event") mirrored.push_back(line["name"].get<std::string>());
  // Mirrored names carry the prefix "e_". Both "ev" sends appear, including the one without a
  // token, while first_open is absent because it was sent before the service was ready.
  EXPECT_EQ(mirrored, (std::vector<std::string>{"e_ev", "e_ev", "e_pay", "e_lv", "e_lv"}));
  const auto all = AnalyticsLog::ReadAll();
  for (const auto& line : all)
    if (line.value("name", "") == "e_pay") {
      // The amount started as a float, and 1.99f widened to double is not exactly 1.99, so the
      // value is compared with a tolerance.
      EXPECT_EQ(line["properties"]["currency"], "USD");
      EXPECT_NEAR(line["properties"]["value"].get<double>(), 1.99, 1e-6);
    }
}

}  // namespace

namespace {

// What the facade's installed services were told, in order.
struct RecordingServices : AdService, PurchaseService {
  // One object plays both services and writes to one list, so a callback that reaches the wrong
  // method, or more than one, changes the recorded texts.
  void OnVideoShown(const std::string& network) override { calls.push_back("video shown " + network); }
  void OnVideoCancelled() override { calls.push_back("video cancelled"); }
  void OnVideoTapped() override { calls.push_back("video tapped"); }
  void OnVideoCompleted() override { calls.push_back("video completed"); }
  void OnInterstitialShown() override { calls.push_back("interstitial shown"); }
  void OnPayOver(const PayResult& r) override {
    // The throw comes before the call is recorded, so a refused product leaves the list empty and
    // tests how the listener handles an exception from a service.
    if (r.ProductId == "refused") throw std::runtime_error("no such product");
    calls.push_back("pay over " + r.ProductId + " " + r.OrderId);
  }
  void OnPurchaseSucceeded(IapProductId p) override { calls.push_back("booked " + std::string(IapProductIdName(p))); }
  void OnStorePrices(const std::string& text) override { calls.push_back("prices " + text); }
  void OnFacebookLogin(int result) override { calls.push_back("facebook " + std::to_string(result)); }
  std::vector<std::string> calls;
};

// Order matters here: the first message arrives before any service is installed, the table needs
// both services, and the clock is moved only after the login rows have run.
TEST_F(NativeBridgeTest, TheListenerHandsThePluginsCallbacksToTheFacade) {
  engine::GameObject::Create("AdSDKListener")->AddComponent<AdSDKListener>();
  engine::GameObject* second = engine::GameObject::Create("AdSDKListener2");
  second->AddComponent<AdSDKListener>();
  ASSERT_NE(AdSDKListener::Instance(), nullptr);
  EXPECT_NE(AdSDKListener::Instance()->gameObject(), second) << "the first one stays the instance";
  // Without services nothing is booked and nothing fails.
  EXPECT_TRUE(AdSDKListener::Receive("OnPayOver", R"({"ProductId":"p1"})"));
  EXPECT_FALSE(Logged("AdListener.OnPayOver failed"));

  // The services are handed over by address, so this object must stay alive while messages are
  // delivered.
  RecordingServices s;
  SDKInterface::SetAdService(&s);
  SDKInterface::SetPurchaseService(&s);
  // Each row expects one service call at most. An OrderId that is a number is read as empty, which
  // leaves the trailing space in "pay over p2 ". OnRestoreOver books RemoveAds whatever its
  // argument, and only the text "true" among the login rows counts as 1.
  struct Case {
    const char* method;
    const char* argument;
    const char* call;  // empty: none
  } cases[] = {
      {"OnPayOver", R"({"ProductId":"p1","OrderId":"o1","Extra":3})", "pay over p1 o1"},
      {"OnPayOver", R"({"ProductId":"p2","OrderId":7})", "pay over p2 "},  // an id that is no text
      {"OnRestoreOver", "whatever", "booked RemoveAds"},
      {"OnGetIapJson", "id|text|1", "prices id|text|1"},
      {"OnPlayVideo", "admob", "video shown admob"},
      {"OnVideoAdCancel", "", "video cancelled"},
      {"OnVideoAdTap", "", "video tapped"},
      {"OnPlayVideoOver", "v_lock_box", "video completed"},
      {"OnPlayInsertAd", "", "interstitial shown"},
      {"OnFbResult", "true", "facebook 1"},
      {"OnFbResult", "yes", "facebook 0"},
      {"OnFbLogin", "x", ""},
      {"OnGamePause", "", ""},
      {"OnPayCancel", "{}", ""},
  };
  for (const Case& c : cases) {
    s.calls.clear();
    // The result says that a callback of this name exists, not that a service was called:
    // OnGamePause returns true and yet reaches no service.
    EXPECT_TRUE(AdSDKListener::Receive(c.method, c.argument)) << c.method;
    EXPECT_EQ(s.calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.method << " " << c.argument;
  }

  // A message that cannot be read, or that the purchases refuse, is one error line and books nothing.
  s.calls.clear();
  // The three messages fail at different stages: the first is not JSON, the second is valid JSON
  // but an array, and the third is read correctly and then refused by the service. All end in the
  // same kind of log line, so the count below is 3.
  for (const char* bad : {"{not json", "[1,2]", R"({"ProductId":"refused"})"}) AdSDKListener::Receive("OnPayOver", bad);
  EXPECT_TRUE(s.calls.empty());
  EXPECT_EQ(CountLogged("AdListener.OnPayOver failed, msg:"), 3u);
  EXPECT_TRUE(Logged("AdListener.OnPayOver failed, msg:[1,2]\nthe message is no JSON object\n"));
  EXPECT_TRUE(Logged("AdListener.OnPayOver failed, msg:{\"ProductId\":\"refused\"}\nno such product\n"));

  // The social login's answers count only in the first 15 s after the request.
  h.Step(1, 16.f);
  AdSDKListener::Receive("OnFbResult", "true");
  EXPECT_TRUE(s.calls.empty());

  // Only an unknown callback name makes Receive return false here, and it is logged as well.
  EXPECT_FALSE(AdSDKListener::Receive("OnNothing", ""));
  EXPECT_TRUE(Logged("AdSDKListener: no callback OnNothing"));
}

}  // namespace
