// The team board and the team events against the local backend over real HTTP.
#include "ServicesFixture.h"

#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnGiveTeamHelpOver.h"
#include "src/core/ids/event/OnLeaveTeamSuccess.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/event/OnQueryUserTeamDataResult.h"
#include "src/core/ids/event/OnRankDataResponse.h"
#include "src/core/ids/event/OnRefreshFreeLife.h"
#include "src/core/ids/event/OnRefreshTeamHint.h"
#include "src/core/ids/event/OnRefreshTeamMsg.h"
#include "src/core/ids/event/OnSearchTeamEmpty.h"
#include "src/core/ids/event/OnTeamStateChange.h"

namespace services_test {
namespace {

using VelmoraDefine::EmailType;
using VelmoraDefine::TeamMsgType;
using json = nlohmann::json;

class Board : public Services {
 protected:
  // A second player with a store and a cache folder of their own, on the same backend.
  void MakeSecondPlayer() {
    otherDir = h.dataDir() + "/player-b";
    std::filesystem::create_directories(otherDir);
    otherStore = engine::KeyValueStore::Open(otherDir + "/store.db");
    AsOther();
    PlayerDataStore::SetInt(PlayerDataKey::VelmoraInitDataIndex, 2);
    PlayerDataStore::SetString(PlayerDataKey::Name, "Bea <i>");
    other = MakeOther();
    AsFirst();
  }
  std::unique_ptr<Recorder> MakeOther() {
    auto r = std::make_unique<Recorder>();
    r->dataFolder = otherDir;
    r->deviceId = [] { return std::string("dev-b"); };
    r->Init();
    return r;
  }
  void AsOther() { PlayerDataStore::UseStore(otherStore.get()); }
  void AsFirst() { PlayerDataStore::UseStore(nullptr); }
  void TearDown() override {
    other.reset();
    AsFirst();
    Services::TearDown();
  }
  bool Run(Recorder& who, engine::Routine r) {
    who.calls.clear();
    return RunRoutine(std::move(r));
  }
  static const VelmoraDefine::TeamMsg* Find(Recorder& who, TeamMsgType type) {
    for (const auto& m : who.GetTeamMsgList())
      if (m.MsgType == type) return &m;
    return nullptr;
  }

  std::string otherDir;
  std::unique_ptr<engine::KeyValueStore> otherStore;
  std::unique_ptr<Recorder> other;
};

TEST_F(Board, TwoPlayersOfOneTeamSeeEachOthersChatAndHelpAndTheBoardSurvivesARestart) {
  MakeSecondPlayer();
  PlayerDataStore::SetString(PlayerDataKey::Name, "Ann");
  layer->deviceId = [] { return std::string("dev-a"); };
  layer->SaveData({VelmoraDefine::StringDataField{"Name", "Ann"}});
  Settle();
  ASSERT_TRUE(RunRoutine(layer->CreateTeam("1", "Crew", "", 1, 0, "", false)));
  const std::string team = layer->TeamId;
  AsOther();
  ASSERT_TRUE(Run(*other, other->JoinTeam(team, false)));
  EXPECT_EQ(std::string(other->TeamId), team);
  AsFirst();
  EXPECT_EQ(std::string(layer->TeamId), team);  // each player's keys in their own store

  // The first player chats: the local line shows at once, the backend's board replaces it.
  ASSERT_TRUE(Run(*layer, layer->TeamChat("hi <color=red>all</color>", false)));
  EXPECT_EQ(layer->calls.front(), "msgChange");  // the local line, before any answer
  EXPECT_EQ(layer->calls.back(), "chat:1");
  const auto* chat = Find(*layer, TeamMsgType::Chat);
  ASSERT_TRUE(chat);
  EXPECT_FALSE(chat->Id.empty());
  EXPECT_TRUE(chat->IsMe);
  EXPECT_NE(chat->SendTimeUnix, 0);

  // The second player's board query brings the line, with the sender and the digest.
  AsOther();
  ASSERT_TRUE(Run(*other, other->QueryTeamMsg(true, false)));
  EXPECT_EQ(other->calls.back(), "msgOver:11");
  chat = Find(*other, TeamMsgType::Chat);
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->Content, "hi <color=red>all</color>");
  EXPECT_EQ(chat->SenderNickName, "Ann");
  EXPECT_FALSE(chat->IsMe);
  EXPECT_FALSE(other->TeamMsgMd5().empty());
  // Shown in rich text, the line is the text as typed.
  EXPECT_EQ(VelmoraBase::DisplayText(chat->Content), engine::EscapeRichText("hi <color=red>all</color>"));

  // The second player asks for help; the first sees the request and helps.
  ASSERT_TRUE(Run(*other, other->RequestTeamHelp(3, false)));
  EXPECT_EQ(other->calls.back(), "help:1");
  AsFirst();
  ASSERT_TRUE(Run(*layer, layer->QueryTeamMsg(false, false)));
  const auto* help = Find(*layer, TeamMsgType::Help);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->HelpMax, 3);
  EXPECT_FALSE(help->IsMe);
  const std::string helpId = help->Id;
  const int coinsBefore = PlayerDataStore::GetInt(PlayerDataKey::Coin);
  ASSERT_TRUE(Run(*layer, layer->GiveTeamHelp(helpId, false)));
  EXPECT_EQ(layer->calls.back(), "give:1");
  // The giver's coins come with the answer, in the write that drops the pending give.
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::Coin), coinsBefore + VelmoraHelper::kTeamHelpCoins);
  EXPECT_TRUE(VelmoraHelper::PendingGives().empty());
  help = Find(*layer, TeamMsgType::Help);
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->HasHelped);
  // The life reaches the asker as a team-gift mail, from the helper.
  AsOther();
  ASSERT_TRUE(Run(*other, other->QueryEmail(false)));
  const auto& lives = other->GetEmailListByType(EmailType::TeamGiveLife);
  ASSERT_EQ(lives.size(), 1u);
  ASSERT_TRUE(lives[0].TeamGiveLifeData);
  EXPECT_EQ(lives[0].TeamGiveLifeData->nickname, "Ann");

  // The digest round trip: the second player's board is current, so nothing comes back.
  ASSERT_TRUE(Run(*other, other->QueryTeamMsg(false, false)));
  const std::string digest = other->TeamMsgMd5();
  ASSERT_TRUE(Run(*other, other->QueryTeamMsg(false, false)));
  EXPECT_EQ(other->calls, std::vector<std::string>{"msgOver:10"});
  EXPECT_EQ(other->TeamMsgMd5(), digest);
  const size_t shown = other->GetTeamMsgList().size();

  // The next start reads the board and its digest from the cache; the backend has nothing new.
  other.reset();
  other = MakeOther();
  EXPECT_EQ(other->GetTeamMsgList().size(), shown);
  EXPECT_EQ(other->TeamMsgMd5(), digest);
  ASSERT_TRUE(Run(*other, other->QueryTeamMsg(false, false)));
  EXPECT_EQ(other->calls, std::vector<std::string>{"msgOver:10"});
  AsFirst();
}

// A give whose answer an earlier run never saw (killed while it was out) is settled from the next
// board: the coins are paid once when the board shows the life given, and a give the backend never
// took is dropped.
TEST_F(Board, AGiveWhoseAnswerAKillLostIsPaidOnceFromTheNextBoard) {
  MakeSecondPlayer();
  ASSERT_TRUE(RunRoutine(layer->CreateTeam("1", "Crew", "", 1, 0, "", false)));
  const std::string team = layer->TeamId;
  AsOther();
  ASSERT_TRUE(Run(*other, other->JoinTeam(team, false)));
  ASSERT_TRUE(Run(*other, other->RequestTeamHelp(3, false)));
  AsFirst();
  ASSERT_TRUE(Run(*layer, layer->QueryTeamMsg(false, false)));
  const auto* help = Find(*layer, TeamMsgType::Help);
  ASSERT_TRUE(help);
  const std::string helpId = help->Id;
  auto coins = [] { return PlayerDataStore::GetInt(PlayerDataKey::Coin); };
  PlayerDataStore::SetInt(PlayerDataKey::Coin, 100);

  // The answer is lost after the backend took the life; the give stays pending from an earlier
  // run, as a kill before the answer leaves it, beside one the backend never saw.
  server->SetFault("v1/givingLifeInTeam", local_backend::Fault{.dropConnection = true, .times = 1});
  ASSERT_TRUE(Run(*layer, layer->GiveTeamHelp(helpId, false)));
  EXPECT_EQ(coins(), 100) << "no coins without the answer";
  PlayerDataStore::Store().SetString(VelmoraHelper::kPendingGivesKey, "1/" + helpId + "\n1/unknown\n");
  ASSERT_TRUE(Run(*layer, layer->QueryTeamMsg(false, false)));
  EXPECT_EQ(coins(), 100 + VelmoraHelper::kTeamHelpCoins) << "the board shows the life given";
  EXPECT_TRUE(VelmoraHelper::PendingGives().empty());
  ASSERT_TRUE(Run(*layer, layer->QueryTeamMsg(true, false)));
  EXPECT_EQ(coins(), 100 + VelmoraHelper::kTeamHelpCoins) << "paid once";
}

TEST_F(Board, LocalChangesOfHelpRequestsAndGivingHelp) {
  PlayerDataStore::SetString(PlayerDataKey::Name, "Ann");
  ASSERT_TRUE(RunRoutine(layer->CreateTeam("1", "Crew", "", 1, 0, "", false)));
  auto& list = layer->GetTeamMsgList();
  ASSERT_TRUE(Run(*layer, layer->RequestTeamHelp(5, false)));
  // The board after the answer holds the join and the one request.
  ASSERT_EQ(std::count_if(list.begin(), list.end(), [](const auto& m) { return m.MsgType == TeamMsgType::Help; }), 1);
  // A new request drops the player's earlier one before its own local line goes in.
  server->SetFault("v3/applyHelpInTeam", local_backend::Fault{.httpStatus = 500, .times = 1});
  ASSERT_TRUE(Run(*layer, layer->RequestTeamHelp(4, false)));
  EXPECT_EQ(layer->calls.back(), "help:0");
  ASSERT_EQ(std::count_if(list.begin(), list.end(), [](const auto& m) { return m.MsgType == TeamMsgType::Help; }), 1);
  EXPECT_EQ(list.front().HelpMax, 4);
  EXPECT_TRUE(list.front().Id.empty());

  // A give the backend refuses (it does not know the id) leaves the request as it was and tells
  // nobody that a life went.
  VelmoraDefine::TeamMsg m;
  m.Id = "h4";
  m.MsgType = TeamMsgType::Help;
  m.HelpMax = 5;
  m.HelpCur = std::vector<std::string>(4, "x");
  list.insert(list.begin(), m);
  int over = 0;
  int owner = 0;
  GameEvents::On<GameEvents::OnGiveTeamHelpOver>(&owner, [&](const GameEvents::OnGiveTeamHelpOver&) { ++over; });
  ASSERT_TRUE(Run(*layer, layer->GiveTeamHelp(m.Id, false)));
  ZEventSystem::Unregister(GameEventIds::OnGiveTeamHelpOver, &owner);
  EXPECT_EQ(layer->calls.back(), "give:0");
  EXPECT_EQ(over, 0);
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.Id == m.Id; });
  ASSERT_NE(it, list.end());
  EXPECT_FALSE(it->HasHelped);
  EXPECT_EQ(it->HelpCur->size(), 4u);
}

TEST_F(Board, WelfareOffersNeedAKnownStrategyAreClaimedOnceAndExpire) {
  server->AddStrategy("s-w1", 0, 100000, 0, 0, 0, {R"({"_id":"welfareA"})"});
  ASSERT_TRUE(RunRoutine(layer->LoadStrategy(false)));
  ASSERT_TRUE(RunRoutine(layer->CreateTeam("1", "Crew", "", 1, 0, "", false)));
  ASSERT_TRUE(Run(*layer, layer->SendTeamWelfare("welfareA", false)));
  EXPECT_EQ(layer->calls.back(), "welfare:1");
  auto req = server->LastRequest("v1/sendTeamWelfareMsg");
  ASSERT_TRUE(req);
  EXPECT_EQ(req->values[2], "s-w1");
  EXPECT_EQ(json::parse(req->values[3].get<std::string>())["WelfareId"], "welfareA");
  const auto* offer = Find(*layer, TeamMsgType::Welfare);
  ASSERT_TRUE(offer);
  const std::string offerId = offer->Id;
  EXPECT_GT(offer->WelfareEndTime, 0);

  ASSERT_TRUE(Run(*layer, layer->ClaimTeamWelfare(offerId, false)));
  EXPECT_EQ(layer->calls.back(), "claim:1");
  EXPECT_TRUE(layer->_isMsgClaimed(offerId));
  EXPECT_EQ(PlayerDataStore::Store().GetString("Velmora_TeamMsgClaimRecordKey"), offerId);
  EXPECT_TRUE(Find(*layer, TeamMsgType::Welfare)->HasClaimed);

  // A day and an hour later the next update removes the offer and says so once.
  layer->clockOffset = std::chrono::hours(25);
  layer->calls.clear();
  ASSERT_TRUE(RunUntil([&] {
    layer->OnUpdate();
    return layer->Calls("expired") > 0;
  }));
  h.Step(70);
  layer->OnUpdate();
  EXPECT_EQ(layer->Calls("expired"), 1);
  EXPECT_FALSE(Find(*layer, TeamMsgType::Welfare));
  EXPECT_TRUE(Find(*layer, TeamMsgType::Join));  // nothing else expires
  // The board's cache no longer holds it either.
  auto cached = layer->_readJsonFile("TeamMsgCache");
  ASSERT_TRUE(cached);
  for (const auto& m : (*cached)["MsgList"]) EXPECT_NE(m["MsgType"], 8);
}

TEST_F(Board, WelfareIdsWithADashAndUnknownStrategiesAreRefused) {
  server->AddStrategy("s1", 0, 100000, 0, 0, 0, {R"({"_id":"welfareA"})"});
  ASSERT_TRUE(RunRoutine(layer->LoadStrategy(false)));
  velmora::TeamMsg raw;
  raw.category = 8;
  raw.content = json{{"param", R"({"GoldEndTIme":0,"IsGoldHelp":false,"WelfareId":"welfareA"})"}, {"endTime", 5}}.dump();
  struct Case {
    std::string id;
    std::string welfareId;
    bool valid;
  };
  for (const Case& c : {Case{"g1", "welfareA", true}, Case{"g-1", "welfareA", false}, Case{"g2", "unknown", false}}) {
    raw.id = c.id;
    raw.content = json{{"param", json{{"GoldEndTIme", 0}, {"IsGoldHelp", false}, {"WelfareId", c.welfareId}}.dump()},
                       {"endTime", 5}}
                      .dump();
    bool valid = false;
    layer->_convertTeamMsg(&raw, 0, valid);
    EXPECT_EQ(valid, c.valid) << c.id << " " << c.welfareId;
  }
  EXPECT_TRUE(log.Contains("g-1"));

  // A claim of such an id is not recorded; the record keeps its stored form.
  PlayerDataStore::Store().SetString("Velmora_TeamMsgClaimRecordKey", "a1-b2-");
  Restart();
  EXPECT_TRUE(layer->_isMsgClaimed("a1"));
  EXPECT_TRUE(layer->_isMsgClaimed("b2"));
  layer->_claimMsg("c-3");
  EXPECT_FALSE(layer->_isMsgClaimed("c-3"));
  layer->_claimMsg("c3");
  EXPECT_EQ(PlayerDataStore::Store().GetString("Velmora_TeamMsgClaimRecordKey"), "a1-b2-c3");
}

// ---------------------------------------------------------------- team events

using TeamEvents = Board;

// A battle save that the backend booked but whose reply was lost leaves its points pending; the
// next save sends them again with the same sequence number, and the backend books them once.
TEST_F(TeamEvents, ACounterSaveWhoseReplyIsLostBooksItsPointsOnce) {
  server->SetServerTime(1767441600000);  // Saturday 12:00 UTC: the battle runs
  ASSERT_TRUE(RunRoutine(layer->CreateTeam("1", "Crew", "", 1, 0, "", false)));
  PlayerDataStore::SetInt(PlayerDataKey::TotalBattleCnt, 7);  // a win of 7, as the level's end books it
  PlayerDataStore::SetInt(PlayerDataKey::BattleCnt, 7);
  server->SetFault("v2/userSaveData", local_backend::Fault{.dropConnection = true, .times = 1});
  layer->saveOver.clear();
  layer->SaveDataWithCallback({VelmoraDefine::IntDataField{"BattleCnt", 7}});
  ASSERT_TRUE(RunUntil([&] { return layer->saveOver.size() == 1; }));
  EXPECT_FALSE(layer->saveOver[0].second);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::BattleCnt), 7) << "still pending";
  EXPECT_EQ(server->TeamRoundPoints("battle", layer->TeamId, layer->UserId()), 7) << "booked before the reply was lost";
  layer->SaveDataWithCallback({VelmoraDefine::IntDataField{"BattleCnt", 7}});  // the next start's save
  ASSERT_TRUE(RunUntil([&] { return layer->saveOver.size() == 2; }));
  EXPECT_TRUE(layer->saveOver[1].second);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::BattleCnt), 0);
  EXPECT_EQ(server->TeamRoundPoints("battle", layer->TeamId, layer->UserId()), 7);
  const auto sent = server->LastRequest("v2/userSaveData");
  ASSERT_TRUE(sent);
  EXPECT_EQ(json::parse(sent->values[2].get<std::string>())["userData"], json({{"BattleCnt", 7}, {"BattleCntSeq", 7}}));
}

TEST_F(TeamEvents, BattleAndTreasureQueriesKeepTheirRecordsAndCaches) {
  // The battle runs from Friday 08:00 UTC for 3 days, the treasure from Monday 08:00 for 4.
  constexpr int64_t kSaturday = 1767441600000, kTuesday = 1767052800000;
  server->SetServerTime(kSaturday);
  ASSERT_TRUE(RunRoutine(layer->CreateTeam("1", "Crew", "", 1, 0, "", false)));
  // The ranking lists the teams with points in the round.
  ASSERT_TRUE(server->SeedTeamRoundPoints("battle", layer->TeamId, layer->UserId(), 4));
  ASSERT_TRUE(Run(*layer, layer->QueryTeamBattle(false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"battle:1"});
  const std::string battleId = layer->TeamBattleId;
  ASSERT_FALSE(battleId.empty());
  auto* battle = layer->GetBattleInfo();
  ASSERT_TRUE(battle);
  ASSERT_TRUE(battle->TeamMemberList);
  ASSERT_EQ(battle->TeamMemberList->size(), 1u);
  EXPECT_EQ((*battle->TeamMemberList)[0].userIdMd5, layer->UserIdMD5());
  ASSERT_TRUE(battle->GlobalList);
  EXPECT_EQ(battle->GlobalList->size(), 1u);
  EXPECT_EQ((*battle->GlobalList)[0].name, "Crew");
  auto cached = layer->_readJsonFile("TeamBattleCache");
  ASSERT_TRUE(cached);
  EXPECT_EQ((*cached)["TeamBattleId"], battleId);
  ASSERT_EQ((*cached)["TeamMemberList"].size(), 1u);
  EXPECT_TRUE((*cached)["TeamMemberList"][0].is_string());

  server->SetServerTime(kTuesday);
  ASSERT_TRUE(Run(*layer, layer->QueryTeamTreasure(false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"treasure:1"});
  const std::string treasureId = layer->TeamTreasureId;
  auto* treasure = layer->GetTreasureInfo();
  ASSERT_TRUE(treasure);
  const int64_t end = treasure->EndTimeLong;
  EXPECT_GT(end, 0);

  // The next start: both come back from their caches; the treasure's end only in milliseconds.
  Restart();
  battle = layer->GetBattleInfo();
  ASSERT_TRUE(battle);
  EXPECT_EQ(battle->TeamBattleId, battleId);
  EXPECT_EQ(battle->TeamMemberList->size(), 1u);
  EXPECT_EQ(battle->GlobalList->size(), 1u);
  treasure = layer->GetTreasureInfo();
  ASSERT_TRUE(treasure);
  EXPECT_EQ(treasure->EndTimeLong, end);
  EXPECT_EQ(treasure->EndTime, engine::DateTime{});
  // With the id emptied, nothing is handed out.
  layer->TeamBattleId.Set("");
  EXPECT_FALSE(layer->GetBattleInfo());
  server->SetServerTime(kSaturday);
  ASSERT_TRUE(Run(*layer, static_cast<VelmoraHelper&>(*layer).RefreshTeamBattle(false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"battle:1"});  // the running battle again

  // Completing: once per chest, then the backend says it was done.
  server->SetServerTime(kTuesday);
  for (int chest = 0; chest < 3; ++chest) {
    ASSERT_TRUE(Run(*layer, layer->CompleteTeamTreasure(treasureId, false)));
    EXPECT_EQ(layer->calls, std::vector<std::string>{"completeTreasure:1"});
  }
  ASSERT_TRUE(Run(*layer, layer->CompleteTeamTreasure(treasureId, false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"completeTreasure:0"});
  // Out of the team, the backend answers 1005: the team is forgotten.
  ASSERT_TRUE(RunRoutine(layer->LeaveTeam(false)));
  PlayerDataStore::Store().SetString("Velmora_TeamId", "stale");
  ASSERT_TRUE(Run(*layer, layer->CompleteTeamTreasure(treasureId, false)));
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"lose", "completeTreasure:0"}));
  EXPECT_EQ(std::string(layer->TeamId), "");
}

TEST_F(TeamEvents, UserTeamFlagsAreCachedClearedAndKeptOnANoTeamAnswer) {
  server->SetServerTime(1767441600000);  // Saturday 2026-01-03 12:00 UTC: a battle runs
  // Without a team the refresh ends at once.
  ASSERT_TRUE(RunRoutine(static_cast<VelmoraHelper&>(*layer).RefreshUserTeamData(false)));
  EXPECT_EQ(Count("v1/queryUserTeamData"), 0);

  ASSERT_TRUE(RunRoutine(layer->CreateTeam("1", "Crew", "", 1, 0, "", false)));
  ASSERT_TRUE(Run(*layer, static_cast<VelmoraHelper&>(*layer).RefreshUserTeamData(false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"userTeamData:1"});
  ASSERT_TRUE(layer->GetUserTeamData());
  EXPECT_TRUE(layer->GetUserTeamData()->isBattleOpen);
  EXPECT_TRUE(layer->GetUserTeamData()->isBattleLessMinMember);  // one member
  EXPECT_FALSE(layer->GetUserTeamData()->isTreasureOpen) << "Monday to Friday only";
  Restart();
  ASSERT_TRUE(layer->GetUserTeamData()) << "kept in its cache";
  EXPECT_TRUE(layer->GetUserTeamData()->isBattleOpen);

  // Out of the team: 1004 is an answer, the team is forgotten, the flags stay.
  ASSERT_TRUE(RunRoutine(layer->LeaveTeam(false)));
  ASSERT_TRUE(Run(*layer, layer->QueryUserTeamData(false)));
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"lose", "userTeamData:1"}));
  ASSERT_TRUE(layer->GetUserTeamData());

  layer->ClearUserTeamData();
  Restart();
  EXPECT_FALSE(layer->GetUserTeamData());
}

TEST_F(TeamEvents, MembersSortByTheirCountWithBarredMembersLast) {
  using M = VelmoraDefine::TeamBattleMemberData;
  auto data = [](int battles) {
    VelmoraDefine::VelmoraData d;
    d.BattleCnt = battles;
    d.TeamTreasureCnt = battles;
    return d;
  };
  std::vector<M> list{{"d", data(0), true}, {"c", data(0), false}, {"b", data(3), false}, {"a", std::nullopt, false}};
  layer->reSortTeamBattleMember(list);
  std::vector<std::string> order;
  for (const M& m : list) order.push_back(m.userIdMd5);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c", "d"}));
  layer->reSortTeamTreasureMember(list);
  order.clear();
  for (const M& m : list) order.push_back(m.userIdMd5);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c", "d"}));
  std::vector<VelmoraDefine::TeamBattleTeamData> teams{{"t2", "", "", 5}, {"t1", "", "", 5}, {"t3", "", "", 9}};
  layer->reSortTeamBattleTeam(teams);
  EXPECT_EQ(teams[0].teamId, "t3");
  EXPECT_EQ(teams[1].teamId, "t1");
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {

// The game's hooks turn results into events; a table of hook calls and the events they dispatch.
TEST_F(Services, TheGamesHooksDispatchTheirEvents) {
  const GameEventId ids[] = {
      GameEventIds::OnRefreshTeamMsg,  GameEventIds::OnRefreshTeamHint,         GameEventIds::OnRankDataResponse,
      GameEventIds::OnRefreshFreeLife, GameEventIds::OnLeaveTeamSuccess,        GameEventIds::OnTeamStateChange,
      GameEventIds::OnSearchTeamEmpty, GameEventIds::OnQueryUserTeamDataResult, GameEventIds::OnMainPop};
  std::vector<std::string> seen;
  int owner = 0;
  for (GameEventId id : ids)
    ZEventSystem::Register(id, &owner, ZeventHandler(&owner, [&seen, id](const engine::Args& a) {
                             std::string e = GameEventIdName(id);
                             if (!a.empty() && a[0].type() == typeid(bool)) e += std::any_cast<bool>(a[0]) ? "(1)" : "(0)";
                             seen.push_back(e);
                           }));
  struct Case {
    std::function<void()> call;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {[&] { layer->VelmoraHelper::onQueryTeamMsgOver(true, false); }, {"OnRefreshTeamMsg(1)"}},
      {[&] { layer->VelmoraHelper::onQueryTeamMsgOver(true, true); }, {"OnRefreshTeamHint", "OnRefreshTeamMsg(1)"}},
      {[&] { layer->VelmoraHelper::onTeamChatOver(); }, {"OnRefreshTeamMsg(1)", "OnRefreshTeamHint"}},
      {[&] { layer->VelmoraHelper::onTeamChatResult(false); }, {}},
      {[&] { layer->VelmoraHelper::onQueryRankOver(false); }, {"OnRankDataResponse"}},
      {[&] { layer->VelmoraHelper::onQueryEmailOver(false); }, {}},
      {[&] { layer->VelmoraHelper::onCompleteEmailOver(); }, {"OnRefreshFreeLife"}},
      {[&] { layer->VelmoraHelper::onLeaveTeamOver(false); }, {"OnLeaveTeamSuccess"}},
      {[&] { layer->VelmoraHelper::onLoseTeam(); }, {"OnTeamStateChange"}},
      {[&] { layer->VelmoraHelper::onSearchTeamOver(true); }, {"OnSearchTeamEmpty"}},
      {[&] { layer->VelmoraHelper::onQueryUserTeamDataResult(true); }, {"OnQueryUserTeamDataResult(1)"}},
      {[&] { layer->VelmoraHelper::onJoinTeamFull(); }, {"OnMainPop"}},
      {[&] { layer->VelmoraHelper::onRemoveExpiredMsg(); }, {"OnRefreshTeamMsg"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    seen.clear();
    cases[i].call();
    EXPECT_EQ(seen, cases[i].events) << "case " << i;
  }
  for (GameEventId id : ids) ZEventSystem::Unregister(id, &owner);

  // Every message of a sender shows the sender's latest gold border end.
  std::vector<VelmoraDefine::TeamMsg> list(3);
  list[0].SenderIdMd5 = list[1].SenderIdMd5 = "a";
  list[2].SenderIdMd5 = "b";
  list[0].MsgParam.GoldEndTIme = 5;
  list[1].MsgParam.GoldEndTIme = 9;
  list[2].MsgParam.GoldEndTIme = 1;
  layer->VelmoraHelper::onTeamMsgChange(list);
  EXPECT_EQ(list[0].MsgParam.GoldEndTIme, 9);
  EXPECT_EQ(list[2].MsgParam.GoldEndTIme, 1);
  // Unclaimed offers of others first, then newest first.
  list[0].SendTimeUnix = 3;
  list[1].SendTimeUnix = 2;
  list[2].MsgType = VelmoraDefine::TeamMsgType::Welfare;
  list[2].SendTimeUnix = 1;
  layer->VelmoraHelper::onSortTeamMsg(list);
  EXPECT_EQ(list[0].SenderIdMd5, "b");
  EXPECT_EQ(list[1].SendTimeUnix, 3);
}

}  // namespace
}  // namespace services_test
