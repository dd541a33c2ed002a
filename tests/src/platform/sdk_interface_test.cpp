#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "platform/SDKInterface.h"
#include "tests/support/LogCapture.h"

namespace {

class SDKInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = engine::KeyValueStore::OpenInMemory();
    SDKInterface::storeSource = [this] { return store.get(); };
    SDKInterface::ResetForTests();
    SDKInterface::deviceFacts = SDKDeviceFacts{};
    logs.emplace(false);
  }
  void TearDown() override {
    logs.reset();
    SDKInterface::storeSource = nullptr;
    SDKInterface::ResetForTests();
  }
  std::unique_ptr<engine::KeyValueStore> store;
  std::optional<LogCapture> logs;
};

TEST_F(SDKInterfaceTest, SetTaAddsOnlineTimeUnlessTheFillerDid) {
  store->SetFloat("GameTime", 12.5f);
  SDKInterface::SetTa([](TaProperties& p) {
    p.Add("u_coin", 120);
    p.Add("u_name", "x");
  });
  auto records = AnalyticsStandIn::Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, AnalyticsRecord::Kind::Set);
  EXPECT_EQ(records[0].properties.ToText(), R"({"u_coin":120,"u_name":"x","u_online_times":12.5})");
  ASSERT_EQ(logs->Size(), 1u);
  EXPECT_EQ(logs->Texts()[0], "SDKInterface.SetTa\n" + records[0].properties.ToText());

  logs->Clear();
  SDKInterface::SetTa([](TaProperties& p) { p.Add("u_online_times", 1); });
  records = AnalyticsStandIn::Records();
  EXPECT_EQ(records[1].properties.ToText(), R"({"u_online_times":1})");
  ASSERT_EQ(logs->Size(), 2u);
  EXPECT_EQ(logs->Texts()[0], "重复属性 u_online_times");
}

TEST_F(SDKInterfaceTest, SetOnceAndTrackLogTheirMaps) {
  SDKInterface::SetTAOnce([](TaProperties& p) { p.Add("u_origin_campaign", "c1"); });
  SDKInterface::TrackTA("launch_custom", [](TaProperties& p) {
    p.Add("a", 1.5);
    p.Add("b", true);
  });
  auto records = AnalyticsStandIn::Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, AnalyticsRecord::Kind::SetOnce);
  EXPECT_FALSE(records[0].properties.Contains("u_online_times"));
  EXPECT_EQ(records[1].name, "launch_custom");
  ASSERT_EQ(logs->Size(), 2u);
  EXPECT_EQ(logs->Texts()[0], "SDKInterface.SetTAOnce\n{\"u_origin_campaign\":\"c1\"}");
  EXPECT_EQ(logs->Texts()[1], "SDKInterface.TrackTA, name:launch_custom\n{\"a\":1.5,\"b\":true}");
  // On a phone the event also carries the two level values.
  SDKInterface::deviceFacts.isMobileDevice = true;
  store->SetInt("LocalShowInterstitialLevel", 6);
  SDKInterface::TrackTA("e", {});
  records = AnalyticsStandIn::Records();
  EXPECT_EQ(records[2].properties.ToText(), R"({"show_interstitial_level":6,"victory_quit_level":0})");
  EXPECT_EQ(logs->Size(), 2u);
}

TEST_F(SDKInterfaceTest, AFillerThatThrowsDoesNotReachTheCaller) {
  EXPECT_NO_THROW(SDKInterface::SetTa([](TaProperties&) { throw std::runtime_error("bad"); }));
  EXPECT_NO_THROW(SDKInterface::TrackTA("x", [](TaProperties&) { throw 3; }));
  EXPECT_TRUE(AnalyticsStandIn::Records().empty());
  // The shared map is cleared before the next call.
  SDKInterface::SetTAOnce([](TaProperties& p) { p.Add("k", 1); });
  EXPECT_EQ(AnalyticsStandIn::Records().back().properties.size(), 1u);
}

TEST_F(SDKInterfaceTest, DeviceFactsWithoutAPlugIn) {
  SDKInterface::deviceFacts.appVersionCode = 42;  // not reported without a plug-in
  SDKInterface::deviceFacts.country = "DE";
  EXPECT_EQ(SDKInterface::GetAppVersionCode(), 0);
  EXPECT_EQ(SDKInterface::GetSystemVersion(), 0);
  EXPECT_EQ(SDKInterface::GetPlatform(), "");
  EXPECT_EQ(SDKInterface::GetCountry(), "");
  EXPECT_EQ(SDKInterface::GetLanguage(), "");
  EXPECT_EQ(SDKInterface::GetFacebookId(), "");
  SDKInterface::deviceFacts.pluginAvailable = true;
  EXPECT_EQ(SDKInterface::GetAppVersionCode(), 42);
  EXPECT_EQ(SDKInterface::GetCountry(), "de");

  SDKInterface::deviceFacts.deviceDescription = "desk";
  EXPECT_EQ(SDKInterface::GetDeviceInfo(), "desk");
  SDKInterface::deviceFacts.deviceDescription = "other";
  EXPECT_EQ(SDKInterface::GetDeviceInfo(), "desk");  // stored on the first call
  SDKInterface::deviceFacts.deviceMemory = 2048;
  EXPECT_EQ(SDKInterface::GetDeviceMemory(), 2048);
  store->SetInt("SystemMemory", 512);
  EXPECT_EQ(SDKInterface::GetDeviceMemory(), 512);

  SDKInterface::deviceFacts.canVibrate = true;
  SDKInterface::Shake();
  EXPECT_EQ(SDKInterface::ShakeCount(), 0);  // the flag is read during the boot
  SDKInterface::InitDeviceFeatures();
  SDKInterface::Shake();
  EXPECT_EQ(SDKInterface::ShakeCount(), 1);
  store->SetInt("DisableShake", 1);
  SDKInterface::Shake();
  EXPECT_EQ(SDKInterface::ShakeCount(), 1);
}

}  // namespace
