/*
 * Stands in for the race backend with in-memory groups, so a test decides each outcome and then
 * inspects what the managers asked for. The fixture's set-up hands the groups to RaceGroups and
 * installs three race manager ports, keeping a raw pointer through which the test scripts joins
 * and rows. Joins and queries run as routines, so their results arrive only as those routines are
 * stepped.
 */
#pragma once
// The race managers over scripted backend groups, in the player tests' fixture (manual clock, a
// store in a temporary folder, recorded analytics).
#include <map>
#include <string>
#include <vector>

#include "src/events/races/CupRaceMgr.h"
#include "src/events/races/GraduateMgr.h"
#include "src/events/races/RaceGroups.h"
#include "src/events/races/SkyRaceMgr.h"
#include "src/events/races/SpaceMissionMgr.h"
#include "src/events/races/WinStreakMgr.h"
#include "tests/src/items/PlayerTestSupport.h"

namespace racetest {

using namespace playertest;
using RankField = VelmoraDefine::RankField;

// Groups whose join takes `joinFrames` frames and succeeds unless told otherwise; rows are set by
// the test.
struct ScriptedGroups : RaceGroups {
  struct JoinCall {
    int slot;
    engine::DateTime start, end;
    bool validate;
    int level;
  };
  std::map<int, std::string> ids;
  std::map<int, std::vector<RankField>> rows;
  // Join's unnamed bool and data fields are not recorded here.
  std::vector<JoinCall> joins;
  std::vector<std::pair<int, VelmoraDataFields>> saves;
  int queries = 0;
  int joinFrames = 0;
  bool joinSucceeds = true;

  std::string GroupId(int slot) const override {
    // A slot never joined and a cleared one both read as an empty id.
    auto it = ids.find(slot);
    return it == ids.end() ? std::string() : it->second;
  }
  void ClearGroupId(int slot) override { ids[slot].clear(); }
  engine::Routine Join(int slot, engine::DateTime start, engine::DateTime end, bool validate, int level, bool,
                       VelmoraDataFields) override {
    // Recorded in the plain function rather than the coroutine, so the call is listed even if its
    // routine is never stepped or the join fails.
    joins.push_back({slot, start, end, validate, level});
    return JoinBody(this, slot);
  }
  static engine::Routine JoinBody(ScriptedGroups* g, int slot) {
    for (int i = 0; i < g->joinFrames; ++i) co_yield engine::NextFrame{};
    // With joinFrames 2 the id appears after two frame waits; with 0 there is no wait. A failed
    // join leaves the slot's id as it was, and neither outcome touches the rows.
    if (g->joinSucceeds) g->ids[slot] = "group" + std::to_string(slot);
  }
  engine::Routine Query(int) override { return QueryBody(this); }
  static engine::Routine QueryBody(ScriptedGroups* g) {
    ++g->queries;
    // A query only costs a frame: rows stay as the test set them.
    co_yield engine::NextFrame{};
  }
  std::vector<RankField> Rows(int slot) override { return rows[slot]; }
  void DropRows(int slot) override { rows[slot].clear(); }
  void Save(int slot, const VelmoraDataFields& fields) override { saves.emplace_back(slot, fields); }
};

class RaceTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    auto g = std::make_unique<ScriptedGroups>();
    // Taken before the move, which leaves g null.
    groups = g.get();
    RaceGroups::Use(std::move(g));
    Port<SkyRaceMgrPort>::Install(&SkyRaceMgr::Instance());
    Port<SpaceMissionMgrPort>::Install(&SpaceMissionMgr::Instance());
    Port<CupRaceMgrPort>::Install(&CupRaceMgr::Instance());
    PDS::SetInt(K::CurLevel, 12);
  }
  // The activity strategy's rows that switch events on, by name.
  static void Switches(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> table;
    for (const std::string& r : rows) table.push_back({r, "g", "", ""});
    ActivityStrategy::Instance().Load(TableText(table));
  }
  static RankField Row(const std::string& id, int count, engine::DateTime time, bool me = false, bool data = true) {
    RankField r;
    r.EncryptUserId = id;
    r.IsMe = me;
    r.HasData = data;
    // One count fills all four counters, so the same row serves whichever race reads it.
    r.Data.SkyRaceCnt = r.Data.SpaceMissionCnt = r.Data.CupCnt = r.Data.RoundCompCnt = count;
    r.Data.SkyRaceTime = r.Data.SpaceMissionTime = VelmoraDefine::VelmoraData::Dt2Str(time);
    return r;
  }
  // The names of the analytics events sent, in order.
  static std::vector<std::string> Tracked() {
    std::vector<std::string> names;
    for (const AnalyticsRecord& r : Records(AnalyticsRecord::Kind::Track)) names.push_back(r.name);
    return names;
  }
  // A parameter of the last event of that name.
  static int64_t Param(const std::string& event, const std::string& name) {
    const std::vector<AnalyticsRecord> records = Records(AnalyticsRecord::Kind::Track);
    // Searches from the newest event and passes over those lacking the parameter. The value must
    // be held as int64_t, otherwise std::get throws.
    for (auto r = records.rbegin(); r != records.rend(); ++r)
      if (r->name == event)
        if (const TaValue* v = r->properties.Find(name)) return std::get<int64_t>(*v);
    ADD_FAILURE() << event << " has no " << name;
    return -1;
  }

  // Not owned; ownership went to RaceGroups in SetUp.
  ScriptedGroups* groups = nullptr;
};

}  // namespace racetest
