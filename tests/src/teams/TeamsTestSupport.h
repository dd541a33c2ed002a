/*
 * Lets a test play the team backend: it sets plain fields on ScriptedTeams, and the team managers
 * read them through the TeamEventSource interface. SetUp hands the source over to TeamEventSource
 * and keeps a raw pointer for the test to script it with. The refresh and mail routines just count
 * their calls. What the managers did is then read from the recorded analytics.
 */
#pragma once
// The team managers over a scripted team source, in the player tests' fixture (manual clock, a
// store in a temporary folder, recorded analytics).
#include <optional>
#include <string>
#include <vector>

#include "src/player/strategy/StrategyTables.h"
#include "src/teams/TeamBattleManager.h"
#include "src/teams/TeamEventSource.h"
#include "src/teams/TeamMailPoller.h"
#include "src/teams/TeamTreasureManager.h"
#include "tests/src/items/PlayerTestSupport.h"

namespace teamstest {

using namespace playertest;
using Member = VelmoraDefine::TeamBattleMemberData;

struct ScriptedTeams : TeamEventSource {
  std::string team, me = "me", battleId, treasureId;
  std::optional<TeamBattleInfo> battle;
  std::optional<TeamTreasureInfo> treasure;
  std::optional<UserTeamData> flags;
  int giveLifeMails = 0, mailQueries = 0, flagQueries = 0;

  std::string TeamId() const override { return team; }
  std::string UserIdMd5() const override { return me; }
  bool HasLogin() const override { return true; }
  std::string BattleId() const override { return battleId; }
  void ClearBattleId() override { battleId.clear(); }
  // Needs both an id and scripted data. After ClearBattleId this returns null although the battle
  // field keeps its value. The pointer refers into that field, so it is stale once the field is
  // reset.
  const TeamBattleInfo* BattleInfo() override { return battleId.empty() || !battle ? nullptr : &*battle; }
  std::string TreasureId() const override { return treasureId; }
  void ClearTreasureId() override { treasureId.clear(); }
  const TeamTreasureInfo* TreasureInfo() override { return treasureId.empty() || !treasure ? nullptr : &*treasure; }
  std::optional<UserTeamData> UserTeam() const override { return flags; }
  void ClearUserTeamData() override { flags.reset(); }
  // The flags stay as they are: a test that wants a refresh to bring new ones sets them itself.
  engine::Routine RefreshUserTeamData() override { return Count(&flagQueries); }
  int GiveLifeMailCount() const override { return giveLifeMails; }
  engine::Routine QueryEmail() override { return Count(&mailQueries); }

  // The co_return makes this a coroutine, one that ends without waiting for anything.
  static engine::Routine Count(int* counter) {
    ++*counter;
    co_return;
  }
};

class TeamsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    auto s = std::make_unique<ScriptedTeams>();
    // Taken before the move below, which leaves s empty.
    teams = s.get();
    TeamEventSource::Use(std::move(s));
    Port<TeamBattleManagerPort>::Install(&TeamBattleManager::Instance());
    Port<TeamTreasureManagerPort>::Install(&TeamTreasureManager::Instance());
    PDS::SetInt(K::CurLevel, 12);
    Switches({"task_limit_team_battle", "task_limit_team_treasure"});
  }
  // Each name becomes one table row, loaded directly without going through the packaged files.
  static void Switches(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> table;
    for (const std::string& r : rows) table.push_back({r, "g", "", ""});
    ActivityStrategy::Instance().Load(TableText(table));
  }
  static TeamBattleManager& battle() { return TeamBattleManager::Instance(); }
  static TeamTreasureManager& treasure() { return TeamTreasureManager::Instance(); }
  static Member Row(const std::string& id, int battleCnt, int treasureCnt = 0, bool ban = false) {
    Member m;
    m.userIdMd5 = id;
    m.isBan = ban;
    // userData is optional and must exist before its counters are written.
    m.userData.emplace();
    m.userData->BattleCnt = battleCnt;
    m.userData->TeamTreasureCnt = treasureCnt;
    return m;
  }
  static VelmoraDefine::UserTeamData Flags(bool battleOpen, bool lessMin, bool ban, bool treasureOpen, bool changedTeam) {
    return {battleOpen, lessMin, ban, treasureOpen, changedTeam};
  }
  static std::vector<std::string> Tracked() {
    std::vector<std::string> names;
    for (const AnalyticsRecord& r : Records(AnalyticsRecord::Kind::Track)) names.push_back(r.name);
    return names;
  }
  // Searches from the newest record back. If the latest event of that name lacks the parameter, an
  // older one that has it is used. A value held as another type than int64_t makes std::get throw.
  static int64_t Param(const std::string& event, const std::string& name) {
    const std::vector<AnalyticsRecord> records = Records(AnalyticsRecord::Kind::Track);
    for (auto r = records.rbegin(); r != records.rend(); ++r)
      if (r->name == event)
        if (const TaValue* v = r->properties.Find(name)) return std::get<int64_t>(*v);
    ADD_FAILURE() << event << " has no " << name;
    // The failure is already recorded; -1 merely satisfies the return type.
    return -1;
  }

  ScriptedTeams* teams = nullptr;
};

}  // namespace teamstest
