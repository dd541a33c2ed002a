// The popups around a level's start and end against a recording controller (LevelEntryPort): the
// level-start popup's styling by difficulty, its lives check and its three starts; the fail popup's
// retry per level kind, its video retry and the interstitial's timing; the pause menu's buttons and
// toggles, the exit hand-over and the pause count; the quit-level popup's panels and the quit.
// Every tap goes through the injected mouse.
#include <sstream>

#include "src/board/GameController.h"
#include "src/board/LevelEntryPortImpl.h"
#include "src/core/ids/event/OnEnterGame.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/BuyProp.h"
#include "src/core/ids/view/CrownLv.h"
#include "src/core/ids/view/Fail.h"
#include "src/core/ids/view/GuidePreProp.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/Pause.h"
#include "src/core/ids/view/QuitLevel.h"
#include "src/core/res/names/PrefabName/UI_FAIL.h"
#include "src/core/res/names/PrefabName/UI_LEVEL.h"
#include "src/core/res/names/PrefabName/UI_PAUSE.h"
#include "src/core/res/names/PrefabName/UI_QUIT_LEVEL.h"
#include "src/core/res/names/SpriteName/UI_COMMON_STAR_SINGLE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/levels/LevelEntryPort.h"
#include "src/levels/LevelPlay.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "src/startup/StrategyVariables.h"
#include "src/ui/level/LevelPropNodes.h"
#include "src/ui/level/popups/UIFailView.h"
#include "src/ui/level/popups/UILevelView.h"
#include "src/ui/level/popups/UIPauseViews.h"
#include "tests/src/ui_level_popups/PopupTestSupport.h"
#include "tests/support/StandInView.h"
#include "tests/support/TestDevice.h"

namespace {

using Show = SimulatedAdNetwork::ShowOutcome;
using K = PlayerDataKey;
using PDS = PlayerDataStore;

// Writes item ids as one string that a test can compare: {101, 102} gives "[101,102]", an empty
// list "[]" and a null pointer "-". RecordingEntry::Enter passes null for an empty list, so an
// entry without pre-props shows "-".
std::string ListText(const std::vector<ItemId>* list) {
  if (!list) return "-";
  std::string out = "[";
  for (size_t i = 0; i < list->size(); ++i) out += (i ? "," : "") + std::to_string(static_cast<int>((*list)[i]));
  return out + "]";
}

// The controller as the popups see it, recording the entries they ask for.
struct RecordingEntry : LevelEntryPort {
  // The answer CanEnter gives; a test sets it to false to play a player without a life.
  bool canEnter = true;
  LevelKind kind = LevelKind::Normal;
  int year = 2026, month = 3, day = 10;
  // Mutable because CanEnter is const in the port and still has to note that it was asked.
  mutable std::vector<std::string> checks;
  std::vector<std::string> calls;

  // Notes what the popup asked about, then gives the scripted answer. A round is named by its
  // index, the other kinds by LevelId, so a challenge shows up by its level number and not by its
  // date. Checks and entries go to separate lists, which lets a test see a check that no entry
  // followed.
  bool CanEnter(const LevelStart& start) const override {
    checks.push_back(start.Kind == LevelKind::Round ? "round " + std::to_string(start.RoundIndex)
                                                    : "level " + std::to_string(start.LevelId));
    return canEnter;
  }
  // The entry as the controller's operation it stands for.
  bool Enter(const LevelStart& start, bool in) override {
    // Empty lists become null so that both keep a fixed place in the text: "[101] -" is a pre-prop
    // the player chose, "- [101,102,103]" the three that came with a video.
    const std::vector<ItemId>* chosen = start.ChosenPreProps.empty() ? nullptr : &start.ChosenPreProps;
    const std::vector<ItemId>* video = start.VideoPreProps.empty() ? nullptr : &start.VideoPreProps;
    // The stream prints the bool as 0 or 1: the level-start popup enters with 0, a retry from the
    // fail popup with 1.
    std::ostringstream s;
    switch (start.Kind) {
      case LevelKind::Challenge:
        s << "EnterChallengeLevel " << in << " " << start.Year << "-" << start.Month << "-" << start.Day << " "
          << ListText(chosen) << " " << ListText(video);
        break;
      case LevelKind::Round:
        s << "EnterRoundLevel " << in << " " << start.RoundIndex << " " << ListText(chosen) << " " << ListText(video);
        break;
      case LevelKind::Try:
        s << "EnterTryLevelAgain";
        break;
      // Normal levels land here. The last number is the exempt item, 0 when there is none: a
      // guided start with item 102 ends in "[102] - 102".
      default:
        s << "EnterLevel " << in << " " << start.LevelId << " " << ListText(chosen) << " " << ListText(video) << " "
          << static_cast<int>(start.ExemptItem);
        break;
    }
    calls.push_back(s.str());
    // The entry is reported as accepted although no level is built, so a test sees how the popup
    // goes on after a successful start.
    return true;
  }
  LevelKind CurrentKind() const override { return kind; }
  void ChallengeDate(int& y, int& m, int& d) const override {
    y = year;
    m = month;
    d = day;
  }
  void SetVideoPrePropTaken() override { calls.push_back("SetVideoPrePropTaken"); }
  // One fixed key is enough to show that the quit popup sends on what the port filled in: the quit
  // test expects the payload "level_id,15".
  void FillLevelExitParams(TaProperties& p) const override { p.Add("level_id", 15); }
};

// The popups that these popups send the player to, keeping their open arguments.
class ArgsController : public ViewController<StandInView> {
 public:
  // The arguments stay here after the popup closes, so ArgsOf looks at IsOpen before it reads
  // them.
  void SetArgs(const engine::Args& a) override { args = a; }
  engine::Args args;
};

// Turns open arguments into comma-separated text by their exact stored type. {ViewIds::Level,
// LevelStart::Normal(15)} gives "Level,kind1,15"; a type not listed here gives "?", which makes a
// comparison fail visibly, and no arguments give an empty string.
std::string ArgsText(const engine::Args& args) {
  std::string out;
  for (const std::any& a : args) {
    if (!out.empty()) out += ",";
    if (a.type() == typeid(ViewId)) out += std::string(ViewIdName(std::any_cast<ViewId>(a)));
    else if (a.type() == typeid(LevelKind)) out += "kind" + std::to_string(static_cast<int>(std::any_cast<LevelKind>(a)));
    else if (a.type() == typeid(ItemId)) out += "item" + std::to_string(static_cast<int>(std::any_cast<ItemId>(a)));
    else if (a.type() == typeid(int)) out += std::to_string(std::any_cast<int>(a));
    else if (const auto* s = std::any_cast<LevelStart>(&a)) {
      // A start as the values that name it: its kind, then the date, the round or the level.
      out += "kind" + std::to_string(static_cast<int>(s->Kind));
      // A challenge is named by three numbers, the other kinds by one: "kind2,2026,3,10" against
      // "kind3,4" for a round.
      if (s->Kind == LevelKind::Challenge)
        for (int v : {s->Year, s->Month, s->Day}) out += "," + std::to_string(v);
      else out += "," + std::to_string(s->Kind == LevelKind::Round ? s->RoundIndex : s->LevelId);
    }
    else out += "?";
  }
  return out;
}

// The level being played, counting its pauses.
struct PausedLevel : LevelPlay {
  int pauses = 0;
  // A balance and not a flag: two pauses without a resume read 2, and a resume too many reads -1.
  // A bool would hide both.
  void SetPaused(bool on) override { pauses += on ? 1 : -1; }
};

// Gives the same kind for any round, so the round case of the styling test has a known difficulty
// of 2.
struct RoundDifficulty : GraduateMgrPort {
  int GetRoundLevelKind(int) const override { return 2; }
};

// Puts the recording ports between the popups and the game: a test opens a popup, taps it, and
// reads from entry, play and the inherited level what it asked for.
class LevelPopupTest : public popuptest::PopupTest {
 protected:
  // These cases read no pixels: a quarter of the screen draws the same layout in less time.
  LevelPopupTest() : PopupTest({.graphics = true, .width = 270, .height = 480}) {}
  void SetUp() override {
    PopupTest::SetUp();
    StrategyVariables::Register();
    Port<LevelEntryPort>::Install(&entry);
    Port<LevelPlay>::Install(&play);
    // The popups that the tested ones lead to get ArgsController, so a test can read what they
    // were opened with instead of depending on their own behaviour.
    for (ViewId id : {ViewIds::BuyLives, ViewIds::BuyProp, ViewIds::CrownLv, ViewIds::GuidePreProp})
      ViewRegistry::Register<ArgsController>(id);
    // At level 15 the three pre-props are unlocked (the last one at 14). It is also the level a
    // normal retry from the fail popup is expected to enter.
    PDS::SetInt(K::CurLevel, 15);
  }
  // The ports hold plain pointers to this fixture's members, so they are cleared before the base
  // takes the screen down. GraduateMgrPort is cleared too because the styling test installs a
  // local object there and does not remove it itself.
  void TearDown() override {
    Port<LevelEntryPort>::Install(nullptr);
    Port<LevelPlay>::Install(nullptr);
    Port<GraduateMgrPort>::Install(nullptr);
    PopupTest::TearDown();
  }
  // Gives "(closed)" both for a popup that is not open and for one whose controller is not an
  // ArgsController, so a view missing from the list in SetUp would look closed.
  std::string ArgsOf(ViewId id) {
    auto* c = dynamic_cast<ArgsController*>(mgr().GetController(id));
    return c && c->IsOpen ? ArgsText(c->args) : "(closed)";
  }
  // Off loads a section without the key, so the popup then runs on the setting's default.
  static void ShowHardLevels(bool on) {
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config,
                                            on ? R"({"show_hard_level": true})" : "{}", true);
  }
  // The level-start popup shows its crown bar only with this row in the table; off loads a table
  // with no rows.
  static void WinStreakRow(bool on) {
    ActivityStrategy::Instance().Load(
        playertest::TableText(on ? std::vector<std::vector<std::string>>{{"task_cycle_win_streak", "g", "", ""}}
                                 : std::vector<std::vector<std::string>>{}));
  }
  static void Give(ItemId item, int count) { UserDataMgr::AddItem(item, count, ItemChangeReason::Shop, true, true); }
  // Finds the button by the item it holds, so the tests do not depend on the order of the row;
  // nullptr when no button has the item.
  engine::GameObject* Button(const std::vector<UICommonPrePropNode*>& row, ItemId item) {
    for (UICommonPrePropNode* b : row)
      if (b->GetItem() == item) return b->gameObject();
    return nullptr;
  }

  RecordingEntry entry;
  PausedLevel play;
};

// ---------------------------------------------------------------- templates

TEST_F(LevelPopupTest, EveryBinderPathIsInItsTemplateWithItsKind) {
  // A fatal failure in the helper ends just that call, so a broken path in one template does not
  // keep the next ones from being checked.
  popuptest::ExpectPathsInTemplate(PrefabNames::UI_LEVEL, UILevelViewBinder::AllPaths());
  popuptest::ExpectPathsInTemplate(PrefabNames::UI_FAIL, UIFailViewBinder::AllPaths());
  popuptest::ExpectPathsInTemplate(PrefabNames::UI_PAUSE, UIPauseViewBinder::AllPaths());
  popuptest::ExpectPathsInTemplate(PrefabNames::UI_QUIT_LEVEL, UIQuitLevelViewBinder::AllPaths());
  // The log is read last so that it covers the four templates built above.
  EXPECT_FALSE(Logged("unknown")) << "template classes and fields are all known";
  EXPECT_FALSE(Logged("no sprite")) << "every sprite the templates name is in the catalogue";
}

// ---------------------------------------------------------------- level start

TEST_F(LevelPopupTest, TheLevelStartPopupIsStyledByDifficultyAndTheCrownBar) {
  RoundDifficulty rounds;
  Port<GraduateMgrPort>::Install(&rounds);
  // One row per open. Level 20 appears twice: with show_hard_level off it is styled as normal (0),
  // with it on as super hard (2). The challenge row has the win streak on and still expects no
  // crown bar. Round(1) is titled "Round 2" because the index counts from 0, and an open without
  // arguments falls back to level 0.
  struct Case {
    bool show;
    engine::Args args;
    bool streak;
    int difficulty;  // -1: not checked
    bool crown;
    const char* title;
  } cases[] = {
      {false, engine::Args{LevelStart::Normal(20)}, true, 0, true, "Level 20"},
      {true, engine::Args{LevelStart::Normal(15)}, true, 1, true, "Level 15"},
      {true, engine::Args{LevelStart::Normal(20)}, false, 2, false, "Level 20"},
      {true, engine::Args{LevelStart::Normal(11)}, false, 0, false, "Level 11"},
      {true, engine::Args{LevelStart::Challenge(2026, 3, 10)}, true, -1, false, "March 10"},
      {true, engine::Args{LevelStart::Round(1)}, true, 2, true, "Round 2"},
      {true, {}, true, 0, true, "Level 0"},
  };
  // Indexed by the difficulty as capped below. The title is rich text that names its font
  // material, so the style can be read from the text itself.
  const char* materials[] = {"font_en SDF - blue - outline", "font_en SDF - tittle - level - hard",
                             "font_en SDF - tittle - level - super - hard"};
  bool overridden = false;
  for (const Case& c : cases) {
    ShowHardLevels(c.show);
    WinStreakRow(c.streak);
    auto* v = Open<UILevelView>(ViewIds::Level, c.args);
    ASSERT_TRUE(v);
    if (!overridden) {
      // The shipped art names one panel for all three; distinct names show which one is taken.
      v->HardBg = "ui_common_btn_red";
      v->SuperHardBg = "ui_common_btn_yellow";
      overridden = true;
      // The panel is chosen while the popup opens, so it is closed and opened again to take the
      // new names. The later rows rely on the same view object coming back with these fields still
      // set, as the override is made once.
      CloseAndSettle(ViewIds::Level);
      v = Open<UILevelView>(ViewIds::Level, c.args);
    }
    const int d = v->difficulty();
    if (c.difficulty >= 0) { EXPECT_EQ(d, c.difficulty) << c.title; }
    // The arrays have three entries, and the challenge row's difficulty is not known here. The cap
    // keeps the index in range and expects anything above 2 to look like super hard.
    const int shown = std::min(d, 2);
    const char* sprite[] = {"ui_common_panel", "ui_common_btn_red", "ui_common_btn_yellow"};
    EXPECT_EQ(v->main_img()->sprite(), ResMgr::InstanceIfAlive()->GetSpriteByName(sprite[shown])) << c.title;
    EXPECT_EQ(Active(v->warn_rect()->gameObject()), d != 0) << c.title;
    EXPECT_NE(v->tittle_tmpu()->text().find(materials[shown]), std::string::npos) << v->tittle_tmpu()->text();
    EXPECT_NE(v->tittle_tmpu()->text().find(c.title), std::string::npos) << v->tittle_tmpu()->text();
    // The word is matched with the tag brackets around it, so it has to be the whole content of
    // its tag.
    if (d != 0) {
      EXPECT_NE(v->warn_tmpu()->text().find(d == 1 ? ">Hard<" : ">Super hard<"), std::string::npos) << v->warn_tmpu()->text();
    }
    EXPECT_EQ(Active(v->crown_lv_rect()->gameObject()), c.crown) << c.title;
    // Without the crown bar both rects lose its height, while the warning row adds 64 to the outer
    // one alone. Level 15 with the bar is base + 64; level 20 without it is base - CrownBarHeight
    // + 64. Measuring from the base heights also shows that repeated opens do not add up.
    const float lower = c.crown ? 0.f : UILevelView::CrownBarHeight;
    EXPECT_FLOAT_EQ(v->inner_rect()->sizeDelta().y, v->baseInnerHeight() - lower) << c.title;
    EXPECT_FLOAT_EQ(v->main_rect()->sizeDelta().y, v->baseMainHeight() - lower + (d != 0 ? 64.f : 0.f)) << c.title;
    CloseAndSettle(ViewIds::Level);
  }
  // Another first value leaves the popup as the last open set it.
  auto* v = Open<UILevelView>(ViewIds::Level, engine::Args{LevelStart::TryAgain()});
  ASSERT_TRUE(v);
  // The last row opened the popup without arguments, which is where Normal and level 0 come from.
  EXPECT_EQ(v->kind(), LevelKind::Normal);
  EXPECT_EQ(v->levelId(), 0);
}

TEST_F(LevelPopupTest, WithoutALifeBothPlayButtonsCloseThePopupAndOpenBuyLivesWithTheReturnArguments) {
  // The video button is shown only with a video ready, and two of the cases tap it.
  ReadyAds({"v_lv_start_add_prop"});
  entry.canEnter = false;
  struct Case {
    engine::Args args;
    bool video;
    // What BuyLives must be given to bring the popup back: the view to open, then the start with
    // its kind and its date, round or level.
    const char* back;
  } cases[] = {
      {engine::Args{LevelStart::Normal(15)}, false, "Level,kind1,15"},
      {engine::Args{LevelStart::Normal(15)}, true, "Level,kind1,15"},
      {engine::Args{LevelStart::Challenge(2026, 3, 10)}, false, "Level,kind2,2026,3,10"},
      {engine::Args{LevelStart::Round(4)}, true, "Level,kind3,4"},
  };
  for (const Case& c : cases) {
    auto* v = Open<UILevelView>(ViewIds::Level, c.args);
    ASSERT_TRUE(v);
    ASSERT_TRUE(Active(v->ad_play_btn()));
    ASSERT_TRUE(Tap(c.video ? v->ad_play_btn() : v->play_btn()));
    // The result of the wait is dropped, so the next line is what fails if the popup stays open.
    harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::Level); }, 300);
    EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Level)) << c.back;
    EXPECT_EQ(ArgsOf(ViewIds::BuyLives), c.back);
    // BuyLives has to be closed here, or the next case could read the arguments of this one.
    CloseAndSettle(ViewIds::BuyLives);
  }
  // One check per tap, from either button. The challenge is checked by its level number, although
  // its return arguments above carry the date.
  EXPECT_EQ(entry.checks, (std::vector<std::string>{"level 15", "level 15", "level 100001", "round 4"}))
      << "a challenge date binds the next free level number";
  EXPECT_TRUE(entry.calls.empty());
  EXPECT_FALSE(Logged("Play Video")) << "no video without a life";
}

TEST_F(LevelPopupTest, ThePlainVideoAndGuidedStartsHandTheChosenPrePropsToTheController) {
  ReadyAds({"v_lv_start_add_prop"});
  Give(ItemId::PreProp1, 2);
  Give(ItemId::PreProp2, 1);
  auto* v = Open<UILevelView>(ViewIds::Level, engine::Args{LevelStart::Normal(15)});
  ASSERT_TRUE(v);
  // Counted once for the whole open, before any tap.
  EXPECT_EQ(Tracked("ad_show_button").size(), 1u);
  // Plain: the selected pre-prop goes with the start.
  ASSERT_TRUE(Tap(Button(v->prePropButtons(), ItemId::PreProp1)));
  EXPECT_TRUE(v->FindPrePropButton(ItemId::PreProp1)->IsSelected);
  ASSERT_TRUE(Tap(v->play_btn()));
  // Read from the left: not from inside a level (0), level 15, the chosen magnet 101, no video
  // pre-props, no exempt item.
  EXPECT_EQ(entry.calls, std::vector<std::string>{"EnterLevel 0 15 [101] - 0"});
  CloseAndSettle(ViewIds::Level);

  // Video: the selection went with the close; the three pre-props come with the finished video.
  entry.calls.clear();
  v = Open<UILevelView>(ViewIds::Level, engine::Args{LevelStart::Normal(15)});
  EXPECT_FALSE(v->FindPrePropButton(ItemId::PreProp1)->IsSelected);
  SimulatedNetwork().scriptedShows = {Show::Watched};
  ASSERT_TRUE(Tap(v->ad_play_btn()));
  // The order matters: the video's reward is marked as taken before the level is entered. The
  // chosen list is "-" because the player selected nothing this time.
  EXPECT_EQ(entry.calls, (std::vector<std::string>{"SetVideoPrePropTaken", "EnterLevel 0 15 - [101,102,103] 0"}));
  // A video for another placement starts nothing.
  entry.calls.clear();
  // Sent by hand, as if a video started elsewhere had ended while this popup is open.
  ZEventSystem::DispatchEvent(GameEventIds::OnVideoAdOver, engine::Args{std::any(std::string("v_lv_revive_shuffle"))});
  EXPECT_TRUE(entry.calls.empty());
  CloseAndSettle(ViewIds::Level);

  // Guided: the guide's item is free.
  v = Open<UILevelView>(ViewIds::Level, engine::Args{LevelStart::Normal(15)});
  ASSERT_TRUE(Tap(Button(v->prePropButtons(), ItemId::PreProp2)));
  ZEventSystem::DispatchEvent(GameEventIds::OnEnterGame, engine::Args{std::any(ItemId::PreProp2)});
  // Item 102 appears twice: once as the chosen pre-prop and once as the exempt item that the event
  // named.
  EXPECT_EQ(entry.calls, std::vector<std::string>{"EnterLevel 0 15 [102] - 102"});
  CloseAndSettle(ViewIds::Level);
  // Hidden, the popup hears none of it.
  entry.calls.clear();
  // The same event as above, now with the popup closed: a handler left registered would enter a
  // level from a popup nobody sees.
  ZEventSystem::DispatchEvent(GameEventIds::OnEnterGame, engine::Args{std::any(ItemId::PreProp2)});
  EXPECT_TRUE(entry.calls.empty());
}

TEST_F(LevelPopupTest, APrePropWithoutStockOpensBuyPropAndALockedOneDoesNothing) {
  // At 12 the second pre-prop is unlocked and the third is not. The popup is opened for level 13,
  // because opening it for 12 would bring up the guide, which must stay closed in this part.
  PDS::SetInt(K::CurLevel, 12);
  auto* v = Open<UILevelView>(ViewIds::Level, engine::Args{LevelStart::Normal(13)});
  ASSERT_TRUE(v);
  ASSERT_TRUE(Tap(Button(v->prePropButtons(), ItemId::PreProp3)));  // unlocked at 14
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyProp));
  EXPECT_FALSE(v->FindPrePropButton(ItemId::PreProp3)->IsSelected);
  ASSERT_TRUE(Tap(Button(v->prePropButtons(), ItemId::PreProp2)));
  // Count and price are taken from GameUtil, so the test follows the configured values instead of
  // repeating them.
  EXPECT_EQ(ArgsOf(ViewIds::BuyProp), "item102," + std::to_string(GameUtil::GetBuyPropCount(ItemId::PreProp2)) + "," +
                                          std::to_string(GameUtil::GetPropPrice(ItemId::PreProp2)));
  EXPECT_FALSE(v->FindPrePropButton(ItemId::PreProp2)->IsSelected);
  EXPECT_EQ(ArgsOf(ViewIds::GuidePreProp), "(closed)");
  CloseAndSettle(ViewIds::BuyProp);
  CloseAndSettle(ViewIds::Level);
  // Level 12 is where the clock unlocks: its guide opens after the bounce.
  ASSERT_TRUE(Open<UILevelView>(ViewIds::Level, engine::Args{LevelStart::Normal(12)}));
  // The stored level is still 12; what differs from the first open is the level the popup was
  // given.
  EXPECT_EQ(ArgsOf(ViewIds::GuidePreProp), "item102");
}

// ---------------------------------------------------------------- fail

TEST_F(LevelPopupTest, TheFailPopupRetriesEachKindOfLevelInTheGameScene) {
  // A retry is made only in the game scene; the last part of the test shows the other scene.
  SceneSwitcher::currentScene() = SceneId::Game;
  PDS::SetInt(K::RoundCompCnt, 2);
  Give(ItemId::PreProp1, 3);
  struct Case {
    LevelKind kind;
    const char* call;
  } cases[] = {
      // The stored current level (15) and round (2), read when the retry is made.
      {LevelKind::Normal, "EnterLevel 1 15 [101] - 0"},
      {LevelKind::Challenge, "EnterChallengeLevel 1 2026-3-10 [101] -"},
      {LevelKind::Round, "EnterRoundLevel 1 2 [101] -"},
      {LevelKind::Try, "EnterTryLevelAgain"},
  };
  for (const Case& c : cases) {
    // The popup gets no arguments; it learns which kind of level was lost from CurrentKind.
    entry.kind = c.kind;
    entry.calls.clear();
    auto* v = Open<UIFailView>(ViewIds::Fail);
    ASSERT_TRUE(v);
    ASSERT_TRUE(Tap(Button(v->prePropButtons(), ItemId::PreProp1)));
    ASSERT_TRUE(Tap(v->retry_btn()));
    // The leading 1 says the entry comes from inside a level. The challenge takes its date from
    // the port (2026-3-10), and the try level passes no pre-props although one is selected.
    EXPECT_EQ(entry.calls, std::vector<std::string>{c.call});
    harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::Fail); }, 300);
    EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Fail));
  }
  // Each retry asks once. Just the round has a number of its own here; the challenge and the try
  // level are checked with the stored level 15.
  EXPECT_EQ(entry.checks, (std::vector<std::string>{"level 15", "level 15", "round 2", "level 15"}));
  // Outside the game scene a retry does nothing and the popup stays.
  SceneSwitcher::currentScene() = SceneId::Main;
  entry.kind = LevelKind::Normal;
  entry.calls.clear();
  auto* v = Open<UIFailView>(ViewIds::Fail);
  ASSERT_TRUE(Tap(v->retry_btn()));
  EXPECT_TRUE(entry.calls.empty());
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Fail));
  CloseAndSettle(ViewIds::Fail);
  // Without a life: the buy-lives popup, which brings the fail popup back.
  entry.canEnter = false;
  // The scene is still Main, so this also shows that the lives check comes before the scene check:
  // a retry that could not start here anyway still leads to BuyLives.
  v = Open<UIFailView>(ViewIds::Fail);
  ASSERT_TRUE(Tap(v->retry_btn()));
  EXPECT_EQ(ArgsOf(ViewIds::BuyLives), "Fail");
  EXPECT_TRUE(entry.calls.empty());
}

TEST_F(LevelPopupTest, AFinishedVideoRetryAddsAMagnetAndRetriesWithTheThreePreProps) {
  SceneSwitcher::currentScene() = SceneId::Game;
  // The interstitial is made ready and set to play on taps on purpose. Otherwise its absence at
  // the end could just mean that there was none to play.
  ReadyAds({"v_lv_start_add_prop", "n_lv_failed"});
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config, R"({"play_interstitial_on_click": true})", true);
  auto* v = Open<UIFailView>(ViewIds::Fail);
  ASSERT_TRUE(v && Active(v->ad_retry_btn()));
  EXPECT_EQ(Tracked("ad_show_button").size(), 1u);
  const int magnets = UserDataMgr::GetItemCount(ItemId::PreProp1);
  SimulatedNetwork().scriptedShows = {Show::Watched};
  ASSERT_TRUE(Tap(v->ad_retry_btn()));
  // The magnet goes into the player's stock, apart from the three pre-props that the entry gets
  // for this one level.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::PreProp1), magnets + 1);
  EXPECT_EQ(entry.calls, (std::vector<std::string>{"SetVideoPrePropTaken", "EnterLevel 1 15 - [101,102,103] 0"}));
  EXPECT_FALSE(Logged("PlayInterstitial")) << "never on the video retry";
}

TEST_F(LevelPopupTest, TheFailInterstitialPlaysAfterTheOpenOrOnTheTapsWhenTheSettingSaysSo) {
  SceneSwitcher::currentScene() = SceneId::Game;
  ReadyAds({"n_lv_failed"});
  level.difficulty = levels::LevelDifficulty::Hard;  // shown here even with show_hard_level off
  for (bool onTap : {false, true}) {
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config,
                                            onTap ? R"({"play_interstitial_on_click": true})" : "{}", true);
    // The log keeps growing through both rounds of the loop, so each round counts from its own
    // start.
    const int before = logs->Count("PlayInterstitial n_lv_failed");
    auto* v = Open<UIFailView>(ViewIds::Fail);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->difficulty(), 1);
    EXPECT_TRUE(Active(v->warn_rect()->gameObject()));
    EXPECT_FLOAT_EQ(v->main_rect()->sizeDelta().y, 1150.f + UIFailView::WarningHeight);
    EXPECT_EQ(logs->Count("PlayInterstitial n_lv_failed") - before, onTap ? 0 : 1) << onTap;
    ASSERT_TRUE(Tap(v->retry_btn()));
    // One interstitial per fail popup in both modes: with the setting off it has played after the
    // open and the tap adds none; with it on the tap plays it.
    EXPECT_EQ(logs->Count("PlayInterstitial n_lv_failed") - before, 1) << onTap;
    // The calls are not cleared between the rounds, so the second retry makes two. Both settings
    // let the retry go through.
    EXPECT_EQ(entry.calls.size(), onTap ? 2u : 1u);
    harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::Fail); }, 300);
  }
}

// ---------------------------------------------------------------- pause and quit

void ExpectMenu(UIPauseView* v, const std::vector<float>& heights) {
  // The sizes are compared first, as the loop below indexes the buttons by the expected heights.
  ASSERT_EQ(v->buttons().size(), heights.size());
  for (size_t i = 0; i < heights.size(); ++i)
    EXPECT_FLOAT_EQ(v->buttons()[i].GetAlive()->anchoredPosition().y, heights[i]) << i;
}

TEST_F(LevelPopupTest, WithoutVibrationThePauseMenuUnfoldsThreeButtons) {
  auto* v = Open<UIPauseView>(ViewIds::Pause);
  ASSERT_TRUE(v);
  EXPECT_FALSE(Active(v->shake_btn()));
  // The buttons stand 144 apart, starting at 152. The hidden vibration button is left out of the
  // list, so it leaves no gap.
  ExpectMenu(v, {152.f, 296.f, 440.f});
  EXPECT_EQ(v->buttons()[0].GetAlive()->gameObject(), v->sound_btn());
  EXPECT_EQ(play.pauses, 1);
  ASSERT_TRUE(Tap(v->close_go()));
  harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::Pause); }, 300);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Pause));
  EXPECT_EQ(play.pauses, 0);
  // The view outlives its close, so its buttons must be back at 0 for the next open to unfold from
  // there.
  for (const auto& b : v->buttons()) EXPECT_FLOAT_EQ(b.GetAlive()->anchoredPosition().y, 0.f) << "folded back";
}

TEST_F(LevelPopupTest, WithVibrationThePauseMenuUnfoldsFourButtonsAndEachToggleFlipsItsValue) {
  PlatformSettings::Device d;
  d.hasShake = true;
  TestDevice::Use(d);
  // The features are read again after the device is set and before the popup opens, as the menu
  // chooses its buttons while opening.
  SDKInterface::InitDeviceFeatures();
  // Music starts muted and the other two values start at 0, so the loop below covers a toggle in
  // both directions.
  PDS::SetInt(K::MuteMusic, 1);
  auto* v = Open<UIPauseView>(ViewIds::Pause);
  ASSERT_TRUE(v);
  ExpectMenu(v, {152.f, 296.f, 440.f, 584.f});
  EXPECT_TRUE(Active(v->music_mute_flag_go())) << "shown from the stored value";
  struct Case {
    engine::GameObject* button;
    engine::GameObject* flag;
    K key;
  } cases[] = {{v->sound_btn(), v->sound_mute_flag_go(), K::MuteSound},
               {v->music_btn(), v->music_mute_flag_go(), K::MuteMusic},
               {v->shake_btn(), v->shake_mute_flag_go(), K::DisableShake}};
  for (const Case& c : cases) {
    const int before = PDS::GetInt(c.key);
    ASSERT_TRUE(Tap(c.button));
    EXPECT_EQ(PDS::GetInt(c.key), 1 - before) << static_cast<int>(c.key);
    // The flag must show the new value: visible when the old one was 0, hidden when it was 1.
    EXPECT_EQ(Active(c.flag), before == 0) << static_cast<int>(c.key);
  }
  // The stored values alone would not prove that the sound manager heard the taps. Music ends
  // unmuted because it started muted.
  EXPECT_TRUE(SoundMgr::Instance().IsSoundMuted());
  EXPECT_FALSE(SoundMgr::Instance().IsMusicMuted());
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Pause));
  TestDevice::Reset();
}

TEST_F(LevelPopupTest, ExitHandsThePauseOverToTheQuitPopupAndClosingItResumesPlay) {
  auto* pause = Open<UIPauseView>(ViewIds::Pause);
  ASSERT_TRUE(pause);
  ASSERT_TRUE(Tap(pause->exit_btn()));
  harness->StepUntil([&] { return mgr().IsViewOpen(ViewIds::QuitLevel) && !mgr().GetController(ViewIds::QuitLevel)->IsBusy; },
                     300);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Pause));
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::QuitLevel));
  // Two here would mean that the menu kept its pause, zero that the quit popup took none and the
  // level runs behind it.
  EXPECT_EQ(play.pauses, 1) << "the pause went down once and up once";
  // The hand-over from one popup to the next must leave no block and no held mask behind.
  EXPECT_EQ(UIViewRoot::InstanceIfAlive()->GetBlockCount(), 0);
  EXPECT_FALSE(mgr().HoldMask);
  auto* quit = mgr().GetView<UIQuitLevelView>(ViewIds::QuitLevel);
  ASSERT_TRUE(Tap(quit->close_btn()));
  harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::QuitLevel); }, 300);
  EXPECT_EQ(play.pauses, 0);
  EXPECT_TRUE(level.calls.empty()) << "closing is not quitting";
}

TEST_F(LevelPopupTest, QuitStepsThroughTheLossPanelThenEndsTheLevelAsQuit) {
  ReadyAds({"n_lv_quit"});
  for (bool withLoss : {false, true}) {
    // The list decides the number of taps: empty, the first quit ends the level; with an entry,
    // the first tap shows the loss panel and the second one quits.
    level.lose.clear();
    if (withLoss) level.lose.push_back({ResMgr::InstanceIfAlive()->GetSprite(SpriteNames::UI_COMMON_STAR_SINGLE), 12});
    level.calls.clear();
    const size_t exits = Tracked("level_exit").size();
    auto* v = Open<UIQuitLevelView>(ViewIds::QuitLevel);
    ASSERT_TRUE(v);
    EXPECT_TRUE(Active(v->heart_rect()->gameObject()));
    // In the second round this also shows that a new open starts on the heart panel again.
    EXPECT_FALSE(Active(v->lose_rect()->gameObject()));
    if (withLoss) {
      ASSERT_TRUE(Tap(v->quit_btn()));
      EXPECT_TRUE(Active(v->lose_rect()->gameObject()));
      EXPECT_FALSE(Active(v->heart_rect()->gameObject()));
      ASSERT_EQ(v->loseNodes().size(), 1u);
      EXPECT_EQ(v->loseNodes()[0]->count_tmpu()->text(), "x12");
      EXPECT_TRUE(level.calls.empty());
    }
    ASSERT_TRUE(Tap(v->quit_btn()));
    // Plain "EndLevel" means that no result was passed, so the level ends neither as won nor as
    // lost.
    EXPECT_EQ(level.calls, std::vector<std::string>{"EndLevel"}) << withLoss;
    ASSERT_EQ(Tracked("level_exit").size(), exits + 1);
    EXPECT_EQ(Tracked("level_exit").back(), "level_id,15\n");
    harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::QuitLevel); }, 300);
    EXPECT_FALSE(mgr().IsViewOpen(ViewIds::QuitLevel));
    EXPECT_EQ(play.pauses, 0);
  }
  // One for each of the two quits; the tap that merely shows the loss panel plays none.
  EXPECT_EQ(logs->Count("PlayInterstitial n_lv_quit"), 2);
}

// While infinite lives run a lost or quit level takes no life: both popups show the infinite-lives
// heart without the "-1"; once they run out the "-1" is back.
TEST_F(LevelPopupTest, UnderInfiniteLivesTheQuitAndFailPopupsShowNoLifeLoss) {
  for (bool infinite : {true, false}) {
    SCOPED_TRACE(infinite ? "infinite lives" : "no infinite lives");
    // A positive remaining time makes the infinite lives run, and 0 ends them. The infinite round
    // comes first, so the second one also shows that the heart and the "-1" are set anew on each
    // open.
    PDS::SetFloat(InfiniteItemTimer::ItemKey(ItemId::InfinityLife), infinite ? 600.f : 0.f);
    const std::string heart = infinite ? "ui_icon_common_prop_infinity_life" : "ui_icon_common_prop_life";

    auto* quit = Open<UIQuitLevelView>(ViewIds::QuitLevel);
    ASSERT_TRUE(quit);
    ASSERT_TRUE(quit->heart_img()->sprite());
    EXPECT_EQ(quit->heart_img()->sprite()->name, heart);
    EXPECT_EQ(Active(quit->heart_lose_tmpu()->gameObject()), !infinite);
    EXPECT_EQ(quit->desc_tmpu()->text(), LanguageMgr::Instance().GetText(infinite ? "InfiniteLifeNoLossDesc" : "QuitLevelDesc"));
    CloseAndSettle(ViewIds::QuitLevel);

    auto* fail = Open<UIFailView>(ViewIds::Fail);
    ASSERT_TRUE(fail);
    ASSERT_TRUE(fail->heart_icon()->sprite());
    EXPECT_EQ(fail->heart_icon()->sprite()->name, heart);
    EXPECT_EQ(Active(fail->lose_life_tmpu()->gameObject()), !infinite);
    CloseAndSettle(ViewIds::Fail);
  }
  // The comparison above would also hold if the text were missing and its key came back, so this
  // makes sure that the key has a text.
  EXPECT_NE(LanguageMgr::Instance().GetText("InfiniteLifeNoLossDesc"), "InfiniteLifeNoLossDesc");
}

// The controller's side: the "level_exit" keys in their order.
TEST_F(LevelPopupTest, TheLevelExitPayloadListsItsKeysInOrder) {
  // Replaces the recording entry with the real port, since the payload is what is tested here.
  InstallLevelEntryPort();
  GameController& gc = GameController::Instance();
  gc.AssistLevel = 2;
  gc.Stars = 7;
  TaProperties p;
  Port<LevelEntryPort>::Get().FillLevelExitParams(p);
  std::vector<std::string> keys;
  for (const auto& [k, v] : p.items()) keys.push_back(k);
  // The whole list is compared in order, so a key that is added, dropped or moved in the payload
  // has to be changed here too.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "level_id",       "level_id_file",  "level_id_index", "level_version",   "level_type",
                      "level_mode",     "level_seed",     "level_assist",   "front_prop1",     "front_prop2",
                      "front_prop3",    "crown_grade",    "play_video_type", "add_time",       "add_items",
                      "game_prop1",     "game_prop2",     "game_prop3",     "game_prop4",      "level_time",
                      "level_max_time", "user_time",      "have_time",      "have_item_count", "star_count",
                      "extra_add_time", "video_revive",   "gold_revive",    "move_numbers",    "min_fps",
                      "max_fps",        "avg_fps",        "combo_success_count", "fail_count"}));
  // std::get throws if the value is held as another type, so this checks the 64-bit integer type
  // along with the number set above.
  EXPECT_EQ(std::get<int64_t>(*p.Find("level_assist")), 2);
}

}  // namespace
