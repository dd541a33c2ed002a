/*
 * Drives the ad code over a scripted network and checks the events, stored counters, analytics
 * records and wrapper state that result. Tests queue outcomes in scriptedLoads and scriptedShows
 * before the calls that use them up; with nothing queued a load succeeds. A rewarded play needs an
 * initialised wrapper, a loaded ad and a strategy row for its placement, so those steps come
 * first. The policy tests instead set up a device and its rules and let ApplyDeviceAdPolicy decide
 * which ads are on.
 */
#include <filesystem>
#include <fstream>

#include "platform/AdSDKListener.h"
#include "platform/NativeBridge.h"
#include "platform/SelfMaxSDK.h"
#include "platform/SimulatedAdNetwork.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/ids/event/OnVideoAdCancel.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/monetisation/AdsMgr.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/support/SimulatedAds.h"

using namespace playertest;

namespace {

using Show = SimulatedAdNetwork::ShowOutcome;

// The ads over the simulated network in deterministic mode: loads answer inside the call, shows
// play their scripted outcome.
class AdsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallSimulatedAds();
  }
  // The ad strategy with rows of these names (no conditions).
  void AdRows(std::initializer_list<const char*> names) {
    std::vector<std::vector<std::string>> rows;
    for (const char* n : names) rows.push_back({n, "", ""});
    AdStrategy::Instance().Load(TableText(rows));
  }
  static SimulatedAdNetwork& Net() { return SimulatedNetwork(); }
  static std::vector<std::string> TrackedNames() {
    std::vector<std::string> out;
    for (auto& r : Records(AnalyticsRecord::Kind::Track)) out.push_back(r.name);
    return out;
  }
  // Records game events of both video kinds with their placement.
  struct Events {
    std::vector<std::string> over, cancel;
  };
  // The handlers keep a reference to e, which is also the owner they are registered under, so it
  // has to outlive every dispatch. The placement is the first argument; any_cast throws if it
  // isn't held as a std::string.
  void Listen(Events& e) {
    ZEventSystem::Register(GameEventIds::OnVideoAdOver, &e, ZeventHandler(&e, [&e](const engine::Args& a) {
                             e.over.push_back(std::any_cast<std::string>(a[0]));
                           }));
    ZEventSystem::Register(GameEventIds::OnVideoAdCancel, &e, ZeventHandler(&e, [&e](const engine::Args& a) {
                             e.cancel.push_back(std::any_cast<std::string>(a[0]));
                           }));
  }
  // Leaves a rewarded and an interstitial ad ready without running a frame, since unscripted loads
  // succeed inside the call.
  void InitReady() {
    SelfMaxSDK::Init(nullptr);
    SelfMaxSDK::LoadRewardedAds();
    SelfMaxSDK::LoadInterstitialAds();
  }
};

TEST_F(AdsTest, FailedLoadsBackOffToSixtyFourSecondsAndASuccessStartsAgain) {
  SelfMaxSDK::Init(nullptr);
  // Each failure doubles the delay up to a cap: 2, 4, 8, 16, 32, 64, then 64 twice more. The ninth
  // load succeeds and clears the attempt count, so the tenth, failing, starts at 2 and leaves the
  // count at 1.
  for (int i = 0; i < 8; ++i) Net().scriptedLoads.push_back(false);
  Net().scriptedLoads.push_back(true);
  Net().scriptedLoads.push_back(false);
  // No frame runs in this loop, so scheduled reloads pile up instead of running: ten calls leave
  // nine entries, as the success adds none.
  for (int i = 0; i < 10; ++i) SelfMaxSDK::LoadInterstitialAds();
  std::vector<float> delays;
  for (auto& [name, delay] : SelfMaxSDK::Instance().Scheduled()) {
    EXPECT_EQ(name, "LoadInterstitialAds");
    delays.push_back(delay);
  }
  EXPECT_EQ(delays, (std::vector<float>{2, 4, 8, 16, 32, 64, 64, 64, 2}));
  EXPECT_EQ(SelfMaxSDK::Instance().interstitialLoadAttempts, 1);
}

TEST_F(AdsTest, ScheduledReloadRunsAfterItsDelay) {
  SelfMaxSDK::Init(nullptr);
  Net().scriptedLoads = {false, true};
  SelfMaxSDK::LoadRewardedAds();
  EXPECT_FALSE(SelfMaxSDK::IsRewardedReady());
  Frame(1.9f);
  EXPECT_FALSE(SelfMaxSDK::IsRewardedReady());
  // This brings the total to 2.1 seconds, just past the first delay of 2. The reload then takes
  // the scripted success, and its entry leaves the schedule.
  Frame(0.2f);
  EXPECT_TRUE(SelfMaxSDK::IsRewardedReady());
  EXPECT_TRUE(SelfMaxSDK::Instance().Scheduled().empty());
}

TEST_F(AdsTest, AUnitListReplacesTheBuiltInUnitsOnlyWithThreeEntries) {
  std::vector<std::string> two{"x", "y"};
  SelfMaxSDK::Init(&two);
  EXPECT_EQ(SelfMaxSDK::Instance().bannerUnit, "b000000000000000");
  EXPECT_EQ(SelfMaxSDK::Instance().rewardedUnit, "r000000000000000");
  // The order is banner, interstitial, rewarded, and a second Init on the same wrapper still
  // applies it.
  std::vector<std::string> three{"bb", "ii", "rr"};
  SelfMaxSDK::Init(&three);
  EXPECT_EQ(SelfMaxSDK::Instance().bannerUnit, "bb");
  EXPECT_EQ(SelfMaxSDK::Instance().interstitialUnit, "ii");
  EXPECT_EQ(SelfMaxSDK::Instance().rewardedUnit, "rr");
}

TEST_F(AdsTest, StoredConsentIsTakenBeforeTheNetworkAnswers) {
  PDS::SetInt(K::SDKShowPrivacyWindowValue, 1);
  Net().deterministic = false;  // the initialisation answers on the next frame
  SelfMaxSDK::Init(nullptr);
  // The consent is set while initialised is still false, so it can't have come from the network's
  // answer.
  EXPECT_EQ(NativeBridge::State().consentState, 1);
  EXPECT_FALSE(SelfMaxSDK::Instance().initialised);
  Frame(0.02f);
  EXPECT_TRUE(SelfMaxSDK::Instance().initialised);
}

TEST_F(AdsTest, FirstInitialisationStoresConsent) {
  SelfMaxSDK::Init(nullptr);
  EXPECT_EQ(NativeBridge::State().consentState, 1);
  EXPECT_EQ(PDS::GetInt(K::SDKShowPrivacyWindowValue), 1);
}

TEST_F(AdsTest, UnsupportedDesktopPlayerDoesNothing) {
  PlatformSettings s = PlatformSettings::Get();
  s.ads.desktopAds = false;
  PlatformSettings::Set(s);
  SelfMaxSDK::Init(nullptr);
  SelfMaxSDK::LoadRewardedAds();
  // Neither call may create the wrapper on an unsupported desktop, and the static queries must
  // answer without one: not ready, height 0.
  EXPECT_FALSE(SelfMaxSDK::HasInstance());
  EXPECT_FALSE(SelfMaxSDK::IsRewardedReady());
  EXPECT_EQ(SelfMaxSDK::GetBannerHeight(), 0.f);
}

TEST_F(AdsTest, RewardedVideoWatchedToTheEndBooksCompletionOnly) {
  AdRows({"ad_load_video", "v_get_life"});
  InitReady();
  Events e;
  Listen(e);
  Net().scriptedShows = {Show::Watched};
  // The whole show plays inside this call, so the results can be checked without a frame.
  SDKInterface::PlayRewardedVideo("v_get_life");
  EXPECT_EQ(e.over, std::vector<std::string>{"v_get_life"});
  EXPECT_TRUE(e.cancel.empty());
  std::vector<AnalyticsRecord> ends;
  for (auto& r : Records(AnalyticsRecord::Kind::Track))
    if (r.name == "ad_end") ends.push_back(r);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(std::get<bool>(*ends[0].properties.Find("view_complete")), true);
  EXPECT_EQ(std::get<std::string>(*ends[0].properties.Find("view_reason")), "v_get_life");
  EXPECT_EQ(PDS::GetInt(K::TotalVideoTimes), 1);
  EXPECT_EQ(PDS::GetInt(K::DailyVideoTimes), 1);
  EXPECT_FALSE(PDS::GetBool(K::IsPlayingVideo));
  EXPECT_EQ(UserDataMgr::GetVideoPlayCount("v_get_life"), 1);
  // displayed, revenue, reward, hidden: the revenue is booked and a reload is scheduled.
  EXPECT_GT(PDS::GetFloat(K::VideoAdAmount), 0.f);
  // The reload after a shown ad waits 5 seconds, unlike the 2 that follow a first failed load.
  ASSERT_EQ(SelfMaxSDK::Instance().Scheduled().size(), 1u);
  EXPECT_EQ(SelfMaxSDK::Instance().Scheduled()[0], (std::pair<std::string, float>{"LoadRewardedAds", 5.f}));
  const auto names = TrackedNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "ad_click_button"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "ad_start"), 1);
}

TEST_F(AdsTest, RewardedVideoSkippedBooksACancelOnly) {
  AdRows({"ad_load_video", "v_get_life"});
  InitReady();
  Events e;
  Listen(e);
  Net().scriptedShows = {Show::Skipped};
  SDKInterface::PlayRewardedVideo("v_get_life");
  EXPECT_TRUE(e.over.empty());
  EXPECT_EQ(e.cancel, std::vector<std::string>{"v_get_life"});
  bool found = false;
  for (auto& r : Records(AnalyticsRecord::Kind::Track))
    if (r.name == "ad_end") {
      // A second ad_end would fail here, so the loop proves that skipping books exactly one.
      EXPECT_FALSE(found);
      found = true;
      EXPECT_EQ(std::get<bool>(*r.properties.Find("view_complete")), false);
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(PDS::GetInt(K::TotalVideoTimes), 0);
  EXPECT_TRUE(PDS::GetBool(K::IsPlayingVideo));  // cleared by the next start
}

TEST_F(AdsTest, RewardedVideoNotReadyShowsTheToastAndDispatchesNothing) {
  AdRows({"ad_load_video", "v_get_life"});
  SelfMaxSDK::Init(nullptr);
  Net().scriptedLoads = {false};
  SelfMaxSDK::LoadRewardedAds();
  Events e;
  Listen(e);
  SDKInterface::PlayRewardedVideo("v_get_life");
  EXPECT_TRUE(Logged("failed"));
  EXPECT_TRUE(e.over.empty());
  EXPECT_TRUE(e.cancel.empty());
  EXPECT_EQ(TrackedNames(), std::vector<std::string>{"ad_click_button"});

  // Ready, but the placement has no strategy row: the same.
  SelfMaxSDK::LoadRewardedAds();
  // The single scripted failure is used up, so this load has succeeded and only the missing row
  // can block the play.
  ASSERT_TRUE(SelfMaxSDK::IsRewardedReady());
  SDKInterface::PlayRewardedVideo("v_free_coin");
  EXPECT_TRUE(e.over.empty());
  EXPECT_FALSE(SDKInterface::IsRewardedReady("v_free_coin"));
}

TEST_F(AdsTest, AdFreeFromTotalPayOrRemoveAds) {
  // Either reason is enough. The payment limit of 4.99 is inclusive: 4.98 alone doesn't make a
  // player ad-free.
  struct Case {
    float pay;
    bool removeAds;
    bool adFree;
  } cases[] = {{4.99f, false, true}, {4.98f, false, false}, {0.f, true, true}, {100.f, false, true}};
  for (const Case& c : cases) {
    PDS::SetFloat(K::TotalPay, c.pay);
    PDS::SetBool(K::HasRemoveAds, c.removeAds);
    EXPECT_EQ(SDKInterface::IsAdFree(), c.adFree) << c.pay << " " << c.removeAds;
  }
}

TEST_F(AdsTest, DevicePolicyForbiddingDeviceAdsStillPlaysVideos) {
  AdRows({"ad_load_video", "ad_load_ngs", "ad_load_banner", "ad_banner", "v_get_life"});
  // Rows for interstitials and banners are loaded, so it is this flag, not a missing row, that
  // turns them off; rewarded videos don't depend on it.
  SDKInterface::State().deviceAdsAllowed = false;
  InitReady();
  EXPECT_TRUE(SDKInterface::IsVideoEnabled());
  EXPECT_FALSE(SDKInterface::IsInterstitialEnabled());
  EXPECT_FALSE(SDKInterface::IsBannerEnabled());
  Events e;
  Listen(e);
  SDKInterface::PlayRewardedVideo("v_get_life");
  EXPECT_EQ(e.over.size(), 1u);
  SDKInterface::PlayInterstitial("n_lv_complete");
  EXPECT_EQ(PDS::GetInt(K::TotalInterstitialTimes), 0);
}

TEST_F(AdsTest, InterstitialShownBooksItsCounters) {
  AdRows({"ad_load_ngs"});
  InitReady();
  SDKInterface::PlayInterstitial("n_lv_complete");
  EXPECT_EQ(PDS::GetInt(K::TotalInterstitialTimes), 1);
  EXPECT_EQ(GameContext::Current().Get<AdsMgr>().interstitialCount, 1);
  EXPECT_FALSE(PDS::GetBool(K::IsPlayingInterstitial));
  EXPECT_EQ(PropertyValues("u_ad_ngs_times").back(), TaValue(int64_t(1)));
  // Ad-free players see none.
  PDS::SetBool(K::HasRemoveAds, true);
  // A fresh ad is loaded first, so the unchanged total comes from the ad-free check and not from
  // the first ad being used up.
  SelfMaxSDK::LoadInterstitialAds();
  SDKInterface::PlayInterstitial("n_lv_complete");
  EXPECT_EQ(PDS::GetInt(K::TotalInterstitialTimes), 1);
}

TEST_F(AdsTest, BannerRevenueReachesTotalsButNotAttribution) {
  SDKInterface::OnAdRevenue(AdFormatKind::Banner, 0.5f);
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::TotalAdAmount), 0.5f);
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::AdjustAdAmount), 0.f);
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::InterstitialAdAmount), 0.f);
  EXPECT_EQ(PropertyValues("u_ad_ltv").back(), TaValue(double(0.5f)));
  // The fourth interstitial revenue sets no price property.
  for (int i = 0; i < 4; ++i) SDKInterface::OnAdRevenue(AdFormatKind::Interstitial, 0.001f);
  EXPECT_EQ(PropertyValues("u_lv_time_nsg_price_1").size(), 1u);
  EXPECT_EQ(PropertyValues("u_lv_time_nsg_price_3").size(), 1u);
}

TEST_F(AdsTest, AdValueThresholdsOverATableOfAmounts) {
  struct Case {
    float from, to;
    // Expected number of sends by name. The counts follow the multiples passed on the way: from
    // 0.0099 to 0.0301 the amount crosses 0.01, 0.02 and 0.03, so the 001 event goes out three
    // times, while 002 and 003 are each reached once. Equal amounts send nothing.
    std::map<std::string, int> sent;
  } cases[] = {
      {0.0099f, 0.0301f, {{"2_ad_value_001", 3}, {"2_ad_value_002", 1}, {"2_ad_value_003", 1}}},
      {0.99f, 1.01f,
       {{"2_ad_value_001", 2}, {"2_ad_value_002", 1}, {"2_ad_value_004", 1}, {"2_ad_value_005", 1},
        {"2_ad_value_010", 1}, {"2_ad_value_050", 1}, {"2_ad_value_100", 1}}},
      {0.f, 0.f, {}},
  };
  for (const Case& c : cases) {
    // The journal gathers across calls, so it is emptied to count each case by itself.
    AnalyticsJournal::Clear();
    SDKInterface::TrackAdValueThresholds(c.from, c.to);
    std::map<std::string, int> sent;
    for (const std::string& n : ConversionNames()) sent[n] += 1;
    EXPECT_EQ(sent, c.sent) << c.from << " -> " << c.to;
  }
  // An event without an id in the table is still recorded, as the counts above show; the failed
  // lookup is logged.
  EXPECT_TRUE(LoggedContaining("AdjustTable.GetAdjustId failed, invalid name 2_ad_value_002"));
}

TEST_F(AdsTest, FifthVideoOfADaySendsTheDailyWatchEvent) {
  PDS::SetInt(K::DailyVideoTimes, 5);
  PDS::SetInt(K::TotalVideoTimes, 10);
  SDKInterface::TrackAdCountEvents(true);
  const auto names = ConversionNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "1_watch5_video_act"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "1_24h_watch10_video_act"), names.end());  // install time == now
  // One hour after installation lies inside the 24-hour window; an elapsed time of zero sent
  // nothing above.
  clock().SetUtcNow(clock().UtcNow() + std::chrono::hours(1));
  SDKInterface::TrackAdCountEvents(true);
  const auto later = ConversionNames();
  EXPECT_EQ(std::count(later.begin(), later.end(), "1_24h_watch10_video_act"), 1);
  EXPECT_EQ(std::count(later.begin(), later.end(), "1_watch5_video_act"), 1);  // daily: once
}

// ---- device policy ----

class DevicePolicyTest : public AdsTest {
 protected:
  void Policy(const std::string& rows) {
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::device_level_policy, R"({"policy":)" + rows + "}", true);
  }
  void Device(int version, int memory, const std::string& info = "") {
    PlatformSettings::Device d;
    d.systemVersion = version;
    d.deviceMemoryMb = memory;
    d.deviceInfo = info;
    TestDevice::Use(d);
    // Desktop ads are switched on with a key because ApplyDeviceAdPolicy also initialises the
    // wrapper, which is never created on a desktop without them.
    PlatformSettings s = PlatformSettings::Get();
    s.ads.desktopAds = true;
    s.ads.sdkKey = "k";
    PlatformSettings::Set(s);
  }
};

TEST_F(DevicePolicyTest, RowsByMemoryAndVersion) {
  // memory_min is exclusive, memory_max inclusive and -1 means no upper limit, so 2048 falls in
  // the first row and 3000 in the second. An empty show_ad forbids device ads, "all" keeps the
  // built-in units and a list of three names replaces them. When several rows fit, the first
  // decides.
  const std::string rows = R"([
    {"memory_min":0,"memory_max":2048,"version_min":0,"version_max":0,"show_ad":[]},
    {"memory_min":2048,"memory_max":-1,"version_min":0,"version_max":0,"show_ad":["all"],
     "enable_banner":true,"enable_interstitial":false,"enable_video":true},
    {"memory_min":0,"memory_max":0,"version_min":28,"version_max":-1,"show_ad":["b1","i1","r1"],
     "enable_banner":false,"enable_interstitial":true,"enable_video":true}])";
  struct Case {
    int version, memory;
    bool allowed, banner, interstitial;
    std::optional<std::vector<std::string>> units;
  } cases[] = {
      {20, 2048, false, false, false, std::nullopt},  // upper bound inclusive
      {20, 3000, true, true, false, std::nullopt},    // built-in units
      {30, 0, true, true, true, std::nullopt},        // memory 0: no row applies
      {30, 1, false, false, false, std::nullopt},     // first row by memory
  };
  for (const Case& c : cases) {
    // The reset also restores the switches to true, which the memory-0 case expects: it takes no
    // row, although version 30 would fit the third.
    SDKInterface::State() = SDKInterfaceState{};  // each case on a device of its own
    Policy(rows);
    Device(c.version, c.memory);
    SDKInterface::ApplyDeviceAdPolicy();
    const SDKInterfaceState& state = SDKInterface::State();
    EXPECT_EQ(state.deviceAdsAllowed, c.allowed) << c.version << "/" << c.memory;
    EXPECT_EQ(state.bannerEnabled, c.banner) << c.version << "/" << c.memory;
    EXPECT_EQ(state.interstitialEnabled, c.interstitial) << c.version << "/" << c.memory;
    EXPECT_EQ(state.DeviceAdUnits, c.units);
  }
  // Through the version bounds alone, with three units that replace the wrapper's.
  SDKInterface::State() = SDKInterfaceState{};
  // Memory 4096 isn't above memory_min, so the row is picked by version 30 alone: fitting one pair
  // of bounds is enough.
  Policy(R"([{"memory_min":4096,"memory_max":8192,"version_min":28,"version_max":-1,"show_ad":["b1","i1","r1"],
             "enable_video":true}])");
  Device(30, 4096);  // memory_min is exclusive
  SDKInterface::ApplyDeviceAdPolicy();
  ASSERT_TRUE(SDKInterface::State().DeviceAdUnits);
  EXPECT_EQ(*SDKInterface::State().DeviceAdUnits, (std::vector<std::string>{"b1", "i1", "r1"}));
  EXPECT_EQ(SelfMaxSDK::Instance().bannerUnit, "b1");
  EXPECT_EQ(SelfMaxSDK::Instance().rewardedUnit, "r1");
  EXPECT_TRUE(Logged("设备广告单元:[b1, i1, r1]"));
}

TEST_F(DevicePolicyTest, AMatchingRowWithoutShowAdIsSkipped) {
  // Both rows fit a memory of 3000, but the first has no show_ad, so the search goes on to the
  // second, whose banner switch is true.
  Policy(R"([{"memory_min":0,"memory_max":-1,"enable_banner":false},
             {"memory_min":0,"memory_max":-1,"show_ad":["all"],"enable_banner":true,"enable_video":true}])");
  Device(30, 3000);
  SDKInterface::ApplyDeviceAdPolicy();
  // The log counts rows from 0, so 1 is the second row.
  EXPECT_TRUE(Logged("device_level_policy选择第1档"));
  EXPECT_TRUE(SDKInterface::State().deviceAdsAllowed);
  EXPECT_TRUE(SDKInterface::State().bannerEnabled);
  EXPECT_TRUE(SelfMaxSDK::Instance().initialised);
}

TEST_F(DevicePolicyTest, ForbiddenDeviceIgnoresLetterCase) {
  const std::filesystem::path dir = harness->dataDir() + "/assets";
  std::filesystem::create_directories(dir / "Resources");
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is read. The blank first line and the carriage returns must not keep the name from matching.
  std::ofstream(dir / "Resources/AdsForbiddenDevice.txt") << "\r\nAcme Phone X1\r\nOther\n";
  PackagedResources::SetAssetsDir(dir);
  Device(0, 0, "acme phone x1");
  AdRows({"ad_load_video", "ad_load_ngs"});
  SDKInterface::ApplyDeviceAdPolicy();
  // The assets folder is shared state, so it is set back before the checks.
  PackagedResources::SetAssetsDir({});
  EXPECT_TRUE(Logged("设备列表存在该设备，禁用广告"));
  EXPECT_FALSE(SDKInterface::State().deviceAdsAllowed);
  EXPECT_TRUE(SDKInterface::IsVideoEnabled());
  EXPECT_FALSE(SDKInterface::IsInterstitialEnabled());
}

}  // namespace
