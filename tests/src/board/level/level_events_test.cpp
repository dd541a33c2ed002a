// What a level's result does to the running events (cup race, team events, sky race, space
// mission, win streak, lava), the saves it asks of the online services, the win milestones, and
// the popups that follow: the victory waits for idle boxes and the HUD's busy gate behind the logo,
// a lava loss shows the lava view before the fail popup. An event the board does not know books
// from the level's result in its place among the others.
#include "platform/SDKInterface.h"
#include "src/core/ids/view/Fail.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/LavaViews.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/events/LevelResultBook.h"
#include "src/ui/level/UiLevelViews.h"
#include "tests/src/board/level/LevelTestSupport.h"
#include "tests/support/StandInView.h"

namespace {

using VelmoraDefine::DataTimeDataField;
using VelmoraDefine::IntDataField;

// The saves asked of the online services: "slot:Field=value" ("-" for player saves, "+" for saves
// with their callback), date-time fields as "Field=time".
class RecordingBackend : public PlayerBackend {
 public:
  std::vector<std::string> saves;
  void Record(const std::string& where, const VelmoraDataFields& fields) {
    for (const auto& f : fields) {
      if (const auto* i = std::get_if<IntDataField>(&f)) saves.push_back(where + ":" + i->name + "=" + std::to_string(i->value));
      else saves.push_back(where + ":" + VelmoraDefine::FieldName(f) + "=time");
    }
  }
  void SaveData(const VelmoraDataFields& f) override { Record("-", f); }
  void SaveDataWithCallback(const VelmoraDataFields& f) override { Record("+", f); }
  void SaveGroupData(int slot, const VelmoraDataFields& f) override { Record(std::to_string(slot), f); }
  bool Has(const std::string& s) const { return std::find(saves.begin(), saves.end(), s) != saves.end(); }
  bool AnyOf(const std::string& field) const {
    return std::any_of(saves.begin(), saves.end(), [&](const std::string& s) { return s.find(":" + field + "=") != std::string::npos; });
  }
};

// Every event of a level's result, running or not as the case sets it.
struct Lava : LavaActivityMgrPort {
  bool running = false;
  int wins = 0, fails = 0;
  bool IsRunning() const override { return running; }
  void OnLevelWin() override { ++wins; }
  void OnLevelFail() override { ++fails; }
};

// The rank races, the team events and the season pass, each manager's port over one set of flags.
struct Events {
  bool cup = false, sky = false, space = false, streak = false, teams = false, season = false;
  int multiplier = 1, target = 5;
  int cupSteps = 0, cupResets = 0, skyRefreshes = 0, spaceRefreshes = 0, spaceResets = 0, streakFails = 0;

  template <class P>
  struct Of : P {
    Events& e;
    explicit Of(Events& e) : e(e) {}
  };
  struct Cup : Of<CupRaceMgrPort> {
    using Of::Of;
    bool IsRunning() const override { return e.cup; }
    bool HasGroupId() const override { return e.cup; }
    int GetMultiplier(int index) const override { return index < 0 ? e.multiplier : 1; }
    void StepMultiplier() override { ++e.cupSteps; }
    void ResetMultiplier() override { ++e.cupResets; }
  } cupMgr{*this};
  struct Sky : Of<SkyRaceMgrPort> {
    using Of::Of;
    bool IsRunning() const override { return e.sky; }
    bool HasGroupId() const override { return e.sky; }
    void RefreshRank(bool) override { ++e.skyRefreshes; }
  } skyMgr{*this};
  struct Space : Of<SpaceMissionMgrPort> {
    using Of::Of;
    bool IsRunning() const override { return e.space; }
    bool HasGroupId() const override { return e.space; }
    int GetStageTarget() const override { return e.target; }
    void ResetCount() override { ++e.spaceResets; }
    void RefreshRank(bool) override { ++e.spaceRefreshes; }
  } spaceMgr{*this};
  struct Streak : Of<WinStreakMgrPort> {
    using Of::Of;
    bool IsRunning() const override { return e.streak; }
    void OnLevelFail() override { ++e.streakFails; }
  } streakMgr{*this};
  struct Battle : Of<TeamBattleManagerPort> {
    using Of::Of;
    int GetJoinStatus() const override { return e.teams ? 0 : 1; }
  } battleMgr{*this};
  struct Treasure : Of<TeamTreasureManagerPort> {
    using Of::Of;
    int GetJoinStatus() const override { return e.teams ? 0 : 1; }
  } treasureMgr{*this};
  struct Season : Of<SeasonPassMgrPort> {
    using Of::Of;
    bool IsRunning() const override { return e.season; }
    bool HasTimeLeft() const override { return e.season; }
  } seasonMgr{*this};

  // Installs every manager here (nullptr: back to the inert defaults).
  void Install(bool on = true) {
    Port<CupRaceMgrPort>::Install(on ? &cupMgr : nullptr);
    Port<SkyRaceMgrPort>::Install(on ? &skyMgr : nullptr);
    Port<SpaceMissionMgrPort>::Install(on ? &spaceMgr : nullptr);
    Port<WinStreakMgrPort>::Install(on ? &streakMgr : nullptr);
    Port<TeamBattleManagerPort>::Install(on ? &battleMgr : nullptr);
    Port<TeamTreasureManagerPort>::Install(on ? &treasureMgr : nullptr);
    Port<SeasonPassMgrPort>::Install(on ? &seasonMgr : nullptr);
  }
};

// The victory popup, keeping what it was opened with.
class VictoryRecorder : public ViewController<UIVictoryView> {
 public:
  static inline engine::Args lastArgs;
  void SetArgs(const engine::Args& args) override { lastArgs = args; }
};

// The logo view of the main screen, as its stand-in registers it.
class LogoView : public StandInView {};
class LogoController : public ViewController<LogoView> {};

struct BusyGate : LevelHudGate {
  bool busy = false;
  bool IsBusy() const override { return busy; }
};

class LevelEventsTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    Port<PlayerBackend>::Install(&backend);
    events.Install();
    Port<LavaActivityMgrPort>::Install(&lava);
  }
  void TearDown() override {
    Port<PlayerBackend>::Install(nullptr);
    events.Install(false);
    Port<LavaActivityMgrPort>::Install(nullptr);
    Port<LevelHudGate>::Install(nullptr);
    LevelTest::TearDown();
  }
  void Play(int level, levels::LevelDifficulty difficulty) {
    LevelSession s = LevelSession::Of(Level(level));
    s.Difficulty = difficulty;
    Start(s);
    gc->State = GameState::Play;
    backend.saves.clear();
  }

  RecordingBackend backend;
  Events events;
  Lava lava;
};

}  // namespace

TEST_F(LevelEventsTest, AWinCountsForTheRunningEventsUpToTheirLimitsAndSavesWhatTheyKeep) {
  events.cup = events.sky = events.space = events.streak = events.teams = events.season = true;
  events.multiplier = 4;
  events.target = 5;
  PDS::SetInt(K::CupCnt, 10);
  PDS::SetInt(K::SkyRaceCnt, 3);
  PDS::SetInt(K::SpaceMissionCnt, 1);
  PDS::SetInt(K::WinStreakStage, 0);
  PDS::SetInt(K::LastWinStreakStage, 7);
  Play(4, levels::LevelDifficulty::Hard);
  gc->CollectItems = 4;
  gc->EndLevel(true);
  EXPECT_EQ(PDS::GetInt(K::CupCnt), 22) << "3 x the multiplier 4 on a hard level";
  EXPECT_EQ(PDS::GetInt(K::SeasonCollectTmp), 3);
  EXPECT_EQ(PDS::GetInt(K::BattleCnt), 3);
  EXPECT_EQ(PDS::GetInt(K::TotalBattleCnt), 3);
  EXPECT_EQ(PDS::GetInt(K::TeamTreasureCnt), 3);
  EXPECT_EQ(PDS::GetInt(K::SkyRaceCnt), 4);
  EXPECT_EQ(PDS::GetInt(K::SpaceMissionCnt), 2);
  EXPECT_EQ(PDS::GetInt(K::WinStreakStage), 1);
  EXPECT_EQ(PDS::GetInt(K::LastWinStreakStage), 0) << "a new streak forgets the last one";
  EXPECT_EQ(PDS::GetInt(K::CollectEntityTmp), 4);
  for (const char* s : {"1:CupCnt=22", "+:BattleCnt=3", "+:TeamTreasureCnt=3", "2:SkyRaceCnt=4", "2:SkyRaceTime=time",
                        "3:SpaceMissionCnt=2", "3:SpaceMissionTime=time", "-:CollectEntityTmp=4", "-:CurLevel=5"})
    EXPECT_TRUE(backend.Has(s)) << s;
  EXPECT_EQ(events.skyRefreshes, 1);
  EXPECT_EQ(events.spaceRefreshes, 1);

  // At their limits: nothing moves and nothing is saved for them.
  PDS::SetInt(K::SkyRaceCnt, 15);
  PDS::SetInt(K::SpaceMissionCnt, 5);
  PDS::SetInt(K::WinStreakStage, 50);
  Play(4, levels::LevelDifficulty::Normal);
  gc->EndLevel(true);
  EXPECT_EQ(PDS::GetInt(K::SkyRaceCnt), 15);
  EXPECT_EQ(PDS::GetInt(K::SpaceMissionCnt), 5);
  EXPECT_EQ(PDS::GetInt(K::WinStreakStage), 50);
  EXPECT_FALSE(backend.AnyOf("SkyRaceCnt"));
  EXPECT_FALSE(backend.AnyOf("SpaceMissionCnt"));
  EXPECT_TRUE(backend.Has("1:CupCnt=26")) << "a normal level: 1 x the multiplier";

  // A challenge counts for none of them.
  lava.running = true;
  Start(Level(4), LevelKind::Challenge);
  gc->State = GameState::Play;
  backend.saves.clear();
  gc->EndLevel(true);
  EXPECT_EQ(PDS::GetInt(K::CupCnt), 26);
  EXPECT_EQ(lava.wins, 0);
  EXPECT_TRUE(backend.saves.empty());
}

TEST_F(LevelEventsTest, ALossResetsTheStreakBoundEventsOfNormalAndRoundLevels) {
  events.cup = events.space = events.streak = lava.running = true;
  Play(4, levels::LevelDifficulty::Normal);
  gc->EndLevel(std::nullopt);
  EXPECT_EQ(events.spaceResets, 1);
  EXPECT_EQ(events.cupResets, 1);
  EXPECT_EQ(events.streakFails, 1);
  EXPECT_EQ(lava.fails, 1);
  Start(Level(4), LevelKind::Challenge);
  gc->State = GameState::Play;
  gc->EndLevel(false);
  EXPECT_EQ(events.cupResets, 1) << "a challenge leaves them alone";
}

TEST_F(LevelEventsTest, TheWinsOfTheFirstDaysSendTheirMilestonesOnce) {
  PDS::SetDateTime(K::AppInstallTime, engine::Time::Now());
  PDS::SetInt(K::AccVictoryIn24, 9);
  PDS::SetInt(K::DailyAccVictoryBeyond24, 19);
  Play(4, levels::LevelDifficulty::Normal);
  AnalyticsJournal::Clear();
  gc->EndLevel(true);
  std::vector<std::string> sent;
  for (const AnalyticsRecord& r : AnalyticsJournal::Records())
    if (r.kind == AnalyticsRecord::Kind::Conversion) sent.push_back(r.name);
  EXPECT_EQ(sent, (std::vector<std::string>{"each_pass", "1_24h_palying10_act", "1_1d_palying20_act"}));
  EXPECT_EQ(UserDataMgr::GetDailyUsage(DailyUsageKind::Victory, 0), 1);
  PDS::SetInt(K::AccVictoryIn24, 9);
  Play(4, levels::LevelDifficulty::Normal);
  AnalyticsJournal::Clear();
  gc->EndLevel(true);
  for (const AnalyticsRecord& r : AnalyticsJournal::Records()) EXPECT_NE(r.name, "1_24h_palying10_act") << "once per install";
}

namespace {

class LevelPopupsTest : public LevelEventsTest {
 protected:
  void SetUp() override {
    LevelEventsTest::SetUp();
    ViewRegistry::Clear();
    RegisterUiLevelViews(ComponentRegistry::Instance());
    RegisterLavaViews(ComponentRegistry::Instance());
    RegisterStandIn<LogoView, LogoController>(ComponentRegistry::Instance(), ViewIds::ShowLogo, "UIShowLogoView");
    ViewRegistry::Register<VictoryRecorder>(ViewIds::Victory);
    VictoryRecorder::lastArgs.clear();
    UIViewRoot::Build();
    Port<LevelHudGate>::Install(&gate);
  }
  bool Open(ViewId id) const { return UIMgr::Instance().IsViewOpen(id); }
  void Close(ViewId id) {
    Step(30);
    UIMgr::Instance().CloseView(id);
    Step(30);
  }
  BusyGate gate;
};

}  // namespace

TEST_F(LevelPopupsTest, TheVictoryWaitsForIdleBoxesAndTheHudBehindTheLogoAndAFailedLavaClimbShowsFirst) {
  events.cup = true;
  Play(4, levels::LevelDifficulty::Normal);
  UIMgr::Instance().OpenView(ViewIds::Game, {});
  gc->Stars = 5;
  // The last triples are still playing when the win test passes.
  Goods* playing = nullptr;
  for (GoodsBox* b : gc->Boxes)
    for (int s = 0; s < b->GetSlotCount() && !playing; ++s) playing = b->GetGoods(0, s);
  ASSERT_NE(playing, nullptr);
  playing->MainTween = engine::MakeSequence();
  playing->MainTween->AppendInterval(5.f);
  gate.busy = true;
  gc->EndLevel(true);
  EXPECT_EQ(PDS::GetInt(K::CurLevel), 5) << "booked at once";
  Step(45);
  EXPECT_FALSE(Open(ViewIds::ShowLogo)) << "the goods still play";
  playing->MainTween.reset();
  Step(10);
  EXPECT_FALSE(Open(ViewIds::ShowLogo)) << "the HUD is busy";
  gate.busy = false;
  Step(3);
  ASSERT_TRUE(Open(ViewIds::ShowLogo));
  EXPECT_TRUE(UIMgr::Instance().HoldMask);
  EXPECT_FALSE(Open(ViewIds::Victory));
  Close(ViewIds::ShowLogo);
  ASSERT_TRUE(Open(ViewIds::Victory));
  EXPECT_FALSE(UIMgr::Instance().HoldMask);
  EXPECT_EQ(engine::ArgAt<bool>(VictoryRecorder::lastArgs, 0, true), false) << "no lava";
  EXPECT_EQ(engine::ArgAt<int>(VictoryRecorder::lastArgs, 1), 5);
  EXPECT_EQ(events.cupSteps, 1) << "the cup counted: its multiplier steps on";
  Close(ViewIds::Victory);

  // A loss while the lava climb runs: its view in fail mode, then the fail popup.
  lava.running = true;
  Play(4, levels::LevelDifficulty::Normal);
  gc->EndLevel(false);
  Step(2);
  ASSERT_TRUE(Open(ViewIds::LavaActivity));
  EXPECT_FALSE(Open(ViewIds::Fail));
  Close(ViewIds::LavaActivity);
  EXPECT_TRUE(Open(ViewIds::Fail));
}

TEST_F(LevelEventsTest, EachDifficultyEarnsItsPointsAndOneOutsideTheThreeEarnsNone) {
  events.cup = events.teams = events.season = true;
  events.multiplier = 2;
  struct Row {
    int difficulty;
    int points;
  };
  for (const Row& row : {Row{0, 1}, Row{1, 3}, Row{2, 5}, Row{3, 0}, Row{-1, 0}, Row{99, 0}}) {
    for (K key : {K::CupCnt, K::BattleCnt, K::TotalBattleCnt, K::TeamTreasureCnt, K::TotalTeamTreasureCnt, K::SeasonCollectTmp})
      PDS::SetInt(key, 0);
    Play(4, static_cast<levels::LevelDifficulty>(row.difficulty));
    SCOPED_TRACE(row.difficulty);
    const std::vector<LevelStake> stakes = gc->GetStakes();
    EXPECT_EQ(LevelResultBook::PointsOf(stakes, CollectShowKind::Season), row.points);
    EXPECT_EQ(LevelResultBook::PointsOf(stakes, CollectShowKind::Cup), 2 * row.points);
    EXPECT_EQ(LevelResultBook::PointsOf(stakes, CollectShowKind::BattleCnt), row.points);
    EXPECT_EQ(LevelResultBook::PointsOf(stakes, CollectShowKind::TreasureCnt), row.points);
    gc->EndLevel(true);
    EXPECT_EQ(PDS::GetInt(K::CupCnt), 2 * row.points);
    EXPECT_EQ(PDS::GetInt(K::SeasonCollectTmp), row.points);
    EXPECT_EQ(PDS::GetInt(K::TotalBattleCnt), row.points);
    EXPECT_EQ(PDS::GetInt(K::TotalTeamTreasureCnt), row.points);
    EXPECT_EQ(backend.AnyOf("CupCnt"), row.points > 0);
    EXPECT_EQ(backend.AnyOf("BattleCnt"), row.points > 0);
    EXPECT_EQ(backend.AnyOf("TeamTreasureCnt"), row.points > 0);
  }
}

TEST_F(LevelEventsTest, StarsThatLandAfterTheWinAreBookedWithTheLevelAndNotAfterALoss) {
  // Stars of the last match land on the HUD after the win test has booked the level.
  PDS::SetInt(K::CurStar, 10);
  PDS::SetInt(K::TotalStar, 100);
  PDS::SetInt(K::CurLevel, 20);  // the star box runs from level 6
  Play(20, levels::LevelDifficulty::Normal);
  gc->Stars = 15;
  gc->EndLevel(true);
  EXPECT_EQ(PDS::GetInt(K::CurStar), 25);
  gc->AddStars(2);
  EXPECT_EQ(gc->Stars, 17);
  EXPECT_EQ(PDS::GetInt(K::CurStar), 27) << "what the victory popup shows is what the star box gets";
  EXPECT_EQ(PDS::GetInt(K::TotalStar), 117);
  EXPECT_TRUE(backend.Has("-:BoxStar=27"));
  EXPECT_TRUE(backend.Has("-:Star=117"));

  // A full star box: the landing stars go to the total only, as the level's others did.
  PDS::SetInt(K::CurStar, UserDataMgr::GetStarBoxTarget());
  PDS::SetInt(K::CurLevel, 20);  // the star box runs from level 6
  Play(20, levels::LevelDifficulty::Normal);
  gc->Stars = 3;
  gc->EndLevel(true);
  gc->AddStars(3);
  EXPECT_EQ(PDS::GetInt(K::CurStar), UserDataMgr::GetStarBoxTarget());
  EXPECT_EQ(PDS::GetInt(K::TotalStar), 123);

  // A loss drops every star, landing or not; so does the next level's start.
  PDS::SetInt(K::CurLevel, 20);  // the star box runs from level 6
  Play(20, levels::LevelDifficulty::Normal);
  gc->Stars = 4;
  gc->EndLevel(false);
  gc->AddStars(2);
  EXPECT_EQ(PDS::GetInt(K::TotalStar), 123);
  PDS::SetInt(K::CurLevel, 20);  // the star box runs from level 6
  Play(20, levels::LevelDifficulty::Normal);
  gc->AddStars(2);
  EXPECT_EQ(PDS::GetInt(K::TotalStar), 123) << "counted during play, booked only by the end";
}

namespace {

// An event of the tests only, added the way an event's folder adds its handler: the board names it
// nowhere. It books tickets between the cup race and the team battle, and notes what those two had
// booked when its turn came.
class TicketDraw final : public BookedLevelResultHandler<LevelResultOrder::CupRace + 50> {
 public:
  std::optional<LevelStake> Stake(const GameEvents::LevelResult& level) const override {
    if (!EarnsEventPoints(level)) return std::nullopt;
    return LevelStake{CollectShowKind::Collect, 2 * PointsOfDifficulty(level.difficulty)};
  }
  void OnLevelResult(const GameEvents::LevelResult& r, GameEvents::LevelResultReply&) override {
    seen.push_back(r);
    cupsThen = PDS::GetInt(K::CupCnt);
    battleThen = PDS::GetInt(K::TotalBattleCnt);
    if (!r.won) tickets = 0;
    else if (const std::optional<LevelStake> s = Stake(r)) tickets += s->points;
  }
  std::vector<GameEvents::LevelResult> seen;
  int tickets = 0, cupsThen = -1, battleThen = -1;
};

}  // namespace

TEST_F(LevelEventsTest, AnEventTheBoardDoesNotKnowBooksFromTheResultInItsPlace) {
  TicketDraw& draw = GameContext::Current().Get<TicketDraw>();
  events.cup = events.teams = true;
  Play(4, levels::LevelDifficulty::Hard);
  gc->Stars = 7;
  std::vector<std::pair<CollectShowKind, int>> stakes;
  for (const LevelStake& s : gc->GetStakes()) stakes.emplace_back(s.kind, s.points);
  EXPECT_EQ(stakes, (std::vector<std::pair<CollectShowKind, int>>{
                        {CollectShowKind::Cup, 3}, {CollectShowKind::Collect, 6}, {CollectShowKind::BattleCnt, 3}, {CollectShowKind::TreasureCnt, 3}}))
      << "in the order of the keys";

  gc->EndLevel(true);
  ASSERT_EQ(draw.seen.size(), 1u) << "one result per level";
  const GameEvents::LevelResult& won = draw.seen[0];
  EXPECT_EQ(won.kind, LevelKind::Normal);
  EXPECT_EQ(won.levelId, gc->Session().LevelId);
  EXPECT_EQ(won.difficulty, levels::LevelDifficulty::Hard);
  EXPECT_TRUE(won.hasRecord);
  EXPECT_TRUE(won.won);
  EXPECT_FALSE(won.quit);
  EXPECT_EQ(won.stars, 7);
  EXPECT_EQ(draw.tickets, 6);
  EXPECT_EQ(draw.cupsThen, 3) << "the cup race booked first";
  EXPECT_EQ(draw.battleThen, 0) << "the team battle books after it";
  EXPECT_EQ(PDS::GetInt(K::TotalBattleCnt), 3);

  Play(4, levels::LevelDifficulty::Normal);
  gc->EndLevel(std::nullopt);
  ASSERT_EQ(draw.seen.size(), 2u);
  EXPECT_FALSE(draw.seen[1].won);
  EXPECT_TRUE(draw.seen[1].quit);
  EXPECT_EQ(draw.tickets, 0);
}
