/*
 * Drives the lava climb's manager without its views, from the drawing of the field to the payout.
 * Scripted draws replace the random generator where exact member lists are expected, and a seeded
 * generator covers the general rules. A run goes from Join through wins to the last stage, or ends
 * early by a loss or by running out of time, and each ending leaves different flags and cooldowns
 * for the next Join. The tests move the clock by hand, so every time limit is met exactly. State
 * is shared through the player data store and LavaRecords, which is why stored and recorded values
 * are both set and checked.
 */
#include <deque>

#include "engine/core/Random.h"
#include "src/core/ids/event/OnRefreshLava.h"
#include "src/events/lava/Install.h"
#include "src/events/lava/LavaActivityMgr.h"
#include "tests/src/events/EventsTestSupport.h"
#include "src/events/lava/LavaRecords.h"

using namespace eventstest;
using namespace std::chrono;

namespace {

// Draws taken from a script, in order.
class ScriptedDraws : public LavaDraws {
 public:
  ScriptedDraws(std::deque<int> ints, std::deque<float> floats) : ints_(std::move(ints)), floats_(std::move(floats)) {}
  // The bounds are ignored: the scripted value is returned as it stands, so a script must hold
  // numbers that fit the range being asked for.
  int Range(int, int) override { return Take(ints_); }
  float Range(float, float) override { return Take(floats_); }

 private:
  // Each draw uses up one value, and front() needs a queue that is not empty. A script must
  // therefore hold at least as many values of each type as the simulation draws.
  template <class T>
  static T Take(std::deque<T>& q) {
    const T v = q.front();
    q.pop_front();
    return v;
  }
  std::deque<int> ints_;
  std::deque<float> floats_;
};

class LavaActivityTest : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    // The climb is offered only while this switch is on; the join test turns it off to see the
    // entry disappear.
    Switches({"task_cycle_lava"});
  }
  static LavaActivityMgr& Lava() { return LavaActivityMgr::Instance(); }
  static std::vector<int> Members() { return LavaRecords::Get().GetLavaStageMembers(); }
  // Hands the manager a fresh script with one integer, which picks the survivors, and three floats
  // for the falls between. It covers one simulation, so it is called again before the next one.
  static void Script(int survivorDraw, float f1, float f3, float f5) {
    Lava().SetDraws(std::make_unique<ScriptedDraws>(std::deque<int>{survivorDraw}, std::deque<float>{f1, f3, f5}));
  }
};

TEST_F(LavaActivityTest, TheFieldFallsStageByStageToItsSurvivors) {
  // A draw in [642, 892) picks 12 survivors.
  Script(700, 0.1f, 0.07f, 0.2f);
  Lava().SimulatePlayers();
  EXPECT_EQ(Members(), (std::vector<int>{100, 58, 54, 37, 30, 24, 20, 12}));
  EXPECT_TRUE(Logged("LavaMember [100, 58, 54, 37, 30, 24, 20, 12]"));
  EXPECT_EQ(PDS::GetString(K::LavaActivityStageMember), "100,58,54,37,30,24,20,12");
  // The shares in this test fit a pot of 10000 with the remainder dropped: 10000 / 12 gives 833
  // and 10000 / 15 gives 666.
  EXPECT_EQ(Lava().GetCoinShare(), 833);
  // The ends of the weight table.
  for (const auto& [draw, survivors] : std::vector<std::pair<int, int>>{{0, 1}, {12, 1}, {13, 2}, {891, 12}, {1005, 15}}) {
    // The draws sit on the edges of the table: 12 is the last one for a single survivor and 13 the
    // first for two, while 891 is the last that still gives 12.
    Script(draw, 0.07f, 0.1f, 0.15f);
    Lava().SimulatePlayers();
    EXPECT_EQ(Members().back(), survivors) << draw;
  }
  // The last case of the loop left 15 survivors, hence the smaller share.
  EXPECT_EQ(Lava().GetCoinShare(), 666);
  // A damaged list: logged, and the pot is shared as among the largest field.
  for (const char* raw : {"100,58,x", "100,58,54,37,30,24,20,0", "5,4,3,2,1,1,1,1", ""}) {
    // The four texts fail in different ways: an entry that is no number, a last stage of 0 that
    // could not be divided by, a full list of eight that does not start at 100, and no list.
    PDS::SetString(K::LavaActivityStageMember, raw);
    LavaRecords::Get().GetLavaStageMembers() = PDS::GetIntList(K::LavaActivityStageMember);  // as read at the next start
    EXPECT_EQ(Lava().GetCoinShare(), 666) << raw;
    EXPECT_TRUE(LoggedContaining(std::string("stage member list unreadable, raw:") + raw));
  }

  // Under the shared generator, seeded: every field is whole and never grows.
  Lava().SetDraws(nullptr);
  // The fixed seed makes the 50 fields the same on every run, so a failure can be repeated.
  engine::Random::Seed(12345);
  for (int run = 0; run < 50; ++run) {
    Lava().SimulatePlayers();
    const std::vector<int> m = Members();
    // The size is asserted first because the checks below read up to index 7.
    ASSERT_EQ(m.size(), 8u);
    EXPECT_EQ(m[0], 100);
    EXPECT_GE(m[7], 1);
    EXPECT_LE(m[7], 15);
    for (int s = 1; s < 8; ++s) EXPECT_LE(m[s], m[s - 1]) << run;
  }
}

TEST_F(LavaActivityTest, JoinCooldownAndTheDailyWindow) {
  Switches({});
  // The entry state has three values: empty when the climb is not offered, false when it can be
  // joined, and true while a run is open.
  EXPECT_FALSE(Lava().GetEntryState().has_value());
  Switches({"task_cycle_lava"});
  EXPECT_EQ(Lava().GetEntryState(), std::optional<bool>(false));
  PDS::SetInt(K::CurLevel, 31);
  // A shown stage left from an earlier run, which Join has to bring back to 0.
  LavaRecords::Get().shownLavaStage() = 4;
  ASSERT_TRUE(Lava().Join());
  EXPECT_EQ(Lava().GetEntryState(), std::optional<bool>(true));
  EXPECT_EQ(LavaRecords::Get().shownLavaStage(), 0);
  EXPECT_EQ(LavaRecords::Get().GetLavaShowDataCount(), 12);
  EXPECT_EQ(Tracked("join_lava", "join_count"), std::vector<int64_t>{1});
  EXPECT_EQ(Tracked("join_lava", "level_id"), std::vector<int64_t>{31});
  EXPECT_EQ(duration_cast<hours>(Lava().GetTimeLeft()).count(), 24);
  EXPECT_FALSE(Lava().Join());

  // A win, then a loss: the run ends and the cooldown starts.
  Lava().OnLevelWin();
  // The win moves the stage to 1, and the loss reports that same stage as the one the run ended
  // on.
  EXPECT_EQ(PDS::GetInt(K::LavaActivityStage), 1);
  Lava().OnLevelFail();
  EXPECT_FALSE(Lava().IsRunning());
  EXPECT_FALSE(PDS::GetBool(K::LavaActivityHasOpened));
  EXPECT_EQ(PDS::GetDateTime(K::LavaActivityCd), clock().UtcNow() + minutes(30));
  EXPECT_EQ(Tracked("complete_lava", "lava_stage"), std::vector<int64_t>{1});
  // A lost run counts no finishers, while a run won to the end reports its survivors.
  EXPECT_EQ(Tracked("complete_lava", "complete_user_count"), std::vector<int64_t>{0});
  EXPECT_FALSE(Lava().GetEntryState().has_value());
  EXPECT_FALSE(Lava().Join());
  clock().SetUtcNow(clock().UtcNow() + minutes(30));  // exactly 0 left
  EXPECT_EQ(Lava().GetEntryState(), std::optional<bool>(false));
  ASSERT_TRUE(Lava().Join());

  // The 08:00 UTC reset clears the window's flags while the run goes on; a loss then sets no cooldown.
  events_lava::Install(GameContext::Current());
  PDS::SetBool(K::LavaHasPopped, true);
  PDS::SetDateTime(K::TimeResetCheckTimeUtc, clock().UtcNow());
  PDS::SetDateTime(K::TimeResetCheckTime, clock().Now());
  TimeResetScheduler::Instance().Init();
  Frame(1.5f);
  // Only the clock is moved here; the flags are cleared by the tick that follows.
  clock().SetUtcNow(Utc(2026, 3, 11, 8, 0, 0));
  TimeResetScheduler::Instance().OnTick();
  EXPECT_FALSE(PDS::GetBool(K::LavaActivityHasOpened));
  EXPECT_FALSE(PDS::GetBool(K::LavaHasPopped));
  EXPECT_TRUE(Lava().IsRunning());
  // This is the end time of the first loss's cooldown, already past. Since the second loss leaves
  // it unchanged, the climb can be joined again at once.
  const engine::DateTime cooldown = PDS::GetDateTime(K::LavaActivityCd);
  Lava().OnLevelFail();
  EXPECT_EQ(PDS::GetDateTime(K::LavaActivityCd), cooldown);
  EXPECT_EQ(Lava().GetEntryState(), std::optional<bool>(false));
}

TEST_F(LavaActivityTest, TheTimeToTheDailyResetAndTheCountdown) {
  const std::pair<engine::DateTime, hours::rep> cases[] = {
      {Utc(2026, 3, 10, 8), 24}, {Utc(2026, 3, 10, 7), 1}, {Utc(2026, 3, 10, 20), 12}, {Utc(2026, 3, 11, 0), 8}};
  // At exactly 08:00 the answer is the full 24 hours to the next reset, not 0. From 20:00 it is 4
  // hours to midnight and 8 more, so 12.
  for (const auto& [at, left] : cases) {
    clock().SetUtcNow(at);
    EXPECT_EQ(duration_cast<hours>(Lava().GetTimeToDailyReset()).count(), left);
  }
}

TEST_F(LavaActivityTest, SevenWinsShareThePotAndAnExpiredRunClosesOnce) {
  Script(700, 0.1f, 0.07f, 0.2f);
  ASSERT_TRUE(Lava().Join());
  int& refreshed = Count(GameEventIds::OnRefreshLava);
  // Six wins leave the run open and unpaid; the seventh closes it and pays the share of 12
  // survivors, 833.
  for (int i = 0; i < 6; ++i) Lava().OnLevelWin();
  EXPECT_TRUE(Lava().IsRunning());
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 0);
  Lava().OnLevelWin();
  EXPECT_FALSE(Lava().IsRunning());
  // A full win keeps this flag set, where a loss clears it. The second run below therefore has to
  // clear it by hand before it can join.
  EXPECT_TRUE(PDS::GetBool(K::LavaActivityHasOpened));
  EXPECT_EQ(PDS::GetInt(K::LavaActivityStage), 7);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 833);
  EXPECT_EQ(Tracked("complete_lava", "complete_user_count"), std::vector<int64_t>{12});
  Lava().OnLevelWin();  // no open run
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 833);
  EXPECT_EQ(refreshed, 0);

  // A run that ran out while the app was closed: the first tick closes it, once.
  PDS::SetBool(K::LavaActivityHasOpened, false);
  // The first Join used up the earlier script, so the second one needs its own.
  Script(700, 0.1f, 0.07f, 0.2f);
  ASSERT_TRUE(Lava().Join());
  // Moves to the exact end of the 24 hours, which already counts as expired.
  clock().SetUtcNow(clock().UtcNow() + hours(24));
  Lava().Tick();
  // The second tick finds no open run, so the refresh event stays at one.
  Lava().Tick();
  EXPECT_FALSE(Lava().IsRunning());
  EXPECT_EQ(refreshed, 1);
  // Running out of time, unlike a loss inside the window, starts no cooldown.
  EXPECT_LE(Lava().GetCooldownLeft().count(), 0);
}

}  // namespace
