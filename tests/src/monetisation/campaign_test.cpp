/*
 * Drives the campaign lookup with real HTTP requests to a server on this machine and checks what
 * it returns, stores and logs. The fixture starts the server, puts its port into the settings and
 * supplies a routine host; the cases then make single attempts or run the whole fetch task. The
 * error counter in PDS links the attempts: a 500 raises it, a 403 or a failed connection sets it
 * to zero, and at 18 the task stores its give-up marker.
 */
#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/routine/RoutineHost.h"
#include "local_backend/LocalBackend.h"
#include "src/monetisation/CampaignLookup.h"
#include "tests/src/items/PlayerTestSupport.h"

using namespace playertest;

namespace {

// The lookup against the local backend's install-callback endpoint.
class CampaignTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The server starts first because the port it returns becomes part of the callback host below.
    port = server.Start();
    PlatformSettings s;
    s.attribution.appToken = "apptoken1234";
    s.attribution.installCallbackHost = "http://127.0.0.1:" + std::to_string(port) + "/";
    PlatformSettings::Set(s);
    host = engine::GameObject::Create("host")->AddComponent<engine::RoutineHost>();
  }
  void TearDown() override {
    server.Stop();
    PlayerTest::TearDown();
  }
  // Runs a routine to its end (frames of 1 s, with time for the request to come back).
  void RunToEnd(engine::Routine routine, int maxFrames = 400) {
    engine::RoutineHandle h = host->StartRoutine(std::move(routine));
    // At the default limit this covers 400 s of frame time but only about 0.8 s of sleep, so a
    // routine that never ends fails the assertion instead of hanging the run.
    for (int i = 0; i < maxFrames && host->IsRunning(h); ++i) {
      Frame(1.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(host->IsRunning(h));
  }
  // One attempt: what the holder keeps.
  CampaignLookup::CampaignResult Attempt(const std::string& token, const std::string& id) {
    CampaignLookup::CampaignResult r;
    // r is filled through its handler while the routine runs, so it is read only after RunToEnd.
    RunToEnd(CampaignLookup::TryFetchCampaign(token, id, r.ResultHandler()));
    return r;
  }

  local_backend::LocalBackend server;
  int port = 0;
  engine::RoutineHost* host = nullptr;
};

TEST_F(CampaignTest, AnswersOfTheEndpoint) {
  // The fourth field is the campaign and the fifth the network.
  server.AddInstallCallback("dev-1", {"apptoken1234", "us", "2026-03-10", "spring", "Meta"});
  server.AddInstallCallback("dev-2", {"apptoken1234", "us", "2026-03-10", "", "Organic"});

  auto found = Attempt("apptoken1234", "dev-1");
  EXPECT_EQ(found.campaign, "spring");
  EXPECT_EQ(found.network, "Meta");
  // An empty campaign name takes the network's.
  auto organic = Attempt("apptoken1234", "dev-2");
  EXPECT_EQ(organic.campaign, "Organic");
  EXPECT_EQ(organic.network, "Organic");

  // 500 counts up, 403 resets.
  PDS::SetInt(K::SDKCampaignErrorCnt, 3);
  // The right token with an unknown id gives 500; starting from 3 shows that the count goes up by
  // one.
  EXPECT_TRUE(Attempt("apptoken1234", "unknown").campaign.empty());
  EXPECT_EQ(PDS::GetInt(K::SDKCampaignErrorCnt), 4);
  EXPECT_TRUE(Logged("[FetchCampaign] http return 500, acc times 4"));
  // Here the id is known and only the token is wrong, which gives 403.
  EXPECT_TRUE(Attempt("othertoken00", "dev-1").campaign.empty());
  EXPECT_EQ(PDS::GetInt(K::SDKCampaignErrorCnt), 0);
  EXPECT_TRUE(Logged("[FetchCampaign] http return 403, reset acc times"));
}

TEST_F(CampaignTest, QueryValuesAreUrlEncoded) {
  EXPECT_EQ(CampaignLookup::RequestUrl("http://h/", "a&b", "x y=1"), "http://h/get?app_token=a%26b&adjust_id=x%20y%3D1");
  // An id that tries to add a parameter stays one value.
  server.AddInstallCallback("d&app_token=apptoken1234", {"apptoken1234", "", "", "c", "n"});
  // The record under this id holds the right token, so "c" would come back if the token inside the
  // id displaced "wrong".
  EXPECT_EQ(Attempt("wrong", "d&app_token=apptoken1234").campaign, "");
  EXPECT_EQ(PDS::GetInt(K::SDKCampaignErrorCnt), 0);  // 403: the token was not replaced
}

TEST_F(CampaignTest, TheEighteenthFiveHundredInARowGivesUp) {
  TestDevice::Use(PlatformSettings::Device{});  // the local plug-in reports a device id
  PlatformSettings s = PlatformSettings::Get();
  s.attribution.appToken = "apptoken1234";
  // Unlike in SetUp there is no trailing slash; the count reaches 18 only if the requests still
  // arrive at the endpoint.
  s.attribution.installCallbackHost = "http://127.0.0.1:" + std::to_string(port);
  PlatformSettings::Set(s);
  PDS::SetInt(K::SDKCampaignErrorCnt, 14);
  RunToEnd(CampaignLookup::FetchCampaignTask());
  // 15, 16, 17 go on; 18 stores the marker and ends the run.
  EXPECT_EQ(PDS::GetInt(K::SDKCampaignErrorCnt), 18);
  EXPECT_EQ(PDS::GetString(K::SDKCampaignRecord), "GiveUpFetching");
  EXPECT_EQ(PDS::GetString(K::SDKChannelRecord), "");
  EXPECT_TRUE(Logged("[FetchCampaign] start"));
}

TEST_F(CampaignTest, NoServerMeansSixFailedAttemptsAndNothingStored) {
  TestDevice::Use(PlatformSettings::Device{});
  PlatformSettings s = PlatformSettings::Get();
  s.attribution.installCallbackHost = "http://127.0.0.1:" + std::to_string(port);
  PlatformSettings::Set(s);
  // Stopped only after its port went into the settings, so the requests go to a port that no
  // longer answers.
  server.Stop();
  // A start above zero makes the reset visible.
  PDS::SetInt(K::SDKCampaignErrorCnt, 5);
  RunToEnd(CampaignLookup::FetchCampaignTask());
  EXPECT_EQ(PDS::GetString(K::SDKCampaignRecord), "");
  EXPECT_EQ(PDS::GetInt(K::SDKCampaignErrorCnt), 0);  // each failure reports 404
  size_t failures = 0;
  for (const auto& line : logs->Lines())
    if (line.text.find("Fetch campation info failed, msg:") != std::string::npos) ++failures;
  EXPECT_EQ(failures, 6u);
}

}  // namespace
