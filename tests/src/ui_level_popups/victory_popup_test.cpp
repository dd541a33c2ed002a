// The popup of a won level against a recording level: its template, the multiplier pointer stopped
// on each kind of plate by a tap on the video button and the bonus the rewarded video grants, the
// ways out of a tap (next level, main scene, lava win view), a skipped video and the interstitial.
#include "engine/core/Scene.h"
#include "platform/SelfMaxSDK.h"
#include "platform/SimulatedAdNetwork.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_VICTORY.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/LavaViews.h"
#include "src/levels/LevelPlay.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/ui/level/popups/UIVictoryView.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"
#include "tests/support/SimulatedAds.h"

namespace {

using mainscreen::MainScreenTest;
using Show = SimulatedAdNetwork::ShowOutcome;
using K = PlayerDataKey;
using PDS = PlayerDataStore;

// The level as the popup sees it: its stars and kind, and the entries it is asked for.
struct RecordingPlay : LevelPlay {
  // Read back by Now, and kept apart from the stars given to Open, so a case can tell which of the
  // two the popup shows.
  int stars = 3;
  LevelKind kind = LevelKind::Normal;
  std::vector<std::string> entries;
  Counters Now() const override { return {.stars = stars}; }
  LevelKind Kind() const override { return kind; }
  bool EnterLevel(bool openGameView, int level, const std::vector<ItemId>*, const std::vector<ItemId>*,
                  ItemId exempt) override {
    // One entry per request: the way in, the level number and the exempt item. Staying in the game
    // view with level -1 gives "stay -1" and the item's number; the item lists are not recorded.
    entries.push_back(std::string(openGameView ? "stay" : "switch") + " " + std::to_string(level) + " " +
                      std::to_string(static_cast<int>(exempt)));
    return true;
  }
};

// The lava view, keeping the mode it was opened with.
class LavaRecorder : public ViewController<UILavaActivityView> {
 public:
  // Static, because the registry makes the controller itself and the cases have no instance to
  // ask; SetUp clears it for each of them.
  static inline std::vector<engine::Args> opened;
  void SetArgs(const engine::Args& args) override { opened.push_back(args); }
};

// The ways out of the popup end in recorders: play.entries for a level entry, scenes for a scene
// switch and LavaRecorder::opened for the lava view. A case can thus check that the expected one
// was filled and the others stayed empty. The defaults, shown level 3 under a quit level of 10,
// lead on to the next level.
class VictoryPopupTest : public MainScreenTest {
 protected:
  // These cases read no pixels: a quarter of the screen draws the same layout in less time.
  VictoryPopupTest() : MainScreenTest({.graphics = true, .width = 270, .height = 480}) {}
  void SetUp() override {
    MainScreenTest::SetUp();
    Port<LevelPlay>::Install(&play);
    LavaRecorder::opened.clear();
    ViewRegistry::Register<LavaRecorder>(ViewIds::LavaActivity);
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config, R"({"victory_quit_lv":10})", true);
    UserDataMgr::shownLevel() = 3;
    RecordSwitches();
    PDS::SetInt(K::CurStar, 100);
  }
  void TearDown() override {
    // The port points into this fixture, so it is emptied before the fixture goes; the shown level
    // and lava stage are static and would leak into the next case.
    Port<LevelPlay>::Install(nullptr);
    UserDataMgr::shownLevel() = 0;
    UserDataMgr::shownLavaStage() = 0;
    MainScreenTest::TearDown();
  }
  // The multiplier video ready on the simulated network (played to the end unless scripted).
  void ReadyVideos(std::vector<std::vector<std::string>> extraRows = {}) {
    // The popup offers the video if one is ready as it opens, so this has to run before Open. The
    // extra rows let a case add the interstitial to the same table.
    std::vector<std::vector<std::string>> rows = {{"ad_load_video", "", ""}, {UIVictoryView::kPlacement, "", ""}};
    rows.insert(rows.end(), extraRows.begin(), extraRows.end());
    ReadySimulatedAds(playertest::TableText(rows));
  }
  // Scene switches are recorded and never finish; the next case starts without the last one.
  void RecordSwitches() {
    // The recorded load returns an operation that nobody completes, so the switcher would stay in
    // the middle of a switch. Putting the scene and the flags back by hand lets the next round of
    // a case switch again.
    SceneSwitcher::currentScene() = SceneId::Init;
    SceneSwitcher::switching() = false;
    SceneSwitcher::bannerShown() = false;
    scenes.clear();
    SceneSwitcher::loadScene() = [this](const std::string& name) {
      scenes.push_back(name);
      return std::make_shared<engine::AsyncOperation>();
    };
  }
  UIVictoryView* Open(bool lava, int stars) {
    if (!mgr().OpenView(ViewIds::Victory, engine::Args{lava, stars})) return nullptr;
    // The controller is asked for after the view counts as open, and the wait runs until it is no
    // longer busy, so taps are not made during the opening. It gives up after 300 steps.
    harness->StepUntil([&] { return mgr().IsViewOpen(ViewIds::Victory) && !mgr().GetController(ViewIds::Victory)->IsBusy; }, 300);
    return mgr().GetView<UIVictoryView>(ViewIds::Victory);
  }
  bool Active(engine::GameObject* go) const { return go && go->activeInHierarchy(); }
  // A tap of small steps, so the swinging pointer barely moves between the press and the click.
  bool Tap(engine::GameObject* go, float dt = 1.f / 60.f) {
    auto c = engine::uitest::CenterOf(go);
    if (!c) return false;
    engine::uitest::Tap(*c, [this, dt] { Step(1, dt); });
    return true;
  }
  float PointerX(UIVictoryView* v) { return v->victory_plate_spin_rect()->anchoredPosition().x; }
  // Six bounds enclose five plates, so plate i lies between bounds i and i + 1, and i may run from
  // 0 to 4.
  float PlateCentre(UIVictoryView* v, int i) {
    return 0.5f * (v->victory_plate_pos_rect(i)->anchoredPosition().x + v->victory_plate_pos_rect(i + 1)->anchoredPosition().x);
  }
  bool Closed() {
    return harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::Victory); }, 300);
  }
  int Saved(const std::string& field) const {
    int value = -1;
    // A later save overwrites an earlier one, so the latest value in the calls wins; -1 means the
    // field was not saved at all.
    for (const auto& call : backend.calls)
      for (const auto& f : call.fields)
        if (const auto* i = std::get_if<VelmoraDefine::IntDataField>(&f); i && i->name == field) value = i->value;
    return value;
  }

  RecordingPlay play;
  std::vector<std::string> scenes;
};

}  // namespace

TEST_F(VictoryPopupTest, EveryBinderPathIsInTheTemplateWithItsKind) {
  auto t = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_VICTORY);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->rootClass(), "UIVictoryView");
  engine::GameObject* root = t->Instantiate();
  ASSERT_TRUE(root);
  for (const BindPath& p : UIVictoryViewBinder::AllPaths()) {
    engine::GameObject* go = root->Find(p.path);
    ASSERT_TRUE(go) << p.path;
    switch (p.kind) {
      case BindKind::Rect: EXPECT_TRUE(dynamic_cast<engine::RectTransform*>(&go->transform())) << p.path; break;
      case BindKind::RichText: EXPECT_TRUE(go->GetComponent<engine::RichText>()) << p.path; break;
      case BindKind::Image: EXPECT_TRUE(go->GetComponent<engine::UIImage>()) << p.path; break;
      case BindKind::Skeleton: {
        auto* sg = go->GetComponent<engine::SkeletonAnimation>();
        ASSERT_TRUE(sg) << p.path;
        for (const char* a : {"appear", "idle"}) EXPECT_TRUE(sg->HasAnimation(a)) << p.path << " " << a;
        break;
      }
      case BindKind::Object: break;
    }
  }
  EXPECT_TRUE(root->Find(UIVictoryViewBinder::kTitleSg)->GetComponent<engine::SkeletonAnimation>()->HasAnimation("end"));
  engine::GameObject::Destroy(root);
  EXPECT_FALSE(Logged("unknown")) << "template classes and fields are all known";
}

TEST_F(VictoryPopupTest, ThePlatesReadTheirMultipliersAndThePointerFindsItsSegment) {
  auto* v = Open(false, 3);
  ASSERT_TRUE(v);
  const char* labels[] = {"x1.5", "x2", "x3", "x2", "x1.5"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v->victory_plate_award_tmpu(i)->text(), labels[i]);
  const auto bound = [&](int i) { return v->victory_plate_pos_rect(i)->anchoredPosition().x; };
  // A segment holds its left bound and not its right one: bound(1) belongs to 1, half a unit
  // before it to 0. Positions outside the plates, from bound(5) on or left of bound(0), fall back
  // to segment 0.
  struct Case {
    float x;
    int segment;
  } cases[] = {{bound(0), 0},        {bound(1) - 0.5f, 0}, {bound(1), 1},   {PlateCentre(v, 2), 2},
               {bound(4) + 1.f, 4},  {bound(5), 0},        {bound(5) + 50.f, 0}, {bound(0) - 50.f, 0}};
  for (const Case& c : cases) EXPECT_EQ(v->SegmentAt(c.x), c.segment) << c.x;
}

// The pointer stopped on a plate by the tap on the video button; the video played to the end
// grants the multiplier's surplus (the level's own stars are already booked) and the popup goes on
// into the next level, the player being below "victory_quit_lv".
TEST_F(VictoryPopupTest, TheVideoGrantsTheSurplusOfThePlateThePointerStoppedOn) {
  ReadyVideos();
  // The label is the multiplied total, the bonus what exceeds the level's stars. Plate 2 with 3
  // stars gives 3 * 3 = 9 and 9 - 3 = 6. Halves go up in the label and are dropped from the bonus:
  // 1 * 1.5 = 1.5 is shown as 2 and grants 0, 5 * 1.5 = 7.5 is shown as 8 and grants 2.
  struct Case {
    int plate, stars;
    std::string label, claim;
    int bonus;
  } cases[] = {{2, 3, "9", "Claim x3", 6}, {0, 1, "2", "Claim x1.5", 0}, {4, 5, "8", "Claim x1.5", 2},
               {1, 3, "6", "Claim x2", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plate);
    PDS::SetInt(K::CurStar, 100);
    play.entries.clear();
    SelfMaxSDK::LoadRewardedAds();  // the next video
    auto* v = Open(false, c.stars);
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->videoOffered());
    ASSERT_TRUE(Active(v->ad_btn()));
    // Wait until the pointer swings over the middle of the plate.
    ASSERT_TRUE(harness->StepUntil([&] { return std::abs(PointerX(v) - PlateCentre(v, c.plate)) < 45.f; }, 600));
    EXPECT_EQ(v->currentIndex(), c.plate);
    EXPECT_EQ(v->ad_star_count_tmpu()->text(), c.label);
    EXPECT_EQ(v->ad_award_tmpu()->text(), c.claim);
    SimulatedNetwork().scriptedShows = {Show::Watched};
    // Steps of a tenth of the helper's usual length: with longer ones the pointer could leave the
    // plate between the press and the click.
    ASSERT_TRUE(Tap(v->ad_btn(), 1.f / 600.f));
    Step(10);
    EXPECT_TRUE(Logged("Play Video v_lv_complete_spin"));
    EXPECT_EQ(v->SegmentAt(PointerX(v)), c.plate) << "the pointer stopped where the video started";
    EXPECT_EQ(PDS::GetInt(K::CurStar), 100 + c.bonus);
    EXPECT_EQ(Saved("BoxStar"), 100 + c.bonus);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(play.entries, std::vector<std::string>{"stay -1 " + std::to_string(static_cast<int>(ItemId::None))});
    EXPECT_TRUE(scenes.empty());
  }
}

TEST_F(VictoryPopupTest, ASkippedVideoResumesThePointerAndAnotherPlacementIsIgnored) {
  ReadyVideos();
  auto* v = Open(false, 3);
  ASSERT_TRUE(v && v->videoOffered());
  Step(20);
  SimulatedNetwork().scriptedShows = {Show::Skipped};
  ASSERT_TRUE(Tap(v->ad_btn()));
  Step(10);
  ASSERT_TRUE(v->pointerTween());
  EXPECT_TRUE(v->pointerTween()->IsPlaying()) << "resumed after the cancel";
  // Comes after the skip has been handled, when the pointer swings again: an event for another
  // placement must neither grant stars nor close the popup.
  ZEventSystem::DispatchEvent(GameEventIds::OnVideoAdOver, engine::Args{std::any(std::string("v_lv_revive_shuffle"))});
  Step(30);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Victory));
  EXPECT_EQ(PDS::GetInt(K::CurStar), 100);
  EXPECT_TRUE(play.entries.empty());
  // The pointer swings on: it reaches the far end and comes back.
  float lo = 1e9f, hi = -1e9f;
  // 200 steps are enough to reach both ends. The position is read once per step, so the exact
  // turning points can fall between two reads, which the tolerance of 30 below allows for.
  for (int i = 0; i < 200; ++i) {
    Step();
    lo = std::min(lo, PointerX(v));
    hi = std::max(hi, PointerX(v));
  }
  EXPECT_NEAR(lo, v->victory_plate_pos_rect(0)->anchoredPosition().x, 30.f);
  EXPECT_NEAR(hi, v->victory_plate_pos_rect(5)->anchoredPosition().x, 30.f);
}

TEST_F(VictoryPopupTest, WithoutAVideoThePlatesAreHiddenAndTheColumnIsShorter) {
  // 4 stars are passed in while the level reports 3, and the label must show 3. The multiplier
  // works on the number passed in, as the plate case with 1 star shows.
  auto* v = Open(false, 4);
  ASSERT_TRUE(v);
  EXPECT_FALSE(v->videoOffered());
  EXPECT_FALSE(Active(v->ads_rect()->gameObject()));
  EXPECT_FLOAT_EQ(v->main_rect()->size().y, v->tittle_rect()->size().y + v->victory_star_rect()->size().y);
  EXPECT_EQ(v->star_count_tmpu()->text(), "3") << "the controller's stars";
  EXPECT_EQ(v->continue_tmpu()->text(), "Tap to continue");
  EXPECT_FALSE(v->pointerTween());
}

// The tap's ways out.
TEST_F(VictoryPopupTest, TheTapGoesOnToTheNextLevelTheLavaViewOrTheMainScene) {
  enum Out { Next, Main, Lava };
  // A normal level below the quit level goes on to the next level, even with a lava win. From the
  // quit level on, a lava win opens the lava view if the stage reached is above the one shown, 3
  // over 2; with 3 against 3, or no win, the main scene is loaded. Without a quit level in the
  // section, level 3 leads to the main scene too.
  struct Case {
    const char* name;
    LevelKind kind;
    int shown;
    const char* misc;
    bool lava;
    int shownLava, lavaStage;
    Out out;
  } cases[] = {
      {"below the quit level", LevelKind::Normal, 3, R"({"victory_quit_lv":10})", false, 0, 0, Next},
      {"at the quit level", LevelKind::Normal, 10, R"({"victory_quit_lv":10})", false, 0, 0, Main},
      {"no quit level", LevelKind::Normal, 3, R"({})", false, 0, 0, Main},
      {"a try level", LevelKind::Try, 3, R"({"victory_quit_lv":10})", false, 0, 0, Main},
      {"a challenge", LevelKind::Challenge, 3, R"({"victory_quit_lv":10})", false, 0, 0, Main},
      {"the lava climbed", LevelKind::Normal, 12, R"({"victory_quit_lv":10})", true, 2, 3, Lava},
      {"the lava stage already shown", LevelKind::Normal, 12, R"({"victory_quit_lv":10})", true, 3, 3, Main},
      {"the lava wins below the quit level", LevelKind::Normal, 3, R"({"victory_quit_lv":10})", true, 2, 3, Next},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    play.kind = c.kind;
    play.entries.clear();
    LavaRecorder::opened.clear();
    UserDataMgr::shownLevel() = c.shown;
    UserDataMgr::shownLavaStage() = c.shownLava;
    PDS::SetInt(K::LavaActivityStage, c.lavaStage);
    // Loading replaces the section: the {} row follows one with a quit level of 10 and must not
    // see that value any more.
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config, c.misc, true);
    auto* v = Open(c.lava, 3);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->lava(), c.lava);
    ASSERT_TRUE(Tap(v->block_go()));
    Step(90);
    EXPECT_EQ(play.entries.size(), c.out == Next ? 1u : 0u);
    EXPECT_EQ(scenes, c.out == Main ? std::vector<std::string>{"Main"} : std::vector<std::string>{});
    ASSERT_EQ(LavaRecorder::opened.size(), c.out == Lava ? 1u : 0u);
    if (c.out == Lava) {
      EXPECT_EQ(engine::ArgAt<int>(LavaRecorder::opened[0], 0, -1), 1) << "the Win mode";
      EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Victory)) << "the lava view takes over above the popup";
      // The lava view lies above the popup, so it is closed first.
      mgr().CloseView(ViewIds::LavaActivity);
    }
    if (c.out == Next) {
      EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Victory));
      EXPECT_FLOAT_EQ(v->victory_star_rect()->localScale().x, 0.f) << "the leave sequence ran";
    }
    mgr().CloseView(ViewIds::Victory);
    Closed();
    RecordSwitches();
  }
}

// With "d_play_ngs_in_game" click = true the interstitial waits for the tap; otherwise it comes
// 0.8 s after the opening. A continue after the multiplier video shows none.
TEST_F(VictoryPopupTest, TheInterstitialComesOnOpenOrOnTheTap) {
  ReadyVideos({{"ad_load_ngs", "", ""}, {UIVictoryView::kInterstitial, "", ""}});
  UserDataMgr::shownLevel() = 12;
  const auto interstitials = [&] { return logs->Count("PlayInterstitial n_lv_complete"); };
  for (bool onTap : {false, true}) {
    SCOPED_TRACE(onTap);
    MiscStrategy::Instance().Load(playertest::TableText(
        {{"d_play_ngs_in_game", "ads", "", onTap ? "[click=true]" : "[click=false]"}}));
    const int before = interstitials();
    auto* v = Open(false, 3);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->tapInterstitial(), onTap);
    Step(60);
    EXPECT_EQ(interstitials(), before + (onTap ? 0 : 1));
    ASSERT_TRUE(Tap(v->block_go()));
    ASSERT_TRUE(harness->StepUntil([&] { return !v->continuing(); }, 200));
    // One in total for either round: the tap adds the interstitial in the onTap round and must not
    // add a second one in the other.
    EXPECT_EQ(interstitials(), before + 1);
    mgr().CloseView(ViewIds::Victory);
    Closed();
    RecordSwitches();
  }
  // After the video: no interstitial on the way out.
  SelfMaxSDK::LoadRewardedAds();
  // The strategy of the last round, click = true, is still loaded, so an ordinary tap would ask
  // for an interstitial here. An unchanged count thus proves that the watched video holds it back.
  const int before = interstitials();
  auto* v = Open(false, 3);
  ASSERT_TRUE(v && v->videoOffered());
  Step(20);
  SimulatedNetwork().scriptedShows = {Show::Watched};
  ASSERT_TRUE(Tap(v->ad_btn()));
  ASSERT_TRUE(harness->StepUntil([&] { return !v->continuing(); }, 200));
  EXPECT_TRUE(Logged("Play Video v_lv_complete_spin"));
  EXPECT_EQ(interstitials(), before);
  EXPECT_EQ(scenes, std::vector<std::string>{"Main"});
}
