// The local backend's rules behind life requests, gives and edits, over real HTTP on 127.0.0.1:
// what a request may ask, how often, who gives once, who edits what, and a move between teams.
#include <gtest/gtest.h>

#include <set>

#include "src/backend/client/Md5.h"
#include "tests/src/backend/LoopbackFixture.h"

using namespace velmora;
using nlohmann::json;

namespace {
using backend_test::Social;

constexpr int64_t kHourMs = 3600 * 1000;

TEST_F(Social, LifeRequestsAreCappedAndCooledDownAndEachMemberGivesOnce) {
  server->SetServerTime(1'700'000'000'000);
  const std::string a = Player("a", "Ann"), b = Player("b", "Bob"), c = Player("c", "Cy");
  auto created = AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(a, CreateTeamParams{"L1", "Den", "", 1, 0, ""}, cb));
  ASSERT_TRUE(created.HasResponse() && created.response->team.id);
  const std::string teamId = *created.response->team.id;
  for (const std::string& who : {b, c}) {
    auto joined = AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(who, teamId, cb));
    ASSERT_TRUE(joined.HasResponse());
    ASSERT_EQ(joined.response->code, 200);
  }

  // A client asking for 50 lives gets a request for 5.
  auto asked = AWAIT(Res_TeamApplyHelps, VelmoraSdk::TeamApplyHelps(a, 50, "{}", cb));
  ASSERT_TRUE(asked.HasResponse() && !asked.response->teamMsgList.empty());
  const TeamMsg& request = asked.response->teamMsgList.back();
  ASSERT_EQ(request.category, 4);
  EXPECT_EQ(json::parse(*request.content)["sumProgress"], 5);
  const std::string helpId = *request.id;

  // The next request waits for the cooldown, on the server's clock.
  struct Try {
    int64_t after;
    int code;
  };
  for (Try t : {Try{kHourMs, 1010}, Try{4 * kHourMs - 1000, 1010}, Try{4 * kHourMs, 200}}) {
    server->SetServerTime(1'700'000'000'000 + t.after);
    auto again = AWAIT(Res_TeamApplyHelps, VelmoraSdk::TeamApplyHelps(a, 5, "{}", cb));
    ASSERT_TRUE(again.HasResponse());
    EXPECT_EQ(again.response->code, t.code) << t.after;
  }

  // Each member gives once: the second give is refused, the asker has one mail per giver.
  struct Give {
    std::string who;
    int code;
  };
  for (const Give& g : {Give{b, 200}, Give{b, 1013}, Give{c, 200}, Give{a, 1010}}) {
    auto give = AWAIT(Res_TeamGivingLife, VelmoraSdk::TeamGivingLife(g.who, helpId, cb));
    ASSERT_TRUE(give.HasResponse());
    EXPECT_EQ(give.response->code, g.code);
  }
  auto mail = AWAIT(Res_EmailQuery, VelmoraSdk::EmailQuery(a, cb));
  ASSERT_TRUE(mail.HasResponse() && mail.response->userEmailsList);
  std::multiset<std::string> givers;
  for (const auto& m : *mail.response->userEmailsList)
    if (m.category == Constants::email_category_teamGiveLife) givers.insert(json::parse(*m.content)["nickname"]);
  EXPECT_EQ(givers, (std::multiset<std::string>{"Bob", "Cy"}));
}

TEST_F(Social, ACoLeaderChangesTheMinimumLevelAloneAndAJoinMovesAMemberOfAnotherTeam) {
  const std::string a = Player("a", "Ann"), b = Player("b", "Bob"), c = Player("c", "Cy");
  auto created = AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(a, CreateTeamParams{"L1", "Den", "words", 1, 0, ""}, cb));
  ASSERT_TRUE(created.HasResponse() && created.response->team.id);
  const std::string teamId = *created.response->team.id;
  ASSERT_EQ(AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(b, teamId, cb)).response->code, 200);
  ASSERT_EQ(AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(c, teamId, cb)).response->code, 200);
  ASSERT_EQ(AWAIT(Res_TeamAddAdmin, VelmoraSdk::TeamAddAdmin(a, Md5Hex(b), cb)).response->code, 200);

  // EditTeamParams: logo, description, minimum level, status.
  struct Edit {
    EditTeamParams params;
    int code;
  };
  for (const Edit& e : {Edit{{"L1", "other words", 50, 1}, 1010}, Edit{{"L2", "words", 50, 1}, 1010},
                        Edit{{"L1", "words", 50, 2}, 1010}, Edit{{"L1", "words", 100, 1}, 200}}) {
    auto edit = AWAIT(Res_TeamEdit, VelmoraSdk::TeamEdit(b, e.params, cb));
    ASSERT_TRUE(edit.HasResponse());
    EXPECT_EQ(edit.response->code, e.code) << *e.params.description << " " << e.params.status;
  }
  auto info = AWAIT(Res_TeamQueryInfo, VelmoraSdk::TeamQueryInfo(teamId, cb));
  ASSERT_TRUE(info.HasResponse());
  EXPECT_EQ(info.response->team.minJoinLevel, 100);
  EXPECT_EQ(info.response->team.description, "words");
  EXPECT_EQ(info.response->team.logo, "L1");
  EXPECT_EQ(info.response->team.status, 1);

  // A plain member edits nothing.
  EXPECT_EQ(AWAIT(Res_TeamEdit, VelmoraSdk::TeamEdit(c, EditTeamParams{"L1", "words", 150, 1}, cb)).response->code, 1010);

  // Joining another team moves the member: gone from the old team, which sees a leave.
  const std::string d = Player("d", "Dee");
  auto second = AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(d, CreateTeamParams{"L3", "Moor", "", 1, 0, ""}, cb));
  ASSERT_TRUE(second.HasResponse() && second.response->team.id);
  const std::string moor = *second.response->team.id;
  auto moved = AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(c, moor, cb));
  ASSERT_TRUE(moved.HasResponse());
  EXPECT_EQ(moved.response->code, 200);
  EXPECT_EQ(server->TeamMembers(teamId).size(), 2u);  // Ann and Bob
  EXPECT_EQ(server->TeamMembers(moor).size(), 2u);
}

}  // namespace
