// The service layer against the local backend over real HTTP.
#include "ServicesFixture.h"

#include "src/core/gameutil/Calendar.h"
#include "src/events/progress/CollectActivityMgr.h"
#include "src/player/strategy/StrategyTables.h"

namespace services_test {
namespace {

using VelmoraDefine::DataTimeDataField;
using VelmoraDefine::FloatDataField;
using VelmoraDefine::IntDataField;
using VelmoraDefine::LoginType;
using VelmoraDefine::StringDataField;
using json = nlohmann::json;

std::vector<json> SavedDocs(const local_backend::LocalBackend& server) {
  std::vector<json> out;
  for (const auto& r : server.Requests())
    if (r.path == "v2/userSaveData") out.push_back(json::parse(r.values[2].get<std::string>()));
  return out;
}

TEST_F(Services, FreshStoreLogsInOnceTheWaitingSavesFollowInOrderAndTheNextStartReusesTheId) {
  layer->deviceId = [] { return std::string("device-1"); };
  // The boot: a login nobody waits for, then saves before it has answered.
  engine::Routine ignored = layer->Login(LoginType::Device, false);
  EXPECT_TRUE(layer->LoginRunning());
  layer->SaveData({IntDataField{"Coin", 1}});
  layer->SaveData({IntDataField{"Coin", 2}});
  layer->SaveDataWithCallback({IntDataField{"BattleCnt", 3}});
  ASSERT_TRUE(RunUntil([&] { return Count("v2/userSaveData") == 3; }));
  Settle();

  const std::string userId = layer->UserId();
  ASSERT_FALSE(userId.empty());
  EXPECT_TRUE(server->UserExists(userId));
  EXPECT_EQ(layer->UserIdMD5(), local_backend::LocalBackend::HashUserId(userId));
  // Every save waited for the start-up login; they went out in the order they were made.
  std::vector<json> docs = SavedDocs(*server);
  ASSERT_EQ(docs.size(), 3u);
  EXPECT_EQ(docs[0]["userData"]["Coin"], 1);
  EXPECT_EQ(docs[1]["userData"]["Coin"], 2);
  EXPECT_EQ(docs[2]["userData"]["BattleCnt"], 3);
  EXPECT_EQ(Paths().front(), "v1/userUidLogin");
  // The saves found no user id and waited for the running login instead of sending their own.
  EXPECT_EQ(Count("v1/userUidLogin"), 1);
  for (const auto& r : server->Requests()) {
    if (r.path == "v2/userSaveData") { EXPECT_EQ(r.values[1], userId); }
    if (r.path == "v1/userUidLogin") { EXPECT_EQ(r.values[5], "device-1"); }
  }
  // Each save put its fields into the player's data: the last coins and the battle count.
  // The battle count is a delta booked to the team rounds, not a stored value.
  EXPECT_EQ(json::parse(*server->UserData(userId)), json({{"userData", {{"Coin", 2}}}}));
  // The backend answers a save with 100: that is success.
  EXPECT_EQ(layer->saveOver, (std::vector<std::pair<std::string, bool>>{{"BattleCnt", true}}));
  EXPECT_FALSE(log.Contains("返回错误码"));
  EXPECT_FALSE(layer->LoginRunning());
  // A device login asked for again in the same run (the boot's, after a user-id check logged in
  // first) has its answer already: it succeeds without a request.
  const size_t loginsBefore = layer->logins.size();
  ASSERT_TRUE(RunRoutine(layer->Login(LoginType::Device, false)));
  EXPECT_EQ(Count("v1/userUidLogin"), 1);
  ASSERT_EQ(layer->logins.size(), loginsBefore + 1);
  EXPECT_TRUE(layer->logins.back());

  // The next start: the stored id is the player; the device login answers the same id, and a save
  // needs no login.
  Restart();
  layer->deviceId = [] { return std::string("device-1"); };
  server->ClearRequests();
  ASSERT_TRUE(RunRoutine(layer->Login(LoginType::Device, false)));
  EXPECT_EQ(layer->UserId(), userId);
  server->ClearRequests();
  layer->SaveData({IntDataField{"Coin", 9}});
  ASSERT_TRUE(RunUntil([&] { return Count("v2/userSaveData") == 1; }));
  EXPECT_EQ(Paths(), std::vector<std::string>{"v2/userSaveData"});

  // The user id never reaches the log in clear, only its digest.
  for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find(userId), std::string::npos) << l.text;
  for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find("device-1"), std::string::npos) << l.text;
  EXPECT_TRUE(log.Contains("[VelmoraHelper]登录成功，userId:md5:" + layer->UserIdMD5()));
}

// When the start-up login fails, the saves waiting for it send one login between them (the first
// to go on), not one each, and still reach the backend in the order they were made.
TEST_F(Services, AFailedStartUpLoginIsFollowedByOneLoginForAllTheWaitingSaves) {
  layer->deviceId = [] { return std::string("device-2"); };
  server->SetFault("v1/userUidLogin", local_backend::Fault{.httpStatus = 500, .times = 1});
  engine::Routine ignored = layer->Login(LoginType::Device, false);
  for (int coin = 1; coin <= 4; ++coin) layer->SaveData({IntDataField{"Coin", coin}});
  ASSERT_TRUE(RunUntil([&] { return Count("v2/userSaveData") == 4; }));
  Settle();
  EXPECT_EQ(Count("v1/userUidLogin"), 2);
  std::vector<json> docs = SavedDocs(*server);
  ASSERT_EQ(docs.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(docs[static_cast<size_t>(i)]["userData"]["Coin"], i + 1);
  EXPECT_EQ(json::parse(*server->UserData(layer->UserId())), json({{"userData", {{"Coin", 4}}}}));
  EXPECT_FALSE(layer->LoginRunning());
}

TEST_F(Services, EveryFieldTypeArrivesAsValidJsonWithTheDateText) {
  const engine::DateTime when = GameUtil::MakeDate(2026, 12, 25, 14, 5, 9);
  layer->SaveData({IntDataField{"CurLevel", -12}, FloatDataField{"InfinityLife", 0.1f},
                   StringDataField{"Name", "a\"b\\c\nd\x01 名"}, DataTimeDataField{"SkyRaceTime", when},
                   FloatDataField{"Bad", std::numeric_limits<float>::quiet_NaN()}});
  layer->SaveData({});
  ASSERT_TRUE(RunUntil([&] { return Count("v2/userSaveData") == 2; }));
  Settle();
  std::vector<std::string> texts;
  for (const auto& r : server->Requests())
    if (r.path == "v2/userSaveData") texts.push_back(r.values[2].get<std::string>());
  ASSERT_EQ(texts.size(), 2u);
  // Two saves made after the login go out side by side: either may reach the backend first.
  if (texts[0] == "{\"userData\":{}}") std::swap(texts[0], texts[1]);
  EXPECT_EQ(texts[0],
            "{\"userData\":{\"CurLevel\":-12,\"InfinityLife\":0.1,\"Name\":\"a\\\"b\\\\c\\nd\\u0001 名\","
            "\"SkyRaceTime\":\"12/25/2026 2:05:09 PM\",\"Bad\":0}}");
  json doc = json::parse(texts[0]);
  EXPECT_EQ(doc["userData"]["Name"], "a\"b\\c\nd\x01 名");
  EXPECT_EQ(texts[1], "{\"userData\":{}}");
  // What the backend keeps reads back as the player's record.
  auto data = VelmoraDefine::VelmoraData::Parse(json::parse(texts[0])["userData"].dump());
  EXPECT_EQ(data.CurLevel, -12);
  EXPECT_EQ(VelmoraDefine::VelmoraData::Str2Dt(data.SkyRaceTime), when);
}

TEST_F(Services, SaveWithCallbackReportsEachFieldOnceAndResetsTeamCountersOnlyOnSuccess) {
  PlayerDataStore::SetInt(PlayerDataKey::BattleCnt, 4);
  PlayerDataStore::SetInt(PlayerDataKey::TeamTreasureCnt, 5);
  ASSERT_TRUE(RunRoutine(layer->Login(LoginType::Device, false)));
  server->SetFault("v2/userSaveData", local_backend::Fault{.httpStatus = 500});
  layer->SaveDataWithCallback({IntDataField{"BattleCnt", 4}, IntDataField{"TeamTreasureCnt", 5}, IntDataField{"X", 1}});
  ASSERT_TRUE(RunUntil([&] { return layer->saveOver.size() == 3; }));
  Settle();
  EXPECT_EQ(layer->saveOver, (std::vector<std::pair<std::string, bool>>{{"BattleCnt", false}, {"TeamTreasureCnt", false}, {"X", false}}));
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::BattleCnt), 4);

  // A result code other than 100/200 is a failure too, and logged.
  server->ClearFaults();
  server->SetFault("v2/userSaveData", local_backend::Fault{.resultCode = 1001});
  layer->saveOver.clear();
  layer->SaveDataWithCallback({IntDataField{"BattleCnt", 4}});
  ASSERT_TRUE(RunUntil([&] { return layer->saveOver.size() == 1; }));
  EXPECT_FALSE(layer->saveOver[0].second);
  EXPECT_TRUE(log.Contains("执行VelmoraSdk.UserSaveData返回错误码:1001"));

  server->ClearFaults();
  layer->saveOver.clear();
  layer->SaveDataWithCallback({IntDataField{"BattleCnt", 4}, IntDataField{"TeamTreasureCnt", 5}});
  ASSERT_TRUE(RunUntil([&] { return layer->saveOver.size() == 2; }));
  EXPECT_TRUE(layer->saveOver[0].second && layer->saveOver[1].second);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::BattleCnt), 0);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::TeamTreasureCnt), 0);
}

// A win booked while the counter's save is on its way: the second save carries only the new
// points, and each accepted save takes off only what it carried.
TEST_F(Services, ACounterSaveInFlightLosesAndRepeatsNoPoints) {
  ASSERT_TRUE(RunRoutine(layer->Login(LoginType::Device, false)));
  PlayerDataStore::SetInt(PlayerDataKey::BattleCnt, 3);
  server->SetFault("v2/userSaveData", local_backend::Fault{.delayMs = 300, .times = 1});
  layer->SaveDataWithCallback({IntDataField{"BattleCnt", 3}});
  h.Step(1);
  PlayerDataStore::SetInt(PlayerDataKey::BattleCnt, 8);  // +5 while the first save waits
  layer->SaveDataWithCallback({IntDataField{"BattleCnt", 8}});
  ASSERT_TRUE(RunUntil([&] { return layer->saveOver.size() == 2; }));
  EXPECT_TRUE(layer->saveOver[0].second && layer->saveOver[1].second);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::BattleCnt), 0);
  std::vector<int> sent;
  for (const json& d : SavedDocs(*server))
    if (d["userData"].contains("BattleCnt")) sent.push_back(d["userData"]["BattleCnt"].get<int>());
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<int>{3, 5}));

  // A failed save leaves its points for the next one; one booked meanwhile stays too.
  server->SetFault("v2/userSaveData", local_backend::Fault{.httpStatus = 500, .times = 1});
  PlayerDataStore::SetInt(PlayerDataKey::BattleCnt, 2);
  layer->saveOver.clear();
  layer->SaveDataWithCallback({IntDataField{"BattleCnt", 2}});
  ASSERT_TRUE(RunUntil([&] { return layer->saveOver.size() == 1; }));
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::BattleCnt), 2);
  PlayerDataStore::SetInt(PlayerDataKey::BattleCnt, 3);
  layer->SaveDataWithCallback({IntDataField{"BattleCnt", 3}});
  ASSERT_TRUE(RunUntil([&] { return layer->saveOver.size() == 2; }));
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::BattleCnt), 0);
}

TEST_F(Services, SavingSwitchedOffSendsNothingAndCallsNoHook) {
  PlayerDataStore::SetBool(PlayerDataKey::DisableSaveData, true);
  layer->SaveData({IntDataField{"Coin", 1}});
  layer->SaveDataWithCallback({IntDataField{"Coin", 1}});
  layer->SaveGroupData(1, {IntDataField{"CupCnt", 1}});
  const engine::DateTime now = engine::Time::UtcNow();
  ASSERT_TRUE(RunRoutine(layer->JoinGroup(1, now, now + std::chrono::hours(24), true, 1, true, {})));
  h.Step(10);
  EXPECT_EQ(server->RequestCount(), 0u);
  EXPECT_TRUE(layer->saveOver.empty());
  EXPECT_TRUE(layer->groupOver.empty());
  EXPECT_EQ(layer->shown, 0);
}

TEST_F(Services, JoinWithTheClockOffFailsWithoutARequestAndWithItRightStoresTheGroupAndItsCache) {
  const engine::DateTime start = GameUtil::MakeDate(2036, 12, 1), end = GameUtil::MakeDate(2036, 12, 8);
  server->SetServerTime(VelmoraBase::DateTimeToServerTime(engine::Time::UtcNow()));
  ASSERT_TRUE(RunRoutine(layer->Login(LoginType::Device, false)));

  // The clock 301 s ahead of the server: no join.
  layer->clockOffset = std::chrono::seconds(301);
  ASSERT_TRUE(RunRoutine(layer->JoinGroup(1, start, end, true, 3, true, {IntDataField{"CupCnt", 7}})));
  EXPECT_EQ(layer->groupOver, (std::vector<std::pair<int, bool>>{{1, false}}));
  EXPECT_EQ(Count("v3/joinGroup"), 0);
  EXPECT_EQ(layer->GroupId[1], "");
  EXPECT_EQ(layer->shown, 1);
  EXPECT_EQ(layer->hidden, 1);

  // Within the tolerance: joined, the id and the member cache kept.
  layer->clockOffset = std::chrono::seconds(-299);
  layer->groupOver.clear();
  ASSERT_TRUE(RunRoutine(layer->JoinGroup(1, start, end, true, 3, false, {IntDataField{"CupCnt", 7}, StringDataField{"Name", "Me\nline"}})));
  ASSERT_EQ(layer->groupOver, (std::vector<std::pair<int, bool>>{{1, true}}));
  const std::string groupId = layer->GroupId[1];
  ASSERT_FALSE(groupId.empty());
  EXPECT_EQ(PlayerDataStore::Store().GetString("Velmora_GroupId_1"), groupId);
  auto join = server->LastRequest("v3/joinGroup");
  ASSERT_TRUE(join);
  EXPECT_EQ(join->values[3], VelmoraBase::DateTimeToServerTime(start));
  EXPECT_EQ(join->values[6], 1);
  EXPECT_EQ(join->values[7], 3);
  const std::string cache = layer->_readFile("GroupCache_1");
  EXPECT_EQ(cache, layer->UserIdMD5() + "\n{\"CupCnt\":7,\"Name\":\"Me\\nline\"}\n");


  // After a restart the rows come from the cache, the player's row filled with local values.
  PlayerDataStore::SetInt(PlayerDataKey::CupCnt, 11);
  Restart();
  std::vector<VelmoraBase::RankField>& rows = layer->GetGroupRankData(1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].IsMe);
  EXPECT_EQ(rows[0].Data.CupCnt, 11);
  EXPECT_EQ(layer->GroupId[1], groupId);
}

TEST_F(Services, GroupMembersQuerySaveAndCacheOverHttp) {
  const engine::DateTime start = GameUtil::MakeDate(2036, 12, 1), end = GameUtil::MakeDate(2036, 12, 8);
  PlayerDataStore::SetBool(PlayerDataKey::DisableValidTime, true);
  server->SetServerTime(1796342400000);  // 4 December 2026: inside the group's window, which takes joins
  // Another player joins first (their own store id is not ours: log in by uid directly).
  layer->deviceId = [] { return std::string("device-other"); };
  ASSERT_TRUE(RunRoutine(layer->Login(LoginType::Device, false)));
  ASSERT_TRUE(RunRoutine(layer->JoinGroup(0, start, end, false, 1, false, {IntDataField{"RoundCompCnt", 9}, StringDataField{"Name", "Bo"}})));
  const std::string otherMd5 = layer->UserIdMD5();
  layer->Logout();
  layer->GroupId.Set(0, "");

  layer->deviceId = [] { return std::string("device-me"); };
  ASSERT_TRUE(RunRoutine(layer->JoinGroup(0, start, end, false, 1, false, {IntDataField{"RoundCompCnt", 2}, StringDataField{"Name", "Al"}})));
  ASSERT_FALSE(layer->GroupId[0].empty());
  layer->SaveGroupData(0, {IntDataField{"RoundCompCnt", 5}, StringDataField{"Name", "Al"}});
  ASSERT_TRUE(RunUntil([&] { return Count("v2/saveDataToGroup") == 1; }));
  Settle();
  EXPECT_TRUE(log.Contains("保存组数据成功"));
  layer->groupOver.clear();
  ASSERT_TRUE(RunRoutine(layer->QueryGroupMember(0)));
  EXPECT_EQ(layer->groupOver, (std::vector<std::pair<int, bool>>{{0, true}}));

  PlayerDataStore::SetInt(PlayerDataKey::RoundCompCnt, 5);
  PlayerDataStore::SetString(PlayerDataKey::Name, "Al");
  auto& rows = layer->GetGroupRankData(0);
  ASSERT_EQ(rows.size(), 2u);
  // Ordered by RoundCompCnt, the larger first.
  EXPECT_EQ(rows[0].EncryptUserId, otherMd5);
  EXPECT_EQ(rows[0].Data.RoundCompCnt, 9);
  EXPECT_TRUE(rows[1].IsMe);
  EXPECT_EQ(rows[1].Data.RoundCompCnt, 5);

  // A group the backend does not know: the query fails and the list stays as it was.
  layer->GroupId.Set(3, "nosuchgroup");
  layer->groupOver.clear();
  ASSERT_TRUE(RunRoutine(layer->QueryGroupMember(3)));
  EXPECT_EQ(layer->groupOver, (std::vector<std::pair<int, bool>>{{3, false}}));
  // No group id at all: no request.
  layer->GroupId.Set(2, "");
  const size_t before = server->RequestCount();
  ASSERT_TRUE(RunRoutine(layer->QueryGroupMember(2)));
  EXPECT_EQ(server->RequestCount(), before);
  EXPECT_TRUE(log.Contains("没有组ID，无法查询"));
}

TEST_F(Services, TimeValidationBoundsAndSwitch) {
  const int64_t serverMs = VelmoraBase::DateTimeToServerTime(engine::Time::UtcNow());
  server->SetServerTime(serverMs);
  struct Case {
    int offset;
    bool valid;
  };
  // A few seconds either side of the 300 s bound: a request's round trip on a loaded machine can
  // take more than a second, which would move an exact boundary case across the bound.
  for (Case c : {Case{-295, true}, Case{295, true}, Case{305, false}, Case{-305, false}}) {
    layer->clockOffset = std::chrono::seconds(c.offset);
    std::optional<bool> verdict;
    ASSERT_TRUE(RunRoutine(layer->ValidateTime(false, [&](bool v) { verdict = v; })));
    EXPECT_EQ(verdict, c.valid) << c.offset;
  }
  // Switched off: valid without a request.
  PlayerDataStore::SetBool(PlayerDataKey::DisableValidTime, true);
  layer->clockOffset = std::chrono::hours(48);
  server->ClearRequests();
  std::optional<bool> verdict;
  ASSERT_TRUE(RunRoutine(layer->ValidateTime(false, [&](bool v) { verdict = v; })));
  EXPECT_EQ(verdict, true);
  EXPECT_EQ(server->RequestCount(), 0u);

  // The server time kept, and moving on with real time.
  ASSERT_TRUE(RunRoutine(layer->QueryServerTime(false)));
  ASSERT_TRUE(layer->GetServerTime());
  EXPECT_EQ(VelmoraBase::DateTimeToServerTime(*layer->GetServerTime()) / 1000, serverMs / 1000);
}

TEST_F(Services, ALoginThatThrowsReleasesTheLoginFlag) {
  layer->deviceId = []() -> std::string { throw std::runtime_error("no device"); };
  ASSERT_TRUE(RunRoutine(layer->Login(LoginType::Device, false)));
  EXPECT_FALSE(layer->LoginRunning());
  EXPECT_EQ(layer->logins, std::vector<bool>{false});
  // A save after it logs in by itself instead of waiting forever.
  layer->deviceId = [] { return std::string("device-3"); };
  layer->SaveData({IntDataField{"Coin", 1}});
  ASSERT_TRUE(RunUntil([&] { return Count("v2/userSaveData") == 1; }));
  EXPECT_EQ(layer->logins, (std::vector<bool>{false, true}));

  // No answer at all (on the next start, whose login asks again): a failed login, the id
  // unchanged, the flag released.
  const std::string id = layer->UserId();
  Restart();
  layer->deviceId = [] { return std::string("device-3"); };
  server->SetFault("", local_backend::Fault{.dropConnection = true});
  ASSERT_TRUE(RunRoutine(layer->Login(LoginType::Device, false)));
  EXPECT_EQ(layer->logins.back(), false);
  EXPECT_EQ(layer->UserId(), id);
  EXPECT_FALSE(layer->LoginRunning());
}

TEST_F(Services, ALayerDroppedWhileItsBodiesWaitStopsThem) {
  server->SetFault("", local_backend::Fault{.delayMs = 200});
  layer->SaveData({IntDataField{"Coin", 1}});
  engine::Routine ignored = layer->Login(LoginType::Device, false);
  EXPECT_TRUE(layer->LoginRunning());
  layer.reset();  // the replies arrive after the layer is gone
  ASSERT_TRUE(RunUntil([] { return velmora::HttpTools::InFlight() == 0; }));
  h.Step(5);
  layer = MakeLayer();
  EXPECT_FALSE(layer->LoginRunning());
}

TEST_F(Services, AnotherLoginTypeWithAStoredIdBindsAndCode100Counts) {
  ASSERT_TRUE(RunRoutine(layer->Login(LoginType::Device, false)));
  const std::string id = layer->UserId();
  struct Apple : Recorder {
    std::string getAppleId() override { return "apple-7"; }
  };
  auto apple = std::make_unique<Apple>();
  apple->Init();
  ASSERT_TRUE(RunRoutine(apple->Login(LoginType::Apple, false)));
  EXPECT_EQ(apple->logins, std::vector<bool>{true});
  auto bind = server->LastRequest("v1/userBind");
  ASSERT_TRUE(bind);
  EXPECT_EQ(bind->values[1], id);
  EXPECT_EQ(server->UserIdForUid("apple", "apple-7"), id);
  EXPECT_FALSE(log.Contains("apple-7"));
}

TEST_F(Services, TheWaitingOverlayShowsOnceAndHidesOnce) {
  ASSERT_TRUE(RunRoutine(layer->QueryServerTime(true)));
  EXPECT_EQ(layer->shown, 1);
  EXPECT_EQ(layer->hidden, 1);
}

TEST_F(Services, StrategyIdsFromTheLaunchSkipBadInfosAndKeepTheFirstName) {
  server->AddStrategy("s1", 0, 1000, 0, 0, 0, {"{\"_id\":\"welfareA\"}", "not json", "{\"no_id\":1}"});
  server->AddStrategy("s2", 0, 1000, 0, 0, 0, {"{\"_id\":\"welfareA\"}", "{\"_id\":\"welfareB\"}"});
  ASSERT_TRUE(RunRoutine(layer->LoadStrategy(false)));
  EXPECT_EQ(layer->StrategyIdOf("welfareA"), "s1");
  EXPECT_EQ(layer->StrategyIdOf("welfareB"), "s2");
  EXPECT_EQ(layer->StrategyIdOf("none"), "");
  EXPECT_TRUE(log.Contains("解析策略信息失败:not json"));
  auto launch = server->LastRequest("v6/launch");
  ASSERT_TRUE(launch);
}

// A fresh backend, as the game embeds it: its default strategy is found by name, and the launch
// reply's leaderboard lists the player who saved, as the leaderboard query does.
TEST_F(Services, AFreshBackendNamesItsDefaultStrategyAndTheLaunchLeaderboardListsThePlayer) {
  ASSERT_TRUE(RunRoutine(layer->LoadStrategy(false)));
  EXPECT_EQ(layer->StrategyIdOf("default"), "s1");
  layer->SaveData({IntDataField{"CurLevel", 7}});
  ASSERT_TRUE(RunUntil([&] { return Count("v2/userSaveData") == 1; }));
  Settle();

  velmora::LaunchParams params;
  params.keyList = std::vector<int32_t>{2};
  params.topCategoryList = std::vector<int32_t>{1};
  std::optional<velmora::Res_Launch> launch;
  velmora::VelmoraSdk::Launch(layer->UserId(), params,
                              [&](velmora::Result<velmora::Res_Launch> r) { launch = std::move(r.response); });
  ASSERT_TRUE(RunUntil([&] { return launch.has_value(); }));
  ASSERT_EQ(launch->code, 200);
  ASSERT_TRUE(launch->topInfoDictionary);
  const std::vector<velmora::TopInfo>& rows = (*launch->topInfoDictionary)[1];
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].encryptUserId, layer->UserIdMD5());
  ASSERT_TRUE(RunRoutine(layer->QueryRank(true, false)));
  EXPECT_EQ(layer->GetRank(VelmoraDefine::RankType::Global).size(), rows.size());
}

TEST_F(Services, FakePlayersAreSavedWithoutTouchingThePlayersId) {
  PlayerDataStore::SetBool(PlayerDataKey::DisableValidTime, true);
  ASSERT_TRUE(RunRoutine(layer->AddFakeData()));
  EXPECT_EQ(layer->UserId(), "");
  EXPECT_EQ(Count("v2/userSaveData"), 1);
  EXPECT_TRUE(log.Contains("添加假数据成功"));
  auto save = server->LastRequest("v2/userSaveData");
  const std::string fakeId = save->values[1];
  json doc = json::parse(save->values[2].get<std::string>());
  EXPECT_EQ(doc["userData"].size(), 35u);
  EXPECT_GE(doc["userData"]["CurLevel"].get<int>(), 1);
  const engine::DateTime now = engine::Time::UtcNow();
  ASSERT_TRUE(RunRoutine(layer->AddFakeDataOfGroup(1, now, now + std::chrono::hours(1), 2)));
  EXPECT_EQ(Count("v3/joinGroup"), 1);
  for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find(fakeId), std::string::npos) << l.text;
}

TEST_F(Services, TheTestBackendNeedsDeveloperModeAndProductionStaysHttps) {
  auto url = [] { return velmora::VelmoraSdk::GetSDKConfig()->requestUrl.value_or(""); };
  EXPECT_EQ(url(), "http://127.0.0.1:" + std::to_string(port) + "/velmoraServer/");
  DeveloperMode::Set(false);
  Restart();
  EXPECT_EQ(url().rfind("https://", 0), 0u) << url();
  EXPECT_NE(url().find(velmora::VelmoraConfig::Get().HostName), std::string::npos);
  EXPECT_TRUE(log.Contains("只在开发者模式下可用"));
  struct Case {
    int index;
    bool https;
  };
  DeveloperMode::Set(true);
  for (Case c : {Case{0, true}, Case{-1, true}, Case{5, true}, Case{1, true}, Case{2, false}, Case{3, false}}) {
    PlayerDataStore::SetInt(PlayerDataKey::VelmoraInitDataIndex, c.index);
    Restart();
    EXPECT_EQ(url().rfind("https://", 0) == 0, c.https) << c.index << " " << url();
  }
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {

// The collect activity mirrors each of its writes as one saved field: ending an activity and opening
// the next, before the login has answered, reaches the backend as five saves in the order written.
TEST_F(Services, TheCollectActivitysMirrorArrivesFieldByFieldInOrder) {
  struct ToLayer : PlayerBackend {
    Recorder* layer = nullptr;
    void SaveData(const VelmoraDataFields& fields) override { layer->SaveData(fields); }
  } backend;
  backend.layer = layer.get();
  Port<PlayerBackend>::Install(&backend);
  ActivityStrategy::Instance().Load(
      nlohmann::json{{"Lines", {{{"Datas", {"task_cycle_gold_collection", "event", "", ""}}}}}}.dump());
  PlayerDataStore::SetInt(PlayerDataKey::CollectActivityState, 1);
  PlayerDataStore::SetInt(PlayerDataKey::CollectStage, 4);
  PlayerDataStore::SetInt(PlayerDataKey::CollectPro, 2);
  layer->deviceId = [] { return std::string("device-collect"); };
  engine::Routine ignored = layer->Login(LoginType::Device, false);
  ASSERT_TRUE(CollectActivityMgr::Instance().TryStart());
  ASSERT_TRUE(RunUntil([&] { return Count("v2/userSaveData") == 5; }));
  Settle();
  std::vector<std::pair<std::string, int>> got;
  for (const json& doc : SavedDocs(*server)) {
    ASSERT_EQ(doc["userData"].size(), 1u) << doc.dump();
    for (const auto& [k, v] : doc["userData"].items()) got.emplace_back(k, v.get<int>());
  }
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"CollectActivityState", 0},
                                                           {"CollectActivityIdx", 0},
                                                           {"CollectStage", 0},
                                                           {"CollectPro", 0},
                                                           {"CollectActivityState", 1}}));
  Port<PlayerBackend>::Install(nullptr);
}

// The layer replaced while a login (and the save waiting on it) is on its way: the tasks it
// started end with it, and the routines handed to callers finish without touching it.
TEST_F(Services, ALayerDestroyedDuringALoginLeavesNoTaskTouchingIt) {
  layer->Logout();
  FrameTaskRef login = FrameTask::Start(layer->Login(VelmoraDefine::LoginType::Device, true), true);
  FrameTaskRef waiting = FrameTask::Start(layer->Login(VelmoraDefine::LoginType::Device, true), true);
  h.Step();
  layer.reset();
  EXPECT_TRUE(RunUntil([&] { return !login.IsRunning() && !waiting.IsRunning(); }));
  Settle();
  layer = MakeLayer();
  EXPECT_TRUE(RunRoutine(layer->Login(VelmoraDefine::LoginType::Device, false)));
  EXPECT_TRUE(layer->HasLogin()) << "a later layer logs in: no login lock was left behind";
}

}  // namespace
}  // namespace services_test
