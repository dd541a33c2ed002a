// The sky race and space mission screens drawn with offscreen GL at 1080x1920, for a look by eye:
// both invitations, both race views mid-race and with a victory panel, the space mission's info
// view, and the level-start popup with each banner state. Pictures under <build>/test-artifacts.
#include <filesystem>

#include "BuildPaths.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/SkyRace.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/ids/view/SpaceMIssionInfo.h"
#include "src/core/ids/view/SpaceMission.h"
#include "src/core/ids/view/SpaceMissionRank.h"
#include "src/events/races/RaceBanners.h"
#include "src/events/races/SkyRaceViews.h"
#include "src/events/races/SpaceMissionViews.h"
#include "src/ui/level/popups/UILevelView.h"
#include "tests/src/events_races/RaceViewTestSupport.h"

namespace racetest {
namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

// The tests write racers into the fake groups, have the race's manager rebuild its rank, and open
// the view to photograph. The pictures are not compared with anything, so a wrong drawing passes;
// what fails is offscreen GL that does not start, a view that does not open or a picture that is
// not written.
class RaceCaptureTest : public RaceViewTest {
 protected:
  RaceCaptureTest() : RaceViewTest(engine::testing::HarnessOptions{.graphics = true, .width = 1080, .height = 1920}) {}
  void SetUp() override {
    RaceViewTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to capture
    // without GL.
    ASSERT_TRUE(harness->hasGraphics()) << "offscreen GL did not start";
    std::filesystem::create_directories(kArtifacts);
  }
  // Six frames a second: each frame is read back from the GPU.
  void Settle(float seconds) { Step(static_cast<int>(seconds * 6.f) + 1, 1.f / 6.f); }
  // OpenView returning true does not mean the view is ready, so frames are stepped while its
  // controller is busy. The wait ends after 60 frames of 1/6 s, ten seconds of game time, without
  // failing.
  void Show(ViewId id, const engine::Args& args = {}) {
    EXPECT_TRUE(mgr().OpenView(id, args));
    for (int i = 0; i < 60 && mgr().GetController(id)->IsBusy; ++i) Step(1, 1.f / 6.f);
  }
  void Hide(ViewId id) {
    mgr().CloseView(id);
    Settle(1.f);
    // Closing a race view can open another one, such as the awards and then the invitation. Awards
    // stands first because its closing may bring up a view later in the list; each is looked at
    // once, so the order matters.
    for (ViewId follow : {ViewIds::Awards, ViewIds::SkyRace, ViewIds::SpaceMission, ViewIds::Level}) {
      if (mgr().IsViewOpen(follow)) {
        mgr().CloseView(follow);
        Settle(1.f);
      }
    }
  }
  void Shot(const std::string& name) {
    Step(1);
    EXPECT_TRUE(harness->CapturePng(kArtifacts + "/" + name + ".png")) << name;
  }
  // The key picks the race. The stored text has the form
  // {"List":[{"UserIDMd5":"a","Rank":1,"Count":9}]}, and the race view replays from it when it
  // next opens.
  void Snapshot(PlayerDataKey key, const std::vector<RaceLocalData>& rows) {
    nlohmann::json list = nlohmann::json::array();
    for (const RaceLocalData& r : rows) list.push_back({{"UserIDMd5", r.UserIDMd5}, {"Rank", r.Rank}, {"Count", r.Count}});
    PlayerDataStore::SetString(key, nlohmann::json{{"List", list}}.dump());
  }
  void LevelPopup(const std::string& name) {
    Show(ViewIds::Level, engine::Args{LevelStart::Normal(30)});
    Settle(1.5f);
    Shot(name);
    mgr().CloseView(ViewIds::Level);
    Settle(1.f);
  }
};

TEST_F(RaceCaptureTest, SkyRaceScreens) {
  StartSky();
  Show(ViewIds::SkyRace);
  Settle(1.f);
  Shot("sky_race_invitation");
  Hide(ViewIds::SkyRace);

  // Mid-race: four planes on their way, one racer with a team name that needs escaping.
  groups->ids[2] = "g2";
  // Row takes the count, then the rank, and true marks the player's own row. Index 2 holds the sky
  // race's group, index 3 the space mission's.
  groups->rows[2] = {Row("a", 11, 1), Row("me", 7, 2, true), Row("b", 4, 3), Row("c", 2, 4), Row("d", 0, 5)};
  groups->rows[2][2].TeamName = "<b>Bold</b> & co";
  SkyRaceMgr::Instance().RebuildRank();
  // The counts lie below the rows for a (9 to 11), me (5 to 7) and c (1 to 2), so those planes fly
  // while b and d stay. Settling for 3 s lets the flights end before the picture.
  Snapshot(PlayerDataKey::SkyRaceLocalData, {{"a", 1, 9}, {"me", 2, 5}, {"b", 3, 4}, {"c", 4, 1}, {"d", 5, 0}});
  Show(ViewIds::SkyRaceRank);
  Settle(3.f);
  Shot("sky_race_rank_mid");
  Hide(ViewIds::SkyRaceRank);

  // The player finished second: the own panel with its claim text, the winner's beside it.
  groups->rows[2] = {Row("a", 15, 1), Row("me", 15, 2, true), Row("b", 9, 3), Row("c", 5, 4), Row("d", 1, 5)};
  // No snapshot is written here: the earlier open stored the mid-race rows, so the player now
  // flies from 7 to 15, the finish.
  SkyRaceMgr::Instance().RebuildRank();
  Show(ViewIds::SkyRaceRank);
  Settle(3.f);
  Shot("sky_race_rank_victory");
}

TEST_F(RaceCaptureTest, SpaceMissionScreens) {
  StartSpace();
  Show(ViewIds::SpaceMission);
  Settle(1.f);
  Shot("space_mission_invitation");
  Hide(ViewIds::SpaceMission);

  groups->ids[3] = "g3";
  groups->rows[3] = {Row("a", 2, 1), Row("me", 1, 2, true), Row("c", 0, 3), Row("d", 1, 4), Row("e", 0, 5)};
  SpaceMissionMgr::Instance().RebuildRank();
  Show(ViewIds::SpaceMissionRank);
  Settle(3.f);
  Shot("space_mission_rank_mid");

  auto* rank = mgr().GetView<UISpaceMissionRankView>(ViewIds::SpaceMissionRank);
  ASSERT_NE(rank, nullptr);
  mgr().OpenView(ViewIds::SpaceMIssionInfo, {});
  Settle(3.f);
  Shot("space_mission_info");
  mgr().CloseView(ViewIds::SpaceMIssionInfo);
  Settle(1.f);
  Hide(ViewIds::SpaceMissionRank);

  // Three wins finish a stage, so the own row going from 1 to 3 is enough to bring up the victory
  // panel.
  groups->rows[3] = {Row("a", 2, 1), Row("me", 3, 2, true), Row("c", 0, 3), Row("d", 1, 4), Row("e", 0, 5)};
  SpaceMissionMgr::Instance().RebuildRank();
  Show(ViewIds::SpaceMissionRank);
  Settle(3.f);
  Shot("space_mission_rank_victory");
}

TEST_F(RaceCaptureTest, LevelStartPopupWithEachBannerState) {
  StartSky();
  LevelPopup("level_banner_sky_start");
  groups->ids[2] = "g2";
  groups->rows[2] = {Row("a", 12, 1), Row("me", 7, 2, true), Row("b", 4, 3), Row("c", 2, 4), Row("d", 0, 5)};
  SkyRaceMgr::Instance().RebuildRank();
  LevelPopup("level_banner_sky_rank");
  groups->rows[2] = {Row("a", 12, 1), Row("me", 15, 2, true), Row("b", 4, 3), Row("c", 2, 4), Row("d", 0, 5)};
  SkyRaceMgr::Instance().RebuildRank();
  LevelPopup("level_banner_sky_claim");

  // The sky race still holds an unclaimed finish here. Clearing its state and group drops it
  // without a claim, so the later popups have just the space mission to show.
  PlayerDataStore::SetInt(PlayerDataKey::SkyRaceActivityState, 0);
  groups->ids.erase(2);
  StartSpace();
  LevelPopup("level_banner_space_start");
  groups->ids[3] = "g3";
  groups->rows[3] = {Row("a", 2, 1), Row("me", 1, 2, true), Row("c", 0, 3), Row("d", 1, 4), Row("e", 0, 5)};
  SpaceMissionMgr::Instance().RebuildRank();
  LevelPopup("level_banner_space_rank");
  groups->rows[3] = {Row("a", 2, 1), Row("me", 3, 2, true), Row("c", 0, 3), Row("d", 1, 4), Row("e", 0, 5)};
  SpaceMissionMgr::Instance().RebuildRank();
  LevelPopup("level_banner_space_claim");
}

}  // namespace
}  // namespace racetest
