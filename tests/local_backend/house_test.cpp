// The house world of the local backend over real HTTP: one player alone joins a house team, plays
// a team battle and a team treasure beside its house members against the other house teams, gives
// and gets lives, and races house members in the cup race and the graduate rounds; team scores and
// weekly helps follow the rules the client's views assume, the week's reset included.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "src/backend/client/Md5.h"
#include "tests/src/backend/LoopbackFixture.h"

using namespace velmora;
using local_backend::LocalBackend;
using local_backend::Settings;
using nlohmann::json;

namespace {

// Every moment the tests set is an offset from Thursday 10:00 UTC in milliseconds: 23 hours on is
// Friday 09:00, four days less an hour is Monday 09:00. Moving kThursday to another weekday or
// hour would move the tests out of the rounds they rely on.
constexpr int64_t kHour = 3600LL * 1000, kDay = 24 * kHour;
constexpr int64_t kThursday = 1704967200000;        // 2024-01-11 10:00 UTC: the week's treasure runs
constexpr int64_t kFriday = kThursday + 23 * kHour;  // 2024-01-12 09:00: the battle runs
constexpr int64_t kMonday = kThursday + 4 * kDay - kHour;  // 2024-01-15 09:00: the next treasure

// Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as é counts once where
// size() gives 2.
size_t CodePoints(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Fixture with an in-memory server whose clock the tests set by hand. The helpers make real SDK
// calls and turn a missing reply into a plain value (-1, an empty list, a default Team), so a test
// fails on a comparison rather than by reading an absent response.
class House : public backend_test::Loopback {
 protected:
  void SetUp() override {
    Loopback::SetUp();
    Settings settings;
    settings.houseTeams = true;
    settings.houseGroupMembers = true;
    settings.houseSeed = 7;
    Restart(settings);
  }
  // Nothing of the old server's data survives, since the new ":memory:" database starts afresh.
  // Port 0 lets the system choose a port, so the config has to be rebuilt and the SDK initialised
  // again before the next call. The clock is set last, on the new server.
  void Restart(const Settings& settings, int64_t now = kThursday) {
    server->Stop();
    server = std::make_unique<LocalBackend>(":memory:", settings);
    port = server->Start("127.0.0.1", 0);
    config = backend_test::GameConfig("127.0.0.1", port);
    VelmoraSdk::Init(config);
    server->SetServerTime(now);
  }
  std::string Player(const std::string& device, int level) {
    const std::string id = LoginDevice(device);
    Save(id, {{"Name", device}, {"CurLevel", level}});
    return id;
  }
  // Wraps the fields in a "userData" object and returns the reply's code, or -1 without a reply.
  // The tests expect 100 for a stored save, not 200.
  int Save(const std::string& id, const json& userData) {
    auto r = AWAIT(Res_UserSaveData, VelmoraSdk::UserSaveData(id, json({{"userData", userData}}).dump(), cb));
    return r.HasResponse() ? r.response->code : -1;
  }
  std::vector<TeamBaseInfo> Recommended(const std::string& id) {
    auto r = AWAIT(Res_TeamQuery, VelmoraSdk::TeamQuery(id, cb));
    return r.HasResponse() ? r.response->teamBaseInfoList : std::vector<TeamBaseInfo>{};
  }
  // A bad reply is recorded as a non-fatal failure and the caller goes on, with an empty Team if
  // there was no response, so further checks may fail after it.
  Team Info(const std::string& teamId) {
    auto r = AWAIT(Res_TeamQueryInfo, VelmoraSdk::TeamQueryInfo(teamId, cb));
    EXPECT_TRUE(r.HasResponse() && r.response->code == 200);
    return r.HasResponse() ? r.response->team : Team{};
  }
  // Joins the fullest recommended house team that has room for ten members' battle; its id.
  std::string JoinHouseTeam(const std::string& id) {
    // Nine members are enough because the player becomes the tenth, and the second condition skips
    // full teams. The first match is taken, so the order of the server's list decides among
    // several that fit.
    for (const TeamBaseInfo& t : Recommended(id))
      if (t.curMemberCount >= 9 && t.curMemberCount < t.maxMemberCount) {
        auto r = AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(id, *t.id, cb));
        EXPECT_TRUE(r.HasResponse() && r.response->code == 200);
        return *t.id;
      }
    ADD_FAILURE() << "no house team to join";
    return "";
  }
  // Maps team id to contribution as this player's battle query shows them; each list entry is a
  // JSON text of its own. No reply or no list gives an empty map.
  std::map<std::string, int64_t> BattleStandings(const std::string& id) {
    auto r = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(id, cb));
    std::map<std::string, int64_t> out;
    if (!r.HasResponse() || !r.response->globalList) return out;
    for (const Text& t : *r.response->globalList) {
      const json j = json::parse(t.value_or("{}"));
      out[j["teamId"].get<std::string>()] = j["contribution"].get<int64_t>();
    }
    return out;
  }
  // A member's field in a battle or treasure member list.
  static int64_t MemberCount(const std::vector<TeamBattleMemberInfo>& list, const std::string& md5, const char* field) {
    // -1 covers both a member who is not listed and a field that is absent, which keeps them apart
    // from a real count of 0.
    for (const TeamBattleMemberInfo& m : list)
      if (m.md5UserId == md5) return json::parse(m.userData.value_or("{}")).value(field, int64_t{-1});
    return -1;
  }
  std::vector<velmora::TeamMsg> Board(const std::string& id) {
    auto r = AWAIT(Res_TeamQueryMsg, VelmoraSdk::TeamQueryMsg(id, "", cb));
    return r.HasResponse() ? r.response->teamMsgList : std::vector<velmora::TeamMsg>{};
  }
  // Gives -1 for someone outside the team's member dictionary and 0 for a member whose record has
  // no weeklyHelps, so a test that expects 0 also proves the membership.
  int64_t WeeklyHelpsOf(const std::string& teamId, const std::string& md5) {
    const Team t = Info(teamId);
    if (!t.memberDictionary || !t.memberDictionary->count(md5)) return -1;
    return json::parse(t.memberDictionary->at(md5).value_or("{}")).value("weeklyHelps", int64_t{0});
  }
};

TEST_F(House, AFreshDatabaseHoldsHouseTeamsThatTheListsAndTheBoardShow) {
  const std::string me = Player("solo", 1);
  const std::vector<TeamBaseInfo> recommended = Recommended(me);
  ASSERT_GE(recommended.size(), 5u);
  for (const TeamBaseInfo& t : recommended) EXPECT_LT(t.curMemberCount, t.maxMemberCount) << *t.name;

  std::set<std::string> badges;
  // Blank lines and lines starting with # are no badges. The check for an empty set catches a
  // catalogue that could not be opened, before every logo below is reported as wrong.
  std::ifstream catalogue(std::string(GAME_SOURCE_DIR) + "/assets/sprites/badges/catalogue.txt");
  for (std::string line; std::getline(catalogue, line);)
    if (!line.empty() && line[0] != '#') badges.insert(line);
  ASSERT_FALSE(badges.empty());

  auto top = AWAIT(Res_TopInfo, VelmoraSdk::QueryTopInfo(me, std::vector<int32_t>{4}, cb));
  ASSERT_TRUE(top.HasResponse());
  const std::vector<TeamTopInfo>& board = top.response->teamTopInfoDictionary[4];
  ASSERT_GE(board.size(), 10u);
  std::set<int32_t> counts, statuses, levels;
  // Starts at the highest value so that the first row passes. Equal neighbours are allowed, as in
  // 900, 900, 850, but a rise is not.
  int32_t lastScore = INT32_MAX;
  for (const TeamTopInfo& row : board) {
    SCOPED_TRACE(row.name.value_or(""));
    EXPECT_LE(row.score, lastScore) << "the board is in score order";
    EXPECT_GT(row.score, 0);
    lastScore = row.score;
    counts.insert(row.curMemberCount);
    const Team t = Info(*row.id);
    EXPECT_TRUE(badges.count(t.logo.value_or(""))) << t.logo.value_or("");
    EXPECT_LE(CodePoints(*t.name), LocalBackend::kTeamNameLimit);
    EXPECT_LE(CodePoints(t.description.value_or("")), LocalBackend::kTeamDescriptionLimit);
    EXPECT_EQ(t.score, row.score);
    statuses.insert(t.status);
    levels.insert(t.minJoinLevel);
    ASSERT_TRUE(t.memberDictionary);
    EXPECT_EQ(t.memberDictionary->size(), static_cast<size_t>(row.curMemberCount));
    std::set<std::string> names;
    for (const auto& [md5, record] : *t.memberDictionary) {
      const json r = json::parse(record.value_or("{}"));
      ASSERT_TRUE(r.contains("Name") && r.contains("CurLevel") && r.contains("PortraitId")) << r.dump();
      // Members are held to their own team's entry level: with a minimum of 20 a member at 19
      // fails, and with a minimum of 0 level 1 is still required.
      EXPECT_GE(r["CurLevel"].get<int>(), std::max(1, t.minJoinLevel));
      names.insert(r["Name"].get<std::string>());
    }
    EXPECT_EQ(names.size(), t.memberDictionary->size()) << "no name twice in a team";
  }
  EXPECT_GE(counts.size(), 8u) << "member counts spread";
  EXPECT_TRUE(counts.count(30)) << "one house team is full";
  EXPECT_EQ(statuses, (std::set<int32_t>{1, 2}));
  EXPECT_GE(levels.size(), 3u);

  // The lower-case word must find "Sort Squad" and nothing else, so another house team with
  // "squad" in its name would break this check.
  auto found = AWAIT(Res_TeamSearch, VelmoraSdk::TeamSearch("squad", cb));
  ASSERT_TRUE(found.HasResponse());
  ASSERT_EQ(found.response->teamBaseInfoList.size(), 1u);
  EXPECT_EQ(found.response->teamBaseInfoList[0].name, "Sort Squad");

  // House members are no accounts: none logs in, acts in a team or reads mail.
  auto login = AWAIT(Res_UserLogin, VelmoraSdk::UserLogin("house-00-01", cb));
  ASSERT_TRUE(login.HasResponse());
  EXPECT_EQ(login.response->code, 1001);
  auto chat = AWAIT(Res_TeamChat, VelmoraSdk::TeamChat("house-00-01", "hi", "{}", cb));
  ASSERT_TRUE(chat.HasResponse());
  EXPECT_EQ(chat.response->code, 1005);
  auto mail = AWAIT(Res_EmailQuery, VelmoraSdk::EmailQuery("house-00-01", cb));
  ASSERT_TRUE(mail.HasResponse());
  EXPECT_EQ(mail.response->code, 1001);
}

// The player scores six points once, early in the round; all later movement has to come from house
// members as the clock moves on. The battleId read during the round is kept for the history query
// after it.
TEST_F(House, APlayerAlonePlaysAWholeBattleAgainstHouseTeams) {
  const std::string me = Player("solo", 50);
  const std::string md5 = Md5Hex(me);
  const std::string team = JoinHouseTeam(me);  // on Thursday, before the battle
  server->SetServerTime(kFriday);
  auto flags = AWAIT(Res_QueryUserTeamData, VelmoraSdk::QueryUserTeamData(me, cb));
  ASSERT_TRUE(flags.HasResponse());
  EXPECT_TRUE(flags.response->userTeamData.isBattleOpen);
  EXPECT_FALSE(flags.response->userTeamData.isBattleLessMinMember);
  EXPECT_FALSE(flags.response->userTeamData.isBattleBan);

  server->SetServerTime(kFriday + 2 * kHour);
  const std::optional<std::string> before = server->UserData(me);
  const auto early = BattleStandings(me);
  EXPECT_GE(early.size(), 6u) << "house teams are rivals from the battle's first hours";
  ASSERT_EQ(Save(me, {{"BattleCnt", 6}}), 100);
  auto battle = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(me, cb));
  ASSERT_TRUE(battle.HasResponse() && battle.response->teamMemberList);
  EXPECT_EQ(MemberCount(*battle.response->teamMemberList, md5, "BattleCnt"), 6);
  // The player's entry is left out of this sum so that the team's standing can be checked as
  // teammates plus six: 40 house points must show as 46. The test does not move the clock between
  // the two queries, as house points grow with time.
  int64_t housePoints = 0;
  for (const TeamBattleMemberInfo& m : *battle.response->teamMemberList) {
    EXPECT_FALSE(m.isBan);
    if (m.md5UserId != md5) housePoints += json::parse(m.userData.value_or("{}")).value("BattleCnt", int64_t{0});
  }
  EXPECT_GT(housePoints, 0) << "teammates earn points too";
  EXPECT_EQ(BattleStandings(me)[team], housePoints + 6);

  // Through the round the rivals' standings move, and not all alike.
  std::map<std::string, int64_t> last = BattleStandings(me);
  std::set<std::vector<std::string>> orders;
  // Gives six moments, 8, 20, 32, 44, 56 and 68 hours after Friday 09:00; the next, hour 80, lies
  // past the limit of 71.
  for (int64_t at = kFriday + 8 * kHour; at < kFriday + 3 * kDay - kHour; at += 12 * kHour) {
    server->SetServerTime(at);
    const auto now = BattleStandings(me);
    // Points may stand still but not fall. A team that has left the list fails too, because at()
    // throws for a missing id.
    for (const auto& [id, points] : last) EXPECT_GE(now.at(id), points) << id;
    EXPECT_GT(now.at(team) - last.at(team), 0);
    std::vector<std::pair<int64_t, std::string>> ranked;
    for (const auto& [id, points] : now) ranked.emplace_back(-points, id);
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> order;
    for (auto& r : ranked) order.push_back(r.second);
    orders.insert(order);
    last = now;
  }
  EXPECT_EQ(server->UserData(me), before) << "the simulation never writes a player's data";

  // After the round its history holds the final standings, the player's points in them.
  auto id = battle.response->battleId;
  server->SetServerTime(kFriday + 3 * kDay + kHour);
  auto history = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryHistoryTeamBattleInfo(id, me, cb));
  ASSERT_TRUE(history.HasResponse() && history.response->code == 200 && history.response->teamMemberList);
  EXPECT_EQ(MemberCount(*history.response->teamMemberList, md5, "BattleCnt"), 6);
  EXPECT_GE(history.response->globalList->size(), early.size());
}

TEST_F(House, TreasureChestsFillFromTeammatesAndThePlayerClaimsThem) {
  const std::string me = Player("solo", 50);
  const std::string md5 = Md5Hex(me);
  JoinHouseTeam(me);
  server->SetServerTime(kMonday);
  auto treasure = [&] {
    auto r = AWAIT(Res_TeamTreasureInfo, VelmoraSdk::QueryTeamTreasureInfo(me, cb));
    EXPECT_TRUE(r.HasResponse() && r.response->code == 200);
    return r.HasResponse() ? *r.response : Res_TeamTreasureInfo{};
  };
  const int32_t start = treasure().sumItemCount;
  EXPECT_LT(start, 30) << "a round starts nearly empty";
  server->SetServerTime(kMonday + 12 * kHour);
  ASSERT_EQ(Save(me, {{"TeamTreasureCnt", 4}}), 100);
  const Res_TeamTreasureInfo half = treasure();
  // More than start + 4 proves that teammates brought items: from 10, the player alone would reach
  // exactly 14, which fails.
  EXPECT_GT(half.sumItemCount, start + 4);
  ASSERT_TRUE(half.teamMemberList);
  EXPECT_EQ(MemberCount(*half.teamMemberList, md5, "TeamTreasureCnt"), 4);
  int64_t sum = 0;
  for (const auto& m : *half.teamMemberList) sum += json::parse(m.userData.value_or("{}")).value("TeamTreasureCnt", int64_t{0});
  EXPECT_EQ(sum, half.sumItemCount) << "the score is the members' sum";
  EXPECT_GE(half.level, 2) << "a team of ten or more";
  // By the round's last day the three chests' thresholds are passed and each is claimed once.
  server->SetServerTime(kMonday + 3 * kDay + 12 * kHour);
  const Res_TeamTreasureInfo full = treasure();
  EXPECT_GE(full.sumItemCount, 400);
  // Makes one claim more than there are chests: the first three answer 200, and the fourth finds
  // nothing left and answers 1013.
  for (int chest = 0; chest < 4; ++chest) {
    auto r = AWAIT(Res_CompleteTeamTreasure, VelmoraSdk::CompleteTeamTreasure(full.treasureId, me, cb));
    ASSERT_TRUE(r.HasResponse());
    EXPECT_EQ(r.response->code, chest < 3 ? 200 : 1013);
  }
}

TEST_F(House, TeamScoreAndWeeklyHelpsMoveAndTheWeekResetsTheHelps) {
  const std::string me = Player("solo", 50);
  const std::string md5 = Md5Hex(me);
  const std::string team = JoinHouseTeam(me);
  const Team joined = Info(team);
  // Thursday's treasure round is running: the player's points add to the score.
  ASSERT_EQ(Save(me, {{"TeamTreasureCnt", 9}}), 100);
  // Each treasure item is worth one point: a score of 1200 at joining must become exactly 1209.
  // This needs the house members' share to be the same in both reads, so the clock is not moved in
  // between.
  EXPECT_EQ(Info(team).score, joined.score + 9);

  // A house member of the player's team asks for a life; the player gives one, once.
  std::vector<velmora::TeamMsg> board = Board(me);
  auto ask = std::find_if(board.begin(), board.end(), [&](const velmora::TeamMsg& m) {
    return m.category == 4 && m.md5SenderId != md5;
  });
  ASSERT_NE(ask, board.end()) << "a house member asks soon after the player comes";
  const int32_t helpsBefore = Info(team).weekHelps;
  EXPECT_EQ(WeeklyHelpsOf(team, md5), 0);
  auto give = AWAIT(Res_TeamGivingLife, VelmoraSdk::TeamGivingLife(me, ask->id, cb));
  ASSERT_TRUE(give.HasResponse());
  EXPECT_EQ(give.response->code, 200);
  // The same request is answered a second time on purpose. The refusal must also leave the counts
  // alone, so the team and the player each gain one help below, not two.
  give = AWAIT(Res_TeamGivingLife, VelmoraSdk::TeamGivingLife(me, ask->id, cb));
  EXPECT_EQ(give.response->code, 1013);
  EXPECT_EQ(Info(team).weekHelps, helpsBefore + 1);
  EXPECT_EQ(WeeklyHelpsOf(team, md5), 1);
  EXPECT_GT(helpsBefore, 0) << "house members help each other through the week";

  // The player's own request: house members answer some of it within the hour, each with a life.
  auto asked = AWAIT(Res_TeamApplyHelps, VelmoraSdk::TeamApplyHelps(me, 5, "{}", cb));
  ASSERT_TRUE(asked.HasResponse() && asked.response->code == 200);
  server->SetServerTime(kThursday + kHour);
  auto mails = AWAIT(Res_EmailQuery, VelmoraSdk::EmailQuery(me, cb));
  board = Board(me);
  auto mine = std::find_if(board.begin(), board.end(), [&](const velmora::TeamMsg& m) {
    return m.category == 4 && m.md5SenderId == md5;
  });
  ASSERT_NE(mine, board.end());
  // Each life given to the request is one entry in curProgress and should have brought one mail of
  // category 6, so three answers must go with exactly three such mails.
  const json progress = json::parse(mine->content.value_or("{}"))["curProgress"];
  EXPECT_GE(progress.size(), 1u);
  EXPECT_LE(progress.size(), 5u);
  ASSERT_TRUE(mails.HasResponse() && mails.response->userEmailsList);
  EXPECT_EQ(std::count_if(mails.response->userEmailsList->begin(), mails.response->userEmailsList->end(),
                          [](const UserEmail& e) { return e.category == 6; }),
            static_cast<long>(progress.size()));
  const int32_t helpsThursday = Info(team).weekHelps;
  // A lower bound made of the helps before, the player's one gift and the answers: 20 + 1 + 3 asks
  // for at least 24. House members may have helped each other in the same hour.
  EXPECT_GE(helpsThursday, helpsBefore + 1 + static_cast<int32_t>(progress.size()));

  // Monday 08:00 starts a new week: every count of helps starts again from none.
  server->SetServerTime(kMonday - kHour + 60 * 1000);
  EXPECT_EQ(Info(team).weekHelps, 0);
  EXPECT_EQ(WeeklyHelpsOf(team, md5), 0);
  // By Wednesday the player has helped nobody in the new week, so a count above 0 must come from
  // the house members.
  server->SetServerTime(kMonday + 2 * kDay);
  EXPECT_GT(Info(team).weekHelps, 0);
}

TEST_F(House, CupAndGraduateGroupsHaveFiftyMembersAndThePlaceFollowsThePlayersWins) {
  const std::string me = Player("solo", 50);
  const std::string md5 = Md5Hex(me);
  // `field` is the counter the group is ranked by, and `counts` has to rise: its first value is
  // checked as near the bottom and its last as the top. The cup spans two days and is viewed 25
  // hours after its start; the graduate round spans 62 days and is viewed after 21.
  struct Case {
    int category;
    const char* field;
    int64_t start, end, mid;
    std::vector<int> counts;  // the player's counts, rising
  } cases[] = {
      {1, "CupCnt", kThursday - kHour, kThursday - kHour + 2 * kDay, kThursday + kDay, {0, 60, 200, 2000}},
      {0, "RoundCompCnt", kThursday - 14 * kDay, kThursday + 48 * kDay, kThursday + 7 * kDay, {0, 4, 12, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    server->SetServerTime(kThursday);
    JoinGroupParams join{me, c.start, c.end, json({{"Name", "solo"}, {c.field, 0}}).dump(), c.category, 0};
    auto joined = AWAIT(Res_GroupInfo, VelmoraSdk::GroupJoin(join, cb));
    ASSERT_TRUE(joined.HasResponse() && joined.response->memberInfoDict);
    EXPECT_EQ(joined.response->memberInfoDict->size(), 50u);
    const std::string group = *joined.response->groupId;
    server->SetServerTime(c.mid);
    // One past the last of the 50 places, so the first place found passes the check that the
    // player never drops.
    int lastPlace = 51;
    for (int count : c.counts) {
      auto saved = AWAIT(Res_GroupSaveData,
                         VelmoraSdk::GroupSaveData(me, group, json({{c.field, count}}).dump(), c.category, cb));
      ASSERT_TRUE(saved.HasResponse() && saved.response->code == 200);
      auto q = AWAIT(Res_GroupInfo, VelmoraSdk::GroupQuery(group, c.category, cb));
      ASSERT_TRUE(q.HasResponse() && q.response->memberInfoDict);
      std::set<int64_t> houseCounts;
      // The place is one more than the number of house members with a strictly higher count, so
      // ties go to the player: 12 above and 3 level give place 13.
      int place = 1;
      for (const auto& [key, data] : *q.response->memberInfoDict) {
        if (key == md5) continue;
        const json d = json::parse(data.value_or("{}"));
        ASSERT_TRUE(d.contains("Name") && d.contains("PortraitId")) << d.dump();
        houseCounts.insert(d.value(c.field, int64_t{0}));
        if (d.value(c.field, int64_t{0}) > count) ++place;
      }
      EXPECT_GE(houseCounts.size(), 10u) << "house members' counts spread";
      EXPECT_LE(place, lastPlace);
      lastPlace = place;
      // At a count of 0, place 30 means that at least 29 of the 49 house members have already
      // scored.
      if (count == c.counts.front()) {
        EXPECT_GE(place, 30) << "a player who has not played is near the bottom";
      }
      if (count == c.counts.back()) {
        EXPECT_EQ(place, 1);
      }
    }
    EXPECT_LT(lastPlace, 51);
  }
}

TEST_F(House, SettingsReadTheHouseKeysAndTurnTheWorldOff) {
  const std::string path = ::testing::TempDir() + "/house_settings.json";
  // The temporary stream closes at the end of the statement, so the whole text is written before
  // Load opens the file.
  std::ofstream(path) << R"({"houseTeams": true, "houseGroupMembers": false, "houseSeed": 3, "houseHelpMinutes": 30,
                             "houseAnswerPercent": 80})";
  const Settings s = Settings::Load(path);
  EXPECT_TRUE(s.houseTeams);
  EXPECT_FALSE(s.houseGroupMembers);
  EXPECT_EQ(s.houseSeed, 3);
  EXPECT_EQ(s.houseHelpMinutes, 30);
  EXPECT_EQ(s.houseAnswerPercent, 80);
  // Covers a wrong type (a number for a switch) and two values out of range (101 percent, zero
  // minutes). Each write truncates the file, so the bad key is the only one Load sees.
  for (const char* bad : {R"({"houseTeams": 1})", R"({"houseAnswerPercent": 101})", R"({"houseHelpMinutes": 0})"}) {
    std::ofstream(path) << bad;
    EXPECT_THROW(Settings::Load(path), std::runtime_error) << bad;
  }
  // Off (the defaults): a fresh database has no team and a cup group only its player.
  Restart(Settings());
  // Created after the restart, because accounts made on the earlier in-memory server no longer
  // exist on this one.
  const std::string me = Player("solo", 50);
  EXPECT_TRUE(Recommended(me).empty());
  JoinGroupParams join{me, kThursday - kHour, kThursday + kDay, "{}", 1, 0};
  EXPECT_EQ(AWAIT(Res_GroupInfo, VelmoraSdk::GroupJoin(join, cb)).response->memberInfoDict->size(), 1u);
}

}  // namespace
