/*
 * These tests follow the remote services through whole app starts: FirebaseMgr with its
 * configuration and events, the local analytics log, the stored user properties and the social
 * SDK. A start sets the source of the defaults, begins the dependency check and then advances by
 * engine frames, so each expectation depends on how many frames were stepped. Files in the data
 * folder stand in for the server and carry values from one start to the next, while Restart()
 * replaces the platform but leaves that folder alone. Results are read back from the analytics
 * log, where the source field separates remote lines from device lines.
 */
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/AnalyticsLog.h"
#include "platform/FBSDKManager.h"
#include "platform_fixture.h"

namespace {

// Adds the steps of an app start to the common fixture. Start() has to be called again after each
// Restart(), and settings such as the player or the keys must be changed before it.
struct RemoteServicesTest : PlatformTest {
  void Start() {
    // The defaults are in place before the check begins, as the manager asks for them afterwards.
    // One value is JSON and one is plain text; AbTest is left out on purpose, so a text read for
    // it can only have come from a fetched set.
    Mgr().defaultsSource = [] {
      return std::map<std::string, std::string>{{"misc_config", R"({"a":1})"}, {"AdStrategy", "packaged table"}};
    };
    Mgr().CheckDependencies();
  }
  void Write(const std::string& relative, const std::string& text) {
    // An output stream does not create folders, so the parent has to exist first. An existing file
    // is replaced, which lets the tests damage files too.
    std::filesystem::create_directories(std::filesystem::path(h.dataDir() + "/" + relative).parent_path());
    std::ofstream(h.dataDir() + "/" + relative) << text;
  }
  // The manager is looked up on each use, because a reference kept across Restart() could belong
  // to the replaced platform.
  FirebaseMgr& Mgr() { return FirebaseMgr::Instance(); }
};

// A server file is present during this start, so reading the default for misc_config proves that
// the desktop player did not fetch.
TEST_F(RemoteServicesTest, DefaultsAreSetAsynchronouslyAndTheDesktopNeverFetches) {
  EXPECT_EQ(Mgr().GetRemoteConfigString("misc_config"), "");
  EXPECT_TRUE(Logged("FirebaseMgr: remote config is not initialised (ready false), misc_config reads empty"));
  Write("remote_config/server.json", R"({"misc_config":"served"})");
  Start();
  EXPECT_FALSE(Mgr().IsReady()) << "the check ends on a later frame";
  // The first frame ends the dependency check; the defaults are in place only after the second.
  h.Step();
  EXPECT_TRUE(Mgr().IsReady());
  h.Step();
  EXPECT_TRUE(Mgr().remoteConfigReady());
  EXPECT_EQ(Mgr().GetRemoteConfigString("misc_config"), R"({"a":1})");
  EXPECT_EQ(Mgr().GetRemoteConfigString("AbTest"), "") << "no default";
  // These extra frames give a fetch the time to appear in the log, if one had been started.
  h.Step(3);
  EXPECT_FALSE(Logged("fetching remote config"));
  EXPECT_EQ(Mgr().GetRemoteConfigString("misc_config"), R"({"a":1})");
  // Crash-report keys, from the device facts of this start.
  auto keys = RemoteServices::CustomKeys();
  // No plug-in is installed in this test, so the device memory reads 0 and is stored as text.
  EXPECT_EQ(keys["DeviceMemory"], "0");
  EXPECT_EQ(keys["DeviceAllowAds"], "true");
  EXPECT_TRUE(keys.count("DeviceMode"));
}

TEST_F(RemoteServicesTest, APhoneFetchesActivatesAndTheNextStartKeepsTheActivatedValues) {
  Settings([](PlatformSettings& s) { s.player = "android"; });
  // No network (nothing served): the fetch fails and the defaults stay.
  Start();
  h.Step(4);
  EXPECT_TRUE(Logged("FirebaseMgr: remote config fetch failed"));
  EXPECT_EQ(Mgr().GetRemoteConfigString("misc_config"), R"({"a":1})");

  // The settings survive Restart(), so this second start is still an android one and fetches
  // again, now with a server file in place.
  Restart();
  Write("remote_config/server.json", R"({"misc_config":{"a":{"b":[1]}},"AbTest":"B"})");
  Start();
  h.Step(5);
  EXPECT_TRUE(Logged("FirebaseMgr: remote data loaded"));
  // The server sent an object, not a text. The getter returns it as compact JSON.
  EXPECT_EQ(Mgr().GetRemoteConfigString("misc_config"), R"({"a":{"b":[1]}})");
  // Defaults are replaced key by key: a fetched set that lacks AdStrategy does not hide the
  // packaged value.
  EXPECT_EQ(Mgr().GetRemoteConfigString("AdStrategy"), "packaged table") << "not served: the default";
  // The activation kept the fetched set in the data folder, with the time it was fetched.
  {
    std::ifstream in(h.dataDir() + "/remote_config/activated.json");
    ASSERT_TRUE(in.good());
    const nlohmann::json kept = nlohmann::json::parse(in);
    EXPECT_EQ(kept["values"]["misc_config"], R"({"a":{"b":[1]}})");
    EXPECT_EQ(kept["values"]["AbTest"], "B");
    EXPECT_GT(kept["fetch_time_ms"].get<int64_t>(), 0);
  }

  // A desktop start afterwards does not fetch, but reads what an earlier start activated.
  Restart();
  // With the server file gone and the player on desktop, "B" can only come from the activated file
  // of the start before.
  std::filesystem::remove(h.dataDir() + "/remote_config/server.json");
  Settings([](PlatformSettings& s) { s.player = "desktop"; });
  Start();
  h.Step(3);
  EXPECT_EQ(Mgr().GetRemoteConfigString("AbTest"), "B");
  // A damaged activated file falls back to the defaults with a log line.
  Restart();
  Write("remote_config/activated.json", "{broken");
  Start();
  h.Step(3);
  // The damaged file held the only "B", and AbTest has no default, so the key reads empty again.
  EXPECT_EQ(Mgr().GetRemoteConfigString("AbTest"), "");
  EXPECT_TRUE(Logged("are unreadable"));
}

// Missing keys turn off the remote service alone. The device analytics does not pass through it
// and still has to write its line.
TEST_F(RemoteServicesTest, WithoutItsKeysTheServiceStaysOffButTheDeviceAnalyticsStillReceives) {
  Settings([](PlatformSettings& s) { s.keys = {}; });
  TestDevice::Use({});
  Start();
  h.Step(3);
  EXPECT_TRUE(Logged("FirebaseMgr: dependencies are not available: UnavailableMissing"));
  EXPECT_FALSE(Mgr().IsReady());
  EXPECT_EQ(Mgr().GetRemoteConfigString("misc_config"), "");
  Mgr().LogAdImpression("max", "net", "BANNER", "", "USD", 0.5);  // not ready: nothing
  SDKInterface::TrackTA("level_enter", {});
  // One pass notes which sources occur at all: the tracked event must leave a device line, and the
  // ad impression must leave no remote one.
  bool device = false, remote = false;
  for (const auto& l : AnalyticsLog::ReadAll()) {
    device |= l["source"] == "device";
    remote |= l["source"] == "remote";
  }
  EXPECT_TRUE(device);
  EXPECT_FALSE(remote);
  for (const auto& l : log->Texts()) EXPECT_EQ(l.find("api-key"), std::string::npos) << "keys are never logged";
}

// The start logs its first events while the dependency check is still running: they go out once it
// ends ready, in order, and are dropped with the error line only when the service stays off.
TEST_F(RemoteServicesTest, EventsLoggedDuringTheCheckWaitForItsEnd) {
  // Names come back in the order of the log, so comparing the whole list also checks the order in
  // which held events are released.
  auto remoteEvents = [] {
    std::vector<std::string> names;
    for (const auto& l : AnalyticsLog::ReadAll())
      if (l["source"] == "remote" && l["kind"] == "event") names.push_back(l["name"]);
    return names;
  };
  TestDevice::Use({});
  Start();
  Mgr().LogEvent("first_start");
  Mgr().LogValueEvent("first_pay", 0.99);
  EXPECT_TRUE(remoteEvents().empty()) << "held until the check ends";
  h.Step(2);
  // Both events were logged before the first frame and are written once the check has ended, with
  // the prefix "e_".
  EXPECT_EQ(remoteEvents(), (std::vector<std::string>{"e_first_start", "e_first_pay"}));
  EXPECT_FALSE(Logged("remote analytics is not initialised"));

  Restart();
  // The keys are cleared after Restart() and before Start(), so this check ends without the
  // service becoming ready.
  Settings([](PlatformSettings& s) { s.keys = {}; });
  TestDevice::Use({});
  Start();
  Mgr().LogEvent("held_then_dropped");
  h.Step(2);
  EXPECT_TRUE(Logged("FirebaseMgr: remote analytics is not initialised, event held_then_dropped dropped"));
  // The check is already over, so the event is not held: its error line is there without another
  // frame.
  Mgr().LogEvent("after_the_check");
  EXPECT_TRUE(Logged("FirebaseMgr: remote analytics is not initialised, event after_the_check dropped"));
}

TEST_F(RemoteServicesTest, AdImpressionsGoOutTwiceAndUserPropertiesAreMirrored) {
  TestDevice::Use({});
  Start();
  h.Step(2);
  // One call writes two events, ad_impression and custom_ad_impression, and neither gets the "e_"
  // prefix. The empty fourth argument is the unit name, for which the format REWARDED is used.
  Mgr().LogAdImpression("max", "net", "REWARDED", "", "USD", 0.25);
  SDKInterface::SetTAOnce([](TaProperties& p) { p.Add("u_player_id", "id-1"); });
  std::vector<std::string> names;
  std::string unit;
  int mirrored = 0;
  for (const auto& l : AnalyticsLog::ReadAll()) {
    // The device analytics writes to the same log, so its lines are skipped; otherwise they could
    // be taken for mirrored ones.
    if (l["source"] != "remote") continue;
    if (l["kind"] == "event") {
      names.push_back(l["name"]);
      // Each event overwrites the text, so the check below looks at the last one,
      // custom_ad_impression.
      unit = l["properties"]["ad_unit_name"];
    }
    if (l["kind"] == "user_property" && l["name"] == "u_player_id" && l["properties"]["value"] == "id-1") ++mirrored;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ad_impression", "custom_ad_impression"}));
  EXPECT_EQ(unit, "REWARDED") << "an empty unit name is replaced by the format";
  EXPECT_EQ(mirrored, 1);
}

TEST_F(RemoteServicesTest, TheAnalyticsLogRotatesAndUserPropertiesKeepSetOnceAcrossStarts) {
  // The limit is small enough for 60 lines to rotate the file several times. keepFiles counts the
  // numbered files only: the current one, .1 and .2 exist, and .3 must not.
  Settings([](PlatformSettings& s) {
    s.analytics.maxBytes = 2048;
    s.analytics.keepFiles = 2;
  });
  for (int i = 0; i < 60; ++i) AnalyticsLog::Append("device", "event", "e" + std::to_string(i), {{"i", i}});
  const std::string file = AnalyticsLog::FilePath();
  EXPECT_TRUE(std::filesystem::exists(file + ".1"));
  EXPECT_TRUE(std::filesystem::exists(file + ".2"));
  EXPECT_FALSE(std::filesystem::exists(file + ".3"));
  EXPECT_LE(std::filesystem::file_size(file), 2048u);
  auto current = AnalyticsLog::ReadAll();
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.back()["name"], "e59");
  // The sequence numbers must keep rising strictly from line to line, also after rotations. The
  // loop starts at 1 because each line is compared with the one before.
  for (size_t i = 1; i < current.size(); ++i) EXPECT_GT(current[i]["seq"], current[i - 1]["seq"]);

  UserPropertyFile::SetOnce({{"first_login_time", 100}, {"cg_country", "de"}});
  UserPropertyFile::Set({{"last_login_time", 100}});
  // The next start: set-once keeps the first value, set overwrites.
  UserPropertyFile::SetOnce({{"first_login_time", 200}, {"u_player_id", "p"}});
  UserPropertyFile::Set({{"last_login_time", 200}});
  auto props = UserPropertyFile::Read();
  // SetOnce decides for each key: the second call leaves first_login_time at 100 but still adds
  // u_player_id, which was new.
  EXPECT_EQ(props["first_login_time"], 100);
  EXPECT_EQ(props["last_login_time"], 200);
  EXPECT_EQ(props["u_player_id"], "p");
  // A damaged file is set aside and the properties start again.
  std::ofstream(UserPropertyFile::FilePath()) << "[1,2";
  EXPECT_TRUE(UserPropertyFile::Read().empty());
  EXPECT_TRUE(std::filesystem::exists(UserPropertyFile::FilePath() + ".bad"));
}

// Two components are created but the SDK is activated once, so activation belongs to the single
// instance and not to each component.
TEST_F(RemoteServicesTest, TheSocialSdkActivatesOnceWithTrackingOnWhenItHasItsKeys) {
  engine::GameObject::Create("FBSDKManager")->AddComponent<FBSDKManager>();
  engine::GameObject::Create("FBSDKManager2")->AddComponent<FBSDKManager>();
  h.Step(2);
  EXPECT_NE(FBSDKManager::Instance(), nullptr);
  EXPECT_EQ(SocialSdk::ActivationCount(), 1);
  EXPECT_TRUE(SocialSdk::AdvertiserTrackingEnabled());

  // The count was 1 before Restart() and must read 0 below, so it starts again with the new
  // platform.
  Restart();
  // Only the client token is cleared and the app id stays, which shows that one of the two is not
  // enough.
  Settings([](PlatformSettings& s) { s.keys.socialClientToken.clear(); });
  engine::GameObject::Create("FBSDKManager3")->AddComponent<FBSDKManager>();
  h.Step(2);
  EXPECT_EQ(SocialSdk::ActivationCount(), 0);
  EXPECT_TRUE(Logged("SocialSdk: no app id or client token"));
}

}  // namespace
