// The team mail poller under a manual clock: one query per 60 s at most, none offline, and once per
// run for a player who never joined a team.
#include "TeamsTestSupport.h"
#include "tests/support/TestDevice.h"

namespace teamstest {
namespace {

class PollerTest : public TeamsTest {
 protected:
  void SetUp() override {
    TeamsTest::SetUp();
    TeamMailPoller::Instance().Init();
  }
  // Steps `seconds` of engine time in frames of half a second.
  void Run(float seconds) {
    for (float t = 0.f; t < seconds; t += 0.5f) Frame(0.5f);
  }
  static void Online(bool on) {
    PlatformSettings::Device d;
    d.networkReachable = on;
    TestDevice::Use(d);
  }
};

TEST_F(PollerTest, ATeamMemberIsPolledOncePerMinute) {
  PDS::SetBool(K::HasJoinedTeam, true);
  teams->team = "t";
  Run(1.f);
  EXPECT_EQ(teams->mailQueries, 1) << "the first query on the first tick";
  Run(58.f);
  EXPECT_EQ(teams->mailQueries, 1);
  Run(3.f);
  EXPECT_EQ(teams->mailQueries, 2);
  Run(120.f);
  EXPECT_EQ(teams->mailQueries, 4);
}

TEST_F(PollerTest, OfflineNothingIsSentAndTheFirstQueryFollowsTheNetworkBack) {
  Online(false);
  Run(90.f);
  EXPECT_EQ(teams->mailQueries, 0);
  Online(true);
  Run(1.5f);
  EXPECT_EQ(teams->mailQueries, 1);
}

struct WhoCase {
  const char* why;
  bool joined;
  const char* team;
  int mails;
  int queriesIn3Minutes;
};

class WhoIsPolled : public PollerTest, public ::testing::WithParamInterface<WhoCase> {};

TEST_P(WhoIsPolled, AfterTheFirstQuery) {
  const WhoCase& c = GetParam();
  PDS::SetBool(K::HasJoinedTeam, c.joined);
  teams->team = c.team;
  teams->giveLifeMails = c.mails;
  Run(181.f);
  EXPECT_EQ(teams->mailQueries, c.queriesIn3Minutes) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Players, WhoIsPolled,
                         ::testing::Values(WhoCase{"never joined a team: once per run", false, "t", 2, 1},
                                           WhoCase{"left the team but holds give-life mails", true, "", 1, 4},
                                           WhoCase{"left the team, no mails", true, "", 0, 1}));

}  // namespace
}  // namespace teamstest
