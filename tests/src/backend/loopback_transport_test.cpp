// Data events, archives and the fault cases of the transport over real HTTP against the local
// backend on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "local_backend/LocalBackend.h"
#include "src/backend/client/Md5.h"
#include "src/core/GameContext.h"
#include "tests/src/backend/LoopbackFixture.h"

using namespace velmora;
using local_backend::Fault;
using local_backend::LocalBackend;
using nlohmann::json;

namespace {
using backend_test::Loopback;
// Covers the paths where the client does more than one plain request and reply: events held back
// until a batch is full, files sent and fetched, and a transport that is broken, late or not set
// up. Data goes through the client to the live server, and results come back when the client is
// pumped, so a test that waits must keep pumping. Faults are set per path on the server and taken
// away with ClearFaults. The request count runs on through a whole test, so later checks reckon
// with the earlier requests.
TEST_F(Loopback, DataEventsAreBatched) {
  // The backend records a request as it arrives and stores its events after, so a test that
  // reads the stored events waits for them, not only for the request.
  auto waitUntil = [&](auto done) {
    // The five seconds only bound the wait: on a miss the loop ends quietly, and it is the check
    // after it that fails.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      VelmoraSdk::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  auto waitFor = [&](size_t requests) { waitUntil([&] { return server->RequestCount() >= requests; }); };
  VelmoraSdk::AddDataEvent("u1", "e1", false);
  VelmoraSdk::AddDataEvent("u1", "e2", false);
  EXPECT_EQ(VelmoraSdk::PendingDataEventCount(), 2u);
  // Checking at once would pass even with a request on its way, so the pause gives one time to
  // arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(server->RequestCount(), 0u);  // two stay pending

  VelmoraSdk::AddDataEvent("u1", "e3", false);
  // The third event fills the batch, and the count drops to 0 as soon as the events are handed
  // over, without waiting for the server to have them; hence the wait that follows.
  EXPECT_EQ(VelmoraSdk::PendingDataEventCount(), 0u);
  waitFor(1);
  ASSERT_EQ(server->RequestCount(), 1u);
  const std::string base = config->baseLabel.value_or("");
  EXPECT_EQ(Sent("v1/dataEvent"), json({{{"Brevalle", "u1", base, "e1"},
                                         {"Brevalle", "u1", base, "e2"},
                                         {"Brevalle", "u1", base, "e3"}}}));

  VelmoraSdk::AddDataEvent("u2", "flushed", true);  // a flush sends a batch of one
  waitFor(2);
  EXPECT_EQ(Sent("v1/dataEvent"), json({{{"Brevalle", "u2", base, "flushed"}}}));
  // Three events from the first batch and one from the flush make 4, though only two requests were
  // sent.
  waitUntil([&] { return server->DataEvents().size() >= 4; });
  EXPECT_EQ(server->DataEvents().size(), 4u);
}

TEST_F(Loopback, ArchiveUploadAndDownload) {
  const std::string userId = LoginDevice("dev-archive");
  // The port in the name keeps runs on different ports from sharing a folder.
  auto dir = std::filesystem::temp_directory_path() / ("h6_archive_" + std::to_string(port));
  std::filesystem::create_directories(dir);
  const std::string folder = dir.string() + "/";
  std::string payload(10000, '\0');
  // Bytes run 0, 7, 14 and wrap at 256, so index 37 gives 259 - 256 = 3. As 7 and 256 share no
  // factor, every byte value occurs, zero and line breaks included, which a transfer in text form
  // could spoil.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
  std::ofstream(folder + "save.bin", std::ios::binary) << payload;

  auto up = AWAIT(Res_UploadArchive, VelmoraSdk::UploadArchive(userId, folder, "save.bin", "", cb));
  ASSERT_TRUE(up.HasResponse()) << up.error.value_or("");
  EXPECT_EQ(up.response->code, 200);
  ASSERT_TRUE(up.response->uploadCode);
  EXPECT_EQ(Sent("v1/uploadArchive"), json({"save.bin", userId, "Brevalle", ""}));
  EXPECT_TRUE(log->HasPrefix("### UploadArchive res:200#"));

  auto down = AWAIT(Res_DownloadArchive, VelmoraSdk::DownloadArchive(userId, folder, "restored.bin", cb));
  ASSERT_TRUE(down.HasResponse()) << down.error.value_or("");
  EXPECT_EQ(down.response->code, 200);
  EXPECT_EQ(down.response->uploadCode, up.response->uploadCode);
  EXPECT_TRUE(log->Has("### Download archive success."));
  std::ifstream in(folder + "restored.bin", std::ios::binary);
  std::string restored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(restored, payload);
  EXPECT_EQ(Sent("v1/downloadArchive"), json({"Brevalle", userId}));

  // No archive for this user: a code other than 200 leaves the target as it was.
  std::ofstream(folder + "keep.bin") << "old";
  auto none = AWAIT(Res_DownloadArchive, VelmoraSdk::DownloadArchive("nobody", folder, "keep.bin", cb));
  ASSERT_TRUE(none.HasResponse());
  EXPECT_NE(none.response->code, 200);
  std::ifstream keep(folder + "keep.bin");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(keep)), std::istreambuf_iterator<char>()), "old");

  // A missing file ends the upload with an error before anything is sent; unsafe names are refused.
  const size_t before = server->RequestCount();
  EXPECT_TRUE(AWAIT(Res_UploadArchive, VelmoraSdk::UploadArchive(userId, folder, "missing.bin", "", cb)).HasError());
  EXPECT_TRUE(AWAIT(Res_UploadArchive, VelmoraSdk::UploadArchive(userId, folder, "../save.bin", "", cb)).HasError());
  EXPECT_TRUE(AWAIT(Res_DownloadArchive, VelmoraSdk::DownloadArchive(userId, folder, "a/b.bin", cb)).HasError());
  EXPECT_EQ(server->RequestCount(), before);
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "b.bin"));
  std::filesystem::remove_all(dir);
}

TEST_F(Loopback, TransportFaults) {
  const std::string userId = LoginDevice("dev-faults");
  struct Case {
    const char* name;
    Fault fault;
    bool networkLine;  // "### Network is disable:" expected
    bool response;
  };
  Fault http500;
  http500.httpStatus = 500;
  Fault empty;
  empty.emptyBody = true;
  Fault garbage;
  garbage.garbageBody = true;
  Fault drop;
  drop.dropConnection = true;
  Fault wrongCode;
  wrongCode.resultCode = 500;
  // The flags tell three endings apart. An HTTP error status gives no response and no network
  // line; an unreadable or absent reply gives the network line; a well-formed reply with result
  // code 500 is still a response.
  const Case cases[] = {{"HTTP 500", http500, false, false},
                        {"empty 2xx body", empty, true, false},
                        {"garbage body", garbage, true, false},
                        {"dropped connection", drop, true, false},
                        {"wrong result code", wrongCode, false, true}};
  for (const auto& c : cases) {
    server->SetFault("v2/queryUserData", c.fault);
    log->Clear();
    auto r = AWAIT(Res_QueryUserData, VelmoraSdk::QueryUserData(userId, cb));
    EXPECT_EQ(r.HasResponse(), c.response) << c.name;
    EXPECT_EQ(log->HasPrefix(HttpTools::kNetworkDisable), c.networkLine) << c.name;
    if (!c.networkLine) {
      EXPECT_FALSE(log->Contains("Deserialize") && !c.response) << c.name;
    }
    if (c.response) {
      EXPECT_EQ(r.response->code, 500);  // handed on whatever it is; no payload read
      EXPECT_FALSE(r.response->serverUserInfo);
    }
    // No user id in clear in any line the transport wrote.
    for (const auto& line : log->Lines()) EXPECT_EQ(line.find(userId), std::string::npos) << line;
  }
  server->ClearFaults();
  EXPECT_TRUE(AWAIT(Res_QueryUserData, VelmoraSdk::QueryUserData(userId, cb)).HasResponse());
}

TEST_F(Loopback, StallPastTheTimeOutGivesNoResponse) {
  // config is the object the client itself reads, so the change counts from the next request
  // without a new Init.
  config->requestTimeOutSecond = 1;
  Fault stall;
  stall.delayMs = 4000;
  server->SetFault("v1/queryServerTime", stall);
  const auto start = std::chrono::steady_clock::now();
  auto r = AWAIT(Res_QueryServerTime, VelmoraSdk::QueryServerTime(cb));
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(r.HasResponse());
  EXPECT_TRUE(log->HasPrefix(HttpTools::kNetworkDisable));
  // The limit is 1 second and the stall 4: above 0.9 shows the client did wait, below 2.5 that it
  // gave up before the server answered.
  EXPECT_GT(elapsed, 0.9);
  EXPECT_LT(elapsed, 2.5);
  EXPECT_EQ(HttpTools::RequestTimeoutSecond(), 1);
  config->requestTimeOutSecond = 0;  // 0 or below means 15
  server->ClearFaults();
  EXPECT_TRUE(AWAIT(Res_QueryServerTime, VelmoraSdk::QueryServerTime(cb)).HasResponse());
  EXPECT_EQ(HttpTools::RequestTimeoutSecond(), 15);
}

TEST_F(Loopback, UninitialisedLibraryLogsAndSendsNothing) {
  GameContext::Current().Clear();  // a fresh client: not initialised
  backend_test::SdkLogCapture fresh;
  auto r = AWAIT(Res_QueryServerTime, VelmoraSdk::QueryServerTime(cb));
  EXPECT_FALSE(r.HasResponse());
  // Neither flag is set, so to the caller this looks the same as a refused argument; the log line
  // is what tells them apart.
  EXPECT_FALSE(r.HasError());
  EXPECT_EQ(fresh.Lines(), std::vector<std::string>{HttpTools::kNotInit});
  auto login = AWAIT(Res_UserUidLogin, VelmoraSdk::UserUidLogin("dev", "deviceId", cb));
  EXPECT_FALSE(login.HasResponse());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(server->RequestCount(), 0u);
}

}  // namespace
