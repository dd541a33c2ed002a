// The star chest, level chest and crown level popups: their paths, texts and bar, their ways out
// (background, close and continue; the back key), the star chest's route to the next level, the
// crown popup reopening the view that opened it unchanged, and captures at 1080×1920
// (test-artifacts/chest_info_*.png).
#include <string>
#include <vector>

#include "engine/ui/UITesting.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/CrownLv.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/LevelChest.h"
#include "src/core/ids/view/StarChest.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/UIChestInfoViews.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/records/LevelStart.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace {

using mainscreen::K;
using mainscreen::PDS;

// One opening of the level popup as the recorder saw it. The arguments are held by value, so a
// test can still read them once the popup that passed them has closed.
struct Opened {
  ViewId id;
  engine::Args args;
};
// A function-local static, because the view manager creates the recorder and a test has no pointer
// to it. The log outlives a single test, which is why SetUp and TearDown both clear it.
std::vector<Opened>& OpenLog() {
  static std::vector<Opened> log;
  return log;
}
// Stands for the level-start popup: records what it was opened with.
class LevelRecorder : public ViewController<UIViewBase> {
 public:
  // The id is written as a constant since SetUp registers this class for ViewIds::Level alone.
  void SetArgs(const engine::Args& args) override { OpenLog().push_back({ViewIds::Level, args}); }
};

// Both answers come from max, so with the default of 0 no level exists. With max = 11 level 12 is
// refused, with max = 40 it is found.
class Levels : public LevelLookup {
 public:
  int max = 0;
  bool NormalLevelExists(int level) override { return level >= 1 && level <= max; }
  int MaxLevel() override { return max; }
};

class ChestInfoViewsTest : public mainscreen::MainScreenTest {
 protected:
  // TapBackground's fixed point depends on this default size: 270 is half of 540.
  explicit ChestInfoViewsTest(engine::testing::HarnessOptions o = {.graphics = true, .width = 540, .height = 960})
      : MainScreenTest(o) {}
  void SetUp() override {
    MainScreenTest::SetUp();
    OpenLog().clear();
    ViewRegistry::Register<LevelRecorder>(ViewIds::Level);
    // The port gets a pointer to the fixture's own member, so a test that changes levels.max later
    // needs no second Install.
    Port<LevelLookup>::Install(&levels);
  }
  void TearDown() override {
    OpenLog().clear();
    MainScreenTest::TearDown();
  }
  void TapBackground() {
    engine::uitest::Tap(glm::vec2(270.f, 40.f), [this] { Step(); });
    Step();
  }
  // Waits at most 240 steps for the view to be gone and its controller idle. Waiting for IsBusy as
  // well keeps the next round of a loop from opening the view while its closing still runs.
  bool Closed(ViewId id) {
    return harness->StepUntil([&] { return !mgr().IsViewOpen(id) && !mgr().GetController(id)->IsBusy; }, 240);
  }
  // std::any has no equality operator, so argument lists are compared as text, one number and a
  // space per argument: an int 17 adds "17 ".
  static std::string LevelArgs(const Opened& o) {
    std::string s;
    for (size_t i = 0; i < o.args.size(); ++i) s += std::to_string(engine::ArgAt<int>(o.args, i, -99)) + " ";
    return s;
  }

  Levels levels;
};

TEST_F(ChestInfoViewsTest, TheStarChestShowsItsProgressAgainstTheTarget) {
  // The target is 2000 with no chest claimed and 3000 in the rows with one and three claims. The
  // bar starts at 0.074 and spans 0.784, so 500/2000 fills 0.074 + 0.784 × 0.25 = 0.27. Beyond the
  // target the fill stops at 0.858 while the text still shows the true count, 3600/3000.
  struct Case {
    int claims, stars;
    std::string text;
    float fill;
  } cases[] = {{0, 0, "0/2000", 0.074f},
               {0, 500, "500/2000", 0.074f + 0.784f * 0.25f},
               {1, 1500, "1500/3000", 0.074f + 0.784f * 0.5f},
               {3, 3600, "3600/3000", 0.858f}};
  // c has to stay a reference: the way out is chosen by comparing its address with the array's
  // elements, which a copy would never match.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PDS::SetInt(K::ClaimStarBoxTimes, c.claims);
    UserDataMgr::shownStar() = c.stars;
    auto* v = Open<UIStarChestView>(ViewIds::StarChest);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->missingBindings().empty());
    for (const char* p : UIStarChestView::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
    EXPECT_EQ(v->Text(UIStarChestView::kBarText)->text(), c.text);
    EXPECT_NEAR(v->star_pro()->fillAmount(), c.fill, 1e-4f);
    EXPECT_FALSE(v->Text(UIStarChestView::kTitle)->text().empty());
    // The ways out: background, close button, back key.
    if (&c == &cases[0]) TapBackground();
    else if (&c == &cases[1]) Tap(v->BindObject(UIStarChestView::kClose));
    else PressBackKey();
    EXPECT_TRUE(Closed(ViewIds::StarChest));
  }
  // None of the three ways out may lead on to the level popup; only the continue button does.
  EXPECT_TRUE(OpenLog().empty());
}

TEST_F(ChestInfoViewsTest, TheStarChestContinuesToTheNextLevelOnlyWhenItExists) {
  PDS::SetInt(K::CurLevel, 12);
  // The current level 12 lies one past the last level, so continue has nothing to open and just
  // closes the popup.
  levels.max = 11;
  auto* v = Open<UIStarChestView>(ViewIds::StarChest);
  ASSERT_NE(v, nullptr);
  Tap(v->BindObject(UIStarChestView::kContinue));
  EXPECT_TRUE(Closed(ViewIds::StarChest));
  // An opening that follows the close by a few frames would be missed without these extra steps.
  Step(5);
  EXPECT_TRUE(OpenLog().empty());

  levels.max = 40;
  v = Open<UIStarChestView>(ViewIds::StarChest);
  Tap(v->BindObject(UIStarChestView::kContinue));
  // The second tap lands while the popup is on its way out and must not open the level popup
  // again; the log size of 1 below checks this.
  Tap(v->BindObject(UIStarChestView::kContinue));
  EXPECT_TRUE(Closed(ViewIds::StarChest));
  Step(5);
  ASSERT_EQ(OpenLog().size(), 1u);
  ASSERT_EQ(OpenLog()[0].args.size(), 1u);
  // The pointer form of any_cast gives null on another type, so a wrong argument fails the
  // assertion instead of throwing.
  const LevelStart* start = std::any_cast<LevelStart>(&OpenLog()[0].args[0]);
  ASSERT_NE(start, nullptr) << "the level-start popup takes one LevelStart";
  EXPECT_EQ(start->Kind, LevelKind::Normal);
  EXPECT_EQ(start->LevelId, 12);
  EXPECT_FALSE(mgr().HoldMask);
}

TEST_F(ChestInfoViewsTest, TheLevelChestNamesTheNextChestLevel) {
  // The expected level is the first multiple of ten strictly above the claimed one: 9 gives 10,
  // while 10 itself already gives 20, and 35 gives 40.
  struct Case {
    int claimed;
    const char* level;
  } cases[] = {{0, "10"}, {9, "10"}, {10, "20"}, {30, "40"}, {35, "40"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claimed);
    PDS::SetInt(K::LvChestClaimLv, c.claimed);
    auto* v = Open<UILevelChestView>(ViewIds::LevelChest);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->missingBindings().empty());
    for (const char* p : UILevelChestView::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
    const std::string desc = v->Text(UILevelChestView::kDesc)->text();
    EXPECT_NE(desc.find(c.level), std::string::npos) << desc;
    // A remaining "{0}" would mean that the level was never put into the translated text.
    EXPECT_EQ(desc.find("{0}"), std::string::npos);
    Tap(v->BindObject(&c == &cases[0] ? UILevelChestView::kContinue : UILevelChestView::kClose));
    EXPECT_TRUE(Closed(ViewIds::LevelChest));
  }
}

TEST_F(ChestInfoViewsTest, TheCrownPopupReopensItsOpenerUnchangedWhenClosedByItsControls) {
  const engine::Args levelArgs{std::any(LevelKind::Normal), std::any(17)};
  // The first argument names the view to reopen and the rest belong to that view, so the reopened
  // popup has to receive levelArgs without the leading id.
  engine::Args args{std::any(ViewIds::Level)};
  args.insert(args.end(), levelArgs.begin(), levelArgs.end());
  for (const char* way : {"background", UICrownLvView::kClose, UICrownLvView::kContinue}) {
    SCOPED_TRACE(way);
    OpenLog().clear();
    auto* v = Open<UICrownLvView>(ViewIds::CrownLv, args);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->missingBindings().empty());
    for (const std::string& p : UICrownLvView::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
    EXPECT_EQ(v->Text(UICrownLvView::TimePath(1).c_str())->text(), "+10s");
    EXPECT_EQ(v->Text(UICrownLvView::TimePath(3).c_str())->text(), "+30s");
    EXPECT_EQ(v->Text(UICrownLvView::StagePath(2).c_str())->text(), "2\nwin");
    // Compared as std::string, since == on two const char* would compare addresses and not the
    // text.
    if (std::string(way) == "background") TapBackground();
    else Tap(v->BindObject(way));
    EXPECT_TRUE(Closed(ViewIds::CrownLv));
    ASSERT_EQ(OpenLog().size(), 1u);
    EXPECT_EQ(LevelArgs(OpenLog()[0]), LevelArgs({ViewIds::Level, levelArgs}));
    SettleView(ViewIds::Level);
    // The reopened popup is removed before the next round, which would otherwise ask for a view
    // that is still open. The log check after it uses the message's own spelling and has to match
    // it to the letter.
    EXPECT_TRUE(mgr().CloseViewImmediate(ViewIds::Level));
    EXPECT_FALSE(Logged("has been opend"));
  }

  // The back key closes it without reopening; opened without arguments it reopens nothing.
  OpenLog().clear();
  Open<UICrownLvView>(ViewIds::CrownLv, args);
  PressBackKey();
  EXPECT_TRUE(Closed(ViewIds::CrownLv));
  auto* v = Open<UICrownLvView>(ViewIds::CrownLv);
  EXPECT_EQ(v->returnView(), ViewIds::None);
  Tap(v->BindObject(UICrownLvView::kContinue));
  EXPECT_TRUE(Closed(ViewIds::CrownLv));
  Step(3);
  // The log was last cleared before the back key part, so this one check covers both that and the
  // opening without arguments.
  EXPECT_TRUE(OpenLog().empty());
}

class ChestInfoCaptureTest : public ChestInfoViewsTest {
 protected:
  ChestInfoCaptureTest() : ChestInfoViewsTest({.graphics = true, .width = 1080, .height = 1920}) {}
};

TEST_F(ChestInfoCaptureTest, EachPopupInEnglishAndRussian) {
  PDS::SetInt(K::LvChestClaimLv, 30);
  UserDataMgr::shownStar() = 1240;
  for (int lang : {0, 2}) {
    // lang is captured by value because the manager keeps the function beyond this statement. The
    // source is shared state, so it is reset to null after the loop.
    LanguageMgr::currentLanguageSource() = [lang] { return lang; };
    const std::string suffix = lang == 0 ? "en" : "ru";
    const struct {
      ViewId id;
      const char* name;
    } views[] = {{ViewIds::StarChest, "star_chest"}, {ViewIds::LevelChest, "level_chest"}, {ViewIds::CrownLv, "crown_lv"}};
    for (const auto& view : views) {
      ASSERT_TRUE(mgr().OpenView(view.id, {}));
      SettleView(view.id);
      Step();
      harness->CapturePng(ArtifactDir() + "/chest_info_" + view.name + "_" + suffix + ".png");
      mgr().CloseViewImmediate(view.id);
      Step();
    }
  }
  LanguageMgr::currentLanguageSource() = nullptr;
}

}  // namespace
