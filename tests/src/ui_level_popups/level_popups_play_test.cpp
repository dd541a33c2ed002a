// The pause and quit popups over a level in play with the real controller behind them, every step
// an injected tap: the HUD's setting button opens the pause menu on top of itself, exit hands over
// to the quit-level popup, quit steps through the loss panel and ends the level as quit (no
// "level_fail"), the fail popup opens, and its retry restarts the level for one more life.
#include "engine/ui/UITesting.h"
#include "platform/SDKInterface.h"
#include "src/board/LevelEntryPortImpl.h"
#include "src/board/LevelRevivePortImpl.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/Fail.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/Pause.h"
#include "src/core/ids/view/QuitLevel.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/ui/level/popups/UIFailView.h"
#include "src/ui/level/popups/UILevelView.h"
#include "src/ui/level/popups/UIPauseViews.h"
#include "tests/src/ui/level/HudTestSupport.h"

namespace {

class LevelPopupPlayTest : public HudTest {
 protected:
  LevelPopupPlayTest() : HudTest({.graphics = false, .width = 540, .height = 960}) {}
  void SetUp() override {
    HudTest::SetUp();
    AnalyticsJournal::Clear();
    InstallLevelRevivePort();
    InstallLevelEntryPort();
    SceneSwitcher::currentScene() = SceneId::Game;
  }
  // A tap, then half a second.
  void Tap(engine::GameObject* go) {
    if (HudTest::Tap(go)) Step(29);
  }
  bool Settled(ViewId id) {
    return harness->StepUntil([&] { return mgr().IsViewOpen(id) && !mgr().GetController(id)->IsBusy; }, 600);
  }
  static int Tracked(const std::string& name) {
    int n = 0;
    for (const AnalyticsRecord& r : AnalyticsJournal::Records())
      if (r.kind == AnalyticsRecord::Kind::Track && r.name == name) ++n;
    return n;
  }
  static int Lives() { return UserDataMgr::GetItemCount(ItemId::Life); }
};

}  // namespace

TEST_F(LevelPopupPlayTest, PauseExitAndQuitEndTheLevelAsQuitAndTheFailPopupRetriesIt) {
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 4);
  ASSERT_TRUE(Enter(4));
  ASSERT_TRUE(harness->StepUntil([&] { return gc->State == GameState::Play; }, 600));
  const int lives = Lives();
  gc->Stars = 5;

  Tap(hud()->elements().Object(UIGameView::SettingBtn));
  ASSERT_TRUE(Settled(ViewIds::Pause));
  auto* pause = mgr().GetView<UIPauseView>(ViewIds::Pause);
  EXPECT_EQ(gc->PauseCount, 1);
  // The menu's own setting button lies over the HUD's.
  const auto hudButton = engine::uitest::CenterOf(hud()->elements().Object(UIGameView::SettingBtn));
  const auto menuButton = engine::uitest::CenterOf(pause->setting_btn());
  ASSERT_TRUE(hudButton && menuButton);
  EXPECT_NEAR(hudButton->x, menuButton->x, 2.f);
  EXPECT_NEAR(hudButton->y, menuButton->y, 2.f);

  Tap(pause->exit_btn());
  ASSERT_TRUE(Settled(ViewIds::QuitLevel));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Pause));
  EXPECT_EQ(gc->PauseCount, 1);
  auto* quit = mgr().GetView<UIQuitLevelView>(ViewIds::QuitLevel);
  Tap(quit->quit_btn());
  EXPECT_TRUE(quit->lose_rect()->gameObject()->activeInHierarchy()) << "the stars at stake first";
  EXPECT_EQ(Tracked("level_exit"), 0);
  Tap(quit->quit_btn());
  EXPECT_EQ(Tracked("level_exit"), 1);
  ASSERT_TRUE(Settled(ViewIds::Fail));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::QuitLevel));
  EXPECT_EQ(gc->PauseCount, 0);
  EXPECT_EQ(Tracked("level_fail"), 0) << "a quit is no failure";
  EXPECT_EQ(Lives(), lives) << "the life taken at entry stays taken";

  Tap(mgr().GetView<UIFailView>(ViewIds::Fail)->retry_btn());
  ASSERT_TRUE(harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::Fail) && gc->State == GameState::Play; }, 600));
  EXPECT_EQ(gc->Session().LevelId, 4);
  EXPECT_EQ(Lives(), lives - 1);
}

TEST_F(LevelPopupPlayTest, WithoutALifeTheLevelStartPopupSendsThePlayerToBuyLives) {
  PlayerDataStore::SetInt(PlayerDataKey::Life, 0);
  ASSERT_TRUE(mgr().OpenView(ViewIds::Level, engine::Args{LevelStart::Normal(4)}));
  ASSERT_TRUE(Settled(ViewIds::Level));
  Tap(mgr().GetView<UILevelView>(ViewIds::Level)->play_btn());
  ASSERT_TRUE(Settled(ViewIds::BuyLives));
  ASSERT_TRUE(harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::Level); }, 300));
  EXPECT_FALSE(gc->HasSession()) << "no level entered";
}
