#pragma once
// The cup race and graduate views on their real templates, over groups that live in the service
// layer's own records (the group rank widget reads them there): joins and member queries answer
// after a few frames with OnGroupDataResponse, the clock check answers as the test says. The clock
// stands on Monday 8 January 2024, 10:00 UTC, inside a cup race window.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/UITesting.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameEvents.h"
#include "src/events/races/CupRaceMgr.h"
#include "src/events/races/CupRaceViews.h"
#include "src/events/races/GraduateMgr.h"
#include "src/events/races/GraduateViews.h"
#include "src/events/races/RaceGroups.h"
#include "tests/src/events_races/RaceViewTestSupport.h"

namespace cuptest {

using RankField = VelmoraDefine::RankField;

// The service layer without re-sorting or local overwrites: the rows stay as the test put them.
class PlainServices : public VelmoraHelper {
 public:
  void onSetLocalDataOfGroup(int, VelmoraData*) override {}
  void reSortGroup(int, std::vector<RankField>&) override {}
};

struct ServiceGroups : RaceGroups {
  std::map<int, std::vector<RankField>> seeded;  // what a join or a query loads
  int joinFrames = 3;
  bool joinSucceeds = true, querySucceeds = true, timeValid = true;
  int joins = 0, queries = 0, timeChecks = 0;

  static VelmoraBase& S() { return VelmoraHelper::GetInstance(); }
  std::string GroupId(int slot) const override { return S().GroupId[slot]; }
  void ClearGroupId(int slot) override { S().GroupId.Set(slot, std::string()); }
  engine::Routine Join(int slot, engine::DateTime, engine::DateTime, bool, int, bool, VelmoraDataFields) override {
    ++joins;
    return JoinBody(this, slot);
  }
  static engine::Routine JoinBody(ServiceGroups* g, int slot) {
    for (int i = 0; i < g->joinFrames; ++i) co_yield engine::NextFrame{};
    if (g->joinSucceeds) {
      S().GroupId.Set(slot, "group" + std::to_string(slot));
      S().GetGroupRankData(slot) = g->seeded[slot];
    }
    GameEvents::Send(GameEvents::OnGroupDataResponse{slot, g->joinSucceeds});
  }
  engine::Routine Query(int slot) override {
    ++queries;
    return QueryBody(this, slot);
  }
  static engine::Routine QueryBody(ServiceGroups* g, int slot) {
    co_yield engine::NextFrame{};
    if (g->querySucceeds) S().GetGroupRankData(slot) = g->seeded[slot];
    GameEvents::Send(GameEvents::OnGroupDataResponse{slot, g->querySucceeds});
  }
  engine::Routine ValidateTime(std::function<void(bool)> done) override {
    ++timeChecks;
    return TimeBody(timeValid, std::move(done));
  }
  static engine::Routine TimeBody(bool valid, std::function<void(bool)> done) {
    co_yield engine::NextFrame{};
    done(valid);
  }
  std::vector<RankField> Rows(int slot) override { return S().GetGroupRankData(slot); }
  void DropRows(int slot) override { S().GetGroupRankData(slot).clear(); }
  void Save(int, const VelmoraDataFields&) override {}
};

class CupViewTest : public racetest::RaceViewTest {
 protected:
  explicit CupViewTest(engine::testing::HarnessOptions options = {}) : RaceViewTest(options) {}
  // The race fixture's set-up with this fixture's services in place before the first frame.
  void SetUp() override {
    ViewTest::SetUp();
    auto services = std::make_unique<PlainServices>();
    services->Init();
    GameContext::Current().Add<VelmoraInstance>(std::move(services));
    // Player saves go nowhere: a save would start the service layer's login, which these views do
    // not need and which must not outlive the test's service layer.
    Port<PlayerBackend>::Install(&noBackend);
    SDKInterface::SetStoreSource([] { return &PlayerDataStore::Store(); });
    auto g = std::make_unique<ServiceGroups>();
    sg = g.get();
    RaceGroups::Use(std::move(g));
    Port<SkyRaceMgrPort>::Install(&SkyRaceMgr::Instance());
    Port<SpaceMissionMgrPort>::Install(&SpaceMissionMgr::Instance());
    Port<LevelLookup>::Install(&levels);
    PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 30);
    Port<CupRaceMgrPort>::Install(&CupRaceMgr::Instance());
    Port<GraduateMgrPort>::Install(&GraduateMgr::Instance());
    Port<CupMultiplierSlot>::Install(&slot);
    std::vector<std::vector<std::string>> table = {{"task_limit_cup_tournament", "g", "", ""}};
    ActivityStrategy::Instance().Load(playertest::TableText(table));
    harness->clock().SetUtcNow(playertest::Utc(2024, 1, 8, 10, 0, 0));
    GameEvents::On<GameEvents::OnMainPop>(this, [this](const GameEvents::OnMainPop& e) { popKeys.insert(e.pop.text); });
    Step();
  }
  CupRaceMgr& StartCup() {
    CupRaceMgr::Instance().TryStart();
    EXPECT_TRUE(CupRaceMgr::Instance().IsRunning());
    return CupRaceMgr::Instance();
  }
  // n members with cups n, n-1, ..., the player at place `me` (0: not among them); every fifth
  // member has no name.
  static std::vector<RankField> Members(int n, int me) {
    std::vector<RankField> rows;
    for (int i = 1; i <= n; ++i) {
      RankField r;
      r.EncryptUserId = "u" + std::to_string(i);
      r.HasData = true;
      r.IsMe = i == me;
      r.Data.Name = i % 5 == 0 ? std::string() : "Racer <" + std::to_string(i) + ">";
      r.Data.CupCnt = r.Data.RoundCompCnt = (n - i + 1) * 10;
      r.Data.PortraitId = i % 7;
      r.Data.FrameId = 1;
      rows.push_back(r);
    }
    return rows;
  }
  void SeedJoined(int slot, int n, int me) {
    sg->seeded[slot] = Members(n, me);
    VelmoraHelper::GetInstance().GroupId.Set(slot, "group" + std::to_string(slot));
    VelmoraHelper::GetInstance().GetGroupRankData(slot) = sg->seeded[slot];
  }
  template <class Node>
  std::vector<Node*> Rows(UICommonGroupRankWidget* w) {
    std::vector<Node*> out;
    for (IGroupRankEntry* e : w->entries())
      if (auto* n = dynamic_cast<Node*>(e->GetNode())) out.push_back(n);
    return out;
  }

  ServiceGroups* sg = nullptr;
  CupMultiplierSlotImpl slot;
  PlayerBackend noBackend;
  std::multiset<std::string> popKeys;
};

}  // namespace cuptest
