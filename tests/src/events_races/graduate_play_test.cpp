// The graduate rounds end to end against the local backend over real HTTP: past the last level the
// invitation's Enter joins the group of slot 0 among 29 seeded members; the scripted player wins two
// rounds through injected input, each booked into the group, and the leaderboard shows the player's
// rounds after each; after the cycle's end (the manual clock and the backend's) the result checks
// the clock, queries the final standings, and its claim pays the place once.
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/ui/UITesting.h"
#include "local_backend/LocalBackend.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/BoardHost.h"
#include "src/board/GameController.h"
#include "src/board/GraduateRoundLevels.h"
#include "src/board/Install.h"
#include "src/board/fill/FillRandom.h"
#include "src/core/ids/view/Graduate.h"
#include "src/core/ids/view/GraduateFinish.h"
#include "src/core/ids/view/GraduateRank.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/events/races/GraduateMgr.h"
#include "src/events/races/GraduateViews.h"
#include "src/events/races/Install.h"
#include "src/levels/Install.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/items/UserDataMgr.h"
#include "src/startup/StrategyVariables.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/src/view/ViewTestSupport.h"
#include "tests/support/LocalBackendSession.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using playertest::Utc;
constexpr int kSlot = GraduateMgr::kSlot;

// The round levels as the start-up wires them: the graduate rounds' own list.
struct Rounds : GraduateRoundLevels {
  std::optional<levels::LevelData> GetRoundLevelWithFlag(int index, bool& exhausted) const override {
    return GraduateMgr::Instance().GetRoundLevelWithFlag(index, exhausted);
  }
  bool HasRoundLevel(int index) const override { return GraduateMgr::Instance().HasRoundLevel(index); }
  int GetRoundLevelKind(int index) const override { return GraduateMgr::Instance().GetRoundLevelKind(index); }
};

class GraduatePlayTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    GameContext& game = GameContext::Current();
    board::Install(game);
    events_races::Install(game);
    Port<GraduateRoundLevels>::Install(&rounds);
    UserSegmentCounters::Init();
    levels::InstallLookup();
    StrategyVariables::Register();
    SDKInterface::SetStoreSource([] { return &PlayerDataStore::Store(); });
    ScreenUtil::ScreenWidth() = GameController::ScreenSize().x;
    ScreenUtil::ScreenHeight() = GameController::ScreenSize().y;
    gc = &GameController::Instance();
    BoardHost::SetCurrent(gc);
    PDS::SetInt(K::Life, 5);
    // Past the last level, inside a first cycle that ends on 1 May.
    PDS::SetInt(K::CurLevel, levels::LevelRepository::GetMaxLevel() + 1);
    nlohmann::json end;
    end[std::to_string(SDKInterface::GetAppVersionCode())] = {{"end_time", "2024-5-1"}, {"max_cycle", 3}};
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::graduate_activity_endtime, end.dump(), true);
    ASSERT_TRUE(backend.Start(*harness));
    SetTime(Utc(2024, 4, 20, 12, 0, 0));
    PDS::SetInt(K::VelmoraInitDataIndex, 2);
    auto layer = std::make_unique<VelmoraHelper>();
    layer->Init();
    GameContext::Current().Add<VelmoraInstance>(std::move(layer));
    // The level end's saves (the round's count into the group) reach the service layer.
    Port<PlayerBackend>::Install(&VelmoraHelper::GetInstance());
  }
  void TearDown() override {
    gc->DestroyScene();
    BoardHost::SetCurrent(nullptr);
    ScreenUtil::ScreenWidth() = ScreenUtil::ScreenHeight() = 0;
    if (backend.running()) {
      testplay::Flush(*harness);
      GameContext::Current().Destroy<VelmoraInstance>();
      backend.Stop();
    }
    ViewTest::TearDown();
  }

  void SetTime(engine::DateTime utc) {
    harness->clock().SetUtcNow(utc);
    backend.SetServerTime(utc);
  }
  bool RunUntil(const std::function<bool()>& done, double seconds = 15.0) { return testplay::StepUntil(*harness, done, seconds); }
  size_t Requests(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : backend.server().Requests()) n += r.path == path ? 1 : 0;
    return n;
  }
  // The next round as its entry resolves it (the index is the rounds completed so far), played by
  // the scripted player through injected input to the level's end.
  testplay::PlayResult PlayNextRound(uint32_t seed) {
    const int index = PDS::GetInt(K::RoundCompCnt);
    EXPECT_TRUE(gc->CanEnterRoundLevel(-1));
    bool exhausted = false;
    std::optional<levels::LevelData> record = Port<GraduateRoundLevels>::Get().GetRoundLevelWithFlag(index, exhausted);
    if (!record) {
      ADD_FAILURE() << "no round level " << index;
      return {};
    }
    FillRandom::Seed(seed);
    engine::Random::Seed(seed);
    LevelSession session = LevelSession::Of(*record, LevelKind::Round);
    session.LevelId = index + 200001;
    session.RoundIndex = index;
    gc->SetSession(std::move(session));
    gc->CreateScene();
    gc->SetBoardViewport({0.f, 0.f, 1.f, 1.f});
    gc->StartLevel();
    testplay::ScriptedPlayer player(*harness, *gc);
    testplay::PlayResult r = player.PlayLevel();
    harness->StepUntil([&] { return gc->State == GameState::End; }, 600);
    // The win's popups, closed as a player closes them.
    for (ViewId popup : {ViewIds::ShowLogo, ViewIds::Victory}) {
      if (harness->StepUntil([&] { return mgr().IsViewOpen(popup); }, 600)) SettleView(popup);
      mgr().CloseView(popup);
      Step(30);
    }
    gc->DestroyScene();
    return r;
  }
  // The player's own row of the leaderboard: its place in the list and its shown rounds.
  struct OwnRow {
    int place = 0;
    std::string rounds;
  };
  OwnRow ShownOwnRow(UICommonGroupRankWidget* w) {
    OwnRow row;
    const auto& entries = w->entries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i] == w->ownEntry()) row.place = static_cast<int>(i) + 1;
    if (auto* node = w->ownEntry() ? dynamic_cast<UIGraduateRankNode*>(w->ownEntry()->GetNode()) : nullptr)
      row.rounds = node->round_tmpu()->text();
    return row;
  }
  // The rounds the backend keeps for the player in the group.
  int SavedRounds(const std::string& group) {
    const auto data =
        backend.server().GroupMemberData(group, local_backend::LocalBackend::HashUserId(VelmoraHelper::GetInstance().UserId()));
    if (!data) return -1;
    const nlohmann::json doc = nlohmann::json::parse(*data, nullptr, false);
    return doc.is_object() ? doc.value("RoundCompCnt", -1) : -1;
  }

  Rounds rounds;
  GameController* gc = nullptr;
  testplay::LocalBackendSession backend;
};

TEST_F(GraduatePlayTest, AJoinTwoWonRoundsAndTheFinishAfterTheCycleEndPayThePlaceOnce) {
  GraduateMgr& graduate = GraduateMgr::Instance();
  ASSERT_TRUE(graduate.IsAvailable());

  // The invitation's Enter logs in and joins over HTTP; the invitation closes.
  auto* invite = Open<UIGraduateView>(ViewIds::Graduate);
  ASSERT_NE(invite, nullptr);
  ASSERT_TRUE(Tap(invite->enter_btn()));
  ASSERT_TRUE(RunUntil([&] { return graduate.IsRunning() && !mgr().IsViewOpen(ViewIds::Graduate); }));
  EXPECT_EQ(Requests("v3/joinGroup"), 1u);
  const std::string group = VelmoraHelper::GetInstance().GroupId[kSlot];
  ASSERT_FALSE(group.empty());
  // 29 members: two far ahead, the rest without a round.
  for (int i = 1; i <= 29; ++i)
    backend.server().SeedGroupMember(
        group, "grad-" + std::to_string(i),
        nlohmann::json{{"Name", "Graduate " + std::to_string(i)}, {"RoundCompCnt", i <= 2 ? 9 : 0}}.dump());
  ASSERT_TRUE(testplay::Run(*harness, RaceGroups::Current().Query(kSlot)));
  ASSERT_EQ(RaceGroups::Current().Rows(kSlot).size(), 30u);

  // Two rounds, each won through injected input, booked and saved to the group; the leaderboard
  // shows the player's rounds after each.
  // Fill seeds the scripted player wins the first two round levels with.
  const uint32_t seeds[] = {1, 3};
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const testplay::PlayResult r = PlayNextRound(seeds[round - 1]);
    ASSERT_TRUE(r.won) << r.log;
    ASSERT_EQ(PDS::GetInt(K::RoundCompCnt), round);
    testplay::Flush(*harness);
    EXPECT_EQ(SavedRounds(group), round) << "the round reached the backend's group";
    auto* rank = Open<UIGraduateRankView>(ViewIds::GraduateRank);
    ASSERT_NE(rank, nullptr);
    Step(30);
    ASSERT_NE(rank->widget(), nullptr);
    ASSERT_EQ(rank->widget()->entries().size(), 30u);
    const OwnRow own = ShownOwnRow(rank->widget());
    EXPECT_EQ(own.place, 3);
    EXPECT_EQ(own.rounds, std::to_string(round));
    ASSERT_TRUE(Tap(rank->close_btn()));
    ASSERT_TRUE(RunUntil([&] { return !mgr().IsViewOpen(ViewIds::GraduateRank); }));
  }

  // The cycle's end on both clocks: the result checks the time, queries the standings, then shows
  // the place and its reward with the claim.
  SetTime(Utc(2024, 5, 2, 9, 0, 0));
  ASSERT_TRUE(graduate.IsExpired());
  const size_t timeChecks = Requests("v1/queryServerTime"), queries = Requests("v3/queryGroup");
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  ASSERT_TRUE(mgr().OpenView(ViewIds::GraduateFinish, {}));
  UIGraduateFinishView* finish = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    finish = mgr().GetView<UIGraduateFinishView>(ViewIds::GraduateFinish);
    return finish && !mgr().GetController(ViewIds::GraduateFinish)->IsBusy && finish->bottom_rect()->gameObject()->activeSelf() &&
           root->GetBlockCount() == 0;
  }));
  EXPECT_GT(Requests("v1/queryServerTime"), timeChecks);
  EXPECT_EQ(Requests("v3/queryGroup"), queries + 1);
  EXPECT_EQ(finish->rank_tmpu()->text(), "#3");
  EXPECT_TRUE(finish->claim_btn()->activeSelf());
  EXPECT_EQ(finish->award()->coin_tmpu()->text(), "200");
  // Two taps on the claim before the view has gone: the place pays once.
  ASSERT_TRUE(Tap(finish->claim_btn()));
  if (mgr().IsViewOpen(ViewIds::GraduateFinish)) Tap(finish->claim_btn());
  ASSERT_TRUE(RunUntil([&] { return !mgr().IsViewOpen(ViewIds::GraduateFinish); }));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 200);
  EXPECT_FALSE(graduate.IsRunning());
  EXPECT_EQ(PDS::GetInt(K::RoundCompCnt), -1);
}

}  // namespace
