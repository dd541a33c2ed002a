/*
 * Runs the boot's settings, device and player data steps against a described device and a clock
 * the test moves, then checks the stored keys and the analytics calls they leave behind. A
 * repeated start within one test stands for the next launch of the same install, because the store
 * carries over between calls. The device description takes effect through TestDevice::Use, so a
 * changed field needs another Use before the next start. The analytics journal adds up across
 * starts as well, so a check that something was not sent again clears it first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "startup_fixture.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"

using K = PlayerDataKey;
using namespace std::chrono;

namespace {

// StartupFixture is a base and the harness a member, so the process state is cleared before the
// engine is built and once more after it is destroyed.
struct PlayerStartupTest : ::testing::Test, StartupFixture {
  engine::testing::Harness h;
  PlatformSettings::Device device;

  void SetUp() override {
    h.clock().SetUtcNow(Day0());
    h.clock().SetLocalOffset(seconds(0));
    device.appVersionCode = 30;
    device.systemVersion = 13;
    device.platform = "android";
    device.country = "de";
    device.language = "German";
    device.deviceInfo = "Pixel";
    TestDevice::Use(device);
    UserSegmentCounters::Init();
  }

  // One cold start as the boot runs it.
  void ColdStart() {
    PlayerStartup::InitSettings();
    SDKInterface::InitDeviceFeatures();
    PlayerStartup::InitPlayerData();
  }

  static std::vector<AnalyticsRecord> Of(AnalyticsRecord::Kind kind) {
    std::vector<AnalyticsRecord> out;
    for (auto& r : AnalyticsJournal::Records())
      if (r.kind == kind) out.push_back(r);
    return out;
  }
  static const AnalyticsRecord* LastLaunch() {
    // Static, because the returned pointer points into it after the function ends. Each call
    // refills it, so a pointer from an earlier call must not be used after a new one.
    static std::vector<AnalyticsRecord> keep;
    keep = Of(AnalyticsRecord::Kind::Track);
    for (auto it = keep.rbegin(); it != keep.rend(); ++it)
      if (it->name == "launch_custom") return &*it;
    return nullptr;
  }
  static bool HasSet(const std::string& name) {
    for (auto& r : Of(AnalyticsRecord::Kind::Set))
      if (r.properties.Contains(name)) return true;
    return false;
  }
};

TEST_F(PlayerStartupTest, FreshInstallStoresDefaultsAndSendsSetOnceInOrder) {
  ColdStart();
  // Both open counters already stand at 1 after the first start, while ActiveDays and LoginGap
  // begin at 0, since there is no earlier day to count from. The version codes are the 30 of
  // SetUp.
  struct { K key; int value; } ints[] = {
      {K::HasInit, 1}, {K::CurLevel, 1}, {K::Coin, 1000}, {K::Life, 5}, {K::Prop1, 3}, {K::Prop2, 3},
      {K::Prop3, 3}, {K::Prop4, 3}, {K::PreProp1, 3}, {K::PreProp2, 3}, {K::PreProp3, 3},
      {K::RoundCompCnt, -1}, {K::OpenTimes, 1}, {K::OpenTimesDaily, 1}, {K::ActiveDays, 0},
      {K::LoginGap, 0}, {K::CurVersionCode, 30}, {K::FirstVersionCode, 30}, {K::DisableShake, 1},
      {K::FrameId, 1}};
  for (auto& c : ints) EXPECT_EQ(PlayerDataStore::GetInt(c.key), c.value) << PlayerDataStore::KeyName(c.key);
  // A range, not one value. At level 1 the floor that the hand-made store test uses gives 1 * 18 /
  // 10 = 1 too.
  const int stars = PlayerDataStore::GetInt(K::TotalStar);
  EXPECT_GE(stars, 1);
  EXPECT_LE(stars, 2);
  EXPECT_FALSE(PlayerDataStore::GetString(K::Name).empty());
  EXPECT_TRUE(PlayerDataStore::HasKey(K::PortraitId));
  EXPECT_EQ(PlayerDataStore::GetDateTime(K::AppInstallTime), Day0());
  EXPECT_EQ(PlayerDataStore::GetDateTime(K::LoginTime), Day0());

  std::vector<std::string> once;
  for (auto& r : Of(AnalyticsRecord::Kind::SetOnce))
    for (auto& [name, value] : r.properties.items()) once.push_back(name);
  const std::vector<std::string> expected = {"first_login_time", "u_player_id", "u_device_model", "cg_lanuage",
                                             "cg_install_data", "cg_platform", "cg_country",
                                             "cg_version_code_first", "cg_android_version"};
  EXPECT_EQ(once, expected);
  auto onceRecords = Of(AnalyticsRecord::Kind::SetOnce);
  ASSERT_EQ(onceRecords.size(), expected.size());  // each by its own call
  EXPECT_EQ(std::get<std::string>(*onceRecords[4].properties.Find("cg_install_data")), "20250310");
  // Unix seconds: midnight of 10 March 2025 UTC is 1741564800, and 09:30 adds 34200, which gives
  // 1741599000.
  EXPECT_EQ(std::get<int64_t>(*onceRecords[0].properties.Find("first_login_time")), 1741599000);

  // The item properties in one call with the pairing of the table.
  bool items = false;
  for (auto& r : Of(AnalyticsRecord::Kind::Set))
    if (r.properties.Contains("u_coin")) {
      items = true;
      EXPECT_EQ(std::get<int64_t>(*r.properties.Find("u_coin")), 1000);
      for (const char* n : {"u_find", "u_magic", "u_fan", "u_freeze", "u_magnet", "u_clock", "u_double"})
        EXPECT_EQ(std::get<int64_t>(*r.properties.Find(n)), 3) << n;
    }
  // Without this flag the loop would pass when no record carries u_coin at all.
  EXPECT_TRUE(items);
  EXPECT_TRUE(HasSet("u_player_name"));
  EXPECT_TRUE(HasSet("cg_version_code"));

  const AnalyticsRecord* launch = LastLaunch();
  ASSERT_NE(launch, nullptr);
  std::vector<std::string> params;
  for (auto& [name, value] : launch->properties.items()) params.push_back(name);
  const std::vector<std::string> expectedParams = {
      "level_id", "activity_day", "playgame_count", "distance_last_launch", "last_play_time",
      "last_play_level_count", "last_win_count", "last_failed_count", "last_life_count", "last_is_play_video",
      "last_is_play_interstial", "last_play_video_count", "last_play_interstial_count", "launch_mode"};
  EXPECT_EQ(params, expectedParams);
  EXPECT_EQ(std::get<std::string>(*launch->properties.Find("launch_mode")), "cold");
  // The default Life stored by this same start, so the event has to be built after the defaults
  // are in place.
  EXPECT_EQ(std::get<int64_t>(*launch->properties.Find("last_life_count")), 5);
}

TEST_F(PlayerStartupTest, LaterStartsCountDaysAndReportThePreviousRun) {
  ColdStart();
  // What the first run leaves behind. The next start must report these values before it clears
  // them.
  PlayerDataStore::SetInt(K::EnterLevelCountLogin, 4);
  PlayerDataStore::SetBool(K::IsPlayingVideo, true);
  PlayerDataStore::SetFloat(K::GameTimeLogin, 125.f);

  // Same day, three hours later.
  h.clock().SetUtcNow(Day0() + hours(3));
  // Drops the first start's records, so that the missing u_day_n and the empty SetOnce list below
  // speak of the second start alone.
  AnalyticsJournal::Clear();
  ColdStart();
  EXPECT_EQ(PlayerDataStore::GetInt(K::ActiveDays), 0);
  EXPECT_EQ(PlayerDataStore::GetInt(K::LoginGap), 0);
  EXPECT_EQ(PlayerDataStore::GetInt(K::OpenTimes), 2);
  EXPECT_FALSE(HasSet("u_day_n"));
  EXPECT_TRUE(Of(AnalyticsRecord::Kind::SetOnce).empty());
  const AnalyticsRecord* launch = LastLaunch();
  ASSERT_NE(launch, nullptr);
  EXPECT_EQ(std::get<int64_t>(*launch->properties.Find("last_play_level_count")), 4);
  EXPECT_EQ(std::get<bool>(*launch->properties.Find("last_is_play_video")), true);
  // The distance is in hours. For the play time, 125 seconds are 2.08 minutes, and the event
  // carries the whole minutes, 2.0, though as a double.
  EXPECT_DOUBLE_EQ(std::get<double>(*launch->properties.Find("distance_last_launch")), 3.0);
  EXPECT_DOUBLE_EQ(std::get<double>(*launch->properties.Find("last_play_time")), 2.0);
  // The per-run counters start again after the event.
  EXPECT_EQ(PlayerDataStore::GetInt(K::EnterLevelCountLogin), 0);
  EXPECT_FALSE(PlayerDataStore::GetBool(K::IsPlayingVideo));

  // The next calendar day.
  h.clock().SetUtcNow(Day0() + hours(24));
  ColdStart();
  EXPECT_EQ(PlayerDataStore::GetInt(K::ActiveDays), 1);
  EXPECT_EQ(PlayerDataStore::GetInt(K::LoginGap), 1);
  EXPECT_TRUE(HasSet("u_day_n"));

  // A hot launch carries the counters of the running process.
  PlayerDataStore::SetInt(K::WinCountLogin, 2);
  // No ColdStart here: TrackLaunch alone sends the event, and its false argument makes the mode
  // hot.
  PlayerStartup::TrackLaunch(false);
  launch = LastLaunch();
  EXPECT_EQ(std::get<std::string>(*launch->properties.Find("launch_mode")), "hot");
  EXPECT_EQ(std::get<int64_t>(*launch->properties.Find("last_win_count")), 2);
}

TEST_F(PlayerStartupTest, VersionRiseResetsOnceAndDowngradeChangesNothing) {
  ColdStart();
  PlayerDataStore::SetInt(K::GraduateActivityCycle, 4);
  PlayerDataStore::SetInt(K::UpdateShowTimes, 2);

  struct Case { int version; int cycle; int shows; int stored; };
  // Same version: all kept. 30 to 31: both counters go to 0 and 31 is stored. 31 again: no second
  // reset. Down to 29: counters kept, and the stored code stays 31 rather than following the
  // device.
  const Case cases[] = {{30, 4, 2, 30}, {31, 0, 0, 31}, {31, 4, 2, 31}, {29, 4, 2, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    device.appVersionCode = c.version;
    TestDevice::Use(device);
    ColdStart();
    EXPECT_EQ(PlayerDataStore::GetInt(K::GraduateActivityCycle), c.cycle);
    EXPECT_EQ(PlayerDataStore::GetInt(K::UpdateShowTimes), c.shows);
    EXPECT_EQ(PlayerDataStore::GetInt(K::CurVersionCode), c.stored);
    EXPECT_EQ(PlayerDataStore::GetInt(K::FirstVersionCode), 30);
    // Put back, so that the next row can tell a reset from a value that was kept.
    PlayerDataStore::SetInt(K::GraduateActivityCycle, 4);
    PlayerDataStore::SetInt(K::UpdateShowTimes, 2);
  }
}

// A folder made by hand with only `HasInit` and a level: the player keeps them (and anything else
// the folder holds) and gets a new player's defaults for the rest, the install time included, once.
TEST_F(PlayerStartupTest, AHandMadeStoreWithoutAnInstallTimeGetsTheFirstRunDefaultsItLacks) {
  PlayerDataStore::SetInt(K::HasInit, 1);
  PlayerDataStore::SetInt(K::CurLevel, 26);
  PlayerDataStore::SetInt(K::Prop2, 7);
  ColdStart();
  struct { K key; int value; } ints[] = {
      {K::CurLevel, 26}, {K::Coin, 1000}, {K::Life, 5}, {K::Prop1, 3}, {K::Prop2, 7}, {K::Prop3, 3},
      {K::Prop4, 3}, {K::PreProp1, 3}, {K::PreProp2, 3}, {K::PreProp3, 3}, {K::RoundCompCnt, -1},
      {K::FirstVersionCode, 30}, {K::OpenTimes, 1}};
  for (auto& c : ints) EXPECT_EQ(PlayerDataStore::GetInt(c.key), c.value) << PlayerDataStore::KeyName(c.key);
  EXPECT_EQ(PlayerDataStore::GetDateTime(K::AppInstallTime), Day0());
  // Evaluated from the left in integers: 468 / 10 = 46 stars at least for level 26.
  EXPECT_GE(PlayerDataStore::GetInt(K::TotalStar), 26 * 18 / 10);

  // Spent coins and lives stay spent at the next start; the install time stays the first one.
  PlayerDataStore::SetInt(K::Coin, 0);
  // Zero is a stored value, not a missing one, so the next start must not fill in the defaults of
  // 1000 and 5.
  PlayerDataStore::SetInt(K::Life, 0);
  // 15:30 on the next day, so an install time written again would differ from Day0.
  h.clock().SetUtcNow(Day0() + hours(30));
  ColdStart();
  EXPECT_EQ(PlayerDataStore::GetInt(K::Coin), 0);
  EXPECT_EQ(PlayerDataStore::GetInt(K::Life), 0);
  EXPECT_EQ(PlayerDataStore::GetDateTime(K::AppInstallTime), Day0());
}

TEST_F(PlayerStartupTest, DeviceMemoryOfZeroIsNeverKept) {
  // The bridge has not answered at the first frame: nothing is stored, nothing is sent.
  device.deviceMemoryMb = 0;
  TestDevice::Use(device);
  ColdStart();
  EXPECT_FALSE(PlayerDataStore::HasKey(K::SystemMemory));
  EXPECT_FALSE(PlayerDataStore::GetBool(K::SystemMemoryUpload));
  EXPECT_FALSE(HasSet("cg_device_memory"));

  // A later start whose bridge reports the memory keeps it and sends it once.
  device.deviceMemoryMb = 6144;
  TestDevice::Use(device);
  ColdStart();
  EXPECT_EQ(PlayerDataStore::GetInt(K::SystemMemory), 6144);
  // With this flag and the value in the store, the start below sends nothing more.
  EXPECT_TRUE(PlayerDataStore::GetBool(K::SystemMemoryUpload));
  EXPECT_TRUE(HasSet("cg_device_memory"));
  AnalyticsJournal::Clear();
  ColdStart();
  EXPECT_FALSE(HasSet("cg_device_memory"));
}

TEST_F(PlayerStartupTest, SettingsApplyTheStoredLogSwitchAndFirstRunLanguage) {
  PlatformSettings::Device german;
  german.language = "de";
  TestDevice::Use(german);
  PlayerDataStore::SetBool(K::EnableLog, true);
  PlayerStartup::InitSettings();
  EXPECT_TRUE(Log::enabled());
  // Without HasInit the language is taken from the device, where de gives 4.
  EXPECT_EQ(PlayerDataStore::GetInt(K::CurrentLanguage), 4);

  // With HasInit in the store the language already kept wins: it stays 2 although the device still
  // says de.
  PlayerDataStore::SetInt(K::HasInit, 1);
  PlayerDataStore::SetInt(K::CurrentLanguage, 2);
  PlayerDataStore::SetBool(K::EnableLog, false);
  PlayerStartup::InitSettings();
  EXPECT_FALSE(Log::enabled());
  EXPECT_EQ(PlayerDataStore::GetInt(K::CurrentLanguage), 2);
  TestDevice::Reset();
}

}  // namespace
