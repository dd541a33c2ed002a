// Timed privileges under a hand-driven UTC clock: starts, extensions and expiry with their hooks
// and events in order, the gold-portrait privilege's saves and frame fallback.
#include "src/core/ids/event/OnFrameChange.h"
#include "src/core/ids/event/OnGoldPortraitChange.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/timed/PrivilegeRegistry.h"
#include "tests/src/items/PlayerTestSupport.h"

using namespace playertest;
using namespace std::chrono;

namespace {

// A privilege that records its hooks.
class RecordingPrivilege : public TimedPrivilege {
 public:
  // Hook calls in the order they came. The wasRunning argument is part of the text, so one
  // comparison checks both order and argument.
  std::vector<std::string> hooks;

 protected:
  void OnActivate(bool wasRunning) override { hooks.push_back(wasRunning ? "activate(true)" : "activate(false)"); }
  void OnExpire() override { hooks.push_back("expire"); }
};

class PrivilegeTest : public PlayerTest {
 protected:
  // The base fixture comes first because the lines after it already use its clock and the stored
  // data.
  void SetUp() override {
    PlayerTest::SetUp();
    // A privilege that has never run reports this time as its end, so it must lie in the past.
    PDS::SetDateTime(K::AppInstallTime, clock().UtcNow() - hours(24));  // installed a day ago
    // p works on the life privilege's stored keys, so it shares its end time and flag with
    // PrivilegeRegistry::LifePrivilege().
    p.Init(K::LifePrivilegeEndTime, K::LifePrivilegeState);
    // Both events go into one vector so that a test can check their relative order. The handler
    // captures id by value because it runs after the loop variable is gone.
    for (GameEventId id : {GameEventIds::OnGoldPortraitChange, GameEventIds::OnFrameChange})
      ZEventSystem::Register(id, this, ZeventHandler(this, [this, id](const engine::Args&) {
                               events.push_back(id == GameEventIds::OnFrameChange ? "frame" : "gold");
                             }));
  }
  // Reads the clock afresh at each call, so a test that moves the clock keeps the earlier value in
  // a variable first.
  engine::DateTime Now() { return clock().UtcNow(); }
  engine::DateTime End() { return p.GetEndTime(); }

  RecordingPrivilege p;
  std::vector<std::string> events;
};

TEST_F(PrivilegeTest, NeverRunReportsTheInstallTimeAndTicksNothing) {
  EXPECT_FALSE(p.IsActive());
  EXPECT_EQ(p.GetEndTime(), PDS::GetDateTime(K::AppInstallTime));
  // The reported end is a day in the past, yet a privilege that was never active must not run its
  // expire hook.
  p.Tick();
  EXPECT_TRUE(p.hooks.empty());
  EXPECT_LE(p.GetRemainingSeconds(), 0.0);
}

TEST_F(PrivilegeTest, SetEndTimeOnlyWithAFutureDate) {
  const engine::DateTime start = Now();
  p.SetEndTime(start + hours(5));
  EXPECT_TRUE(p.IsActive());
  EXPECT_EQ(End(), start + hours(5));
  EXPECT_EQ(p.hooks, std::vector<std::string>{"activate(false)"});
  // A past date changes nothing, no hook.
  p.SetEndTime(start - hours(1));
  EXPECT_EQ(End(), start + hours(5));
  EXPECT_EQ(p.hooks.size(), 1u);
  // An earlier date still in the future moves the end earlier.
  p.SetEndTime(start + hours(2));
  EXPECT_EQ(End(), start + hours(2));
  EXPECT_EQ(p.hooks.back(), "activate(true)");
  // Two hours are 7200 s; the earlier five-hour end no longer counts.
  EXPECT_NEAR(p.GetRemainingSeconds(), 7200.0, 1e-3);
  // The time to compare is passed in, so the answer doesn't depend on where the clock stands.
  EXPECT_TRUE(p.IsBeforeEnd(start + hours(1)));
  EXPECT_FALSE(p.IsBeforeEnd(start + hours(3)));
}

TEST_F(PrivilegeTest, ExtendFromTheEndWhileRunningAndFromNowAfterIt) {
  p.SetEndTime(Now() + hours(3));
  const engine::DateTime oldEnd = End();
  // The arguments are days, hours, minutes and seconds. While running, the day is added to the old
  // end: 3 h + 24 h puts it 27 h from now.
  p.Extend(1, 0, 0, 0);
  EXPECT_EQ(End(), oldEnd + hours(24));
  EXPECT_EQ(p.hooks.back(), "activate(true)");

  // No tick runs after this jump, so nothing has expired the privilege yet. The extension must
  // still count from now and pass false to the hook, because the end time has gone by.
  clock().SetUtcNow(End() + hours(1));
  p.Extend(1, 2, 3, 4);
  // 1 day and 2 hours make the 26 hours.
  EXPECT_EQ(End(), Now() + hours(26) + minutes(3) + seconds(4));
  EXPECT_EQ(p.hooks.back(), "activate(false)");
}

TEST_F(PrivilegeTest, TickExpiresAtTheEndAndTheFlagStaysUntilThen) {
  p.SetEndTime(Now() + seconds(10));
  clock().SetUtcNow(Now() + seconds(9));
  p.Tick();
  EXPECT_TRUE(p.IsActive());
  // 9 s + 1 s lands exactly on the end, and the tick below must already treat that moment as
  // expired.
  clock().SetUtcNow(Now() + seconds(1));
  EXPECT_TRUE(p.IsActive());  // the flag holds until the tick
  p.Tick();
  EXPECT_FALSE(p.IsActive());
  EXPECT_EQ(p.hooks, (std::vector<std::string>{"activate(false)", "expire"}));
  // Expiry runs its hook once; a later tick finds the flag cleared and adds nothing.
  p.Tick();
  EXPECT_EQ(p.hooks.size(), 2u);
  EXPECT_LT(p.GetRemainingSeconds(), 0.001);
}

TEST_F(PrivilegeTest, GoldPortraitSavesItsEndAndFallsBackFromTheGoldFrame) {
  auto& gold = PrivilegeRegistry::GoldPortraitPrivilege();
  // Must be false beforehand, or the check after the start would prove nothing.
  ASSERT_FALSE(PDS::GetBool(K::HasBoughtPass));
  const engine::DateTime end = Now() + hours(48);
  gold.SetEndTime(end);
  EXPECT_TRUE(gold.IsActive());
  EXPECT_EQ(events, std::vector<std::string>{"gold"});
  ASSERT_EQ(backend().calls.size(), 1u);
  // get_if gives null when the first field holds another type, and the assertion then stops the
  // test before the pointer is used.
  const auto* field = std::get_if<VelmoraDefine::DataTimeDataField>(&backend().calls[0].fields.at(0));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->name, "GoldPortrait");
  EXPECT_EQ(field->value, end);
  EXPECT_TRUE(PDS::GetBool(K::HasBoughtPass));

  // Expiry with the gold frame chosen: frame 1, then both events, frame change first.
  PDS::SetInt(K::FrameId, 6);
  events.clear();
  // Exactly the end, which already counts as expired.
  clock().SetUtcNow(end);
  gold.Tick();
  EXPECT_FALSE(gold.IsActive());
  EXPECT_EQ(PDS::GetInt(K::FrameId), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"frame", "gold"}));
  EXPECT_EQ(backend().calls.size(), 1u);  // the backend field is not rewritten

  // With another frame only the gold-portrait event.
  gold.Extend(0, 1, 0, 0);
  PDS::SetInt(K::FrameId, 3);
  // Drops what the extension dispatched, so that only the expiry's events are compared.
  events.clear();
  // The extension gave one hour from now, so two hours later the end has passed.
  clock().SetUtcNow(Now() + hours(2));
  gold.Tick();
  EXPECT_EQ(PDS::GetInt(K::FrameId), 3);
  EXPECT_EQ(events, std::vector<std::string>{"gold"});
}

TEST_F(PrivilegeTest, GoldPortraitAlsoSavesIntoTheRunningRacesGroups) {
  // Minimal races that report themselves as running. The cup must also report a group id.
  struct Graduate : GraduateMgrPort {
    bool IsRunning() const override { return true; }
  } graduate;
  struct Cup : CupRaceMgrPort {
    bool IsRunning() const override { return true; }
    bool HasGroupId() const override { return true; }
  } cup;
  Port<GraduateMgrPort>::Install(&graduate);
  Port<CupRaceMgrPort>::Install(&cup);
  PrivilegeRegistry::GoldPortraitPrivilege().Extend(0, 0, 30, 0);
  // One plain save of the player's data, then one save for each of the two groups.
  ASSERT_EQ(backend().calls.size(), 3u);
  EXPECT_EQ(backend().calls[0].kind, RecordingBackend::CallKind::SaveData);
  EXPECT_EQ(backend().calls[1].group, 0);
  EXPECT_EQ(backend().calls[2].group, 1);
  Port<GraduateMgrPort>::Install(nullptr);
  Port<CupRaceMgrPort>::Install(nullptr);
}

TEST_F(PrivilegeTest, SeasonPassSetsBothOrNeitherWhenItsEndHasPassed) {
  // An end in the past starts neither privilege and sends no event, just as SetEndTime ignores a
  // past date.
  PrivilegeRegistry::SetAllEndTime(Now() - hours(1));
  EXPECT_FALSE(PrivilegeRegistry::LifePrivilege().IsActive());
  EXPECT_FALSE(PrivilegeRegistry::GoldPortraitPrivilege().IsActive());
  EXPECT_TRUE(events.empty());
  PrivilegeRegistry::SetAllEndTime(Now() + hours(240));
  EXPECT_TRUE(PrivilegeRegistry::LifePrivilege().IsActive());
  EXPECT_TRUE(PrivilegeRegistry::GoldPortraitPrivilege().IsActive());
  // The raised maximum shows that the life privilege takes effect in the game rules, not only in
  // its flag.
  EXPECT_EQ(GameUtil::GetMaxLives(), 8);
}

}  // namespace
