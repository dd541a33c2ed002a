// Groups, senior groups, leaderboards, mail and team events over real HTTP on 127.0.0.1: the values
// the server decoded, the record the client decoded, and the server's state change.
#include <gtest/gtest.h>

#include "src/backend/client/Md5.h"
#include "tests/src/backend/LoopbackFixture.h"

using namespace velmora;
using nlohmann::json;

namespace {
using backend_test::Social;

TEST_F(Social, GroupsAndSeniorGroups) {
  const std::string a = Player("a", "Ann"), b = Player("b", "Bob"), c = Player("c", "Cy");
  // The window is one day wide, 86400000 ms. Window and category are reused below, and the later
  // joins and lookups depend on them being identical.
  JoinGroupParams p{a, 4102444800000, 4102531200000, R"({"score":1})", 2, 0};
  auto joined = AWAIT(Res_GroupInfo, VelmoraSdk::GroupJoin(p, cb));
  ASSERT_TRUE(joined.HasResponse() && joined.response->groupId);
  const std::string groupId = *joined.response->groupId;
  EXPECT_EQ(Sent("v3/joinGroup"), json({"Brevalle", 2, a, 4102444800000, 4102531200000, R"({"score":1})", 2, 0}));
  // Only the player changes. The same window and category must lead Bob into Ann's group instead
  // of opening a second one.
  p.userId = b;
  auto second = AWAIT(Res_GroupInfo, VelmoraSdk::GroupJoin(p, cb));
  ASSERT_TRUE(second.HasResponse() && second.response->memberInfoDict);
  EXPECT_EQ(second.response->groupId, groupId);
  EXPECT_EQ(second.response->memberInfoDict->size(), 2u);

  auto save = AWAIT(Res_GroupSaveData, VelmoraSdk::GroupSaveData(a, groupId, R"({"score":9})", 2, cb));
  ASSERT_TRUE(save.HasResponse());
  EXPECT_EQ(save.response->code, 200);
  EXPECT_EQ(Sent("v2/saveDataToGroup"), json({"Brevalle", 2, a, groupId, R"({"score":9})", 2}));
  auto query = AWAIT(Res_GroupInfo, VelmoraSdk::GroupQuery(groupId, 2, cb));
  ASSERT_TRUE(query.HasResponse() && query.response->memberInfoDict);
  // Members are keyed by the MD5 of the user id, never by the id itself. The saved text replaces
  // the one given at the join, score 1.
  EXPECT_EQ(query.response->memberInfoDict->at(Md5Hex(a)), R"({"score":9})");  // the save shows
  EXPECT_EQ(Sent("v3/queryGroup"), json({"Brevalle", 2, groupId, 2}));
  // Cy is no member yet. The refusal arrives as an ordinary response with another code, so the
  // server's state is checked too: no entry may have been created for Cy.
  auto intruder = AWAIT(Res_GroupSaveData, VelmoraSdk::GroupSaveData(c, groupId, "{}", 2, cb));
  ASSERT_TRUE(intruder.HasResponse());
  EXPECT_NE(intruder.response->code, 200);
  EXPECT_FALSE(server->GroupMemberData(groupId, Md5Hex(c)));

  // Finds the group without its id, from the same window and category that the joins used.
  auto byCode = AWAIT(Res_GroupInfo, VelmoraSdk::GroupQueryByCode(QueryGroupByCodeParams{c, 4102444800000, 4102531200000, 2, 0}, cb));
  ASSERT_TRUE(byCode.HasResponse());
  EXPECT_EQ(byCode.response->groupId, groupId);
  EXPECT_EQ(server->GroupMemberData(groupId, Md5Hex(c)), std::nullopt);  // looking up does not join

  auto senior = AWAIT(Res_SeniorGroup, VelmoraSdk::SeniorGroupJoin(1, a, R"({"s":1})", cb));
  ASSERT_TRUE(senior.HasResponse() && senior.response->seniorGroup && senior.response->seniorGroupTop);
  const std::string seniorId = *senior.response->seniorGroup->id;
  // Ann is the only one to have joined, and the first place counts as 0.
  EXPECT_EQ(senior.response->seniorGroupTop->userTopIndex, 0);
  // The category is the first argument of the call but the last value on the wire.
  EXPECT_EQ(Sent("v1/joinSeniorGroup"), json({"Brevalle", 2, a, R"({"s":1})", 1}));
  auto seniorSave = AWAIT(Res_OperationStatus, VelmoraSdk::SeniorGroupSaveData(a, seniorId, R"({"s":5})", 1, cb));
  ASSERT_TRUE(seniorSave.HasResponse());
  EXPECT_EQ(seniorSave.response->code, 200);
  auto seniorQuery = AWAIT(Res_SeniorGroup, VelmoraSdk::SeniorGroupQuery(a, seniorId, 1, cb));
  ASSERT_TRUE(seniorQuery.HasResponse() && seniorQuery.response->seniorGroup);
  EXPECT_EQ(seniorQuery.response->seniorGroup->memberInfoDict.at(Md5Hex(a)), R"({"s":5})");
  auto award = AWAIT(Res_SeniorGroupAward, VelmoraSdk::SeniorGroupAward(a, seniorId, 1, cb));
  ASSERT_TRUE(award.HasResponse());
  EXPECT_EQ(award.response->awardInfoDict.count("group"), 1u);
  EXPECT_EQ(award.response->awardInfoDict.count("top"), 1u);
  // The award can be fetched once. The first answer holds both "group" and "top"; the repeat gets
  // another code and no entries, so a caller must keep what the first one brought.
  auto awardAgain = AWAIT(Res_SeniorGroupAward, VelmoraSdk::SeniorGroupAward(a, seniorId, 1, cb));
  ASSERT_TRUE(awardAgain.HasResponse());
  EXPECT_NE(awardAgain.response->code, 200);
  EXPECT_TRUE(awardAgain.response->awardInfoDict.empty());

  LaunchParams groups;
  // Key 8 asks the launch for the senior groups. The list has an entry because Ann joined one with
  // category 1 above.
  groups.keyList = std::vector<int32_t>{8};
  auto launch = AWAIT(Res_Launch, VelmoraSdk::Launch(a, groups, cb));
  ASSERT_TRUE(launch.HasResponse() && launch.response->seniorGroupInfoList);
  EXPECT_EQ((*launch.response->seniorGroupInfoList)[0].category, 1);
}

TEST_F(Social, LeaderboardsAndMail) {
  const std::string a = Player("a", "Ann"), b = Player("b", "Bob");
  // The team has to exist before the leaderboard is queried, since Ann's row is expected to show
  // its id and name.
  const std::string teamId = CreateTeam(a, "Bears");
  server->SetServerTime(1767052800000);
  // One request covers two boards, and the answer splits them: board 1 ranks players, board 4
  // ranks teams, each in its own dictionary.
  auto tops = AWAIT(Res_TopInfo, VelmoraSdk::QueryTopInfo(a, std::vector<int32_t>{1, 4}, cb));
  ASSERT_TRUE(tops.HasResponse());
  EXPECT_EQ(Sent("v4/queryTopInfo"), json({"Brevalle", a, 2, {1, 4}}));
  EXPECT_EQ(tops.response->refreshSecond, 300);
  EXPECT_EQ(tops.response->curServerTime, 1767052800000);
  // Refers into the response held by tops, so tops must outlive it.
  const auto& players = tops.response->topInfoDictionary.at(1);
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].encryptUserId, Md5Hex(a));
  EXPECT_EQ(players[0].teamId, teamId);
  EXPECT_EQ(players[0].teamName, "Bears");
  ASSERT_EQ(tops.response->teamTopInfoDictionary.at(4).size(), 1u);
  EXPECT_EQ(tops.response->teamTopInfoDictionary.at(4)[0].curMemberCount, 1);
  auto fame = AWAIT(Res_FameInfo, VelmoraSdk::QueryFameInfo(cb));
  ASSERT_TRUE(fame.HasResponse());
  EXPECT_EQ(fame.response->fameInfosList.size(), 1u);

  // All three mails belong to Bob, and each takes a different way to its end: m1 is completed
  // alone, m2 is read first, m3 is tried by Ann and then completed together with m2.
  const std::string m1 = server->AddMail(b, Constants::email_category_normal, "gift");
  const std::string m2 = server->AddMail(b, Constants::email_category_system, "news");
  const std::string m3 = server->AddMail(b, Constants::email_category_levelUp, "up");
  auto box = AWAIT(Res_EmailQuery, VelmoraSdk::EmailQuery(b, cb));
  ASSERT_TRUE(box.HasResponse() && box.response->userEmailsList);
  EXPECT_EQ(box.response->userEmailsList->size(), 3u);
  EXPECT_EQ(Sent("v2/queryUserEmail"), json({"Brevalle", b, "de"}));

  auto done = AWAIT(Res_OperationStatus, VelmoraSdk::EmailComplete(b, m1, "", cb));
  ASSERT_TRUE(done.HasResponse());
  EXPECT_EQ(done.response->code, 200);
  EXPECT_EQ(Sent("v1/completeUserEmail"), json({"Brevalle", b, m1, "{}"}));  // blank data sent as {}
  EXPECT_EQ(server->MailStatus(m1), Constants::email_status_completed);
  auto read = AWAIT(Res_OperationStatus, VelmoraSdk::EmailRead(b, m2, cb));
  ASSERT_TRUE(read.HasResponse());
  EXPECT_EQ(server->MailStatus(m2), Constants::email_status_read);
  // Must run before the multiple completion, because the check that follows needs m3 still
  // uncompleted.
  auto foreign = AWAIT(Res_OperationStatus, VelmoraSdk::EmailComplete(a, m3, "{}", cb));
  ASSERT_TRUE(foreign.HasResponse());
  EXPECT_NE(foreign.response->code, 200);  // nobody completes another player's mail
  EXPECT_EQ(server->MailStatus(m3), Constants::email_status_uncompleted);
  // One call may mix a mail that was already read with one that was never opened.
  auto multi = AWAIT(Res_OperationStatus, VelmoraSdk::EmailMultiComplete(b, std::vector<Text>{m2, m3}, "{}", cb));
  ASSERT_TRUE(multi.HasResponse());
  EXPECT_EQ(Sent("v1/multiCompleteUserEmail"), json({"Brevalle", b, {m2, m3}, "{}"}));
  EXPECT_EQ(server->MailStatus(m3), Constants::email_status_completed);
  // Completed mails leave the box. That it is empty also shows that m2 was completed, which is not
  // checked by itself.
  auto empty = AWAIT(Res_EmailQuery, VelmoraSdk::EmailQuery(b, cb));
  ASSERT_TRUE(empty.HasResponse());
  EXPECT_FALSE(empty.response->userEmailsList);  // an empty box reads as no list
}

// 2025-12-29 is a Monday: the treasure runs from its 08:00 to Friday 2026-01-02 08:00, the battle
// from then to Monday 2026-01-05 08:00.
constexpr int64_t kHour = 3600LL * 1000;
// The base is midnight UTC. 96 hours are the four days to Friday and 72 the three to Monday,
// together 168 or one week, so the battle begins at the very moment the treasure ends.
constexpr int64_t kMon8 = 1766966400000 + 8 * kHour, kFri8 = kMon8 + 96 * kHour, kNextMon8 = kFri8 + 72 * kHour;

// Helpers for the timed team events. They do not touch the clock: a test sets the server time
// first, and every save or query is then judged by that time.
class TeamRounds : public Social {
 protected:
  // Wraps the values under "userData" and gives the answer's code, which is 100 for an accepted
  // save, not 200. The -1 for no response cannot be mistaken for a code the tests expect.
  int Save(const std::string& userId, const json& userData) {
    auto r = AWAIT(Res_UserSaveData, VelmoraSdk::UserSaveData(userId, json({{"userData", userData}}).dump(), cb));
    return r.HasResponse() ? r.response->code : -1;
  }
  // Returns nothing because ASSERT macros need a void function. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  void Join(const std::string& userId, const std::string& teamId) {
    auto r = AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(userId, teamId, cb));
    ASSERT_TRUE(r.HasResponse());
    ASSERT_EQ(r.response->code, 200);
  }
  // Returns a value, so it can only use EXPECT. Without a response it gives default flags, which
  // keeps the caller from dereferencing nothing.
  UserTeamData Flags(const std::string& userId) {
    auto r = AWAIT(Res_QueryUserTeamData, VelmoraSdk::QueryUserTeamData(userId, cb));
    EXPECT_TRUE(r.HasResponse() && r.response->code == 200);
    return r.HasResponse() ? r.response->userTeamData : UserTeamData{};
  }
  // Member md5 -> its count field in the round's rows.
  static std::map<std::string, int> Counts(const std::vector<TeamBattleMemberInfo>& rows, const char* field) {
    // A row without the field gives -1, which keeps "never counted" apart from a count of 0. Rows
    // must carry an id and valid JSON data, since both are dereferenced unchecked.
    std::map<std::string, int> out;
    for (const auto& m : rows) out[*m.md5UserId] = json::parse(*m.userData).value(field, -1);
    return out;
  }
};

TEST_F(Social, TeamEventsNeedATeam) {
  // Cy is in no team. The two queries report that with different codes, 1005 for the battle and
  // 1004 for the flags, so a caller cannot test for just one.
  const std::string c = Player("c", "Cy");
  auto none = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(c, cb));
  ASSERT_TRUE(none.HasResponse());
  EXPECT_EQ(none.response->code, 1005);
  EXPECT_FALSE(none.response->teamMemberList);
  auto flagsNone = AWAIT(Res_QueryUserTeamData, VelmoraSdk::QueryUserTeamData(c, cb));
  ASSERT_TRUE(flagsNone.HasResponse());
  EXPECT_EQ(flagsNone.response->code, 1004);
}

TEST_F(TeamRounds, BattlePointsAreDeltasSummedPerMemberAndTeamWithinTheWindow) {
  // Friday 07:00, the last hour of the treasure. The teams are formed now because members who join
  // once the battle runs are banned from it.
  server->SetServerTime(kFri8 - kHour);
  const std::string a = Player("a", "Ann"), d = Player("d", "Dee"), c = Player("c", "Cy");
  const std::string wolves = CreateTeam(a, "Wolves");
  Join(d, wolves);
  const std::string owls = CreateTeam(c, "Owls");
  auto closed = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(a, cb));
  ASSERT_TRUE(closed.HasResponse());
  EXPECT_EQ(closed.response->code, 1010) << "no battle before Friday 08:00";
  EXPECT_FALSE(Flags(a).isBattleOpen);
  EXPECT_TRUE(Flags(a).isTreasureOpen);

  // Saturday 14:00, well inside the 72 hours of the battle.
  server->SetServerTime(kFri8 + 30 * kHour);
  // Each save adds to the round instead of replacing the count: Ann has 3 + 5 = 8, Dee 4, so the
  // Wolves reach 12 and the Owls 2.
  EXPECT_EQ(Save(a, {{"BattleCnt", 3}}), 100);
  EXPECT_EQ(Save(a, {{"BattleCnt", 5}, {"Coin", 9}}), 100);
  EXPECT_EQ(Save(d, {{"BattleCnt", 4}}), 100);
  EXPECT_EQ(Save(c, {{"BattleCnt", 2}}), 100);
  // Negative, above the limit, text and fraction are each refused with 1010. None may leave a
  // trace, so Ann's sum checked after the loop is still 8.
  for (const json& bad : {json(-1), json(10001), json("7"), json(1.5)}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_EQ(Save(a, {{"BattleCnt", bad}}), 1010);
  }
  EXPECT_EQ(server->TeamRoundPoints("battle", wolves, a), 8);

  auto battle = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(a, cb));
  ASSERT_TRUE(battle.HasResponse() && battle.response->battleId && battle.response->globalList);
  const std::string battleId = *battle.response->battleId;
  ASSERT_EQ(battle.response->globalList->size(), 2u);
  // Parsed before comparing, so the order of the keys does not matter. The team with the higher
  // contribution, 8 + 4 = 12, comes first.
  EXPECT_EQ(json::parse(*battle.response->globalList->at(0)),
            json({{"teamId", wolves}, {"name", "Wolves"}, {"logo", "L1"}, {"contribution", 12}}));
  EXPECT_EQ(json::parse(*battle.response->globalList->at(1))["contribution"], 2);
  EXPECT_EQ(Counts(*battle.response->teamMemberList, "BattleCnt"), (std::map<std::string, int>{{Md5Hex(a), 8}, {Md5Hex(d), 4}}));
  // The count feeds the round only. The stored user data lacks the field, so the fallback -1 comes
  // back.
  EXPECT_EQ(json::parse(*server->UserData(a))["userData"].value("BattleCnt", -1), -1) << "no delta is stored";

  const UserTeamData flags = Flags(a);
  EXPECT_TRUE(flags.isBattleOpen);
  EXPECT_TRUE(flags.isBattleLessMinMember) << "two of ten";
  EXPECT_FALSE(flags.isBattleBan);
  EXPECT_FALSE(flags.isTreasureOpen);

  // A member who joins during the round is banned from it.
  const std::string late = Player("l", "Lee");
  Join(late, owls);
  EXPECT_TRUE(Flags(late).isBattleBan);
  auto owlsBattle = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(late, cb));
  ASSERT_TRUE(owlsBattle.HasResponse() && owlsBattle.response->teamMemberList);
  // Compares two truths for each row: Lee's must be banned and every other one must not be.
  for (const auto& m : *owlsBattle.response->teamMemberList) EXPECT_EQ(*m.md5UserId == Md5Hex(late), m.isBan);

  // The id holds for the window; once it has passed, only the history answers.
  auto again = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(d, cb));
  EXPECT_EQ(again.response->battleId, battleId);
  // The end itself is already outside the window: at exactly Monday 08:00 the query answers 1010.
  server->SetServerTime(kNextMon8);
  EXPECT_EQ(Save(a, {{"BattleCnt", 6}}), 100) << "accepted, counted in no round";
  auto ended = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(a, cb));
  EXPECT_EQ(ended.response->code, 1010);
  auto history = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryHistoryTeamBattleInfo(battleId, a, cb));
  ASSERT_TRUE(history.HasResponse() && history.response->teamMemberList);
  // The late save of 6 has not been added, otherwise this would be 14.
  EXPECT_EQ(Counts(*history.response->teamMemberList, "BattleCnt")[Md5Hex(a)], 8);
  // Cy belongs to the Owls. Knowing the id of the Wolves' round is not enough to read it.
  auto peek = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryHistoryTeamBattleInfo(battleId, c, cb));
  EXPECT_NE(peek.response->code, 200) << "another team's round";
}

TEST_F(TeamRounds, TreasureScoreLevelClaimsAndTeamChanges) {
  // Monday 07:00, before the treasure starts. Bo's first membership therefore does not count as a
  // change of team during the round.
  server->SetServerTime(kMon8 - kHour);
  const std::string a = Player("a", "Ann"), b = Player("b", "Bo"), c = Player("c", "Cy");
  const std::string wolves = CreateTeam(a, "Wolves");
  Join(b, wolves);
  const std::string owls = CreateTeam(c, "Owls");
  server->SetServerTime(kMon8 + 24 * kHour);
  EXPECT_EQ(Save(a, {{"TeamTreasureCnt", 5}}), 100);
  // A battle count on a Tuesday is accepted but goes nowhere: the treasure sum stays 5 + 3 = 8,
  // not 9.
  EXPECT_EQ(Save(b, {{"TeamTreasureCnt", 3}, {"BattleCnt", 1}}), 100);
  auto treasure = AWAIT(Res_TeamTreasureInfo, VelmoraSdk::QueryTeamTreasureInfo(a, cb));
  ASSERT_TRUE(treasure.HasResponse() && treasure.response->treasureId);
  EXPECT_EQ(treasure.response->sumItemCount, 8);
  EXPECT_EQ(treasure.response->level, 1);
  EXPECT_EQ(Counts(*treasure.response->teamMemberList, "TeamTreasureCnt"),
            (std::map<std::string, int>{{Md5Hex(a), 5}, {Md5Hex(b), 3}}));

  const std::string treasureId = *treasure.response->treasureId;
  // Score and time stay the same between the claims, so their number alone makes the fourth fail
  // with 1013.
  for (int chest = 0; chest < 3; ++chest) {
    auto done = AWAIT(Res_CompleteTeamTreasure, VelmoraSdk::CompleteTeamTreasure(treasureId, a, cb));
    EXPECT_EQ(done.response->code, 200) << chest;
  }
  auto fourth = AWAIT(Res_CompleteTeamTreasure, VelmoraSdk::CompleteTeamTreasure(treasureId, a, cb));
  EXPECT_EQ(fourth.response->code, 1013);

  // Bo moves to the Owls during the round.
  EXPECT_FALSE(Flags(b).isTreasureChangeTeam);
  auto left = AWAIT(Res_TeamLeave, VelmoraSdk::TeamLeave(b, cb));
  ASSERT_TRUE(left.HasResponse());
  Join(b, owls);
  // The flag follows the player who moved, not the team: Cy's stays false although the Owls gained
  // a member. Reading Bo's flag before the move shows that it was the move that set it.
  EXPECT_TRUE(Flags(b).isTreasureChangeTeam);
  EXPECT_FALSE(Flags(c).isTreasureChangeTeam);
}

TEST_F(Social, RefusedArgumentsSendNothing) {
  // Each case pairs the exact log line with a call. Where several arguments are empty, the line
  // also fixes the order of the checks: TeamJoin with both ids empty must name userId, not teamId.
  // The callbacks are null, so the log is the only place a refusal shows.
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"### TeamJoin teamId could not to be null or empty string",
       [] { VelmoraSdk::TeamJoin("u", "", nullptr); }},
      {"### TeamJoin userId could not to be null or empty string", [] { VelmoraSdk::TeamJoin("", "", nullptr); }},
      {"### TeamCreate createTeamParams could not to be null",
       [] { VelmoraSdk::TeamCreate("u", std::nullopt, nullptr); }},
      {"### TeamChat content could not to be null or empty string", [] { VelmoraSdk::TeamChat("u", "", "", nullptr); }},
      {"### GroupSaveData data could not to be null or empty string",
       [] { VelmoraSdk::GroupSaveData("u", "g", "", 1, nullptr); }},
      {"### GroupSaveData userId could not to be null or empty string",
       [] { VelmoraSdk::GroupSaveData("", "g", "", 1, nullptr); }},
      {"### SeniorGroupJoin category can not be less than 0",
       [] { VelmoraSdk::SeniorGroupJoin(0, "u", "{}", nullptr); }},
      {"### JoinGroupParams could not to be null", [] { VelmoraSdk::GroupJoin(std::nullopt, nullptr); }},
      {"### complete user emailIdList could not to be null or empty",
       [] { VelmoraSdk::EmailMultiComplete("u", std::vector<Text>{}, "", nullptr); }},
      {"### read user email userId could not to be null or empty string",
       [] { VelmoraSdk::EmailRead("", "", nullptr); }},
      {"### query top info userId could not to be null or empty string",
       [] { VelmoraSdk::QueryTopInfo("", std::nullopt, nullptr); }},
  };
  for (const auto& [line, start] : cases) {
    log->Clear();
    start();
    // Gives queued work the chance to run before the log is compared. The whole list is compared,
    // so a second line fails the case just as a missing one does.
    VelmoraSdk::Pump();
    EXPECT_EQ(log->Lines(), std::vector<std::string>{line});
  }
  // Covers all cases at once and has to stand before the search below, which does send a request.
  EXPECT_EQ(server->RequestCount(), 0u);
  // A single space passes the search check and goes out unchanged.
  auto space = AWAIT(Res_TeamSearch, VelmoraSdk::TeamSearch(" ", cb));
  ASSERT_TRUE(space.HasResponse());
  EXPECT_EQ(Sent("v2/searchTeam"), json({"Brevalle", 2, " "}));
}

}  // namespace
