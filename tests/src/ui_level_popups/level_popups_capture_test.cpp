// The popups around a level's start and end over a level in play, with offscreen GL (a look by
// eye): the level-start popup of a hard level with its crown bar, the fail popup of a super-hard
// one, the pause menu unfolded, the quit-level popup on its loss panel, and the victory popup with
// its sparkle. Pictures under
// <build>/test-artifacts.
#include <filesystem>

#include "BuildPaths.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/ui/UISystem.h"
#include "src/board/LevelEntryPortImpl.h"
#include "src/board/LevelRevivePortImpl.h"
#include "src/core/ids/view/Fail.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/Pause.h"
#include "src/core/ids/view/QuitLevel.h"
#include "src/core/ids/view/TimeUp.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/ui/level/UiLevelViews.h"
#include "src/ui/level/popups/UIFailView.h"
#include "src/ui/level/popups/UILevelView.h"
#include "src/ui/level/popups/UIRevivePopups.h"
#include "src/ui/level/popups/UIVictoryView.h"
#include "src/ui/widgets/SharedWidgets.h"
#include "tests/src/board/level/LevelTestSupport.h"
#include "tests/src/items/PlayerTestSupport.h"

namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";
constexpr int kWidth = 540, kHeight = 960;

class LevelPopupCaptureTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    gc->DestroyScene();
    harness.reset();
    harness = std::make_unique<engine::testing::Harness>(
        engine::testing::HarnessOptions{.graphics = true, .width = kWidth, .height = kHeight});
    ASSERT_TRUE(harness->hasGraphics()) << "offscreen GL did not start";
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    ScreenUtil::ScreenWidth() = kWidth;
    ScreenUtil::ScreenHeight() = kHeight;
    GameController::screenSizeOverride() = glm::ivec2(kWidth, kHeight);
    auto* backdrop = engine::GameObject::Create("GameScene")->AddComponent<engine::Camera>();
    backdrop->clearFlags = engine::CameraClearFlags::SolidColor;
    backdrop->backgroundColor = engine::Color(0.45f, 0.78f, 0.47f, 1.f);
    backdrop->cullingMask = 0;
    backdrop->depth = -10.f;
    std::filesystem::create_directories(kArtifacts);
    ViewRegistry::Clear();
    RegisterSharedWidgets(ComponentRegistry::Instance());
    RegisterUiLevelViews(ComponentRegistry::Instance());
    UIViewRoot::Build();
    InstallLevelRevivePort();
    InstallLevelEntryPort();
  }
  void Capture(ViewId id, const engine::Args& args, const std::string& file, const std::function<void()>& before = {}) {
    UIMgr& ui = UIMgr::Instance();
    ASSERT_TRUE(ui.OpenView(id, args));
    harness->StepUntil([&] { return ui.IsViewOpen(id) && !ui.GetController(id)->IsBusy; }, 400);
    harness->Step(10);
    if (before) before();
    EXPECT_TRUE(harness->CapturePng(kArtifacts + "/" + file));
    ui.CloseView(id);
    harness->StepUntil([&] { return !ui.IsViewOpen(id); }, 200);
  }
};

}  // namespace

TEST_F(LevelPopupCaptureTest, TheStartFailPauseAndQuitPopupsOverTheBoard) {
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config, R"({"show_hard_level": true})", true);
  ActivityStrategy::Instance().Load(playertest::TableText({{"task_cycle_win_streak", "g", "", ""}}));
  PDS::SetInt(K::CurLevel, 15);
  PDS::SetInt(K::CrownLv, 2);
  UserDataMgr::shownCrownLv() = 2;
  UserDataMgr::AddItem(ItemId::PreProp1, 2, ItemChangeReason::Shop, true, true);
  Start(Level(4));
  gc->Stars = 12;
  Capture(ViewIds::Level, engine::Args{LevelStart::Normal(15)}, "popup_level_start.png");
  ChangeSession([&](LevelSession& s) { s.Difficulty = levels::LevelDifficulty::ExtremeHard; });
  Capture(ViewIds::Fail, {}, "popup_fail.png");
  ChangeSession([&](LevelSession& s) { s.Difficulty = levels::LevelDifficulty::Hard; });
  Capture(ViewIds::Fail, {}, "popup_fail_hard.png");
  PDS::SetInt(K::CurLevel, 45);
  Capture(ViewIds::Level, engine::Args{LevelStart::Normal(45)}, "popup_level_start_hard.png");
  PDS::SetInt(K::CurLevel, 15);
  ChangeSession([&](LevelSession& s) { s.Difficulty = levels::LevelDifficulty::Normal; });
  Capture(ViewIds::Pause, {}, "popup_pause.png");
  Capture(ViewIds::QuitLevel, {}, "popup_quit_level.png",
          [&] { UIMgr::Instance().GetView<UIQuitLevelView>(ViewIds::QuitLevel)->OnQuitClick(), harness->Step(40); });
  EXPECT_EQ(gc->PauseCount, 0) << "every popup gave its pause back";
}

// The difficulty warning of the level-start and fail popups (its icon and its word) sits centred
// on the popup in every shipped language, for both hard kinds.
TEST_F(LevelPopupCaptureTest, TheDifficultyWarningIsCentredInEveryLanguage) {
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config, R"({"show_hard_level": true})", true);
  Start(Level(4));
  UIMgr& ui = UIMgr::Instance();
  // Centre of the icon and the drawn word together, in the warning row's space (its centre is 0).
  auto offCentre = [](UIViewBase* view) {
    auto* icon = view->Bind<engine::RectTransform>("main_rect/warn_rect/warn_icon_rect");
    auto* text = view->Bind<engine::RichText>("main_rect/warn_rect/warn_tmpu");
    if (!icon || !text || !text->gameObject()->activeInHierarchy()) return 1e9f;
    engine::RectTransform* box = text->rectTransform();
    const float left = icon->anchoredPosition().x - icon->sizeDelta().x * 0.5f;
    const float right = box->anchoredPosition().x - box->sizeDelta().x * 0.5f + text->layout().width;
    return (left + right) * 0.5f;
  };
  for (int language = 0; language < LanguageMgr::kLanguageCount; ++language)
    for (int hard : {45, 0}) {
      SCOPED_TRACE("language " + std::to_string(language) + (hard ? " hard" : " super hard"));
      LanguageMgr::currentLanguageSource() = [language] { return language; };
      // Level 45 is hard; the fail popup shows the difficulty of the level just played.
      ChangeSession([&](LevelSession& s) { s.Difficulty = hard ? levels::LevelDifficulty::Hard : levels::LevelDifficulty::ExtremeHard; });
      if (hard) {
        PDS::SetInt(K::CurLevel, hard);
        ASSERT_TRUE(ui.OpenView(ViewIds::Level, engine::Args{LevelStart::Normal(hard)}));
        harness->StepUntil([&] { return ui.IsViewOpen(ViewIds::Level) && !ui.GetController(ViewIds::Level)->IsBusy; }, 400);
        EXPECT_LT(std::abs(offCentre(ui.GetView<UILevelView>(ViewIds::Level))), 3.f);
        ui.CloseView(ViewIds::Level);
        harness->StepUntil([&] { return !ui.IsViewOpen(ViewIds::Level); }, 200);
      }
      ASSERT_TRUE(ui.OpenView(ViewIds::Fail, {}));
      harness->StepUntil([&] { return ui.IsViewOpen(ViewIds::Fail) && !ui.GetController(ViewIds::Fail)->IsBusy; }, 400);
      EXPECT_LT(std::abs(offCentre(ui.GetView<UIFailView>(ViewIds::Fail))), 3.f);
      ui.CloseView(ViewIds::Fail);
      harness->StepUntil([&] { return !ui.IsViewOpen(ViewIds::Fail); }, 200);
    }
  LanguageMgr::currentLanguageSource() = {};
}

// Every label of the time-up popup, on each of its hint panels, fits its box in every shipped
// language; the longest language's panels are kept as pictures.
TEST_F(LevelPopupCaptureTest, TheTimeUpPopupsTextsFitInEveryLanguage) {
  Start(Level(4));
  UIMgr& ui = UIMgr::Instance();
  for (int language = 0; language < LanguageMgr::kLanguageCount; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    LanguageMgr::currentLanguageSource() = [language] { return language; };
    ASSERT_TRUE(ui.OpenView(ViewIds::TimeUp, {}));
    harness->StepUntil([&] { return ui.IsViewOpen(ViewIds::TimeUp) && !ui.GetController(ViewIds::TimeUp)->IsBusy; }, 400);
    auto* view = ui.GetView<UITimeUpView>(ViewIds::TimeUp);
    ASSERT_NE(view, nullptr);
    harness->Step(30);
    // The hint panels that are not shown yet hold their texts too.
    for (engine::RichText* t : view->gameObject()->GetComponentsInChildren<engine::RichText>(true)) {
      if (t->text().empty()) continue;
      const engine::TextLayoutResult& l = t->layout();
      const glm::vec2 box = t->rectTransform()->size();
      EXPECT_FALSE(l.overflow) << t->gameObject()->name << ": " << t->text();
      EXPECT_LE(l.width, box.x + 1.f) << t->gameObject()->name << ": " << t->text();
    }
    EXPECT_TRUE(harness->CapturePng(kArtifacts + "/popup_time_up_" + std::to_string(language) + ".png"));
    ui.CloseView(ViewIds::TimeUp);
    harness->StepUntil([&] { return !ui.IsViewOpen(ViewIds::TimeUp); }, 200);
  }
  LanguageMgr::currentLanguageSource() = {};
}

// The victory popup's idle sparkle draws inside the popup: over the popup's own canvas (its
// background) and under the canvas of the stars in front of it.
TEST_F(LevelPopupCaptureTest, TheVictorySparkleLiesBetweenThePopupAndItsStars) {
  Start(Level(4));
  gc->Stars = 12;
  Capture(ViewIds::Victory, {false, 12}, "popup_victory_sparkle.png", [&] {
    auto* view = UIMgr::Instance().GetView<UIVictoryView>(ViewIds::Victory);
    ASSERT_NE(view, nullptr);
    engine::RectTransform* fxPos = view->star_effect_pos_rect();
    engine::RectTransform* front = view->victory_star_front_rect();
    ASSERT_TRUE(fxPos && front);
    std::vector<engine::ParticleSystem*> systems = fxPos->gameObject()->GetComponentsInChildren<engine::ParticleSystem>();
    ASSERT_FALSE(systems.empty()) << "the idle effect was built from its template";
    int live = 0;
    for (auto* ps : systems) live += ps->particleCount();
    EXPECT_GT(live, 0);
    engine::UISystem& ui = engine::UISystem::Current();
    const std::vector<engine::DrawEntry>& list = ui.drawList();
    engine::Canvas* popup = view->GetCanvas();
    engine::Canvas* stars = front->gameObject()->GetComponent<engine::Canvas>();
    size_t popupEnd = 0, starsStart = list.size();
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].canvas == popup) popupEnd = i + 1;
      if (list[i].canvas == stars && starsStart == list.size()) starsStart = i;
    }
    ASSERT_LE(popupEnd, starsStart);
    int placed = 0;
    for (const auto& r : ui.canvasRenderers())
      for (auto* ps : systems)
        if (r.renderer == ps) {
          ++placed;
          EXPECT_GE(r.at, popupEnd);
          EXPECT_LE(r.at, starsStart);
        }
    EXPECT_EQ(placed, static_cast<int>(systems.size()));
  });
}
