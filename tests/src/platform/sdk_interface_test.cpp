/*
 * These tests check how SDKInterface turns a caller's fill action into one analytics record. The
 * action writes into a property map, the facade adds its own values after it, and the result goes
 * to the local analytics log, with a readable log line on the desktop player. Values such as the
 * play time and level numbers come from the engine's key-value store, which the tests fill
 * directly. The other cases cover fills that throw, fills nested in each other or run on two
 * threads, and the stored device facts, vibration and leaving the app.
 */
#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/storage/EngineStore.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/AnalyticsLog.h"
#include "platform_fixture.h"

namespace {

using SDKInterfaceTest = PlatformTest;

// The store is looked up through the current engine on each call. The facade reads the same one,
// so a value set here appears in what it sends.
engine::KeyValueStore& Store() { return engine::StoreOf(engine::Engine::Current()); }

// ordered_json keeps properties in the order they were written, where plain nlohmann::json would
// sort them by key. The dump() comparisons below rely on this to check that the facade's values
// follow the caller's.
std::vector<nlohmann::ordered_json> DeviceLines(const std::string& kind) {
  std::vector<nlohmann::ordered_json> out;
  for (auto& l : AnalyticsLog::ReadAll())
    if (l["source"] == "device" && l["kind"] == kind) out.push_back(l);
  return out;
}

TEST_F(SDKInterfaceTest, OnTheDesktopEachCallIsLoggedAndKeptByTheLocalAnalytics) {
  TestDevice::Use({});
  // GameTime is sent as u_online_times with each SetTa. The interstitial level is used only
  // further down, once the player is a phone.
  Store().SetFloat("GameTime", 12.5f);
  Store().SetInt("LocalShowInterstitialLevel", 6);
  SDKInterface::TrackTA("ev", [](TaProperties& p) {
    p.Add("a", 1);
    p.Add("b", "x");
  });
  EXPECT_TRUE(Logged("SDKInterface.TrackTA, name:ev\na,1\nb,x\n"));
  SDKInterface::SetTa([](TaProperties& p) { p.Add("u_coin", 120); });
  EXPECT_TRUE(Logged("SDKInterface.SetTa\nu_coin,120\nu_online_times,12.5\n"));
  SDKInterface::SetTa({});
  EXPECT_TRUE(Logged("SDKInterface.SetTa\nu_online_times,12.5\n")) << "an empty fill still sends the online time";
  SDKInterface::SetTAOnce([](TaProperties& p) { p.Add("first_login_time", int64_t(1700000000)); });
  EXPECT_TRUE(Logged("SDKInterface.SetTAOnce\nfirst_login_time,1700000000\n"));

  auto events = DeviceLines("event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "ev");
  EXPECT_EQ(events[0]["properties"].dump(), R"({"a":1,"b":"x"})") << "no level values off the phone";
  // The two SetTa calls count, including the one with an empty fill; SetTAOnce is not kept under
  // this kind.
  EXPECT_EQ(DeviceLines("user_set").size(), 2u);
  EXPECT_EQ(UserPropertyFile::Read()["u_coin"], 120);
  // SetTAOnce was the last call, and its map holds only the caller's value: the online time is
  // added by SetTa, not by this method.
  EXPECT_EQ(SDKInterface::LastProperties().ToText(), R"({"first_login_time":1700000000})");

  // A phone player adds the two level values after the caller's and writes no log line.
  Settings([](PlatformSettings& s) { s.player = "android"; });
  // The log still holds the line of the first TrackTA, which would match the search below.
  log->Clear();
  SDKInterface::TrackTA("ev2", [](TaProperties& p) { p.Add("c", true); });
  EXPECT_FALSE(Logged("SDKInterface.TrackTA"));
  events = DeviceLines("event");
  ASSERT_EQ(events.size(), 2u);
  // Level 6 was stored above. No victory level was stored, so that one is sent as 0.
  EXPECT_EQ(events[1]["properties"].dump(), R"({"c":true,"show_interstitial_level":6,"victory_quit_level":0})");
}

TEST_F(SDKInterfaceTest, DuplicateOnlineTimeAndThrowingFillsNeverReachTheCaller) {
  TestDevice::Use({});
  // The fill runs before the online time is added, so the caller's 1 is already in the map; the
  // automatic value is refused as a duplicate and logged once.
  SDKInterface::SetTa([](TaProperties& p) { p.Add("u_online_times", 1); });
  EXPECT_EQ(CountLogged("重复属性 u_online_times"), 1u);
  EXPECT_EQ(SDKInterface::LastProperties().ToText(), R"({"u_online_times":1})") << "the caller's value is kept";

  EXPECT_NO_THROW(SDKInterface::SetTa([](TaProperties& p) {
    p.Add("half", 1);
    throw std::runtime_error("bad");
  }));
  // An int is thrown here, which a handler for std::exception would miss; it has no message, so
  // the log line below is checked without one.
  EXPECT_NO_THROW(SDKInterface::TrackTA("x", [](TaProperties&) { throw 3; }));
  EXPECT_TRUE(Logged("SDKInterface.SetTa failed: bad"));
  EXPECT_TRUE(Logged("SDKInterface.TrackTA failed"));
  // The single line belongs to the first SetTa. "half" was added before the throw, but the
  // unfinished map is discarded.
  EXPECT_EQ(DeviceLines("user_set").size(), 1u) << "a failed fill sends nothing";
  EXPECT_TRUE(DeviceLines("event").empty());
  // A fill action that itself sends analytics does not disturb its caller's map.
  SDKInterface::TrackTA("outer", [](TaProperties& p) {
    p.Add("o", 1);
    SDKInterface::TrackTA("inner", [](TaProperties& q) { q.Add("i", 2); });
    p.Add("o2", 3);
  });
  auto events = DeviceLines("event");
  ASSERT_EQ(events.size(), 2u);
  // The inner event is written first, because the outer one is sent only after its fill has
  // returned. "o2" is added after the nested call and must still land in the outer map.
  EXPECT_EQ(events[0]["name"], "inner");
  EXPECT_EQ(events[1]["properties"].dump(), R"({"o":1,"o2":3})");
}

TEST_F(SDKInterfaceTest, TwoThreadsTrackingAtOnceNeverMixTheirProperties) {
  TestDevice::Use({});
  AnalyticsLog::Append("device", "mark", "", {});  // the main thread names the data folder
  constexpr int kEach = 300;
  // Both threads wait for this flag, so their loops begin close together and overlap.
  std::atomic<bool> go{false};
  auto worker = [&](int thread) {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < kEach; ++i) {
      SDKInterface::TrackTA("stress", [&](TaProperties& p) {
        p.Add("thread", thread);
        // All five values are equal and name their thread: thread 2 at i = 5 writes 200005, and
        // 200005 / 100000 gives 2 again. This works while kEach stays below 100000.
        for (int k = 0; k < 5; ++k) p.Add("v" + std::to_string(k), thread * 100000 + i);
      });
      if (i % 10 == 0) SDKInterface::SetTa([&](TaProperties& p) { p.Add("u_thread_" + std::to_string(thread), i); });
    }
  };
  std::thread a(worker, 1), b(worker, 2);
  go = true;
  a.join();
  b.join();

  // Indexed by thread number; the workers are 1 and 2, so entry 0 stays unused.
  int counts[3] = {0, 0, 0};
  for (const auto& line : DeviceLines("event")) {
    const auto& p = line["properties"];
    // Six properties are the thread and v0 to v4. One more or one less means that two maps were
    // mixed.
    ASSERT_EQ(p.size(), 6u);
    const int thread = p["thread"];
    const int value = p["v0"];
    ASSERT_EQ(value / 100000, thread);
    for (int k = 1; k < 5; ++k) ASSERT_EQ(p["v" + std::to_string(k)], value);
    ++counts[thread];
  }
  EXPECT_EQ(counts[1], kEach);
  EXPECT_EQ(counts[2], kEach);
  // The two properties are the worker's own key and the online time added by the facade.
  for (const auto& line : DeviceLines("user_set")) ASSERT_EQ(line["properties"].size(), 2u);
  const auto props = UserPropertyFile::Read();
  // SetTa runs when i is a multiple of 10, so with 300 rounds the last value written is 290.
  EXPECT_EQ(props.value("u_thread_1", -1), kEach - 10);
  EXPECT_EQ(props.value("u_thread_2", -1), kEach - 10);
}

TEST_F(SDKInterfaceTest, DeviceFactsStoredOnceAndSmallServices) {
  PlatformSettings::Device d;
  d.deviceInfo = "first answer";
  d.deviceMemoryMb = 3072;
  TestDevice::Use(d);
  EXPECT_EQ(SDKInterface::GetDeviceInfo(), "first answer");
  d.deviceInfo = "second answer";
  TestDevice::Use(d);
  EXPECT_EQ(SDKInterface::GetDeviceInfo(), "first answer") << "the stored text wins";
  EXPECT_EQ(Store().GetString("DeviceInfo", ""), "first answer");
  EXPECT_EQ(SDKInterface::GetDeviceMemory(), 3072);
  Store().SetInt("SystemMemory", 4096);
  // The plug-in still answers 3072; the value in the store takes precedence.
  EXPECT_EQ(SDKInterface::GetDeviceMemory(), 4096);

  // Vibration: only when the device said so at start and the player has not switched it off.
  SDKInterface::Shake();
  EXPECT_EQ(CountLogged("DesktopPlugin: on_Shake"), 0u);
  d.hasShake = true;
  TestDevice::Use(d);
  // The vibration ability is read from the device here, so this call has to come after the new
  // device is in place.
  SDKInterface::InitDeviceFeatures();
  EXPECT_TRUE(SDKInterface::CanVibrate());
  SDKInterface::Shake();
  Store().SetInt("DisableShake", 1);
  SDKInterface::Shake();
  // Of three Shake() calls only the middle one reaches the plug-in: the first came before the
  // ability was known, the last after DisableShake was set.
  EXPECT_EQ(CountLogged("DesktopPlugin: on_Shake"), 1u);

  // Leaving: the event first, then the plug-in.
  Store().SetInt("CurLevel", 14);
  // The event takes its level_id from CurLevel, so the level must be stored before leaving.
  SDKInterface::ExitApp();
  auto events = DeviceLines("event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "app_exit");
  EXPECT_EQ(events[0]["properties"]["exit_mode"], "exit");
  EXPECT_EQ(events[0]["properties"]["level_id"], 14);
  EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace
