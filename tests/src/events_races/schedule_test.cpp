// When each race starts, under a manual UTC clock: the weekend windows and their week parity, the
// cup race's two windows with their recorded dates, and the exclusions between the races.
#include "RaceTestSupport.h"
#include "src/events/races/RaceRecords.h"

namespace racetest {
namespace {

using SchedTest = RaceTest;

// 2024-01-12 is a Friday of an even week (2818 weeks after Monday 5 January 1970); 2024-01-05 and
// 2024-01-19 are Fridays of odd weeks.
TEST_F(SchedTest, TheWeekendRacesStartOnFridayAtEightInTheirWeeks) {
  // The window is half open, from Friday 08:00 up to but not including Monday 08:00, and its
  // parity is that of the week its Friday lies in. Monday 15 January is already in week 2819,
  // which is odd, yet at 07:30 the sky race of even week 2818 is still the one to start.
  struct Case {
    engine::DateTime now;
    bool sky, space;
    const char* why;
  } cases[] = {
      {Utc(2024, 1, 12, 7, 59, 59), false, false, "the last second before the window"},
      {Utc(2024, 1, 12, 8, 0, 0), true, false, "the first second of an even week's window"},
      {Utc(2024, 1, 15, 7, 30, 0), true, false, "Monday before 08:00 belongs to the week before"},
      {Utc(2024, 1, 15, 8, 0, 0), false, false, "the window's end"},
      {Utc(2024, 1, 5, 8, 0, 0), false, true, "an odd week"},
      {Utc(2024, 1, 21, 23, 0, 0), false, true, "Sunday of the next odd week"},
      {Utc(2024, 1, 17, 12, 0, 0), false, false, "midweek"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The managers are shared by all cases, and a race left running by one case would keep the
    // other race from starting in the next.
    PDS::SetInt(K::SkyRaceActivityState, 0);
    PDS::SetInt(K::SpaceMissionActivityState, 0);
    Switches({"task_cycle_sky_race", "task_cycle_space_mission"});
    clock().SetUtcNow(c.now);
    SkyRaceMgr::Instance().TryStart();
    SpaceMissionMgr::Instance().TryStart();
    EXPECT_EQ(SkyRaceMgr::Instance().IsRunning(), c.sky);
    EXPECT_EQ(SpaceMissionMgr::Instance().IsRunning(), c.space);
    // With neither race expected this falls to the space mission, but the check below then skips
    // reading it.
    const GroupRace& started = c.sky ? static_cast<const GroupRace&>(SkyRaceMgr::Instance())
                                     : static_cast<const GroupRace&>(SpaceMissionMgr::Instance());
    if (c.sky || c.space) {
      // 5 stands for Friday. For Monday 15 January 07:30 this gives 12 January 08:00, so the
      // race's start is the window's and not the moment of TryStart; 72 hours later is 15 January
      // 08:00.
      const engine::DateTime friday = RaceCalendar::WindowStart(c.now, 5);
      EXPECT_EQ(started.GetStartTime(), friday);
      EXPECT_EQ(started.GetEndTime(), friday + std::chrono::hours(72));
      EXPECT_EQ(GameUtil::Parts(friday).hour, 8);
      EXPECT_EQ(GameUtil::Parts(friday).dayOfWeek, 5);
    }
  }
}

TEST_F(SchedTest, AStartClearsTheRunAndIsAnnouncedOnce) {
  Switches({"task_cycle_sky_race"});
  clock().SetUtcNow(Utc(2024, 1, 12, 9, 0, 0));
  // Leftovers of an earlier run, one in each place the start is checked to clear: group id, count,
  // cycle, claim flag and snapshot.
  groups->ids[2] = "old";
  PDS::SetInt(K::SkyRaceCnt, 9);
  PDS::SetInt(K::SkyRaceCycle, 4);
  PDS::SetBool(K::SkyRaceClaimed, true);
  PDS::SetString(K::SkyRaceLocalData, R"({"List":[]})");
  SkyRaceMgr::Instance().TryStart();
  SkyRaceMgr::Instance().TryStart();  // running: nothing more
  EXPECT_EQ(groups->GroupId(2), "");
  EXPECT_EQ(PDS::GetInt(K::SkyRaceCnt), 0);
  EXPECT_EQ(PDS::GetInt(K::SkyRaceCycle), 0);
  EXPECT_FALSE(PDS::GetBool(K::SkyRaceClaimed));
  EXPECT_EQ(PDS::GetString(K::SkyRaceLocalData), "");
  // Comparing the whole list proves that the second TryStart announced nothing.
  EXPECT_EQ(Tracked(), std::vector<std::string>{"start_sky_race"});
  EXPECT_EQ(Param("start_sky_race", "level_id"), 12);
  EXPECT_TRUE(Logged("ClearLocalData"));
}

TEST_F(SchedTest, ARaceNeedsItsSwitchAndNoOtherRaceRunning) {
  clock().SetUtcNow(Utc(2024, 1, 12, 9, 0, 0));
  Switches({});
  SkyRaceMgr::Instance().TryStart();
  EXPECT_FALSE(SkyRaceMgr::Instance().IsRunning()) << "no switch row";
  Switches({"task_cycle_sky_race", "task_cycle_space_mission", "task_limit_cup_tournament"});
  PDS::SetInt(K::CupActivityState, 1);  // a cup race, also an expired one, keeps the weekend races off
  SkyRaceMgr::Instance().TryStart();
  EXPECT_FALSE(SkyRaceMgr::Instance().IsRunning());
  PDS::SetInt(K::CupActivityState, 0);
  // Nothing but the cup state has changed since the refusal above, so that state was what held the
  // sky race back.
  SkyRaceMgr::Instance().TryStart();
  EXPECT_TRUE(SkyRaceMgr::Instance().IsRunning());
  // The cup race does not start while a weekend race runs, even inside its window.
  clock().SetUtcNow(Utc(2024, 1, 15, 7, 0, 0));
  CupRaceMgr::Instance().TryStart();
  EXPECT_FALSE(CupRaceMgr::Instance().IsRunning());
}

TEST_F(SchedTest, TheCupRaceStartsMondayAndWednesdayOncePerDate) {
  Switches({"task_limit_cup_tournament"});
  // Clears the running state but not the recorded dates, so the calls below build on each other
  // and their order matters. A refusal on a recorded date therefore comes from the record, not
  // from a race still running.
  auto start = [&](engine::DateTime now) {
    PDS::SetInt(K::CupActivityState, 0);
    clock().SetUtcNow(now);
    CupRaceMgr::Instance().TryStart();
    return CupRaceMgr::Instance().IsRunning();
  };
  EXPECT_FALSE(start(Utc(2024, 1, 15, 7, 59, 59))) << "Monday before 08:00 is the weekend";
  EXPECT_TRUE(start(Utc(2024, 1, 15, 8, 0, 0)));
  EXPECT_EQ(CupRaceMgr::Instance().GetEndTime(), Utc(2024, 1, 17, 8, 0, 0));
  EXPECT_FALSE(start(Utc(2024, 1, 16, 12, 0, 0))) << "Monday's date is recorded";
  EXPECT_TRUE(start(Utc(2024, 1, 18, 10, 0, 0))) << "Thursday: the Wednesday race, from when the player comes";
  // The start is the window's Wednesday 08:00, not the Thursday 10:00 at which the player came, so
  // a late start leaves less than the full 48 hours.
  EXPECT_EQ(CupRaceMgr::Instance().GetStartTime(), Utc(2024, 1, 17, 8, 0, 0));
  EXPECT_EQ(CupRaceMgr::Instance().GetEndTime(), Utc(2024, 1, 19, 8, 0, 0));
  EXPECT_FALSE(start(Utc(2024, 1, 19, 8, 0, 0))) << "Friday 08:00 on: no race";
  EXPECT_FALSE(start(Utc(2024, 1, 17, 9, 0, 0))) << "a clock set back finds the date recorded";
  EXPECT_TRUE(RaceRecords::Get().HasCupRaceRecord(2024, 1, 15));
  // The recorded date is the window's first day: the start made on Thursday the 18th is filed
  // under the 17th.
  EXPECT_TRUE(RaceRecords::Get().HasCupRaceRecord(2024, 1, 17));
}

TEST_F(SchedTest, JoinsCloseAnHourBeforeTheEndExceptForAPlayerInAGroup) {
  Switches({"task_cycle_sky_race"});
  clock().SetUtcNow(Utc(2024, 1, 12, 9, 0, 0));
  SkyRaceMgr& sky = SkyRaceMgr::Instance();
  sky.TryStart();
  // The window ends on Monday 15 January at 08:00, so joining is still allowed at 06:59:59 and
  // refused at 07:01.
  clock().SetUtcNow(Utc(2024, 1, 15, 7, 0, 0) - std::chrono::seconds(1));
  EXPECT_TRUE(sky.CanJoin());
  clock().SetUtcNow(Utc(2024, 1, 15, 7, 1, 0));
  EXPECT_FALSE(sky.CanJoin());
  groups->ids[2] = "g";
  // The clock is the same as for the refusal above; the group id alone makes the difference.
  EXPECT_TRUE(sky.CanJoin());
  clock().SetUtcNow(Utc(2024, 1, 15, 8, 0, 0));
  EXPECT_TRUE(sky.IsExpired());
  // The group is emptied first, so the end is checked for a player with no group left to settle.
  groups->ids[2] = "";
  sky.TryEnd();
  EXPECT_FALSE(sky.IsRunning());
  EXPECT_EQ(Tracked().back(), "end_sky_race");
}

}  // namespace
}  // namespace racetest
