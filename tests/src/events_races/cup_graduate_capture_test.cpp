// The cup race and graduate screens drawn with offscreen GL at 1080x1920, for a look by eye: the
// leaderboard with every gift colour, the result with a prize and without, the information and
// start popups, the three graduate screens and the time-up popup with the multiplier bar. Pictures
// under <build>/test-artifacts.
#include <chrono>
#include <filesystem>

#include "BuildPaths.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/core/ids/view/CupFinish.h"
#include "src/core/ids/view/CupRace.h"
#include "src/core/ids/view/CupRaceStart.h"
#include "src/core/ids/view/CupRank.h"
#include "src/core/ids/view/Graduate.h"
#include "src/core/ids/view/GraduateFinish.h"
#include "src/core/ids/view/GraduateRank.h"
#include "src/core/ids/view/TimeUp.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/ui/level/popups/UIRevivePopups.h"
#include "tests/src/events_races/CupViewTestSupport.h"

namespace cuptest {
namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

class CupCaptureTest : public CupViewTest {
 protected:
  CupCaptureTest() : CupViewTest(engine::testing::HarnessOptions{.graphics = true, .width = 1080, .height = 1920}) {}
  void SetUp() override {
    CupViewTest::SetUp();
    ASSERT_TRUE(harness->hasGraphics()) << "offscreen GL did not start";
    std::filesystem::create_directories(kArtifacts);
  }
  // Six frames a second: each frame is read back from the GPU.
  void Settle(float seconds) { Step(static_cast<int>(seconds * 6.f) + 1, 1.f / 6.f); }
  template <class V>
  V* Show(ViewId id) {
    EXPECT_TRUE(mgr().OpenView(id, {}));
    for (int i = 0; i < 60 && mgr().GetController(id)->IsBusy; ++i) Step(1, 1.f / 6.f);
    return mgr().GetView<V>(id);
  }
  void Shot(const std::string& name) {
    Step(1);
    EXPECT_TRUE(harness->CapturePng(kArtifacts + "/" + name + ".png")) << name;
  }
  void Graduate() {
    harness->clock().SetUtcNow(playertest::Utc(2024, 4, 20, 12, 0, 0));
    const std::string version = std::to_string(SDKInterface::GetAppVersionCode());
    nlohmann::json doc;
    doc[version]["end_time"] = "2024-5-1";
    doc[version]["max_cycle"] = 3;
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::graduate_activity_endtime, doc.dump(), true);
    PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 201);
  }
};

TEST_F(CupCaptureTest, CupPopups) {
  CupRaceMgr::Instance().TryStart();
  PlayerDataStore::SetInt(PlayerDataKey::CupMultipleIndex, 2);
  Show<UICupRaceView>(ViewIds::CupRace);
  Settle(1.f);
  Shot("cup_race_info");
  mgr().CloseView(ViewIds::CupRace);
  Settle(1.f);
  Show<UICupStartView>(ViewIds::CupRaceStart);
  Settle(2.5f);
  Shot("cup_race_start");
  mgr().CloseView(ViewIds::CupRaceStart);
  Settle(1.f);
}

TEST_F(CupCaptureTest, CupLeaderboard) {
  CupRaceMgr::Instance().TryStart();
  PlayerDataStore::SetInt(PlayerDataKey::CupMultipleIndex, 2);
  SeedJoined(1, 30, 6);
  Show<UICupRankView>(ViewIds::CupRank);
  Settle(3.f);
  Shot("cup_rank_gifts_top");
  mgr().CloseView(ViewIds::CupRank);
  Settle(1.f);
  SeedJoined(1, 30, 24);
  Show<UICupRankView>(ViewIds::CupRank);
  Settle(3.f);
  Shot("cup_rank_own_pinned");
}

TEST_F(CupCaptureTest, CupResult) {
  CupRaceMgr::Instance().TryStart();
  harness->clock().SetUtcNow(playertest::Utc(2024, 1, 10, 9, 0, 0));
  SeedJoined(1, 30, 3);
  Show<UICupFinishView>(ViewIds::CupFinish);
  Settle(2.f);
  Shot("cup_finish_prize");
  mgr().CloseView(ViewIds::CupFinish);
  Settle(1.f);
  SeedJoined(1, 30, 14);
  Show<UICupFinishView>(ViewIds::CupFinish);
  Settle(2.f);
  Shot("cup_finish_no_prize");
}

TEST_F(CupCaptureTest, TimeUpPopupWithTheMultiplierBar) {
  CupRaceMgr::Instance().TryStart();
  CupRaceMgr::Instance().StepMultiplier();
  CupRaceMgr::Instance().StepMultiplier();
  auto* v = Show<UITimeUpView>(ViewIds::TimeUp);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(v->cupBar(), nullptr);
  // The close button steps to the next warning: with nothing collected, the multiplier's.
  Tap(v->close_btn());
  Settle(1.f);
  EXPECT_TRUE(v->cup_multiple_rect()->gameObject()->activeInHierarchy());
  Shot("time_up_cup_bar");
}

TEST_F(CupCaptureTest, GraduateInvitation) {
  Graduate();
  Show<UIGraduateView>(ViewIds::Graduate);
  Settle(1.f);
  Shot("graduate_invitation");
}

TEST_F(CupCaptureTest, GraduateLeaderboardAndResult) {
  Graduate();
  sg->seeded[0] = Members(30, 2);
  // The player has a gold portrait: the own row's name shows in gold.
  sg->seeded[0][1].Data.GoldPortrait = VelmoraDefine::VelmoraData::Dt2Str(engine::Time::Now() + std::chrono::hours(24));
  FrameTask::Start(GraduateMgr::Instance().JoinTask());
  Settle(1.5f);
  Show<UIGraduateRankView>(ViewIds::GraduateRank);
  Settle(2.f);
  Shot("graduate_rank");
  mgr().CloseView(ViewIds::GraduateRank);
  Settle(1.f);
  harness->clock().SetUtcNow(playertest::Utc(2024, 5, 2, 9, 0, 0));
  Show<UIGraduateFinishView>(ViewIds::GraduateFinish);
  Settle(2.f);
  Shot("graduate_finish");
}

}  // namespace
}  // namespace cuptest
