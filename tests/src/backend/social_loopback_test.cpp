// Teams, the team board, groups, leaderboards, mail and team events over real HTTP on 127.0.0.1:
// the values the server decoded, the record the client decoded, and the server's state change.
#include <gtest/gtest.h>

#include "src/backend/client/Md5.h"
#include "tests/src/backend/LoopbackFixture.h"

using namespace velmora;
using nlohmann::json;

namespace {
using backend_test::Loopback;

class Social : public Loopback {
 protected:
  std::string Player(const std::string& device, const std::string& nickName) {
    std::string id = LoginDevice(device);
    // The saved-data document as the service layer writes it.
    auto r = AWAIT(Res_UserSaveData,
                   VelmoraSdk::UserSaveData(id, json({{"userData", {{"Name", nickName}}}}).dump(), cb));
    EXPECT_TRUE(r.HasResponse());
    return id;
  }
  std::string CreateTeam(const std::string& userId, const std::string& name) {
    auto r = AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(userId, CreateTeamParams{"L1", name, "d", 1, 0, ""}, cb));
    EXPECT_TRUE(r.HasResponse() && r.response->code == 200);
    return r.HasResponse() ? r.response->team.id.value_or("") : "";
  }
};

TEST_F(Social, TeamMembershipAndRoles) {
  server->SetTeamMaxMembers(2);
  const std::string a = Player("a", "Ann"), b = Player("b", "Bob"), c = Player("c", "Cy");
  const std::string ma = Md5Hex(a), mb = Md5Hex(b);

  auto lonely = AWAIT(Res_TeamLeave, VelmoraSdk::TeamLeave(b, cb));
  ASSERT_TRUE(lonely.HasResponse());
  EXPECT_EQ(lonely.response->code, 1005);  // a team-scoped operation without a team

  auto created = AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(a, CreateTeamParams{"L1", "Fox Den", "d", 1, 0, ""}, cb));
  ASSERT_TRUE(created.HasResponse());
  EXPECT_EQ(created.response->code, 200);
  const Team& team = created.response->team;
  ASSERT_TRUE(team.id);
  const std::string teamId = *team.id;
  EXPECT_EQ(teamId.find('-'), std::string::npos);
  EXPECT_EQ(team.leaderId, ma);
  ASSERT_TRUE(team.memberDictionary);
  EXPECT_EQ(json::parse(*team.memberDictionary->at(ma)), json({{"Name", "Ann"}}));
  EXPECT_EQ(Sent("v1/createTeam"), json({"Brevalle", a, "L1", "Fox Den", "d", 1, 0, ""}));

  auto again = AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(a, CreateTeamParams{"L", "Other", "d", 1, 0, ""}, cb));
  ASSERT_TRUE(again.HasResponse());
  EXPECT_EQ(again.response->code, 1005);  // already in a team: answered with that team
  EXPECT_EQ(again.response->team.id, teamId);

  auto join = AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(b, teamId, cb));
  ASSERT_TRUE(join.HasResponse());
  EXPECT_EQ(join.response->code, 200);
  EXPECT_EQ(Sent("v2/joinTeam"), json({"Brevalle", b, teamId}));
  auto info = AWAIT(Res_TeamQueryInfo, VelmoraSdk::TeamQueryInfo(teamId, cb));
  ASSERT_TRUE(info.HasResponse() && info.response->team.memberDictionary);
  EXPECT_EQ(info.response->team.memberDictionary->count(mb), 1u);  // the join shows in the next query
  EXPECT_FALSE(info.response->team.adminList);
  EXPECT_EQ(Sent("v3/queryTeamInfo"), json({"Brevalle", 2, teamId}));

  auto member = AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(b, teamId, cb));
  ASSERT_TRUE(member.HasResponse());
  EXPECT_EQ(member.response->code, 1007);
  EXPECT_FALSE(member.response->team.id);  // no team values with 1007
  auto full = AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(c, teamId, cb));
  ASSERT_TRUE(full.HasResponse());
  EXPECT_EQ(full.response->code, 1006);

  // Roles are the server's to check: a member may not kick the leader, promote or edit.
  auto kickLeader = AWAIT(Res_TeamKickMember, VelmoraSdk::TeamKickMember(b, ma, cb));
  ASSERT_TRUE(kickLeader.HasResponse());
  EXPECT_NE(kickLeader.response->code, 200);
  auto selfPromote = AWAIT(Res_TeamAddAdmin, VelmoraSdk::TeamAddAdmin(b, mb, cb));
  ASSERT_TRUE(selfPromote.HasResponse());
  EXPECT_NE(selfPromote.response->code, 200);
  EXPECT_FALSE(selfPromote.response->adminList);

  auto promote = AWAIT(Res_TeamAddAdmin, VelmoraSdk::TeamAddAdmin(a, mb, cb));
  ASSERT_TRUE(promote.HasResponse() && promote.response->adminList);
  EXPECT_EQ(*promote.response->adminList, std::vector<Text>{mb});
  EXPECT_EQ(Sent("v1/addTeamAdmin"), json({"Brevalle", a, mb}));
  auto adminEdit = AWAIT(Res_TeamEdit, VelmoraSdk::TeamEdit(b, EditTeamParams{"L9", "x", 0, 1}, cb));
  ASSERT_TRUE(adminEdit.HasResponse());
  EXPECT_NE(adminEdit.response->code, 200);  // only the leader edits

  auto edit = AWAIT(Res_TeamEdit, VelmoraSdk::TeamEdit(a, EditTeamParams{"L2", "new", 10, 2}, cb));
  ASSERT_TRUE(edit.HasResponse());
  EXPECT_EQ(edit.response->code, 200);
  EXPECT_EQ(Sent("v1/editTeam"), json({"Brevalle", a, "L2", "new", 2, 10}));
  auto edited = AWAIT(Res_TeamQueryInfo, VelmoraSdk::TeamQueryInfo(teamId, cb));
  ASSERT_TRUE(edited.HasResponse());
  EXPECT_EQ(edited.response->team.logo, "L2");
  EXPECT_EQ(edited.response->team.status, 2);
  EXPECT_EQ(edited.response->team.minJoinLevel, 10);
  ASSERT_TRUE(edited.response->team.adminList);
  EXPECT_EQ(*edited.response->team.adminList, std::vector<Text>{mb});

  auto search = AWAIT(Res_TeamSearch, VelmoraSdk::TeamSearch("fox", cb));
  ASSERT_TRUE(search.HasResponse());
  ASSERT_EQ(search.response->teamBaseInfoList.size(), 1u);
  EXPECT_EQ(search.response->teamBaseInfoList[0].curMemberCount, 2);
  EXPECT_EQ(Sent("v2/searchTeam"), json({"Brevalle", 2, "fox"}));
  auto percent = AWAIT(Res_TeamSearch, VelmoraSdk::TeamSearch("%", cb));
  ASSERT_TRUE(percent.HasResponse());
  EXPECT_TRUE(percent.response->teamBaseInfoList.empty());  // the text is matched literally
  auto recommended = AWAIT(Res_TeamQuery, VelmoraSdk::TeamQuery(c, cb));
  ASSERT_TRUE(recommended.HasResponse());
  EXPECT_TRUE(recommended.response->teamBaseInfoList.empty());  // closed and full

  auto kick = AWAIT(Res_TeamKickMember, VelmoraSdk::TeamKickMember(a, mb, cb));
  ASSERT_TRUE(kick.HasResponse());
  EXPECT_EQ(kick.response->code, 200);
  EXPECT_EQ(server->TeamMembers(teamId), std::vector<std::string>{ma});

  auto leave = AWAIT(Res_TeamLeave, VelmoraSdk::TeamLeave(a, cb));
  ASSERT_TRUE(leave.HasResponse());
  EXPECT_EQ(leave.response->code, 200);
  auto gone = AWAIT(Res_TeamQueryInfo, VelmoraSdk::TeamQueryInfo(teamId, cb));
  ASSERT_TRUE(gone.HasResponse());
  EXPECT_NE(gone.response->code, 200);
}

TEST_F(Social, MessageBoard) {
  const std::string a = Player("a", "Ann"), b = Player("b", "Bob"), c = Player("c", "Cy");
  const std::string teamId = CreateTeam(a, "Owls");
  ASSERT_TRUE(AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(b, teamId, cb)).HasResponse());

  auto first = AWAIT(Res_TeamQueryMsg, VelmoraSdk::TeamQueryMsg(a, "", cb));
  ASSERT_TRUE(first.HasResponse() && first.response->teamMsgMd5);
  EXPECT_TRUE(first.response->isUpdate);
  EXPECT_EQ(first.response->teamMsgList.size(), 2u);  // two joins
  EXPECT_EQ(Sent("v3/queryTeamMsg"), json({"Brevalle", a, ""}));
  const std::string d1 = *first.response->teamMsgMd5;
  auto same = AWAIT(Res_TeamQueryMsg, VelmoraSdk::TeamQueryMsg(a, d1, cb));
  ASSERT_TRUE(same.HasResponse());
  EXPECT_FALSE(same.response->isUpdate);
  EXPECT_TRUE(same.response->teamMsgList.empty());

  auto chat = AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(b, "hello", std::nullopt, cb));
  ASSERT_TRUE(chat.HasResponse());
  EXPECT_EQ(Sent("v2/chatInTeam"), json({"Brevalle", b, "hello", ""}));  // absent param sent as ""
  ASSERT_TRUE(chat.response->md5);
  EXPECT_NE(*chat.response->md5, d1);
  auto after = AWAIT(Res_TeamQueryMsg, VelmoraSdk::TeamQueryMsg(a, d1, cb));
  ASSERT_TRUE(after.HasResponse() && !after.response->teamMsgList.empty());
  EXPECT_TRUE(after.response->isUpdate);
  EXPECT_EQ(after.response->teamMsgMd5, chat.response->md5);
  const TeamMsg& last = after.response->teamMsgList.back();
  EXPECT_EQ(last.category, 5);
  EXPECT_EQ(last.md5SenderId, Md5Hex(b));
  EXPECT_EQ(last.senderNickname, "Bob");
  EXPECT_EQ(json::parse(*last.content)["chatContent"], "hello");

  auto help = AWAIT(Res_TeamApplyHelps, VelmoraSdk::TeamApplyHelps(a, 5, "{}", cb));
  ASSERT_TRUE(help.HasResponse() && !help.response->teamMsgList.empty());
  EXPECT_EQ(Sent("v3/applyHelpInTeam"), json({"Brevalle", a, 5, "{}"}));
  const std::string helpId = *help.response->teamMsgList.back().id;
  auto give = AWAIT(Res_TeamGivingLife, VelmoraSdk::TeamGivingLife(b, helpId, cb));
  ASSERT_TRUE(give.HasResponse());
  EXPECT_EQ(give.response->code, 200);
  auto twice = AWAIT(Res_TeamGivingLife, VelmoraSdk::TeamGivingLife(b, helpId, cb));
  ASSERT_TRUE(twice.HasResponse());
  EXPECT_NE(twice.response->code, 200);
  auto selfHelp = AWAIT(Res_TeamGivingLife, VelmoraSdk::TeamGivingLife(a, helpId, cb));
  ASSERT_TRUE(selfHelp.HasResponse());
  EXPECT_NE(selfHelp.response->code, 200);
  auto mail = AWAIT(Res_EmailQuery, VelmoraSdk::EmailQuery(a, cb));  // the life arrives as mail
  ASSERT_TRUE(mail.HasResponse() && mail.response->userEmailsList);
  EXPECT_EQ(mail.response->userEmailsList->back().category, Constants::email_category_teamGiveLife);
  EXPECT_EQ(json::parse(*mail.response->userEmailsList->back().content)["nickname"], "Bob");

  auto welfare = AWAIT(Res_TeamWelfareMsg, VelmoraSdk::TeamSendWelfareMsg(a, "strategy7", std::nullopt, cb));
  ASSERT_TRUE(welfare.HasResponse() && !welfare.response->teamMsgList.empty());
  const std::string welfareId = *welfare.response->teamMsgList.back().id;
  EXPECT_EQ(welfare.response->teamMsgList.back().category, 8);
  auto claim = AWAIT(Res_TeamWelfareMsg, VelmoraSdk::TeamReceiveWelfareMsg(b, welfareId, cb));
  ASSERT_TRUE(claim.HasResponse());
  EXPECT_EQ(claim.response->code, 200);
  auto claimed = json::parse(*claim.response->teamMsgList.back().content);
  EXPECT_EQ(claimed["curProgress"], json({Md5Hex(b)}));
  auto reclaim = AWAIT(Res_TeamWelfareMsg, VelmoraSdk::TeamReceiveWelfareMsg(b, welfareId, cb));
  ASSERT_TRUE(reclaim.HasResponse());
  EXPECT_NE(reclaim.response->code, 200);

  // Outsiders reach no team's board.
  auto outsider = AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(c, "spam", "", cb));
  ASSERT_TRUE(outsider.HasResponse());
  EXPECT_EQ(outsider.response->code, 1005);
  EXPECT_TRUE(outsider.response->teamMsgList.empty());
  auto steal = AWAIT(Res_TeamWelfareMsg, VelmoraSdk::TeamReceiveWelfareMsg(c, welfareId, cb));
  ASSERT_TRUE(steal.HasResponse());
  EXPECT_EQ(steal.response->code, 1005);
}

TEST_F(Social, GroupsAndSeniorGroups) {
  const std::string a = Player("a", "Ann"), b = Player("b", "Bob"), c = Player("c", "Cy");
  JoinGroupParams p{a, 1000, 2000, R"({"score":1})", 2, 0};
  auto joined = AWAIT(Res_GroupInfo, VelmoraSdk::GroupJoin(p, cb));
  ASSERT_TRUE(joined.HasResponse() && joined.response->groupId);
  const std::string groupId = *joined.response->groupId;
  EXPECT_EQ(Sent("v3/joinGroup"), json({"Brevalle", 2, a, 1000, 2000, R"({"score":1})", 2, 0}));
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
  EXPECT_EQ(query.response->memberInfoDict->at(Md5Hex(a)), R"({"score":9})");  // the save shows
  EXPECT_EQ(Sent("v3/queryGroup"), json({"Brevalle", 2, groupId, 2}));
  auto intruder = AWAIT(Res_GroupSaveData, VelmoraSdk::GroupSaveData(c, groupId, "{}", 2, cb));
  ASSERT_TRUE(intruder.HasResponse());
  EXPECT_NE(intruder.response->code, 200);
  EXPECT_FALSE(server->GroupMemberData(groupId, Md5Hex(c)));

  auto byCode = AWAIT(Res_GroupInfo, VelmoraSdk::GroupQueryByCode(QueryGroupByCodeParams{c, 1000, 2000, 2, 0}, cb));
  ASSERT_TRUE(byCode.HasResponse());
  EXPECT_EQ(byCode.response->groupId, groupId);
  EXPECT_EQ(server->GroupMemberData(groupId, Md5Hex(c)), std::nullopt);  // looking up does not join

  auto senior = AWAIT(Res_SeniorGroup, VelmoraSdk::SeniorGroupJoin(1, a, R"({"s":1})", cb));
  ASSERT_TRUE(senior.HasResponse() && senior.response->seniorGroup && senior.response->seniorGroupTop);
  const std::string seniorId = *senior.response->seniorGroup->id;
  EXPECT_EQ(senior.response->seniorGroupTop->userTopIndex, 0);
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
  auto awardAgain = AWAIT(Res_SeniorGroupAward, VelmoraSdk::SeniorGroupAward(a, seniorId, 1, cb));
  ASSERT_TRUE(awardAgain.HasResponse());
  EXPECT_NE(awardAgain.response->code, 200);
  EXPECT_TRUE(awardAgain.response->awardInfoDict.empty());

  LaunchParams groups;
  groups.keyList = std::vector<int32_t>{8};
  auto launch = AWAIT(Res_Launch, VelmoraSdk::Launch(a, groups, cb));
  ASSERT_TRUE(launch.HasResponse() && launch.response->seniorGroupInfoList);
  EXPECT_EQ((*launch.response->seniorGroupInfoList)[0].category, 1);
}

TEST_F(Social, LeaderboardsAndMail) {
  const std::string a = Player("a", "Ann"), b = Player("b", "Bob");
  const std::string teamId = CreateTeam(a, "Bears");
  server->SetServerTime(1767052800000);
  auto tops = AWAIT(Res_TopInfo, VelmoraSdk::QueryTopInfo(a, std::vector<int32_t>{1, 4}, cb));
  ASSERT_TRUE(tops.HasResponse());
  EXPECT_EQ(Sent("v4/queryTopInfo"), json({"Brevalle", a, 2, {1, 4}}));
  EXPECT_EQ(tops.response->refreshSecond, 300);
  EXPECT_EQ(tops.response->curServerTime, 1767052800000);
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
  auto foreign = AWAIT(Res_OperationStatus, VelmoraSdk::EmailComplete(a, m3, "{}", cb));
  ASSERT_TRUE(foreign.HasResponse());
  EXPECT_NE(foreign.response->code, 200);  // nobody completes another player's mail
  EXPECT_EQ(server->MailStatus(m3), Constants::email_status_uncompleted);
  auto multi = AWAIT(Res_OperationStatus, VelmoraSdk::EmailMultiComplete(b, std::vector<Text>{m2, m3}, "{}", cb));
  ASSERT_TRUE(multi.HasResponse());
  EXPECT_EQ(Sent("v1/multiCompleteUserEmail"), json({"Brevalle", b, {m2, m3}, "{}"}));
  EXPECT_EQ(server->MailStatus(m3), Constants::email_status_completed);
  auto empty = AWAIT(Res_EmailQuery, VelmoraSdk::EmailQuery(b, cb));
  ASSERT_TRUE(empty.HasResponse());
  EXPECT_FALSE(empty.response->userEmailsList);  // an empty box reads as no list
}

TEST_F(Social, TeamEvents) {
  const std::string a = Player("a", "Ann"), c = Player("c", "Cy");
  auto none = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(c, cb));
  ASSERT_TRUE(none.HasResponse());
  EXPECT_EQ(none.response->code, 1005);
  EXPECT_FALSE(none.response->teamMemberList);
  auto flagsNone = AWAIT(Res_QueryUserTeamData, VelmoraSdk::QueryUserTeamData(c, cb));
  ASSERT_TRUE(flagsNone.HasResponse());
  EXPECT_EQ(flagsNone.response->code, 1004);

  const std::string teamId = CreateTeam(a, "Wolves");
  auto battle = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryTeamBattleInfo(a, cb));
  ASSERT_TRUE(battle.HasResponse() && battle.response->teamMemberList && battle.response->globalList);
  ASSERT_TRUE(battle.response->battleId);
  EXPECT_EQ(battle.response->teamMemberList->at(0).md5UserId, Md5Hex(a));
  EXPECT_EQ(json::parse(*battle.response->globalList->at(0))["teamId"], teamId);
  auto history = AWAIT(Res_TeamBattleInfo,
                       VelmoraSdk::QueryHistoryTeamBattleInfo(*battle.response->battleId, a, cb));
  ASSERT_TRUE(history.HasResponse());
  EXPECT_EQ(history.response->battleId, battle.response->battleId);
  EXPECT_EQ(Sent("v1/queryHistoryTeamBattleInfo"), json({"Brevalle", *battle.response->battleId, a}));
  auto peek = AWAIT(Res_TeamBattleInfo, VelmoraSdk::QueryHistoryTeamBattleInfo(*battle.response->battleId, c, cb));
  ASSERT_TRUE(peek.HasResponse());
  EXPECT_NE(peek.response->code, 200);

  auto treasure = AWAIT(Res_TeamTreasureInfo, VelmoraSdk::QueryTeamTreasureInfo(a, cb));
  ASSERT_TRUE(treasure.HasResponse() && treasure.response->treasureId);
  EXPECT_EQ(treasure.response->level, 1);
  const std::string treasureId = *treasure.response->treasureId;
  auto complete = AWAIT(Res_CompleteTeamTreasure, VelmoraSdk::CompleteTeamTreasure(treasureId, a, cb));
  ASSERT_TRUE(complete.HasResponse());
  EXPECT_EQ(complete.response->code, 200);
  EXPECT_EQ(Sent("v1/completeTeamTreasure"), json({"Brevalle", a, treasureId}));
  auto again = AWAIT(Res_CompleteTeamTreasure, VelmoraSdk::CompleteTeamTreasure(treasureId, a, cb));
  ASSERT_TRUE(again.HasResponse());
  EXPECT_NE(again.response->code, 200);

  auto flags = AWAIT(Res_QueryUserTeamData, VelmoraSdk::QueryUserTeamData(a, cb));
  ASSERT_TRUE(flags.HasResponse());
  EXPECT_EQ(flags.response->code, 200);
  EXPECT_TRUE(flags.response->userTeamData.isBattleOpen);
  EXPECT_TRUE(flags.response->userTeamData.isBattleLessMinMember);  // one member only
}

TEST_F(Social, RefusedArgumentsSendNothing) {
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
    VelmoraSdk::Pump();
    EXPECT_EQ(log->Lines(), std::vector<std::string>{line});
  }
  EXPECT_EQ(server->RequestCount(), 0u);
  // A single space passes the search check and goes out unchanged.
  auto space = AWAIT(Res_TeamSearch, VelmoraSdk::TeamSearch(" ", cb));
  ASSERT_TRUE(space.HasResponse());
  EXPECT_EQ(Sent("v2/searchTeam"), json({"Brevalle", 2, " "}));
}

}  // namespace
