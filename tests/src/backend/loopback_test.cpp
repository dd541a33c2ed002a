// Every operation over real HTTP against the local backend on 127.0.0.1: the values the server
// decoded, the record the client decoded, and the fault cases of the transport.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "local_backend/LocalBackend.h"
#include "src/backend/client/Md5.h"
#include "tests/src/backend/LoopbackFixture.h"

using namespace velmora;
using local_backend::Fault;
using local_backend::LocalBackend;
using nlohmann::json;

namespace {
using backend_test::Loopback;

TEST_F(Loopback, AccountOperations) {
  auto login = AWAIT(Res_UserUidLogin, VelmoraSdk::UserUidLogin("dev1", "deviceId", cb));
  ASSERT_TRUE(login.HasResponse());
  EXPECT_EQ(login.response->code, 200);
  ASSERT_TRUE(login.response->serverUserInfo);
  const std::string userId = *login.response->serverUserInfo->userId;
  EXPECT_FALSE(login.response->serverUserInfo->data);  // a new user has no saved data
  EXPECT_EQ(userId.find('-'), std::string::npos);
  EXPECT_EQ(Sent("v1/userUidLogin"),
            json({"Brevalle", "DE", 2, 1, "1.2.3", "dev1", "A", "default", "campaign_1", "deviceId"}));
  EXPECT_TRUE(log->Has("### Req_UserUidLogin Serialize"));
  EXPECT_TRUE(log->Has("### Res_UserUidLogin Deserialize"));

  auto save = AWAIT(Res_UserSaveData, VelmoraSdk::UserSaveData(userId, R"({"level":3})", cb));
  ASSERT_TRUE(save.HasResponse());
  EXPECT_EQ(save.response->code, 100);
  ASSERT_TRUE(save.response->serverUserInfo);
  EXPECT_EQ(save.response->serverUserInfo->data, R"({"level":3})");
  EXPECT_EQ(Sent("v2/userSaveData"), json({"Brevalle", userId, R"({"level":3})", 2}));
  EXPECT_EQ(server->UserData(userId), R"({"level":3})");

  auto query = AWAIT(Res_QueryUserData, VelmoraSdk::QueryUserData(userId, cb));
  ASSERT_TRUE(query.HasResponse() && query.response->serverUserInfo);
  EXPECT_EQ(query.response->serverUserInfo->data, R"({"level":3})");
  EXPECT_EQ(Sent("v2/queryUserData"), json({"Brevalle", userId, 2}));

  auto over = AWAIT(Res_UserOverrideData, VelmoraSdk::UserOverrideData(userId, R"({"level":1})", cb));
  ASSERT_TRUE(over.HasResponse());
  EXPECT_EQ(over.response->code, 100);
  EXPECT_EQ(server->UserData(userId), R"({"level":1})");

  // The same device logs in to the same user and gets its data.
  auto again = AWAIT(Res_UserUidLogin, VelmoraSdk::UserUidLogin("dev1", "deviceId", cb));
  ASSERT_TRUE(again.HasResponse() && again.response->serverUserInfo);
  EXPECT_EQ(again.response->serverUserInfo->userId, userId);
  EXPECT_EQ(again.response->serverUserInfo->data, R"({"level":1})");

  auto bind = AWAIT(Res_UserUidBind, VelmoraSdk::UserUidBind(userId, "facebook", "fb7", cb));
  ASSERT_TRUE(bind.HasResponse());
  EXPECT_EQ(bind.response->code, 100);
  EXPECT_TRUE(bind.response->serverUserInfo);
  EXPECT_EQ(Sent("v1/userBind"), json({"Brevalle", userId, "facebook", "fb7", "1.2.3", 2, 1}));
  auto rebind = AWAIT(Res_UserUidBind, VelmoraSdk::UserUidBind(userId, "facebook", "fb7", cb));
  ASSERT_TRUE(rebind.HasResponse());
  EXPECT_EQ(rebind.response->code, 200);  // already bound: a code without a record
  EXPECT_FALSE(rebind.response->serverUserInfo);
  EXPECT_EQ(server->UserIdForUid("facebook", "fb7"), userId);

  auto byId = AWAIT(Res_UserLogin, VelmoraSdk::UserLogin(userId, cb));
  ASSERT_TRUE(byId.HasResponse());
  EXPECT_EQ(byId.response->code, 200);
  EXPECT_EQ(Sent("v2/userLogin"), json({"Brevalle", userId, "1.2.3", 2}));

  auto reg = AWAIT(Res_UserRegister, VelmoraSdk::UserUidRegister(cb));
  ASSERT_TRUE(reg.HasResponse() && reg.response->serverUserInfo);
  EXPECT_NE(reg.response->serverUserInfo->userId, userId);
  EXPECT_EQ(Sent("v1/userRegister"), json({"Brevalle", "DE", 2, 1, "1.2.3", "A", "default", "campaign_1"}));

  // Delete answers with a code only; afterwards the user is unknown: code 1001 and a nil payload.
  auto del = AWAIT(Res_UserDelete, VelmoraSdk::DeleteUser(userId, cb));
  ASSERT_TRUE(del.HasResponse());
  EXPECT_EQ(del.response->code, 200);
  EXPECT_FALSE(server->UserExists(userId));
  auto gone = AWAIT(Res_UserLogin, VelmoraSdk::UserLogin(userId, cb));
  ASSERT_TRUE(gone.HasResponse());
  EXPECT_EQ(gone.response->code, 1001);
  EXPECT_FALSE(gone.response->serverUserInfo);
}

TEST_F(Loopback, RefusedArgumentsSendNothing) {
  struct Case {
    const char* line;
    std::function<void(std::function<void(bool)>)> start;  // reports whether a response came
  };
  auto none = [](auto cb) { return [cb](auto r) { cb(r.HasResponse() || r.HasError()); }; };
  std::vector<Case> cases = {
      {"### UserUidLogin device could not to be null or empty string",
       [&](auto cb) { VelmoraSdk::UserUidLogin("", "deviceId", none(cb)); }},
      {"### UserLogin userId could not to be null or empty string",
       [&](auto cb) { VelmoraSdk::UserLogin(std::nullopt, none(cb)); }},
      {"### UserSaveData userId, userData could not to be null or empty string",
       [&](auto cb) { VelmoraSdk::UserSaveData("u", "", none(cb)); }},
      {"### UserOverrideData userId, userData could not to be null or empty string",
       [&](auto cb) { VelmoraSdk::UserOverrideData("", "d", none(cb)); }},
      {"### QueryUserData userId could not to be null or empty string",
       [&](auto cb) { VelmoraSdk::QueryUserData("", none(cb)); }},
      {"### UserBind userId ,uidCategory or uid could not to be null or empty string",
       [&](auto cb) { VelmoraSdk::UserUidBind("u", "facebook", "", none(cb)); }},
      {"### DeleteUser userId could not to be null or empty string",
       [&](auto cb) { VelmoraSdk::DeleteUser("", none(cb)); }},
      {"### launch userId could not to be null or empty string",
       [&](auto cb) { VelmoraSdk::Launch("", LaunchParams(), none(cb)); }},
      {"### launchParams could not to be null", [&](auto cb) { VelmoraSdk::Launch("u", std::nullopt, none(cb)); }},
  };
  for (const auto& c : cases) {
    log->Clear();
    std::optional<bool> answered;
    c.start([&](bool got) { answered = got; });
    VelmoraSdk::Pump();
    ASSERT_TRUE(answered.has_value()) << c.line;
    EXPECT_FALSE(*answered) << c.line;
    EXPECT_EQ(log->Lines(), std::vector<std::string>{c.line});
  }
  EXPECT_EQ(server->RequestCount(), 0u);

  // An absent uid category passes the check but cannot be written: an error, nothing sent.
  auto r = AWAIT(Res_UserUidLogin, VelmoraSdk::UserUidLogin("dev", std::nullopt, cb));
  EXPECT_TRUE(r.HasError());
  EXPECT_FALSE(r.HasResponse());
  EXPECT_EQ(server->RequestCount(), 0u);
}

TEST_F(Loopback, LaunchSections) {
  const std::string userId = LoginDevice("dev-launch");
  server->SetServerTime(1767052800000);
  server->AddMail(userId, Constants::email_category_teamGiveLife, R"({"lives":1})");
  server->AddMail(userId, Constants::email_category_system, "hello", Constants::email_status_read);
  server->AddStrategy("s2", 3, 1000, 10, 20, 30, {R"({"k":"v"})"});
  server->SetConfig(1, "common-config");
  server->SetConfig(2, "msg-config");
  server->AddSeniorGroupInfo(userId, 2, "G2", 1, 600, 300);
  server->AddTopRow(1, {"md5a", "Team A", "ta", R"({"level":9})"});
  server->AddTopRow(4, {"t1", "Team One", "logo1"}, 12, 30, 4500);
  server->SetUserTeam(userId, "t1");

  LaunchParams p;
  p.keyList = std::vector<int32_t>{9, 1, 2, 3, 4, 5, 6, 7, 8};
  p.topCategoryList = std::vector<int32_t>{1, 4};
  p.configMd5Dict = std::map<int32_t, Text>{{1, Md5Hex("common-config")}, {2, "stale"}};
  auto r = AWAIT(Res_Launch, VelmoraSdk::Launch(userId, p, cb));
  ASSERT_TRUE(r.HasResponse());
  const Res_Launch& res = *r.response;
  EXPECT_EQ(Sent("v6/launch"), json({"Brevalle", userId, "DE", 2, 1, {9, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 4},
                                     {{1, Md5Hex("common-config")}, {2, "stale"}}}));
  EXPECT_EQ(res.code, 200);
  EXPECT_EQ(res.serverTime, 1767052800000);  // read after the unknown section 9 was skipped
  EXPECT_EQ(res.refreshSecond, 300);
  ASSERT_TRUE(res.topInfoDictionary && res.teamTopInfoDictionary);
  ASSERT_EQ(res.topInfoDictionary->at(1).size(), 1u);
  EXPECT_EQ(res.topInfoDictionary->at(1)[0].teamName, "Team A");
  EXPECT_EQ(res.topInfoDictionary->at(1)[0].topData, R"({"level":9})");
  ASSERT_EQ(res.teamTopInfoDictionary->at(4).size(), 1u);
  EXPECT_EQ(res.teamTopInfoDictionary->at(4)[0].score, 4500);
  ASSERT_TRUE(res.userEmailsList);
  ASSERT_EQ(res.userEmailsList->size(), 2u);
  EXPECT_EQ((*res.userEmailsList)[0].category, 6);
  EXPECT_EQ((*res.userEmailsList)[1].status, Constants::email_status_read);
  ASSERT_TRUE(res.userStrategyList);
  ASSERT_EQ(res.userStrategyList->size(), 2u);  // the default one and s2
  EXPECT_EQ((*res.userStrategyList)[1].id, "s2");
  EXPECT_EQ((*res.userStrategyList)[1].cycleIndex, 3);
  EXPECT_EQ((*res.userStrategyList)[1].strategyInfoList, std::vector<Text>{R"({"k":"v"})"});
  ASSERT_TRUE(res.serverUserInfo);
  EXPECT_EQ(res.serverUserInfo->userId, userId);
  EXPECT_EQ(res.userTeamId, "t1");
  ASSERT_TRUE(res.configInfoList);
  ASSERT_EQ(res.configInfoList->size(), 2u);
  EXPECT_FALSE((*res.configInfoList)[0].isUpdate);  // the client's copy is current
  EXPECT_FALSE((*res.configInfoList)[0].value);
  EXPECT_TRUE((*res.configInfoList)[1].isUpdate);
  EXPECT_EQ((*res.configInfoList)[1].value, "msg-config");
  ASSERT_TRUE(res.seniorGroupInfoList);
  EXPECT_EQ((*res.seniorGroupInfoList)[0].code, "G2");

  // The game's own call: the strategy section only.
  LaunchParams only4;
  only4.keyList = std::vector<int32_t>{4};
  auto s = AWAIT(Res_Launch, VelmoraSdk::Launch(userId, only4, cb));
  ASSERT_TRUE(s.HasResponse());
  EXPECT_TRUE(s.response->userStrategyList);
  EXPECT_FALSE(s.response->userEmailsList);
  EXPECT_EQ(Sent("v6/launch"), json({"Brevalle", userId, "DE", 2, 1, {4}, json::array(), json::array()}));

  // An empty key list ends the body after the channel id; the reply has no sections.
  auto e = AWAIT(Res_Launch, VelmoraSdk::Launch(userId, LaunchParams(), cb));
  ASSERT_TRUE(e.HasResponse());
  EXPECT_EQ(e.response->code, 200);
  EXPECT_FALSE(e.response->userStrategyList);
  EXPECT_EQ(Sent("v6/launch"), json({"Brevalle", userId, "DE", 2, 1, json::array()}));
}

TEST_F(Loopback, ServiceAndTransactionOperations) {
  const std::string userId = LoginDevice("dev-service");
  server->SetServerTime(1700000000999);
  auto time = AWAIT(Res_QueryServerTime, VelmoraSdk::QueryServerTime(cb));
  ASSERT_TRUE(time.HasResponse());
  EXPECT_EQ(time.response->curServerTime, 1700000000999);
  EXPECT_EQ(Sent("v1/queryServerTime"), json({"Brevalle"}));

  server->SetConfig(3, "region");
  auto cfg = AWAIT(Res_QueryConfigInfo, VelmoraSdk::QueryConfigInfo(userId, {{3, "old"}}, cb));
  ASSERT_TRUE(cfg.HasResponse());
  ASSERT_EQ(cfg.response->configInfoList.size(), 1u);
  EXPECT_EQ(cfg.response->configInfoList[0].category, 3);
  EXPECT_EQ(cfg.response->configInfoList[0].md5, Md5Hex("region"));
  EXPECT_EQ(Sent("v1/queryConfigInfo"), json({"Brevalle", 2, 1, "1.2.3", userId, "DE", {{3, "old"}}}));

  auto noNotice = AWAIT(Res_QueryVersionUpdateInfo, VelmoraSdk::QueryVersionUpdateInfo(userId, cb));
  ASSERT_TRUE(noNotice.HasResponse());
  EXPECT_FALSE(noNotice.response->isUpdate);
  EXPECT_FALSE(noNotice.response->title);
  server->SetLatestVersion("1.3.0", 2, "Update", "New levels");
  auto notice = AWAIT(Res_QueryVersionUpdateInfo, VelmoraSdk::QueryVersionUpdateInfo(userId, cb));
  ASSERT_TRUE(notice.HasResponse());
  EXPECT_TRUE(notice.response->isUpdate);
  EXPECT_EQ(notice.response->mode, 2);
  EXPECT_EQ(notice.response->content, "New levels");
  EXPECT_EQ(Sent("v1/queryVersionUpdateInfo"), json({"Brevalle", 2, 1, "1.2.3", userId, "DE"}));

  auto created = AWAIT(Res_CreateTransaction, VelmoraSdk::CreateTransaction(userId, "coins_1", 1, cb));
  ASSERT_TRUE(created.HasResponse() && created.response->transactionInfo);
  EXPECT_EQ(Sent("v1/createTransaction"), json({"Brevalle", userId, "coins_1", 1}));
  auto info = json::parse(*created.response->transactionInfo);
  const std::string txId = info["id"];
  EXPECT_EQ(info["status"], Constants::transaction_status_waiting_pay);

  auto one = AWAIT(Res_QueryTransaction, VelmoraSdk::QueryTransaction(userId, txId, cb));
  ASSERT_TRUE(one.HasResponse());
  EXPECT_EQ(one.response->transactionId, txId);
  EXPECT_EQ(one.response->productId, "coins_1");
  EXPECT_EQ(Sent("v1/queryTransaction"), json({"Brevalle", userId, txId}));

  server->SetTransactionStatus(txId, Constants::transaction_status_pay_success);
  auto multi = AWAIT(Res_QueryMultiTransaction,
                     VelmoraSdk::QueryMultiTransaction(userId, std::vector<Text>{txId, "missing"}, cb));
  ASSERT_TRUE(multi.HasResponse() && multi.response->transactionInfos);
  ASSERT_EQ(multi.response->transactionInfos->size(), 1u);
  EXPECT_EQ((*multi.response->transactionInfos)[0].status, Constants::transaction_status_pay_success);
  EXPECT_EQ(Sent("v1/queryMultiTransaction"), json({"Brevalle", userId, {txId, "missing"}}));

  auto wx = AWAIT(Res_WeChatQuerySession, VelmoraSdk::QueryWeChatOpenId("code-123", cb));
  ASSERT_TRUE(wx.HasResponse() && wx.response->openId);
  EXPECT_EQ(wx.response->openId->rfind("wx", 0), 0u);
  EXPECT_TRUE(log->Has("### Req_WeChatQuerySession Serialize"));
  auto wxBad = AWAIT(Res_WeChatQuerySession, VelmoraSdk::QueryWeChatOpenId("", cb));
  ASSERT_TRUE(wxBad.HasResponse());
  EXPECT_NE(wxBad.response->code, 200);
  EXPECT_FALSE(wxBad.response->openId);
}

TEST_F(Loopback, DataEventsAreBatched) {
  auto waitFor = [&](size_t requests) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server->RequestCount() < requests && std::chrono::steady_clock::now() < deadline) {
      VelmoraSdk::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  VelmoraSdk::AddDataEvent("u1", "e1", false);
  VelmoraSdk::AddDataEvent("u1", "e2", false);
  EXPECT_EQ(VelmoraSdk::PendingDataEventCount(), 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(server->RequestCount(), 0u);  // two stay pending

  VelmoraSdk::AddDataEvent("u1", "e3", false);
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
  EXPECT_EQ(server->DataEvents().size(), 4u);
}

TEST_F(Loopback, ArchiveUploadAndDownload) {
  const std::string userId = LoginDevice("dev-archive");
  auto dir = std::filesystem::temp_directory_path() / ("h6_archive_" + std::to_string(port));
  std::filesystem::create_directories(dir);
  const std::string folder = dir.string() + "/";
  std::string payload(10000, '\0');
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
    if (!c.networkLine) EXPECT_FALSE(log->Contains("Deserialize") && !c.response) << c.name;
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
  config->requestTimeOutSecond = 1;
  Fault stall;
  stall.delayMs = 4000;
  server->SetFault("v1/queryServerTime", stall);
  const auto start = std::chrono::steady_clock::now();
  auto r = AWAIT(Res_QueryServerTime, VelmoraSdk::QueryServerTime(cb));
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(r.HasResponse());
  EXPECT_TRUE(log->HasPrefix(HttpTools::kNetworkDisable));
  EXPECT_GT(elapsed, 0.9);
  EXPECT_LT(elapsed, 2.5);
  EXPECT_EQ(HttpTools::RequestTimeoutSecond(), 1);
  config->requestTimeOutSecond = 0;  // 0 or below means 15
  server->ClearFaults();
  EXPECT_TRUE(AWAIT(Res_QueryServerTime, VelmoraSdk::QueryServerTime(cb)).HasResponse());
  EXPECT_EQ(HttpTools::RequestTimeoutSecond(), 15);
}

TEST_F(Loopback, UninitialisedLibraryLogsAndSendsNothing) {
  VelmoraSdk::ResetForTests();
  backend_test::SdkLogCapture fresh;
  auto r = AWAIT(Res_QueryServerTime, VelmoraSdk::QueryServerTime(cb));
  EXPECT_FALSE(r.HasResponse());
  EXPECT_FALSE(r.HasError());
  EXPECT_EQ(fresh.Lines(), std::vector<std::string>{HttpTools::kNotInit});
  auto login = AWAIT(Res_UserUidLogin, VelmoraSdk::UserUidLogin("dev", "deviceId", cb));
  EXPECT_FALSE(login.HasResponse());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(server->RequestCount(), 0u);
}

}  // namespace
