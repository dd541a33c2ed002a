#pragma once
// The race views on their real templates, over scripted backend groups, with the clock inside a
// sky race window (Friday 12 January 2024, an even week) or a space mission one (19 January).
#include <string>
#include <vector>

#include "engine/ui/UITesting.h"
#include "src/events/races/SkyRaceMgr.h"
#include "src/events/races/SpaceMissionMgr.h"
#include "tests/src/events_races/RaceTestSupport.h"
#include "tests/src/view/ViewTestSupport.h"

namespace racetest {

// Every level up to 200 exists (the level-start popup reopens on the player's level).
struct AllLevels : LevelLookup {
  bool NormalLevelExists(int level) override { return level >= 1 && level <= 200; }
  bool LevelExists(int level) override { return NormalLevelExists(level); }
  int MaxLevel() override { return 200; }
};

class RaceViewTest : public ViewTest {
 protected:
  explicit RaceViewTest(engine::testing::HarnessOptions options = {}) : ViewTest(options) {}
  void SetUp() override {
    ViewTest::SetUp();
    SDKInterface::SetStoreSource([] { return &PlayerDataStore::Store(); });
    auto g = std::make_unique<ScriptedGroups>();
    groups = g.get();
    RaceGroups::Use(std::move(g));
    Port<SkyRaceMgrPort>::Install(&SkyRaceMgr::Instance());
    Port<SpaceMissionMgrPort>::Install(&SpaceMissionMgr::Instance());
    Port<LevelLookup>::Install(&levels);
    PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 30);
    std::vector<std::vector<std::string>> table;
    for (const char* r : {"task_cycle_sky_race", "task_cycle_space_mission"}) table.push_back({r, "g", "", ""});
    ActivityStrategy::Instance().Load(playertest::TableText(table));
    Step();
  }
  SkyRaceMgr& StartSky() {
    harness->clock().SetUtcNow(playertest::Utc(2024, 1, 12, 9, 0, 0));
    SkyRaceMgr::Instance().TryStart();
    return SkyRaceMgr::Instance();
  }
  SpaceMissionMgr& StartSpace() {
    harness->clock().SetUtcNow(playertest::Utc(2024, 1, 19, 9, 0, 0));
    SpaceMissionMgr::Instance().TryStart();
    return SpaceMissionMgr::Instance();
  }
  static VelmoraDefine::RankField Row(const std::string& id, int count, int minute, bool me = false) {
    VelmoraDefine::RankField r;
    r.EncryptUserId = id;
    r.IsMe = me;
    r.Data.Name = "racer " + id;
    r.TeamName = "team " + id;
    r.Data.SkyRaceCnt = r.Data.SpaceMissionCnt = count;
    r.Data.SkyRaceTime = r.Data.SpaceMissionTime =
        VelmoraDefine::VelmoraData::Dt2Str(playertest::Utc(2024, 1, 12, 10, minute, 0));
    return r;
  }
  // Steps `seconds` of engine time at 30 frames a second.
  void Run(float seconds) { Step(static_cast<int>(seconds * 30.f), 1.f / 30.f); }

  ScriptedGroups* groups = nullptr;
  AllLevels levels;
};

}  // namespace racetest
