// The local backend's race groups: sizes by category and level, groups closed when full or past
// their window, counts out of a race's range refused, and the house racers of local play.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "src/backend/client/Md5.h"
#include "tests/src/backend/LoopbackFixture.h"

using namespace velmora;
using local_backend::LocalBackend;
using local_backend::Settings;
using nlohmann::json;

namespace {

constexpr int64_t kNow = 1767052800000;  // 2025-12-30 00:00 UTC
// The default window opened an hour before kNow and closes 72 hours after it, in milliseconds, so
// a group joined at kNow is open.
constexpr int64_t kStart = kNow - 3600 * 1000, kEnd = kNow + 72 * 3600 * 1000;

// Pins the server's clock to kNow before each test, so that windows and racers' progress follow
// from the times a test sets and not from the day it runs.
class Groups : public backend_test::Loopback {
 protected:
  void SetUp() override {
    Loopback::SetUp();
    server->SetServerTime(kNow);
  }
  // Restarts the server with these settings.
  void Restart(const Settings& settings) {
    // The replacement starts from its own in-memory store, so players must log in and join again
    // after a restart.
    server->Stop();
    server = std::make_unique<LocalBackend>(":memory:", settings);
    // Port 0 lets the system pick a free port, so the config is rebuilt from the returned one and
    // the SDK initialised again; the old config would point at the stopped server.
    port = server->Start("127.0.0.1", 0);
    config = backend_test::GameConfig("127.0.0.1", port);
    VelmoraSdk::Init(config);
    // The clock was set on the server just replaced, so the new one needs it too.
    server->SetServerTime(kNow);
  }
  Result<Res_GroupInfo> Join(const std::string& user, int category, int level, const json& data = json::object(),
                             int64_t start = kStart, int64_t end = kEnd) {
    JoinGroupParams join{user, start, end, data.dump(), category, level};
    return AWAIT(Res_GroupInfo, VelmoraSdk::GroupJoin(join, cb));
  }
  // A failed join records a test failure and returns an empty string, and the test runs on.
  std::string GroupOf(const std::string& user, int category, int level) {
    auto r = Join(user, category, level);
    EXPECT_TRUE(r.HasResponse() && r.response->code == 200 && r.response->groupId);
    return r.HasResponse() && r.response->groupId ? *r.response->groupId : "";
  }
};

TEST_F(Groups, EachCategoryAndLevelFillsGroupsOfItsSize) {
  // The last row shows that a level past 2 gets the size of level 2.
  struct Case {
    int category, level, size;
  } cases[] = {{2, 0, 5}, {3, 0, 5}, {3, 1, 4}, {3, 2, 3}, {3, 9, 3}};
  // Counts on across the cases, so each join comes from a new player.
  int player = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.level));
    std::set<std::string> groups;
    // The loop runs to i <= size, one join more than fits: for size 5, six players make two
    // groups.
    for (int i = 0; i <= c.size; ++i) groups.insert(GroupOf(LoginDevice("p" + std::to_string(player++)), c.category, c.level));
    EXPECT_EQ(groups.size(), 2u) << "the one past the size opens a second group";
  }
  // A group whose window has ended takes no one, though it has room.
  const std::string first = GroupOf(LoginDevice("early"), 1, 0);
  // One millisecond past the end is enough to close the group.
  server->SetServerTime(kEnd + 1);
  EXPECT_NE(GroupOf(LoginDevice("late"), 1, 0), first);
}

TEST_F(Groups, ACountOutOfItsRacesRangeIsRefused) {
  const std::string me = LoginDevice("me");
  const std::string group = GroupOf(me, 2, 0);
  struct Case {
    json data;
    int code;
  } cases[] = {{{{"SkyRaceCnt", 15}}, 200}, {{{"SkyRaceCnt", 16}}, 1010},     {{{"SkyRaceCnt", -1}}, 1010},
               {{{"SpaceMissionCnt", 8}}, 1010}, {{{"CupCnt", 120}}, 200},     {{{"RoundCompCnt", -1}}, 200},
               {{{"RoundCompCnt", -2}}, 1010}};
  // All counts go to the same category 2 group, so the range follows the key: SkyRaceCnt ends at
  // 15, while RoundCompCnt may go down to -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.dump());
    auto r = AWAIT(Res_GroupSaveData, VelmoraSdk::GroupSaveData(me, group, c.data.dump(), 2, cb));
    ASSERT_TRUE(r.HasResponse());
    EXPECT_EQ(r.response->code, c.code);
  }
  // The data sent along with a join is held to the same range as a later save.
  EXPECT_EQ(Join(LoginDevice("cheat"), 2, 0, {{"SkyRaceCnt", 99}}).response->code, 1010);
}

TEST_F(Groups, HouseRacersFillANewRaceGroupAndAdvanceOnTheServerClock) {
  Settings settings;
  settings.houseRacers = true;
  Restart(settings);
  auto joined = Join(LoginDevice("solo"), 2, 0);
  ASSERT_TRUE(joined.HasResponse() && joined.response->memberInfoDict);
  EXPECT_EQ(joined.response->memberInfoDict->size(), 5u) << "the player and four house racers";
  const std::string group = *joined.response->groupId;
  // Queries the group afresh each time. The player joined with empty data and has no SkyRaceCnt,
  // so five members give four counts; sorting makes the result independent of the dictionary's
  // order.
  auto counts = [&] {
    auto q = AWAIT(Res_GroupInfo, VelmoraSdk::GroupQuery(group, 2, cb));
    std::vector<int> out;
    for (const auto& [md5, data] : *q.response->memberInfoDict) {
      // With exceptions off, text that does not parse gives a value without the key, and that
      // member is skipped.
      const json d = json::parse(data.value_or("{}"), nullptr, false);
      if (d.contains("SkyRaceCnt")) out.push_back(d["SkyRaceCnt"].get<int>());
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0}));
  server->SetServerTime(kNow + int64_t{3} * 3600 * 1000);  // three hours: racer n wins every 20 + 12 n minutes
  // In 180 minutes racers 1 to 4, at 32, 44, 56 and 68 minutes a win, complete 5, 4, 3 and 2.
  EXPECT_EQ(counts(), (std::vector<int>{2, 3, 4, 5}));
  // Still inside the 72-hour window; even the slowest racer, with 2880 / 68 = 42 wins' worth of
  // time, is far past 15.
  server->SetServerTime(kNow + int64_t{48} * 3600 * 1000);
  EXPECT_EQ(counts(), (std::vector<int>{15, 15, 15, 15})) << "they stop at the finish line";
  // A mission group's racers stop at the stage's target; the cup race has none.
  EXPECT_EQ(Join(LoginDevice("moon"), 3, 2).response->memberInfoDict->size(), 3u);
  // The one member is the player.
  EXPECT_EQ(Join(LoginDevice("cup"), 1, 0).response->memberInfoDict->size(), 1u);
}

}  // namespace
