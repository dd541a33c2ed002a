// Teams and the team board over real HTTP on 127.0.0.1: the values the server decoded, the record
// the client decoded, and the server's state change. (Groups, leaderboards, mail and team events:
// social_loopback_groups_test.cpp.)
#include <gtest/gtest.h>

#include "src/backend/client/Md5.h"
#include "tests/src/backend/LoopbackFixture.h"

using namespace velmora;
using nlohmann::json;

namespace {
using backend_test::Social;

// The blocks form one story and lean on the state left by the ones before: Ann creates and leads
// the team, Bob joins, is promoted and is kicked, and Cy stays outside. The cap of 2 is what lets
// two players fill it, so moving a block changes the codes that later ones expect.
TEST_F(Social, TeamMembershipAndRoles) {
  server->SetTeamMaxMembers(2);
  // A caller is named by the raw player id, while members in team records and the targets of kick
  // and promote are named by the MD5 hex of that id.
  const std::string a = Player("a", "Ann"), b = Player("b", "Bob"), c = Player("c", "Cy");
  const std::string ma = Md5Hex(a), mb = Md5Hex(b);

  // This must come before Bob's join below, while he has no team to leave.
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
  // Each dictionary value is itself JSON text, so it is parsed before comparing and key order or
  // spacing can't fail the test.
  EXPECT_EQ(json::parse(*team.memberDictionary->at(ma)), json({{"Name", "Ann"}}));
  // The request body is a positional array without field names, so this equality pins the order of
  // the values as well as the values.
  EXPECT_EQ(Sent("v1/createTeam"), json({"Brevalle", a, "L1", "Fox Den", "d", 1, 0, ""}));

  // The id in the answer is the first team's, which shows that "Other" did not replace it.
  auto again = AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(a, CreateTeamParams{"L", "Other", "d", 1, 0, ""}, cb));
  ASSERT_TRUE(again.HasResponse());
  EXPECT_EQ(again.response->code, 1005);  // already in a team: answered with that team
  EXPECT_EQ(again.response->team.id, teamId);

  auto join = AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(b, teamId, cb));
  ASSERT_TRUE(join.HasResponse());
  EXPECT_EQ(join.response->code, 200);
  EXPECT_EQ(Sent("v2/joinTeam"), json({"Brevalle", b, teamId}));
  auto info = AWAIT(Res_TeamQueryInfo, VelmoraSdk::TeamQueryInfo(teamId, cb));
  // The dictionary is optional, so its presence is asserted before the next line dereferences it.
  ASSERT_TRUE(info.HasResponse() && info.response->team.memberDictionary);
  EXPECT_EQ(info.response->team.memberDictionary->count(mb), 1u);  // the join shows in the next query
  // With no admins the list is absent, not present and empty.
  EXPECT_FALSE(info.response->team.adminList);
  EXPECT_EQ(Sent("v3/queryTeamInfo"), json({"Brevalle", 2, teamId}));

  // The team is already full at 2 of 2 here, yet Bob gets 1007 and not 1006: being a member is
  // answered ahead of being full.
  auto member = AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(b, teamId, cb));
  ASSERT_TRUE(member.HasResponse());
  EXPECT_EQ(member.response->code, 1007);
  EXPECT_FALSE(member.response->team.id);  // no team values with 1007
  // Ann and Bob use up the cap of 2, so Cy, who is in no team, meets the full-team code.
  auto full = AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(c, teamId, cb));
  ASSERT_TRUE(full.HasResponse());
  EXPECT_EQ(full.response->code, 1006);

  // Roles are the server's to check: a member may not kick the leader, promote or edit.
  auto kickLeader = AWAIT(Res_TeamKickMember, VelmoraSdk::TeamKickMember(b, ma, cb));
  ASSERT_TRUE(kickLeader.HasResponse());
  // The refusals in this block check only that the code isn't 200, so the test doesn't pin which
  // error the server picks.
  EXPECT_NE(kickLeader.response->code, 200);
  auto selfPromote = AWAIT(Res_TeamAddAdmin, VelmoraSdk::TeamAddAdmin(b, mb, cb));
  ASSERT_TRUE(selfPromote.HasResponse());
  EXPECT_NE(selfPromote.response->code, 200);
  EXPECT_FALSE(selfPromote.response->adminList);

  auto promote = AWAIT(Res_TeamAddAdmin, VelmoraSdk::TeamAddAdmin(a, mb, cb));
  ASSERT_TRUE(promote.HasResponse() && promote.response->adminList);
  EXPECT_EQ(*promote.response->adminList, std::vector<Text>{mb});
  EXPECT_EQ(Sent("v1/addTeamAdmin"), json({"Brevalle", a, mb}));
  // Bob is an admin by now, but this edit touches the logo, description and status together with
  // the level. An admin's change of the minimum level alone is accepted, as
  // team_rules_loopback_test.cpp shows.
  auto adminEdit = AWAIT(Res_TeamEdit, VelmoraSdk::TeamEdit(b, EditTeamParams{"L9", "x", 0, 1}, cb));
  ASSERT_TRUE(adminEdit.HasResponse());
  EXPECT_NE(adminEdit.response->code, 200);  // only the leader edits

  auto edit = AWAIT(Res_TeamEdit, VelmoraSdk::TeamEdit(a, EditTeamParams{"L2", "new", 10, 2}, cb));
  ASSERT_TRUE(edit.HasResponse());
  EXPECT_EQ(edit.response->code, 200);
  // The wire order differs from the struct: EditTeamParams gives level 10 and then status 2, while
  // the body carries 2 and then 10. Swapping them would still decode as two integers, so only the
  // values reveal it.
  EXPECT_EQ(Sent("v1/editTeam"), json({"Brevalle", a, "L2", "new", 2, 10}));
  auto edited = AWAIT(Res_TeamQueryInfo, VelmoraSdk::TeamQueryInfo(teamId, cb));
  ASSERT_TRUE(edited.HasResponse());
  EXPECT_EQ(edited.response->team.logo, "L2");
  EXPECT_EQ(edited.response->team.status, 2);
  EXPECT_EQ(edited.response->team.minJoinLevel, 10);
  ASSERT_TRUE(edited.response->team.adminList);
  EXPECT_EQ(*edited.response->team.adminList, std::vector<Text>{mb});

  // The lower-case "fox" finds "Fox Den", so the search ignores case.
  auto search = AWAIT(Res_TeamSearch, VelmoraSdk::TeamSearch("fox", cb));
  ASSERT_TRUE(search.HasResponse());
  ASSERT_EQ(search.response->teamBaseInfoList.size(), 1u);
  EXPECT_EQ(search.response->teamBaseInfoList[0].curMemberCount, 2);
  EXPECT_EQ(Sent("v2/searchTeam"), json({"Brevalle", 2, "fox"}));
  // If "%" acted as a wildcard, it would match "Fox Den" and the list would not be empty.
  auto percent = AWAIT(Res_TeamSearch, VelmoraSdk::TeamSearch("%", cb));
  ASSERT_TRUE(percent.HasResponse());
  EXPECT_TRUE(percent.response->teamBaseInfoList.empty());  // the text is matched literally
  auto recommended = AWAIT(Res_TeamQuery, VelmoraSdk::TeamQuery(c, cb));
  ASSERT_TRUE(recommended.HasResponse());
  EXPECT_TRUE(recommended.response->teamBaseInfoList.empty());  // closed and full

  // Bob has to go first so that Ann is the last member when she leaves below. The member list is
  // read from the server itself, not from a reply.
  auto kick = AWAIT(Res_TeamKickMember, VelmoraSdk::TeamKickMember(a, mb, cb));
  ASSERT_TRUE(kick.HasResponse());
  EXPECT_EQ(kick.response->code, 200);
  EXPECT_EQ(server->TeamMembers(teamId), std::vector<std::string>{ma});

  auto leave = AWAIT(Res_TeamLeave, VelmoraSdk::TeamLeave(a, cb));
  ASSERT_TRUE(leave.HasResponse());
  EXPECT_EQ(leave.response->code, 200);
  // The last member's leave removed the team, so its old id no longer answers with 200.
  auto gone = AWAIT(Res_TeamQueryInfo, VelmoraSdk::TeamQueryInfo(teamId, cb));
  ASSERT_TRUE(gone.HasResponse());
  EXPECT_NE(gone.response->code, 200);
}

// Polling the board works by digest: the client sends the digest it holds and gets messages back
// only when the board has changed since. The help and welfare steps then reuse message ids taken
// from the end of the list, where the newest message stands.
TEST_F(Social, MessageBoard) {
  const std::string a = Player("a", "Ann"), b = Player("b", "Bob"), c = Player("c", "Cy");
  const std::string teamId = CreateTeam(a, "Owls");
  ASSERT_TRUE(AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(b, teamId, cb)).HasResponse());

  // An empty digest stands for a client that holds nothing yet, so the whole list comes back.
  auto first = AWAIT(Res_TeamQueryMsg, VelmoraSdk::TeamQueryMsg(a, "", cb));
  ASSERT_TRUE(first.HasResponse() && first.response->teamMsgMd5);
  EXPECT_TRUE(first.response->isUpdate);
  EXPECT_EQ(first.response->teamMsgList.size(), 2u);  // two joins
  EXPECT_EQ(Sent("v3/queryTeamMsg"), json({"Brevalle", a, ""}));
  const std::string d1 = *first.response->teamMsgMd5;
  // Sending back the current digest gives isUpdate false and an empty list, which means unchanged,
  // not an empty board.
  auto same = AWAIT(Res_TeamQueryMsg, VelmoraSdk::TeamQueryMsg(a, d1, cb));
  ASSERT_TRUE(same.HasResponse());
  EXPECT_FALSE(same.response->isUpdate);
  EXPECT_TRUE(same.response->teamMsgList.empty());

  auto chat = AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(b, "hello", std::nullopt, cb));
  ASSERT_TRUE(chat.HasResponse());
  EXPECT_EQ(Sent("v2/chatInTeam"), json({"Brevalle", b, "hello", ""}));  // absent param sent as ""
  ASSERT_TRUE(chat.response->md5);
  EXPECT_NE(*chat.response->md5, d1);
  // Polling with the outdated d1 returns the list, and its digest equals the one the chat reply
  // gave Bob.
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
  // The same request takes one give per member, and the asker can't answer her own, so both of the
  // next calls must be refused.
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
  // Progress lists the hashes of those who claimed, so one claim gives an array holding just
  // Bob's. The welfare message is still the newest on the board, which is why back() finds it.
  EXPECT_EQ(claimed["curProgress"], json({Md5Hex(b)}));
  auto reclaim = AWAIT(Res_TeamWelfareMsg, VelmoraSdk::TeamReceiveWelfareMsg(b, welfareId, cb));
  ASSERT_TRUE(reclaim.HasResponse());
  EXPECT_NE(reclaim.response->code, 200);

  // Outsiders reach no team's board.
  auto outsider = AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(c, "spam", "", cb));
  ASSERT_TRUE(outsider.HasResponse());
  EXPECT_EQ(outsider.response->code, 1005);
  EXPECT_TRUE(outsider.response->teamMsgList.empty());
  // The id belongs to a real message, so 1005 comes from Cy having no team and not from an unknown
  // id.
  auto steal = AWAIT(Res_TeamWelfareMsg, VelmoraSdk::TeamReceiveWelfareMsg(c, welfareId, cb));
  ASSERT_TRUE(steal.HasResponse());
  EXPECT_EQ(steal.response->code, 1005);
}

}  // namespace
