// Teams of the local backend through the client: the texts a team and its board take, the size of
// the board and battle replies against the client's reply cap, and the start-up check of the team
// tables of an older database.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "local_backend/WireClient.h"
#include "src/backend/client/Md5.h"
#include "tests/src/backend/LoopbackFixture.h"

using namespace velmora;
using local_backend::LocalBackend;
using local_backend::WireClient;
using nlohmann::json;

namespace {
using backend_test::Social;

constexpr int64_t kBattleSaturday = 1767441600000;  // Saturday 2026-01-03 12:00 UTC: a battle runs
const std::string kBadUtf8[] = {"\xC3\x28", "ab\xFF", "\xED\xA0\x80", "\xC0\xAF", "\xE2\x82"};

class Teams : public Social {
 protected:
  // A player whose saved Name is `name` (of any length the saved data allows).
  std::string Named(const std::string& device, const std::string& name) { return Player(device, name); }
  json TeamOf(const std::string& teamId) {
    auto info = AWAIT(Res_TeamQueryInfo, VelmoraSdk::TeamQueryInfo(teamId, cb));
    EXPECT_TRUE(info.HasResponse());
    if (!info.HasResponse()) return json();
    const Team& t = info.response->team;
    return {{"logo", t.logo.value_or("")}, {"description", t.description.value_or("")}};
  }
};

// Names, descriptions, badges and chat are refused (1002) when they are no UTF-8, and a team's
// texts are held to the create form's limits at edit as at create; a refused edit changes nothing.
TEST_F(Teams, TeamTextsMustBeUtf8AndWithinTheFormsLimitsAtCreateAndEdit) {
  const std::string a = Player("a", "Ann");
  for (const std::string& bad : kBadUtf8) {
    SCOPED_TRACE(json(bad).dump(-1, ' ', true, json::error_handler_t::replace));
    for (const CreateTeamParams& p : {CreateTeamParams{"L", bad, "d", 1, 0, ""}, CreateTeamParams{"L", "Owls", bad, 1, 0, ""},
                                      CreateTeamParams{bad, "Owls", "d", 1, 0, ""}})
      EXPECT_EQ(AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(a, p, cb)).response->code, 1002);
  }
  const std::string teamId = CreateTeam(a, "Owls");
  ASSERT_FALSE(teamId.empty());
  struct Case {
    EditTeamParams params;
    int code;
  } cases[] = {
      {{"L", std::string(30, 'd'), 0, 1}, 200},                    // the create form's longest description
      {{"L", std::string(31, 'd'), 0, 1}, 1002},                   // one more
      {{"L", std::string(60000, 'd'), 0, 1}, 1002},                // far more
      {{"L", "\xE5\x86\x99" + std::string(29, 'd'), 0, 1}, 200},   // counted in characters
      {{"L", "ok\xC3", 0, 1}, 1002},                               // no UTF-8
      {{"ui_icon_badge_3", "d", 0, 1}, 200},                       // a catalogue badge
      {{"ui icon", "d", 0, 1}, 1002},                              // no sprite name
      {{std::string(65, 'b'), "d", 0, 1}, 1002},                   // longer than any sprite name
      {{std::string(60000, 'b'), "d", 0, 1}, 1002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.description.value_or("").substr(0, 40) + " / " + c.params.logo.value_or("").substr(0, 40));
    const json before = TeamOf(teamId);
    EXPECT_EQ(AWAIT(Res_TeamEdit, VelmoraSdk::TeamEdit(a, c.params, cb)).response->code, c.code);
    if (c.code != 200) EXPECT_EQ(TeamOf(teamId), before);
    else EXPECT_EQ(TeamOf(teamId), json({{"logo", *c.params.logo}, {"description", *c.params.description}}));
  }
  EXPECT_EQ(AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(Player("b", "Bob"),
                                                         CreateTeamParams{std::string(61440, 'b'), "Elks", "", 1, 0, ""}, cb))
                .response->code,
            1002);
  for (const std::string& bad : kBadUtf8) {
    EXPECT_EQ(AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(a, "hi " + bad, "{}", cb)).response->code, 1002);
    EXPECT_EQ(AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(a, "hi", bad, cb)).response->code, 1002);
  }
}

// A team name that an older server stored without checking (no UTF-8) still gives every player the
// battle: the JSON of the team list carries U+FFFD in its place.
TEST_F(Teams, ABattleWithATeamNameThatIsNoUtf8StillAnswers) {
  server->SetServerTime(kBattleSaturday);
  const std::string broken = server->SeedTeam("Bad\xFF", "L", 0, 1, 2);
  const std::string mine = server->SeedTeam("Mine", "L", 0, 1, 2);
  ASSERT_TRUE(server->SeedTeamRoundPoints("battle", broken, broken + "-member-0", 50));
  ASSERT_TRUE(server->SeedTeamRoundPoints("battle", mine, mine + "-member-0", 10));
  auto battle = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(mine + "-member-0", cb));
  ASSERT_TRUE(battle.HasResponse());
  ASSERT_EQ(battle.response->code, 200);
  ASSERT_TRUE(battle.response->globalList);
  ASSERT_EQ(battle.response->globalList->size(), 2u);
  EXPECT_EQ(json::parse(battle.response->globalList->at(0).value_or("{}")).value("name", ""), "Bad\xEF\xBF\xBD");
}

// One member inside every limit cannot push the board over the client's reply cap: the nickname is
// cut to the name input's length and a message is measured as it is stored (after JSON escaping).
TEST_F(Teams, TheBoardReplyStaysWellUnderTheClientsCapWhateverOneMemberSends) {
  const std::string name = std::string(16000, 'N');  // a saved Name as long as the saved data allows
  const std::string a = Named("a", name);
  ASSERT_FALSE(CreateTeam(a, "Owls").empty());
  // 150 characters that each escape to six bytes, and parameters of 1024 bytes that escape to two
  // bytes each (taken) or six (refused: above the stored message's limit).
  const std::string chat(150, '\x01'), quotes(1024, '"'), controls(1024, '\x02');
  for (int i = 0; i < 2 * local_backend::Settings().teamBoardMessages; ++i) {
    auto sent = AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(a, chat, i % 2 ? quotes : controls, cb));
    ASSERT_TRUE(sent.HasResponse()) << "the chat reply (the whole board) did not reach the client";
  }
  EXPECT_EQ(AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(a, chat, quotes, cb)).response->code, 200);
  EXPECT_EQ(AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(a, chat, controls, cb)).response->code, 1002);

  WireClient raw("127.0.0.1", port);
  MsgWriter w;
  w.Str(WireClient::kProjectId), w.Str(a), w.Str("");
  const auto reply = raw.Post("v3/queryTeamMsg", w);
  ASSERT_EQ(reply.code, 200);
  EXPECT_LT(reply.plain.size(), LocalBackend::kTeamReplyBudgetBytes + 4096);
  EXPECT_LT(reply.plain.size(), size_t{2} << 20) << "over the client's reply cap";
  auto board = AWAIT(Res_TeamQueryMsg, VelmoraSdk::TeamQueryMsg(a, "", cb));
  ASSERT_TRUE(board.HasResponse());
  ASSERT_FALSE(board.response->teamMsgList.empty());
  for (const TeamMsg& m : board.response->teamMsgList) EXPECT_EQ(m.senderNickname.value_or(""), name.substr(0, 11));
}

// The battle's team list holds the top teams the rank list shows and the caller's own team after
// them, not every team of the battle.
TEST_F(Teams, TheBattleListHoldsTheTopTeamsAndTheCallersOwn) {
  server->SetServerTime(kBattleSaturday);
  const local_backend::Settings defaults;
  const int teams = defaults.teamBattleListTeams + 40;
  std::string last;
  for (int i = 0; i < teams; ++i) {
    last = server->SeedTeam("T" + std::to_string(i), "ui_icon_badge_1", 0);
    ASSERT_TRUE(server->SeedTeamRoundPoints("battle", last, last + "-member-0", 1000 - i));
  }
  auto battle = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(last + "-member-0", cb));
  ASSERT_TRUE(battle.HasResponse() && battle.response->globalList);
  const auto& list = *battle.response->globalList;
  ASSERT_EQ(static_cast<int>(list.size()), defaults.teamBattleListTeams + 1);
  EXPECT_EQ(json::parse(list.front().value_or("{}")).value("contribution", 0), 1000);
  EXPECT_EQ(json::parse(list.back().value_or("{}")).value("teamId", ""), last);
  // A team inside the top is not listed twice.
  const std::string second = json::parse(list[1].value_or("{}")).value("teamId", "");
  auto top = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(second + "-member-0", cb));
  ASSERT_TRUE(top.HasResponse() && top.response->globalList);
  EXPECT_EQ(static_cast<int>(top.response->globalList->size()), defaults.teamBattleListTeams);
}

// A battle or treasure save books its points once: sent again after a lost reply it books nothing,
// and the points of a save that never arrived come with the next one's sequence number. A save
// without one (an older client) books its count; nothing books more than play can earn by then.
TEST_F(Teams, ATeamEventSaveBooksItsPointsOnceAndNoMoreThanPlayEarns) {
  constexpr int64_t kFriday = kBattleSaturday - 28 * 3600 * 1000;  // the windows open Friday 08:00 UTC
  server->SetServerTime(kBattleSaturday);
  const std::string a = Player("a", "Ann");
  const std::string teamId = CreateTeam(a, "Owls");
  ASSERT_FALSE(teamId.empty());
  auto save = [&](const json& userData) {
    return AWAIT(Res_UserSaveData, VelmoraSdk::UserSaveData(a, json({{"userData", userData}}).dump(), cb)).response->code;
  };
  struct Step {
    const char* what;
    json userData;
    int64_t battle;  // the member's battle total after it
  } steps[] = {
      {"a win of 7", {{"BattleCnt", 7}, {"BattleCntSeq", 7}}, 7},
      {"the same save again (its reply was lost)", {{"BattleCnt", 7}, {"BattleCntSeq", 7}}, 7},
      // A save of 7 more (sequence 14) never arrives; the next win's save carries its points too.
      {"12 pending, earned 19", {{"BattleCnt", 12}, {"BattleCntSeq", 19}}, 19},
      {"a stale copy of that save", {{"BattleCnt", 12}, {"BattleCntSeq", 19}}, 19},
      {"a save that was taken and is sent with the next", {{"BattleCnt", 15}, {"BattleCntSeq", 22}}, 22},
      {"an older client's count", {{"BattleCnt", 4}}, 26},
      {"an older client's count again", {{"BattleCnt", 4}}, 30},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(save(s.userData), 100);
    EXPECT_EQ(server->TeamRoundPoints("battle", teamId, a), s.battle);
  }
  EXPECT_EQ(json::parse(*server->UserData(a))["userData"].count("BattleCntSeq"), 0u) << "no sequence is stored";
  EXPECT_EQ(save({{"BattleCnt", 1}, {"BattleCntSeq", -1}}), 1010);

  // The treasure in its own window, and the bound: a member books at most what play can earn by the
  // hour (whatever the client claims), in any number of saves.
  const int perHour = local_backend::Settings().maxTeamEventPointsPerHour;
  server->SetServerTime(kFriday + 3 * 24 * 3600 * 1000 + 10 * 60 * 1000);  // Monday 08:10: the treasure runs
  EXPECT_EQ(save({{"TeamTreasureCnt", 10000}, {"TeamTreasureCntSeq", 10000}}), 100);
  EXPECT_EQ(server->TeamRoundPoints("treasure", teamId, a), perHour);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(save({{"TeamTreasureCnt", 10000}}), 100);
  EXPECT_EQ(server->TeamRoundPoints("treasure", teamId, a), perHour);
  server->SetServerTime(kFriday + 3 * 24 * 3600 * 1000 + 70 * 60 * 1000);  // an hour later
  EXPECT_EQ(save({{"TeamTreasureCnt", 10000}, {"TeamTreasureCntSeq", 20000}}), 100);
  EXPECT_EQ(server->TeamRoundPoints("treasure", teamId, a), 2 * perHour);
}

// A database that an older server left half-written by a kill is put right when the server starts:
// the team tables hold whole teams again, and what was repaired is reported.
TEST(TeamTables, TheStartUpCheckRepairsWhatAnOlderServerLeftBehind) {
  namespace fs = std::filesystem;
  const fs::path path = fs::temp_directory_path() / ("team_repair_" + std::to_string(::getpid()) + ".db");
  fs::remove(path);
  std::string whole, leaderless, empty;
  {
    LocalBackend server(path.string());
    EXPECT_TRUE(server.StartupRepairs().empty());
    whole = server.SeedTeam("Whole", "L", 0, 1, 2);
    leaderless = server.SeedTeam("Leaderless", "L", 0, 1, 3);
    empty = server.SeedTeam("Empty", "L", 0, 1, 1);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  auto exec = [&](const std::string& sql) { EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
  const std::string oldLeader = leaderless + "-member-0", admin = leaderless + "-member-2";
  // A leader's leave that stopped after its first statement, an admin row left, a join that stopped
  // before the user row, and a last leave that stopped before the team went.
  exec("DELETE FROM team_members WHERE user_id = '" + oldLeader + "'");
  exec("INSERT INTO team_admins VALUES('" + leaderless + "', '" + LocalBackend::HashUserId(admin) + "')");
  exec("INSERT INTO team_admins VALUES('" + leaderless + "', '" + LocalBackend::HashUserId(oldLeader) + "')");
  exec("UPDATE users SET team_id = NULL WHERE user_id = '" + whole + "-member-1'");
  exec("DELETE FROM team_members WHERE team_id = '" + empty + "'");
  sqlite3_close(db);

  auto server = std::make_unique<LocalBackend>(path.string());
  EXPECT_FALSE(server->StartupRepairs().empty());
  EXPECT_EQ(server->TeamMembers(empty), std::vector<std::string>{});
  EXPECT_EQ(server->TeamMembers(leaderless).size(), 2u);
  server->Start();
  VelmoraConfig::LoadFrom(backend_test::SettingsPath());
  auto config = backend_test::GameConfig("127.0.0.1", server->Port());
  VelmoraSdk::Init(config);
  auto info = [&](const std::string& teamId) {
    std::optional<Result<Res_TeamQueryInfo>> got;
    VelmoraSdk::TeamQueryInfo(teamId, Callback<Res_TeamQueryInfo>([&](Result<Res_TeamQueryInfo> r) { got = std::move(r); }));
    for (int i = 0; i < 5000 && !got; ++i) {
      VelmoraSdk::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
  };
  auto repaired = info(leaderless);
  ASSERT_TRUE(repaired && repaired->HasResponse());
  // The admin leads now (as a leader's leave hands a team on), and is no longer listed as admin.
  EXPECT_EQ(repaired->response->team.leaderId.value_or(""), LocalBackend::HashUserId(admin));
  EXPECT_FALSE(repaired->response->team.adminList);
  auto gone = info(empty);
  ASSERT_TRUE(gone && gone->HasResponse());
  EXPECT_EQ(gone->response->code, 1012);  // dissolved
  HttpTools::CloseIdleConnections();
  server.reset();
  // Opened again, there is nothing more to repair.
  server = std::make_unique<LocalBackend>(path.string());
  EXPECT_TRUE(server->StartupRepairs().empty()) << server->StartupRepairs().front();
  server.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
}

}  // namespace
