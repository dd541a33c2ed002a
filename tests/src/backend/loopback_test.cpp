// Account, launch, service and transaction operations over real HTTP against the local backend on
// 127.0.0.1: the values the server decoded and the record the client decoded. (Data events,
// archives and the transport's faults: loopback_transport_test.cpp.)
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
// Runs the client's account, launch, service and transaction calls one after another against a
// live server and checks both ends of each exchange. AWAIT waits for the callback of a call and
// hands back its result, Sent gives the body the server decoded for a path, and server reads or
// seeds what the backend stores. Steps within a test build on each other: the user id from a login
// and the transaction id from the creation feed the calls after them. Bodies are compared as plain
// arrays, so a field is known by its position alone and a changed order fails the test.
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
  // A save answers 100 and brings a record, whereas the repeated bind below answers 200 without
  // one, so the code alone does not tell whether serverUserInfo is set.
  EXPECT_EQ(save.response->code, 100);
  ASSERT_TRUE(save.response->serverUserInfo);
  EXPECT_EQ(save.response->serverUserInfo->data, R"({"level":3})");
  EXPECT_EQ(Sent("v2/userSaveData"), json({"Brevalle", userId, R"({"level":3})", 2}));
  EXPECT_EQ(server->UserData(userId), R"({"level":3})");

  auto query = AWAIT(Res_QueryUserData, VelmoraSdk::QueryUserData(userId, cb));
  ASSERT_TRUE(query.HasResponse() && query.response->serverUserInfo);
  EXPECT_EQ(query.response->serverUserInfo->data, R"({"level":3})");
  EXPECT_EQ(Sent("v2/queryUserData"), json({"Brevalle", userId, 2}));

  // Going down from level 3 to level 1 makes the new value distinct from what the save left, both
  // here and in the second login, which has to return 1.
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

  // Registration takes no device id, so the body has neither the uid nor its category that the
  // device login sent, and the server has to make a new user rather than find the old one.
  auto reg = AWAIT(Res_UserRegister, VelmoraSdk::UserUidRegister(cb));
  ASSERT_TRUE(reg.HasResponse() && reg.response->serverUserInfo);
  EXPECT_NE(reg.response->serverUserInfo->userId, userId);
  EXPECT_EQ(Sent("v1/userRegister"), json({"Brevalle", "DE", 2, 1, "1.2.3", "A", "default", "campaign_1"}));

  // Delete answers with a code only; afterwards the user is unknown: code 1001 and a nil payload.
  auto del = AWAIT(Res_UserDelete, VelmoraSdk::DeleteUser(userId, cb));
  ASSERT_TRUE(del.HasResponse());
  EXPECT_EQ(del.response->code, 200);
  EXPECT_FALSE(server->UserExists(userId));
  // An unknown user is still a full answer: HasResponse holds and the refusal is carried by the
  // code, unlike a failed transport, which yields no response.
  auto gone = AWAIT(Res_UserLogin, VelmoraSdk::UserLogin(userId, cb));
  ASSERT_TRUE(gone.HasResponse());
  EXPECT_EQ(gone.response->code, 1001);
  EXPECT_FALSE(gone.response->serverUserInfo);
}

// Goes through calls with a required argument empty or absent and expects each to end in the
// client. The callback still has to run, with neither a response nor an error, so a caller waiting
// for it gets its turn, and the log must hold the line for the refused argument.
TEST_F(Loopback, RefusedArgumentsSendNothing) {
  struct Case {
    const char* line;
    std::function<void(std::function<void(bool)>)> start;  // reports whether a response came
  };
  // Turns a callback for a bool into one that accepts any result type. The inner lambda is generic
  // because the operations hand back different Res types, and a response or an error both count as
  // an answer.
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
    // Three states matter: no value means the callback did not run, false means it ran
    // empty-handed, true means something came back.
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

// Seeds the backend with entries for the sections, then launches three times with a full, a single
// and an empty key list. Seeding has to come before the first launch, as the reply is built from
// what the server holds at that moment.
TEST_F(Loopback, LaunchSections) {
  const std::string userId = LoginDevice("dev-launch");
  server->SetServerTime(1767052800000);
  server->AddMail(userId, Constants::email_category_teamGiveLife, R"({"lives":1})");
  server->AddMail(userId, Constants::email_category_system, "hello", Constants::email_status_read);
  server->AddStrategy("s2", 3, 1000, 10, 20, 30, {R"({"k":"v"})"});
  server->SetConfig(1, "common-config");
  server->SetConfig(2, "msg-config");
  server->AddSeniorGroupInfo(userId, 2, "G2", 1, 600, 300);
  // Rows come back in two places: category 1 is read from topInfoDictionary with its data text,
  // category 4 from teamTopInfoDictionary with a score, here 4500.
  server->AddTopRow(1, {"md5a", "Team A", "ta", R"({"level":9})"});
  server->AddTopRow(4, {"t1", "Team One", "logo1"}, 12, 30, 4500);
  server->SetUserTeam(userId, "t1");

  LaunchParams p;
  // Key 9 stands first, so a decoder that skipped too few or too many bytes for it would misread
  // the sections that follow.
  p.keyList = std::vector<int32_t>{9, 1, 2, 3, 4, 5, 6, 7, 8};
  p.topCategoryList = std::vector<int32_t>{1, 4};
  // The hash of category 1 matches the text set on the server and the one of category 2 does not,
  // so one reply shows both outcomes: isUpdate false with no value, and isUpdate true with
  // msg-config.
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
  // An unchanged config is still listed, so the size is 2 and a reader must look at isUpdate
  // before using value.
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
  // The two lists only4 does not assign go out as empty arrays. They are spelled json::array()
  // because a bare pair of braces does not give nlohmann json an empty array.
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
  // The time is in milliseconds and far beyond 32 bits; the trailing 999 would be lost if a step
  // cut it to seconds.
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
  // transactionInfo is itself JSON text inside the decoded reply, so it needs a parse of its own
  // before the id can be taken for the queries below.
  auto info = json::parse(*created.response->transactionInfo);
  const std::string txId = info["id"];
  EXPECT_EQ(info["status"], Constants::transaction_status_waiting_pay);

  auto one = AWAIT(Res_QueryTransaction, VelmoraSdk::QueryTransaction(userId, txId, cb));
  ASSERT_TRUE(one.HasResponse());
  EXPECT_EQ(one.response->transactionId, txId);
  EXPECT_EQ(one.response->productId, "coins_1");
  EXPECT_EQ(Sent("v1/queryTransaction"), json({"Brevalle", userId, txId}));

  // Changing the status after the single query means the next reply must show the server's present
  // state, not the waiting status seen at creation.
  server->SetTransactionStatus(txId, Constants::transaction_status_pay_success);
  auto multi = AWAIT(Res_QueryMultiTransaction,
                     VelmoraSdk::QueryMultiTransaction(userId, std::vector<Text>{txId, "missing"}, cb));
  ASSERT_TRUE(multi.HasResponse() && multi.response->transactionInfos);
  // Two ids are asked for and one record returns: an unknown id is left out rather than answered
  // with an empty record or an error.
  ASSERT_EQ(multi.response->transactionInfos->size(), 1u);
  EXPECT_EQ((*multi.response->transactionInfos)[0].status, Constants::transaction_status_pay_success);
  EXPECT_EQ(Sent("v1/queryMultiTransaction"), json({"Brevalle", userId, {txId, "missing"}}));

  auto wx = AWAIT(Res_WeChatQuerySession, VelmoraSdk::QueryWeChatOpenId("code-123", cb));
  ASSERT_TRUE(wx.HasResponse() && wx.response->openId);
  EXPECT_EQ(wx.response->openId->rfind("wx", 0), 0u);
  EXPECT_TRUE(log->Has("### Req_WeChatQuerySession Serialize"));
  // An empty code does not end like the refused arguments above: a response comes back, with a
  // code other than 200 and no open id.
  auto wxBad = AWAIT(Res_WeChatQuerySession, VelmoraSdk::QueryWeChatOpenId("", cb));
  ASSERT_TRUE(wxBad.HasResponse());
  EXPECT_NE(wxBad.response->code, 200);
  EXPECT_FALSE(wxBad.response->openId);
}

}  // namespace
