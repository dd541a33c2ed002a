// Every reward of the game stopped at each step of its grant, then the game started again: the
// reward is paid exactly once and its mark is set, whichever step the process died at.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "src/core/FrameTask.h"
#include "src/events/lava/LavaActivityMgr.h"
#include "src/events/lava/UIOpenBoxView.h"
#include "src/events/lava/UIWheelView.h"
#include "src/levels/GameConst.h"
#include "src/monetisation/UILivesViews.h"
#include "src/events/progress/EndlessTreasureMgr.h"
#include "src/events/progress/SeasonPassMgr.h"
#include "src/events/progress/UICollectActivityViews.h"
#include "src/events/races/CupRaceMgr.h"
#include "src/events/races/GraduateMgr.h"
#include "src/events/races/SkyRaceMgr.h"
#include "src/events/races/SpaceMissionMgr.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "src/player/timed/PrivilegeRegistry.h"
#include "src/teams/TeamBattleManager.h"
#include "src/teams/TeamEventSource.h"
#include "src/teams/TeamTreasureManager.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "src/events/progress/SeasonRecords.h"
#include "src/teams/TeamRecords.h"

using namespace playertest;

namespace {

// A process killed here: the throw unwinds through the open transaction, so nothing of it reaches
// the file, as with a kill.
struct Killed : std::runtime_error {
  Killed() : std::runtime_error("killed") {}
};

// The team rounds as the server last answered them; a chest report confirmed unless told.
struct Rounds : TeamEventSource {
  std::string TeamId() const override { return "t"; }
  // The same id is given to the member entry in Restart, which makes that entry the player's own.
  std::string UserIdMd5() const override { return "me"; }
  bool HasLogin() const override { return true; }
  std::string BattleId() const override { return "b"; }
  // Points into this object, so the answer is valid only as long as this source is in use.
  const TeamBattleInfo* BattleInfo() override { return &battle; }
  std::string TreasureId() const override { return "r"; }
  const TeamTreasureInfo* TreasureInfo() override { return &treasure; }
  std::optional<UserTeamData> UserTeam() const override { return UserTeamData{true, false, false, true, false}; }
  // The answer goes into the shared flag, since a coroutine of this type returns no value. Each
  // call is counted, including those that are not confirmed.
  engine::Routine CompleteTeamTreasure(std::string, std::shared_ptr<bool> ok) override {
    ++reports;
    *ok = confirm;
    co_return;
  }
  TeamBattleInfo battle;
  TeamTreasureInfo treasure;
  int reports = 0;
  bool confirm = true;
};

// Runs the game on a store file that can be closed and opened again in the middle of a test, which
// is how a test plays a killed process and the start after it.
class RewardKillTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The path comes from the store that the base fixture opened; from here on the tests use their
    // own connection to that file.
    file = PDS::Store().path();
    Restart();
  }
  void TearDown() override {
    // PDS was given a plain pointer to the restarted store, so it has to let go of it before the
    // store is destroyed at the end.
    PDS::UseStore(nullptr);
    PlayerTest::TearDown();
    restarted.reset();
  }
  // The next start: a new connection to the same store file and a fresh game context.
  void Restart() {
    // Managers must lose what they remember, or a claim after the restart would be answered from
    // memory instead of from the file.
    GameContext::Current().Clear();
    // Closes the old connection before the new one is opened. The assignment below would do it the
    // other way round, with both open for a moment.
    restarted.reset();
    restarted = engine::KeyValueStore::Open(file);
    PDS::UseStore(restarted.get());
    Port<PlayerBackend>::Install(&backend());
    auto source = std::make_unique<Rounds>();
    // Kept as a plain pointer because ownership moves away in the next line. Each restart makes a
    // new Rounds, so its report count starts at 0 and confirm at true again.
    rounds = source.get();
    TeamEventSource::Use(std::move(source));
    rounds->treasure.TeamTreasureId = "r";
    rounds->treasure.Level = 0;
    // Above all three stage marks of the section loaded below (10, 20, 30), so the chests of level
    // 0 are within reach.
    rounds->treasure.Score = 100;
    VelmoraDefine::TeamTreasureMemberData me;
    me.userIdMd5 = "me";
    rounds->treasure.TeamMemberList = std::vector<VelmoraDefine::TeamTreasureMemberData>{me};
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::team_treasure,
                                            R"({"levels":[{"coins":100,"stages":[10,20,30]}]})", true);
  }
  // Reads the current count of each type in the list, once per type. Timed items are left out,
  // because they are kept as seconds and not as a count.
  static std::map<ItemId, int64_t> Counts(const std::vector<PropConfig>& items) {
    std::map<ItemId, int64_t> out;
    for (const PropConfig& p : items)
      if (!InfiniteItemTimer::IsTimedItem(p.Type)) out[p.Type] = UserDataMgr::GetItemCount(p.Type);
    return out;
  }
  void Report() {
    // Reporting is a coroutine, so frames have to be stepped until it has finished; the
    // expectation fails if it does not end.
    const FrameTaskRef task = FrameTask::Start(TeamTreasureManager::Instance().ReportPendingChests());
    EXPECT_TRUE(harness->StepUntil([&] { return !task.IsRunning(); }));
  }
  std::string file;
  std::unique_ptr<engine::KeyValueStore> restarted;
  Rounds* rounds = nullptr;
};

engine::DateTime Now() { return engine::Time::UtcNow(); }

TEST_F(RewardKillTest, EveryRewardIsPaidExactlyOnceWhereverItsGrantStops) {
  using std::chrono::hours;
  // One kind of reward, told as functions and not as values, because each must run against the
  // store and managers of the current round.
  struct Kind {
    const char* name;
    std::function<void()> due;                        // the store as it is when the reward is due
    std::function<std::vector<PropConfig>()> reward;  // what it pays
    std::function<void()> claim;                      // the player's claim (or the game's end of the event)
    std::function<bool()> marked;                     // the mark that it was paid
    bool bought = false;  // a new claim pays again (a spin): the player claims again only when nothing was paid
  };
  const Kind kinds[] = {
      {"endless treasure free bundle",
       [] {
         // The offer at stage 0 of chain 0 is the one claimed; moving on to stage 1 is its mark,
         // which also keeps a second claim from paying it again.
         PDS::SetInt(K::EndLessTreasureState, 1);
         PDS::SetInt(K::EndlessTreasureType, 0);
         PDS::SetInt(K::EndlessTreasureStage, 0);
         PDS::SetDateTime(K::EndlessTreasureEndTime, Now() + hours(24));
       },
       [] { return EndlessTreasureConfig::OfferChain0()[0].Awards; }, [] { EndlessTreasureMgr::Instance().GrantOffer(0); },
       [] { return PDS::GetInt(K::EndlessTreasureStage) == 1; }},
      {"season pass free award",
       [] {
         PDS::SetInt(K::SeasonState, 1);
         // Stage 3 lies beyond row 1, whose free award is claimed here.
         PDS::SetInt(K::SeasonStage, 3);
         PDS::SetDateTime(K::SeasonEndTime, Now() + hours(24));
       },
       [] { return SeasonPassMgr::Instance().Stages().Rows[1].FreeAward.GetAwards(); },
       [] { SeasonPassMgr::Instance().ClaimAward(1, true); }, [] { return SeasonRecords::Get().IsSeasonRewardClaimed(1, true); }},
      {"season pass booking",
       [] {
         // Booking hands out no counted items, so its reward list is empty and the counts prove
         // nothing. The check rests on the mark, which needs the pass, the claimed award 0 and
         // both privileges together: a booking done by half fails it.
         PDS::SetInt(K::SeasonState, 1);
         PDS::SetDateTime(K::SeasonEndTime, Now() + hours(24));
       },
       [] { return std::vector<PropConfig>{}; }, [] { SeasonPassMgr::Instance().BookPass(); },
       [] {
         return PDS::GetBool(K::SeasonPassState) && SeasonRecords::Get().IsSeasonRewardClaimed(0, false) &&
                PrivilegeRegistry::LifePrivilege().GetEndTime() > Now() && PrivilegeRegistry::GoldPortraitPrivilege().GetEndTime() > Now();
       }},
      {"season end",
       [] {
         PDS::SetInt(K::SeasonState, 1);
         // Two stages were reached and nothing was claimed, so the end owes the free awards of
         // rows 0 and 1, collected in the loop below.
         PDS::SetInt(K::SeasonStage, 2);
         PDS::SetDateTime(K::SeasonEndTime, Now() - hours(1));
       },
       [] {
         std::vector<PropConfig> all;
         for (int i = 0; i < 2; ++i)
           for (const PropConfig& p : SeasonPassMgr::Instance().Stages().Rows[i].FreeAward.GetAwards()) all.push_back(p);
         return all;
       },
       [] {
         // A season that has already ended must not be ended again; this makes the repeated claims
         // do nothing once the first one went through.
         if (SeasonPassMgr::Instance().IsRunning()) SeasonPassMgr::Instance().EndAndCollectAwards();
       },
       [] { return !SeasonPassMgr::Instance().IsRunning(); }},
      {"sky race rank reward", [] {}, [] { return *SkyRaceMgr::GetRankReward(1); }, [] { SkyRaceMgr::Instance().ClaimReward(1); },
       [] { return PDS::GetBool(K::SkyRaceClaimed); }},
      {"space mission rank reward", [] { PDS::SetInt(K::SpaceMissionStage, 1); },
       [] { return *SpaceMissionMgr::Instance().GetRankReward(1); }, [] { SpaceMissionMgr::Instance().ClaimReward(1); },
       [] { return PDS::GetBool(K::SpaceMissionClaimed); }},
      {"cup start gift", [] {}, [] { return std::vector<PropConfig>{CupRaceMgr::StartGift()}; },
       [] { CupRaceMgr::GrantStartGift(); }, [] { return PDS::GetBool(K::HasTryJoinCupRace); }},
      {"cup rank reward",
       [] {
         // State 1 with an end time one hour ago is a cup that is over but not yet closed, so End
         // still has the rank reward to pay.
         PDS::SetInt(K::CupActivityState, 1);
         PDS::SetDateTime(K::CupActivityEndTime, Now() - hours(1));
       },
       [] { return *CupRaceMgr::Instance().GetRankRewards(1); }, [] { CupRaceMgr::Instance().End(1); },
       [] { return !CupRaceMgr::Instance().IsRunning(); }},
      {"graduate reward", [] { PDS::SetInt(K::GraduateActivityState, 1); },
       [] { return std::vector<PropConfig>{GraduateMgr::Instance().GetRankReward(1)}; }, [] { GraduateMgr::Instance().Finish(1); },
       [] { return !GraduateMgr::Instance().IsRunning(); }},
      {"lava pot",
       [] {
         PDS::SetBool(K::LavaActivityOpenState, true);
         // One win short of the last stage, so a single OnLevelWin finishes the run and pays the
         // share.
         PDS::SetInt(K::LavaActivityStage, LavaActivityMgr::kStages - 1);
       },
       [] { return std::vector<PropConfig>{PropConfig(ItemId::Coin, LavaActivityMgr::Instance().GetCoinShare())}; },
       [] { LavaActivityMgr::Instance().OnLevelWin(); }, [] { return !LavaActivityMgr::Instance().IsRunning(); }},
      {"team treasure chest",
       [] {
         // The mark for this kind has two halves, the claimed state and exactly one pending
         // report. A claim that wrote only one of them, or a repeat that queued a second report,
         // fails it.
         PDS::SetInt(K::TeamTreasureActivityState, 1);
         PDS::SetDateTime(K::TeamTreasureActivityEndTime, Now() + hours(24));
       },
       [] { return *TeamTreasureManager::GetChestRewards(0, 0); },
       [] { TeamTreasureManager::Instance().ClaimChest(0, *TeamEventSource::Current().TreasureInfo()); },
       [] { return TeamRecords::Get().GetTeamTreasureClaimState(0) == 1 && TeamTreasureManager::PendingReports().size() == 1; }},
      {"collect activity task",
       [] { RewardGrant::AddPending(CollectActivityMgrPort::kUnclaimedKey, PropConfig(ItemId::Prop2, 2)); },
       [] { return std::vector<PropConfig>{PropConfig(ItemId::Prop2, 2)}; },
       [] {
         // As the home page offers what a claim left kept.
         const auto kept = RewardGrant::PendingRewards(CollectActivityMgrPort::kUnclaimedKey);
         // Paying empties the kept list, so a repeated claim finds nothing to pay. The empty list
         // is also the mark.
         if (!kept.empty()) UICollectActivityClaimView::PayClaim(kept);
       },
       [] { return RewardGrant::PendingRewards(CollectActivityMgrPort::kUnclaimedKey).empty(); }},
      {"star or level chest box",
       [] { PDS::Store().SetInt(kOpenBoxKeptKey, 1); }, [] { return std::vector<PropConfig>{PropConfig(ItemId::Prop3, 1), PropConfig(ItemId::Coin, 20)}; },
       [] {
         // As the home page opens a kept chest's box again.
         if (PDS::Store().GetInt(kOpenBoxKeptKey) > 0) UIOpenBoxView::PayAwards({PropConfig(ItemId::Prop3, 1), PropConfig(ItemId::Coin, 20)});
       },
       [] { return !PDS::Store().HasKey(kOpenBoxKeptKey); }},
      {"give-life mail", [] {}, [] { return std::vector<PropConfig>{PropConfig(ItemId::Life, 1)}; },
       [] { UIFreeLivesView::PayMailLife("m1"); }, [] { return RewardGrant::IsMailPaid("m1"); }},
      {"wheel spin", [] { PDS::SetInt(UserDataMgr::GetItemKey(ItemId::Coin), UIWheelView::kPrice); },
       [] {
         const auto& a = levels::GameConst::WheelRewards()[0];
         // The price is listed as a negative coin reward. Entries of one type are added up, so if
         // the prize were coins as well, prize and price would be set off against each other.
         return std::vector<PropConfig>{PropConfig(a.Type, a.Count), PropConfig(ItemId::Coin, -UIWheelView::kPrice)};
       },
       [] { UIWheelView::PaySpin(0, true); }, [] { return true; }, true},
  };
  for (const Kind& kind : kinds) {
    // Stop at the first step, then the second, ... until a claim runs through without stopping.
    for (int stopAt = 0;; ++stopAt) {
      SCOPED_TRACE(std::string(kind.name) + ", stopped at step " + std::to_string(stopAt));
      // Each round starts from an empty file; the restart then drops what the managers still hold
      // from the round before.
      PDS::Store().DeleteAll();
      Restart();
      kind.due();
      // Read before the claim, because a claim may move the very stage or state that the reward is
      // worked out from.
      const std::vector<PropConfig> reward = kind.reward();
      const std::map<ItemId, int64_t> before = Counts(reward);
      // Several entries of one type add up in a single sum. Timed items have no entry in the map
      // and are skipped by the count test below.
      std::map<ItemId, int64_t> expected = before;
      for (const PropConfig& p : reward)
        if (expected.count(p.Type)) expected[p.Type] += p.Count;
      for (const auto& [item, count] : expected) ASSERT_GE(count, 0) << "the store holds what a claim costs";
      int step = 0;
      bool stopped = false;
      // Steps count from 0: with stopAt 2, steps 0 and 1 are let through and the third throws.
      // Since step has then moved past stopAt, the hook does not throw a second time, and the
      // claims after the restart can finish.
      RewardGrant::SetStepHook([&](std::string_view, std::string_view) {
        if (step++ == stopAt) throw Killed();
      });
      try {
        kind.claim();
      } catch (const Killed&) {
        stopped = true;
      }
      // The next start, then the player claims again (a due end runs again).
      Restart();
      if (!kind.bought) {
        // The first call completes a grant that was cut off, or finds it already paid. The second
        // must change nothing in either case; a reward paid twice would show in the counts below.
        kind.claim();
        kind.claim();
      } else if (Counts(reward) == before) {
        kind.claim();  // the spin was not paid: the player spins again
      }
      // Comparing whole maps finds a missing part as well as a double payment, whichever item it
      // concerns.
      EXPECT_EQ(Counts(reward), expected) << "paid exactly once";
      EXPECT_TRUE(kind.marked());
      // A claim with 3 steps takes 4 rounds: three that stop at steps 0, 1 and 2, and one that
      // runs through and ends the loop. New steps in a grant are therefore covered without a
      // change here.
      if (!stopped) break;
    }
  }
}

// A chest whose report the server did not confirm stays pending and is sent again; a confirmed
// one is sent once and dropped.
TEST_F(RewardKillTest, AnUnconfirmedChestReportIsSentAgainUntilTheServerConfirmsIt) {
  PDS::SetInt(K::TeamTreasureActivityState, 1);
  PDS::SetDateTime(K::TeamTreasureActivityEndTime, Now() + std::chrono::hours(24));
  // The report is queued by the claim itself; nothing has been sent at this point.
  ASSERT_TRUE(TeamTreasureManager::Instance().ClaimChest(0, *TeamEventSource::Current().TreasureInfo()));
  EXPECT_FALSE(TeamTreasureManager::Instance().ClaimChest(0, *TeamEventSource::Current().TreasureInfo())) << "claimed once";
  rounds->confirm = false;
  // The request does go out and is counted, but the entry leaves the pending list only on a
  // confirmed answer.
  Report();
  EXPECT_EQ(rounds->reports, 1);
  EXPECT_EQ(TeamTreasureManager::PendingReports(), std::vector<std::string>{"r"}) << "a failed report waits";
  // The pending entry must come back from the file. The new Rounds counts from 0, so the 1
  // expected below covers only what is sent after the restart.
  Restart();
  rounds->confirm = true;
  Report();
  // A second run right after the confirmed one has nothing left to send.
  Report();
  EXPECT_EQ(rounds->reports, 1) << "sent once after the restart";
  EXPECT_TRUE(TeamTreasureManager::PendingReports().empty());
}

}  // namespace
