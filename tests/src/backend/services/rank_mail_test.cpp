// Leaderboards and mail against the local backend over real HTTP.
#include "ServicesFixture.h"

namespace services_test {
namespace {

using VelmoraDefine::EmailType;
using VelmoraDefine::LoginType;
using VelmoraDefine::RankType;
using json = nlohmann::json;

std::string Data(int level) { return json{{"CurLevel", level}, {"Name", "p" + std::to_string(level)}}.dump(); }

// `n` rows of other players on a board, levels n..1 (the first row is the strongest).
void SeedPlayers(local_backend::LocalBackend& server, int category, int n) {
  for (int i = 0; i < n; ++i)
    server.AddTopRow(category, {"other-" + std::to_string(i), "T", "t1", Data(n - i)});
}

int MyRows(const std::vector<VelmoraDefine::RankField>& rows) {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.IsMe; }));
}

class Ranks : public Services {
 protected:
  void LogIn() { ASSERT_TRUE(RunRoutine(layer->Login(LoginType::Device, false))); }
};

TEST_F(Ranks, BoardsAreCutToWholeHundredsAndKeepThePlayersRowWhereverItSorts) {
  LogIn();
  // Global: 150 others, the player weakest -> cut 200, all 150 plus the player.
  SeedPlayers(*server, 1, 150);
  // Local: 100 others, the player weakest -> cut 100; the player's row stays past the cut.
  SeedPlayers(*server, 2, 100);
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 0);
  ASSERT_TRUE(RunRoutine(layer->QueryRank(true, false)));
  EXPECT_EQ(layer->rankOver, std::vector<bool>{true});
  EXPECT_EQ(layer->GetRankMax(RankType::Global), 200);
  EXPECT_EQ(layer->GetRank(RankType::Global).size(), 151u);
  EXPECT_EQ(layer->GetRankMax(RankType::Local), 100);
  const auto& local = layer->GetRank(RankType::Local);
  ASSERT_EQ(local.size(), 101u);
  EXPECT_TRUE(local.back().IsMe);
  EXPECT_EQ(MyRows(local), 1);
  EXPECT_FALSE(layer->IsRankEmpty(RankType::Local));
  // Only the player categories were asked for.
  auto req = server->LastRequest("v4/queryTopInfo");
  ASSERT_TRUE(req);
  EXPECT_EQ(req->values.back(), json::array({1, 2}));
}

TEST_F(Ranks, ThePlayersOwnRowIsNotCutAndTheBoardsComeBackFromTheirCacheAtTheNextStart) {
  LogIn();
  // Global: 100 rows, one of them the player's -> nothing cut, the player marked once.
  SeedPlayers(*server, 1, 99);
  server->AddTopRow(1, {layer->UserIdMD5(), "", "", Data(50)});
  // Local: 100 others, the player strongest -> the weakest other falls at the cut.
  SeedPlayers(*server, 2, 100);
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 999);
  ASSERT_TRUE(RunRoutine(layer->QueryRank(true)));
  EXPECT_EQ(layer->rankOver, std::vector<bool>{true});
  const auto& global = layer->GetRank(RankType::Global);
  EXPECT_EQ(global.size(), 100u);
  EXPECT_EQ(MyRows(global), 1);
  const auto& local = layer->GetRank(RankType::Local);
  ASSERT_EQ(local.size(), 100u);
  EXPECT_TRUE(local.front().IsMe);
  EXPECT_EQ(local.front().Data.CurLevel, 999);  // the local values, not the backend's
  EXPECT_EQ(local.back().EncryptUserId, "other-98");

  // The cache files hold the rows as received; the next start rebuilds the boards from them.
  auto cached = layer->_readJsonFile(Recorder::RankCacheName(RankType::Global));
  ASSERT_TRUE(cached);
  ASSERT_EQ((*cached)["Rank"].size(), 100u);
  EXPECT_EQ((*cached)["Rank"][0]["encryptUserId"], "other-0");
  EXPECT_EQ(json::parse((*cached)["Rank"][0]["topData"].get<std::string>())["CurLevel"], 99);
  server->ClearRequests();
  Restart();
  EXPECT_EQ(layer->GetRank(RankType::Global).size(), 100u);
  EXPECT_EQ(layer->GetRankMax(RankType::Local), 100);
  EXPECT_EQ(layer->GetRank(RankType::Local).size(), 100u);
  EXPECT_TRUE(server->Requests().empty());
}

TEST_F(Ranks, BadRowsFailuresAndAnUnknownTypeLeaveTheBoardsAlone) {
  // A fresh start without caches: each player board holds the player's row alone, and is empty.
  EXPECT_EQ(layer->GetRank(RankType::Global).size(), 1u);
  EXPECT_EQ(layer->GetRankMax(RankType::Global), 0);
  EXPECT_TRUE(layer->IsRankEmpty(RankType::Global));
  EXPECT_TRUE(layer->IsRankEmpty(RankType::Team));

  // An unknown type sends nothing and calls no hook.
  ASSERT_TRUE(RunRoutine(layer->QueryRank(static_cast<RankType>(7), false)));
  EXPECT_TRUE(layer->rankOver.empty());
  EXPECT_EQ(Count("v4/queryTopInfo"), 0);

  // A row whose data is not JSON stays, with the empty record.
  server->AddTopRow(1, {"broken", "", "", "{not json"});
  ASSERT_TRUE(RunRoutine(layer->QueryRank(RankType::Global, false)));
  const auto& global = layer->GetRank(RankType::Global);
  ASSERT_EQ(global.size(), 2u);
  EXPECT_TRUE(log.Contains("转换排行榜数据异常，index:0 data:{not json"));
  EXPECT_FALSE(layer->IsRankEmpty(RankType::Global));

  // A failed query leaves the boards and reports false.
  server->SetFault("v4/queryTopInfo", local_backend::Fault{.httpStatus = 500});
  ASSERT_TRUE(RunRoutine(layer->QueryRank(false)));
  EXPECT_EQ(layer->rankOver, (std::vector<bool>{true, false}));
  EXPECT_EQ(layer->GetRank(RankType::Global).size(), 2u);
}

TEST_F(Ranks, TeamBoardsAreOrderedByScoreAndCachedAndABadCacheReadsAsEmpty) {
  server->AddTopRow(4, {"tb", "Beta", "2"}, 3, 30, 10);
  server->AddTopRow(4, {"ta", "Alpha", "1"}, 5, 30, 10);
  server->AddTopRow(4, {"tc", "Gamma", "3"}, 1, 30, 40);
  ASSERT_TRUE(RunRoutine(layer->QueryRank(false, false)));
  const auto& team = layer->GetTeamRank(RankType::Team);
  ASSERT_EQ(team.size(), 3u);
  EXPECT_EQ(team[0].Id, "tc");
  EXPECT_EQ(team[1].Id, "ta");
  EXPECT_EQ(team[1].CurMember, 5);
  EXPECT_TRUE(layer->IsRankEmpty(RankType::TeamLocal));
  Restart();
  EXPECT_EQ(layer->GetTeamRank(RankType::Team).size(), 3u);
  EXPECT_NE(layer->_readFile(Recorder::RankCacheName(RankType::Team))
                .find(R"({"id":"tb","name":"Beta","logo":"2","curMemberCount":3,"maxMemberCount":30,"score":10})"),
            std::string::npos);

  // An empty object is an empty board without a word; text that is not JSON is one error line.
  layer->_writeFile(Recorder::RankCacheName(RankType::Team), "{}");
  layer->_writeFile(Recorder::RankCacheName(RankType::TeamLocal), "not json");
  log.Clear();
  Restart();
  EXPECT_TRUE(layer->GetTeamRank(RankType::Team).empty());
  EXPECT_TRUE(layer->GetTeamRank(RankType::TeamLocal).empty());
  EXPECT_EQ(log.Count("加载社团排行榜缓存出错"), 1);
  EXPECT_EQ(log.Count("加载社团排行榜缓存出错，rankType:TeamLocal"), 1);
}

// ---------------------------------------------------------------- mail

class Mail : public Services {
 protected:
  void SetUp() override {
    Services::SetUp();
    ASSERT_TRUE(RunRoutine(layer->Login(LoginType::Device, false)));
  }
  std::vector<std::string> Ids(EmailType t) {
    std::vector<std::string> out;
    for (const auto& m : layer->GetEmailListByType(t)) out.push_back(m.Id);
    return out;
  }
};

TEST_F(Mail, AQueryFillsTheListsPerTypeSkipsUnknownCategoriesAndWritesEveryCache) {
  const std::string uid = layer->UserId();
  const std::string normal = server->AddMail(uid, 1, "hello");
  const std::string gift = server->AddMail(uid, 6, R"({"nickname":"<b>Ann</b>"})");
  const std::string plain = server->AddMail(uid, 6, "not json");
  server->AddMail(uid, 7, "");
  ASSERT_TRUE(RunRoutine(layer->QueryEmail(false)));
  EXPECT_EQ(layer->emailOver, std::vector<bool>{true});
  EXPECT_EQ(Ids(EmailType::Normal), std::vector<std::string>{normal});
  EXPECT_EQ(Ids(EmailType::TeamGiveLife), (std::vector<std::string>{gift, plain}));
  const auto& lives = layer->GetEmailListByType(EmailType::TeamGiveLife);
  ASSERT_TRUE(lives[0].TeamGiveLifeData);
  EXPECT_EQ(lives[0].TeamGiveLifeData->nickname, "<b>Ann</b>");
  EXPECT_FALSE(lives[1].TeamGiveLifeData);  // kept, without a sender
  EXPECT_TRUE(log.Contains("解析社团生命赠送信息失败"));
  EXPECT_TRUE(log.Contains("非法的邮件类型:7"));
  EXPECT_EQ(static_cast<VelmoraHelper&>(*layer).GetEmailCount(EmailType::TeamGiveLife), 2);

  for (int t : {1, 2, 3, 4, 5, 6, 999}) {
    auto cached = layer->_readJsonFile(Recorder::EmailCacheName(static_cast<EmailType>(t)));
    ASSERT_TRUE(cached) << t;
    EXPECT_TRUE((*cached)["Emails"].is_array()) << t;
  }
  Restart();
  EXPECT_EQ(Ids(EmailType::TeamGiveLife), (std::vector<std::string>{gift, plain}));
  EXPECT_EQ(layer->GetEmailListByType(EmailType::TeamGiveLife)[0].TeamGiveLifeData->nickname, "<b>Ann</b>");
  EXPECT_FALSE(layer->GetEmailListByType(EmailType::TeamGiveLife)[1].TeamGiveLifeData);
}

TEST_F(Mail, AMailWhoseCompletionFailedIsCompletedAgainOnceAndHidden) {
  const std::string uid = layer->UserId();
  const std::string id = server->AddMail(uid, 2, "");
  const std::string other = server->AddMail(uid, 2, "");
  ASSERT_TRUE(RunRoutine(layer->QueryEmail(false)));
  ASSERT_EQ(Ids(EmailType::LevelUp).size(), 2u);

  // The completion never reaches the backend: logged out, and the login fails.
  layer->Logout();
  server->SetFault("v1/userUidLogin", local_backend::Fault{.httpStatus = 500, .times = 1});
  ASSERT_TRUE(RunRoutine(layer->CompleteEmail(id, "reward", false)));
  EXPECT_EQ(Count("v1/completeUserEmail"), 0);
  // Gone locally before the answer, kept in the trash, the failure reported.
  EXPECT_EQ(layer->completeOver, 1);
  EXPECT_EQ(layer->completeResult, std::vector<bool>{false});
  EXPECT_EQ(Ids(EmailType::LevelUp), std::vector<std::string>{other});
  EXPECT_EQ(Ids(EmailType::Trash), std::vector<std::string>{id});
  EXPECT_EQ(server->MailStatus(id), 0);

  // The backend still lists it: the next query completes it once, with empty data, and hides it.
  server->ClearRequests();
  ASSERT_TRUE(RunRoutine(layer->QueryEmail(false)));
  Settle();
  EXPECT_EQ(Ids(EmailType::LevelUp), std::vector<std::string>{other});
  EXPECT_TRUE(Ids(EmailType::Trash).empty());
  EXPECT_EQ(Count("v1/completeUserEmail"), 1);
  auto req = server->LastRequest("v1/completeUserEmail");
  ASSERT_TRUE(req);
  EXPECT_EQ(req->values[2], id);
  EXPECT_EQ(req->values[3], "{}");  // the client's form of empty data
  EXPECT_EQ(server->MailStatus(id), 1);

  // Completing an id no list holds still writes the caches and calls both hooks.
  ASSERT_TRUE(std::filesystem::remove(layer->CachePath() + "/" + Recorder::EmailCacheName(EmailType::Normal)));
  ASSERT_TRUE(RunRoutine(layer->CompleteEmail("nowhere", "", false)));
  EXPECT_EQ(layer->completeOver, 2);
  EXPECT_EQ(layer->completeResult.size(), 2u);
  EXPECT_TRUE(layer->_readJsonFile(Recorder::EmailCacheName(EmailType::Normal)));
  EXPECT_TRUE(Ids(EmailType::Trash).empty());
}

TEST_F(Mail, AFailedQueryKeepsTheListsAndACorruptCacheReadsAsEmpty) {
  server->AddMail(layer->UserId(), 1, "");
  ASSERT_TRUE(RunRoutine(layer->QueryEmail(false)));
  ASSERT_EQ(Ids(EmailType::Normal).size(), 1u);
  server->AddMail(layer->UserId(), 1, "");
  server->SetFault("v2/queryUserEmail", local_backend::Fault{.dropConnection = true});
  ASSERT_TRUE(RunRoutine(layer->QueryEmail(false)));
  EXPECT_EQ(layer->emailOver, (std::vector<bool>{true, false}));
  EXPECT_EQ(Ids(EmailType::Normal).size(), 1u);

  layer->_writeFile(Recorder::EmailCacheName(EmailType::Normal), R"({"Emails":[{"Id":5}]})");
  layer->_writeFile(Recorder::EmailCacheName(EmailType::LevelUp), R"({"other":1})");
  Restart();
  EXPECT_TRUE(Ids(EmailType::Normal).empty());
  EXPECT_TRUE(Ids(EmailType::LevelUp).empty());
  EXPECT_EQ(log.Count("加载邮件榜缓存出错，type:1"), 1);
  EXPECT_EQ(log.Count("加载邮件榜缓存出错"), 1);
}

}  // namespace
}  // namespace services_test
