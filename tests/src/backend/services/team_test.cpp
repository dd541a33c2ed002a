// Team membership against the local backend over real HTTP. One layer plays several players in
// turn (LogInAs); the team keys live in the shared store, so each step reads the current player's.
#include "ServicesFixture.h"

namespace services_test {
namespace {

using json = nlohmann::json;

class Teams : public Services {
 protected:
  // The current player creates a team and gives its id.
  std::string Create(const std::string& name) {
    EXPECT_TRUE(RunRoutine(layer->CreateTeam("7", name, "about", 1, 0, "", false)));
    return layer->TeamId;
  }
  bool Run(engine::Routine r) {
    layer->calls.clear();
    return RunRoutine(std::move(r));
  }
  std::string StoreText(const char* key) { return PlayerDataStore::Store().GetString(key); }
};

TEST_F(Teams, CreateJoinAlreadyMemberFullAndLeave) {
  server->SetTeamMaxMembers(2);
  const std::string leader = LogInAs("dev-a");
  const std::string team = Create("Al <b>x</b>");
  ASSERT_FALSE(team.empty());
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"msgChange", "create:1"}));
  EXPECT_EQ(layer->shown, 1);  // a creation always shows the waiting overlay
  EXPECT_EQ(std::string(layer->TeamName), "Al <b>x</b>");
  EXPECT_EQ(StoreText("Velmora_TeamId"), team);
  EXPECT_EQ(StoreText("Velmora_TeamLogo"), "7");
  ASSERT_TRUE(layer->GetMyTeamData());
  EXPECT_EQ(layer->GetMyTeamData()->leaderId, leader);
  // Backend names are plain text in a rich-text label.
  EXPECT_EQ(VelmoraBase::DisplayText(layer->TeamName), engine::EscapeRichText("Al <b>x</b>"));
  EXPECT_NE(VelmoraBase::DisplayText(layer->TeamName), "Al <b>x</b>");

  // Joining the own team is answered 1007 without team values: the own team and its keys stay.
  ASSERT_TRUE(Run(layer->JoinTeam(team, false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"join:1"});
  EXPECT_EQ(std::string(layer->TeamId), team);
  EXPECT_EQ(std::string(layer->TeamName), "Al <b>x</b>");
  ASSERT_TRUE(layer->GetMyTeamData());
  EXPECT_EQ(layer->GetMyTeamData()->id, team);

  // A second player joins; a third finds the team full.
  const std::string member = LogInAs("dev-b");
  ASSERT_TRUE(Run(layer->JoinTeam(team, false)));
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"msgChange", "join:1"}));
  EXPECT_EQ(server->TeamMembers(team).size(), 2u);
  LogInAs("dev-c");
  layer->_onLoseTeam();  // the store still names the second player's team
  ASSERT_TRUE(Run(layer->JoinTeam(team, false)));
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"full", "join:0"}));
  EXPECT_TRUE(std::string(layer->TeamId).empty());

  // The second player leaves: the keys are emptied, the own record dropped, the other team's kept.
  LogInAs("dev-b");
  ASSERT_TRUE(Run(layer->QueryTeamInfo(team, false)));
  ASSERT_TRUE(layer->GetMyTeamData());
  ASSERT_TRUE(Run(layer->LeaveTeam(false)));
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"lose", "leave:1"}));
  for (const char* key : {"Velmora_TeamId", "Velmora_TeamLogo", "Velmora_TeamName"}) EXPECT_EQ(StoreText(key), "");
  EXPECT_FALSE(layer->GetMyTeamData());
  EXPECT_FALSE(layer->GetTempTeamData());  // it was the team just left
  (void)member;
}

TEST_F(Teams, RolesDecideWhoEditsAndKicksAndANoTeamAnswerForgetsTheTeam) {
  const std::string leader = LogInAs("dev-a");
  const std::string team = Create("Beta");
  const std::string admin = LogInAs("dev-b");
  ASSERT_TRUE(Run(layer->JoinTeam(team, false)));
  const std::string plain = LogInAs("dev-c");
  layer->_onLoseTeam();
  ASSERT_TRUE(Run(layer->JoinTeam(team, false)));
  const std::string plain2 = LogInAs("dev-d");
  layer->_onLoseTeam();
  ASSERT_TRUE(Run(layer->JoinTeam(team, false)));

  // The leader makes the second player an admin.
  LogInAs("dev-a");
  ASSERT_TRUE(Run(layer->QueryTeamInfo(team, false)));
  ASSERT_TRUE(Run(layer->AddTeamAdmin(admin, false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"addAdmin:1"});

  // The admin cannot change the description: the backend refuses and the own record keeps the
  // stored values. The minimum level alone, with every other value as stored, is the admin's.
  LogInAs("dev-b");
  ASSERT_TRUE(Run(layer->QueryTeamInfo(team, false)));
  ASSERT_TRUE(layer->GetMyTeamData());
  const velmora::Team stored = *layer->GetMyTeamData();
  ASSERT_TRUE(Run(layer->EditTeam("9", "new words", 2, 5, false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"edit:0"});
  EXPECT_EQ(layer->GetMyTeamData()->description, stored.description);
  EXPECT_EQ(layer->GetMyTeamData()->minJoinLevel, stored.minJoinLevel);
  EXPECT_TRUE(log.Contains("VelmoraSdk.TeamEdit返回错误码:1010"));
  ASSERT_TRUE(Run(layer->EditTeam(stored.logo.value_or(""), stored.description.value_or(""), stored.status, 50, false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"edit:1"});
  EXPECT_EQ(layer->GetMyTeamData()->minJoinLevel, 50);
  ASSERT_TRUE(Run(layer->QueryTeamInfo(team, false)));
  EXPECT_EQ(layer->GetTempTeamData()->minJoinLevel, 50);
  EXPECT_EQ(layer->GetTempTeamData()->description, stored.description);
  // Nobody kicks the leader; an admin kicks an ordinary member.
  ASSERT_TRUE(Run(layer->KickTeamMember(leader, false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"kick:0"});
  ASSERT_TRUE(Run(layer->KickTeamMember(plain, false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"kick:1"});

  // An ordinary member kicks nobody; the leader edits and kicks the admin.
  LogInAs("dev-d");
  ASSERT_TRUE(Run(layer->KickTeamMember(admin, false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"kick:0"});
  LogInAs("dev-a");
  ASSERT_TRUE(Run(layer->EditTeam("9", "leader's words", 1, 0, false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"edit:1"});
  ASSERT_TRUE(Run(layer->KickTeamMember(admin, false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"kick:1"});
  EXPECT_EQ(server->TeamMembers(team).size(), 2u);

  // The kicked admin still believes in the team: the next edit is answered 1005 and the team is
  // forgotten, keys and record.
  LogInAs("dev-b");
  layer->_onLoseTeam();
  ASSERT_TRUE(Run(layer->QueryTeamInfo(team, false)));  // not a member: the own record is not set
  EXPECT_FALSE(layer->GetMyTeamData());
  ASSERT_TRUE(layer->GetTempTeamData());
  PlayerDataStore::Store().SetString("Velmora_TeamId", team);
  ASSERT_TRUE(Run(layer->EditTeam("1", "x", 1, 0, false)));
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"lose", "edit:0"}));
  EXPECT_EQ(StoreText("Velmora_TeamId"), "");
  ASSERT_TRUE(layer->GetTempTeamData());  // another team's record is not the own one
  (void)plain2;
}

TEST_F(Teams, QueriesSearchesAndAdminChangesWithoutAnOwnTeam) {
  LogInAs("dev-a");
  const std::string alpha = Create("Alpha");
  LogInAs("dev-b");
  layer->_onLoseTeam();
  const std::string beta = Create("Beta alpha");

  // Another team's info: only the temporary record; the own team and its id stay.
  ASSERT_TRUE(Run(layer->QueryTeamInfo(alpha, false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"info:1"});
  EXPECT_EQ(std::string(layer->TeamId), beta);
  EXPECT_EQ(layer->GetTempTeamData()->id, alpha);
  EXPECT_EQ(layer->GetMyTeamData()->id, beta);

  ASSERT_TRUE(Run(layer->SearchTeam("ALPHA", false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"search:1"});
  EXPECT_EQ(layer->GetTeamList().size(), 2u);
  ASSERT_TRUE(Run(layer->QueryTeam(false)));
  EXPECT_EQ(layer->calls, std::vector<std::string>{"query:1"});
  EXPECT_EQ(layer->GetTeamList().size(), 2u);

  // A search without an answer reports nothing and leaves the list empty.
  server->SetFault("v2/searchTeam", local_backend::Fault{.dropConnection = true});
  ASSERT_TRUE(Run(layer->SearchTeam("x", false)));
  EXPECT_TRUE(layer->calls.empty());
  EXPECT_TRUE(layer->GetTeamList().empty());

  // Without an own record an admin change sends nothing and calls no hook.
  layer->_onLoseTeam();
  server->ClearRequests();
  ASSERT_TRUE(Run(layer->AddTeamAdmin("someone", false)));
  ASSERT_TRUE(Run(layer->RemoveTeamAdmin("someone", false)));
  EXPECT_TRUE(layer->calls.empty());
  EXPECT_TRUE(server->Requests().empty());

  // Creating while in a team is answered 1005 with that team: it becomes the own team again.
  ASSERT_TRUE(Run(layer->CreateTeam("1", "Gamma", "", 1, 0, "", false)));
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"msgChange", "create:1"}));
  EXPECT_EQ(std::string(layer->TeamId), beta);
  EXPECT_TRUE(log.Contains("已有所属社团"));
}

}  // namespace
}  // namespace services_test
