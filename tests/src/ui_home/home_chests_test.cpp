// The home chests and the collect activity's progress: readiness by the shown progress, claims
// with what they store and save, the claim tasks of the popup queue, taps on the chests, and the
// collect progress's claim sequences with their store writes and backend saves in order.
#include <glm/vec3.hpp>

#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/RewardGrant.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/CollectActivityClaim.h"
#include "src/core/ids/view/LevelChest.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/OpenBox.h"
#include "src/core/ids/view/StarChest.h"
#include "src/core/view/ViewRegistry.h"
#include "src/ui/home/HomeEntryPaths.h"
#include "tests/src/ui_home/HomeTestSupport.h"
#include "tests/support/StandInView.h"

namespace mainscreen {
namespace {

namespace P = HomePaths;

// What the chest and claim views were opened with, in order.
struct Opened {
  ViewId id;
  engine::Args args;
};
// The registered views are not created by the test, so they write to one static log it can reach.
// The log outlives a test case, which is why SetUp and TearDown both clear it.
std::vector<Opened>& OpenLog() {
  static std::vector<Opened> log;
  return log;
}
class RecordingController : public ViewController<StandInView> {};
// SetArgs is not told which view it serves, so each id gets its own class with the id compiled in.
template <ViewId Id>
class Recording : public RecordingController {
 public:
  void SetArgs(const engine::Args& args) override { OpenLog().push_back({Id, args}); }
};

// Every save with the stored value of its field at the moment of the save.
struct SaveLog : playertest::RecordingBackend {
  // value is what the save sent and stored is what the player data held at that moment; they
  // differ when a save runs ahead of its store.
  struct Entry {
    std::string field;
    int value = 0;
    int stored = 0;
  };
  std::vector<Entry> saves;
  // Only int fields are logged, one entry per field and not per call; other kinds of field pass
  // without a trace.
  void SaveData(const VelmoraDataFields& fields) override {
    for (const auto& f : fields)
      if (const auto* i = std::get_if<VelmoraDefine::IntDataField>(&f)) saves.push_back({i->name, i->value, StoredOf(i->name)});
  }
  // Maps a backend field name to its local key; the two differ for LvChestClaim. An unmapped field
  // gives -1, so a stored-before-saved check on it fails until it is added here.
  static int StoredOf(const std::string& field) {
    if (field == "CollectPro") return PDS::GetInt(K::CollectPro);
    if (field == "CollectEntityTmp") return PDS::GetInt(K::CollectEntityTmp);
    if (field == "CollectStage") return PDS::GetInt(K::CollectStage);
    if (field == "LvChestClaim") return PDS::GetInt(K::LvChestClaimLv);
    return -1;
  }
  // Each entry is followed by a space, the last one too, so the expected strings end in a space.
  std::string Text() const {
    std::string s;
    for (const Entry& e : saves) s += e.field + "=" + std::to_string(e.value) + " ";
    return s;
  }
};

class HomeChestsTest : public HomeTest {
 protected:
  // These cases read no pixels: a quarter of the screen draws the same layout in less time.
  HomeChestsTest() : HomeTest({.graphics = true, .width = 270, .height = 480}) {}
  void SetUp() override {
    HomeTest::SetUp();
    OpenLog().clear();
    ViewRegistry::Register<Recording<ViewIds::OpenBox>>(ViewIds::OpenBox);
    ViewRegistry::Register<Recording<ViewIds::StarChest>>(ViewIds::StarChest);
    ViewRegistry::Register<Recording<ViewIds::LevelChest>>(ViewIds::LevelChest);
    ViewRegistry::Register<Recording<ViewIds::CollectActivityClaim>>(ViewIds::CollectActivityClaim);
    Port<PlayerBackend>::Install(&saves);
  }
  void TearDown() override {
    OpenLog().clear();
    HomeTest::TearDown();
  }
  // Runs the task to its end, closing every view it opens (a player closing each popup).
  std::vector<ViewId> RunClosingViews(engine::Routine routine, int frames = 1200) {
    std::vector<ViewId> order;
    // Taken before the task starts, so views opened earlier are left out and one opened during the
    // start is still counted.
    size_t seen = OpenLog().size();
    FrameTaskRef task = FrameTask::Start(std::move(routine), false);
    // 1200 frames of 1/30 s give the task 40 simulated seconds; a task that never ends then fails
    // the check below instead of hanging the test.
    for (int i = 0; i < frames && task.IsRunning(); ++i) {
      Step(1, 1.f / 30.f);
      for (; seen < OpenLog().size(); ++seen) order.push_back(OpenLog()[seen].id);
      // A claim task that waits for its popup goes on only once the popup is closed. The new log
      // entries are read first, then whichever of the four is open is closed.
      for (ViewId id : {ViewIds::OpenBox, ViewIds::CollectActivityClaim, ViewIds::StarChest, ViewIds::LevelChest})
        if (mgr().IsViewOpen(id)) mgr().CloseViewImmediate(id);
    }
    // Picks up what the loop did not read, such as a view opened by a task that finished as it
    // started.
    for (; seen < OpenLog().size(); ++seen) order.push_back(OpenLog()[seen].id);
    EXPECT_FALSE(task.IsRunning());
    return order;
  }
  // A missing argument gives -1, which is none of the modes 0, 1 and 2 expected below.
  static int ModeOf(const Opened& o) { return engine::ArgAt<int>(o.args, 0, -1); }
  static PropConfig RewardOf(const Opened& o) { return engine::ArgAt<PropConfig>(o.args, 1, PropConfig{}); }

  SaveLog saves;
};

// ---- chests ----

TEST_F(HomeChestsTest, StarChestClaimSpendsTheTargetReadBeforeTheClaim) {
  PlayerAt(12);
  PDS::SetInt(K::CurStar, 2030);
  // The page goes by the shown copy of the progress, so the copy is taken after the stars are set
  // and before the page opens.
  UserDataMgr::CaptureShownProgress();
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_TRUE(home->IsStarChestReady());
  home->ClaimStarChest();
  ASSERT_EQ(OpenLog().size(), 1u);
  EXPECT_EQ(OpenLog()[0].id, ViewIds::OpenBox);
  EXPECT_EQ(engine::ArgAt<int>(OpenLog()[0].args, 0, -1), 0);  // OpenBoxKind::Star
  // The fallback scale is 0, so a positive x also proves that the third argument was passed.
  const glm::vec3 scale = engine::ArgAt<glm::vec3>(OpenLog()[0].args, 2, glm::vec3(0.f));
  EXPECT_GT(scale.x, 0.f);
  // 2030 - 2000 = 30. The claim moves the target on to 3000, and subtracting that one would give
  // -970.
  EXPECT_EQ(PDS::GetInt(K::CurStar), 30);
  EXPECT_EQ(UserDataMgr::shownStar(), 30);
  EXPECT_EQ(UserDataMgr::GetStarBoxTarget(), 3000);
  EXPECT_FALSE(home->IsStarChestReady());
  EXPECT_EQ(Text(home, P::kStarChestProText), "30/3000");
}

TEST_F(HomeChestsTest, LevelChestClaimStoresThenSavesItsLevel) {
  PlayerAt(11);
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_TRUE(home->IsLevelChestReady());
  EXPECT_FALSE(Active(home, P::kLevelChestDesc));
  EXPECT_TRUE(Active(home, P::kLevelChestClaim));
  home->ClaimLevelChest();
  // The chest's own level is stored, 10, and not the player's 11. The bar then counts from there:
  // 11 - 10 = 1 of 20 - 10 = 10.
  EXPECT_EQ(PDS::GetInt(K::LvChestClaimLv), 10);
  ASSERT_EQ(saves.saves.size(), 1u);
  EXPECT_EQ(saves.saves[0].field, "LvChestClaim");
  EXPECT_EQ(saves.saves[0].value, 10);
  EXPECT_EQ(saves.saves[0].stored, 10);  // stored before the save
  EXPECT_EQ(UserDataMgr::GetNextLevelChestLevel(), 20);
  EXPECT_EQ(engine::ArgAt<int>(OpenLog()[0].args, 0, -1), 1);  // OpenBoxKind::Level
  EXPECT_EQ(Text(home, P::kLevelChestProText), "1/10");
  EXPECT_TRUE(Active(home, P::kLevelChestDesc));
}

TEST_F(HomeChestsTest, QueueClaimsEveryReadyLevelChestAndExplainsTheFirstOnce) {
  PlayerAt(31);
  PDS::SetInt(K::LvChestClaimLv, 10);
  UIMainHomePageWidget* home = OpenHome();
  // At level 31 with 10 claimed, the chests of 20 and 30 are both ready. The explaining view comes
  // once, after the first box, and each claim saves its own level.
  const std::vector<ViewId> order = RunClosingViews(home->PlayLevelChest());
  EXPECT_EQ(order, (std::vector<ViewId>{ViewIds::OpenBox, ViewIds::LevelChest, ViewIds::OpenBox}));
  EXPECT_EQ(saves.Text(), "LvChestClaim=20 LvChestClaim=30 ");
  EXPECT_EQ(PDS::GetInt(K::LvChestClaimLv), 30);
  EXPECT_TRUE(PDS::GetBool(K::EverClaimLevelBox));
  EXPECT_FALSE(home->IsLevelChestReady());
  // This stand-in box closes without paying: the kept chest opens again on the next run.
  EXPECT_EQ(RunClosingViews(home->PlayLevelChest()), std::vector<ViewId>{ViewIds::OpenBox});
  // Once a box has paid, a later run with nothing ready opens nothing.
  RewardGrant::PayPending("open_box", kOpenBoxKeptKey, {}, ItemChangeReason::OpenBox);
  EXPECT_TRUE(RunClosingViews(home->PlayLevelChest()).empty());
}

TEST_F(HomeChestsTest, QueueStarChestExplainsOnlyTheVeryFirstClaim) {
  PlayerAt(12);
  // Marked as claimed before, so the box opens with no explaining view after it. 2100 - 2000
  // leaves 100 stars.
  PDS::SetBool(K::EverClaimStarBox, true);
  PDS::SetInt(K::CurStar, 2100);
  UserDataMgr::CaptureShownProgress();
  UIMainHomePageWidget* home = OpenHome();
  EXPECT_EQ(RunClosingViews(home->PlayStarChest()), std::vector<ViewId>{ViewIds::OpenBox});
  EXPECT_EQ(PDS::GetInt(K::CurStar), 100);
}

TEST_F(HomeChestsTest, ChestTapsExplainOrClaim) {
  PlayerAt(12);
  // 1500 is short of the 2000 target, so the first tap explains the chest and spends nothing.
  PDS::SetInt(K::CurStar, 1500);
  UserDataMgr::CaptureShownProgress();
  UIMainHomePageWidget* home = OpenHome();
  SettleView(ViewIds::Main);
  ASSERT_TRUE(TapOn(home, P::kStarChestEntry));
  ASSERT_EQ(OpenLog().size(), 1u);
  EXPECT_EQ(OpenLog()[0].id, ViewIds::StarChest);
  SettleView(ViewIds::StarChest);
  mgr().CloseViewImmediate(ViewIds::StarChest);
  Step(3);
  ASSERT_TRUE(TapOn(home, P::kLevelChest));  // 12 of 10: ready
  ASSERT_EQ(OpenLog().size(), 2u);
  EXPECT_EQ(OpenLog()[1].id, ViewIds::OpenBox);
  EXPECT_EQ(PDS::GetInt(K::LvChestClaimLv), 10);
  SettleView(ViewIds::OpenBox);
  mgr().CloseViewImmediate(ViewIds::OpenBox);
  // Only the shown count is raised while the stored one stays at 1500; the refresh then brings up
  // the claim button that the last tap needs.
  UserDataMgr::shownStar() = 2000;
  home->RefreshStarChest();
  Step(3);
  ASSERT_TRUE(TapOn(home, P::kStarChestClaim));
  ASSERT_EQ(OpenLog().size(), 3u);
  EXPECT_EQ(OpenLog()[2].id, ViewIds::OpenBox);
  // Of the two star chest taps only the one on a ready chest counts as a claim.
  EXPECT_EQ(PDS::GetInt(K::ClaimStarBoxTimes), 1);
}

// ---- collect-activity progress ----

class CollectProgressTest : public HomeChestsTest {
 protected:
  // Sets up one run: needs[i] is the size of task i and its reward is 100 * (i + 1) coins, so a
  // reward tells which task it came from. The data is set before the page opens, and the saves are
  // cleared last so that any made while opening are not counted.
  void Start(int stage, int pro, int collected, std::vector<int> needs) {
    PlayerAt(20);
    sources.collectEnabled = sources.collectRunning = true;
    sources.tasks.clear();
    for (size_t i = 0; i < needs.size(); ++i) sources.tasks.push_back({needs[i], PropConfig(ItemId::Coin, 100 * static_cast<int>(i + 1))});
    PDS::SetInt(K::CollectStage, stage);
    PDS::SetInt(K::CollectPro, pro);
    PDS::SetInt(K::CollectEntityTmp, collected);
    home = OpenHome();
    saves.saves.clear();
  }
  // Every save was made after its value was stored.
  void ExpectStoredBeforeSaved() {
    for (const auto& s : saves.saves) EXPECT_EQ(s.stored, s.value) << s.field;
  }
  // The claim view's modes in the order they were opened: 1 claims one task, 0 shows the next
  // award and 2 claims several at once. Other views in the log are skipped.
  std::vector<int> Modes() const {
    std::vector<int> m;
    for (const Opened& o : OpenLog())
      if (o.id == ViewIds::CollectActivityClaim) m.push_back(ModeOf(o));
    return m;
  }
  UIMainHomePageWidget* home = nullptr;
};

// 3 + 2 fills the task of 5 exactly, so nothing is left over. The stage moves to 1 with progress
// 0, and the second view shows the 200 coins of the next task.
TEST_F(CollectProgressTest, OneTaskCompletedClaimsItThenShowsTheNext) {
  Start(0, 3, 2, {5, 5});
  RunClosingViews(home->PlayCollectEntityFlight());
  EXPECT_EQ(Modes(), (std::vector<int>{1, 0}));  // SingleClaim, SingleShow
  EXPECT_EQ(RewardOf(OpenLog()[0]), PropConfig(ItemId::Coin, 100));
  EXPECT_EQ(RewardOf(OpenLog()[1]), PropConfig(ItemId::Coin, 200));
  EXPECT_EQ(saves.Text(), "CollectPro=5 CollectEntityTmp=0 CollectStage=1 CollectPro=0 CollectEntityTmp=0 ");
  ExpectStoredBeforeSaved();
  EXPECT_EQ(sources.collectEvents, std::vector<int>{2});
  EXPECT_EQ(PDS::GetInt(K::CollectStage), 1);
  EXPECT_EQ(Text(home, P::kCollectProText), "0/5");
}

// 10 items on a progress of 3: 2 finish the first task and leave 8, 5 finish the second and leave
// 3, and the third stops at 3 of 5. Each completed task saves its own four values, but the player
// sees a single claim.
TEST_F(CollectProgressTest, SeveralTasksCompletedMakeOneClaimAtTheEnd) {
  Start(0, 3, 10, {5, 5, 5});
  RunClosingViews(home->PlayCollectEntityFlight());
  EXPECT_EQ(Modes(), std::vector<int>{2});  // MultiAward only
  // The multi claim carries its rewards as a list in the fourth argument, in task order and
  // without the unfinished third task.
  const auto rewards = engine::ArgAt<std::vector<PropConfig>>(OpenLog().back().args, 3, {});
  EXPECT_EQ(rewards, (std::vector<PropConfig>{PropConfig(ItemId::Coin, 100), PropConfig(ItemId::Coin, 200)}));
  EXPECT_EQ(saves.Text(),
            "CollectPro=5 CollectEntityTmp=8 CollectStage=1 CollectPro=0 "
            "CollectPro=5 CollectEntityTmp=3 CollectStage=2 CollectPro=0 "
            "CollectPro=3 CollectEntityTmp=0 CollectEntityTmp=0 ");
  ExpectStoredBeforeSaved();
  // The award came back at its normal scale with the third task's reward.
  Step(60, 1.f / 30.f);
  EXPECT_EQ(home->CollectAward()->award(), PropConfig(ItemId::Coin, 300));
  EXPECT_NEAR(home->CollectAward()->rect()->localScale().x, 0.5f, 1e-3f);
  EXPECT_EQ(Text(home, P::kCollectProText), "3/5");
}

// 2 of the 4 items finish the first task and the other 2 start the next one, so the single claim
// and the next award are both shown.
TEST_F(CollectProgressTest, CompletedTaskThenTheRestOnTheNext) {
  Start(0, 3, 4, {5, 5});
  RunClosingViews(home->PlayCollectEntityFlight());
  EXPECT_EQ(Modes(), (std::vector<int>{1, 0}));
  EXPECT_EQ(saves.Text(), "CollectPro=5 CollectEntityTmp=2 CollectStage=1 CollectPro=0 CollectPro=2 CollectEntityTmp=0 CollectEntityTmp=0 ");
  ExpectStoredBeforeSaved();
}

TEST_F(CollectProgressTest, LastTaskCompletedShowsNoNextAward) {
  // Stage 1 is the last of two tasks. 5 of the 9 items complete it, the stage goes to 2, past the
  // list, and the 4 left over are cleared to 0.
  Start(1, 0, 9, {5, 5});
  RunClosingViews(home->PlayCollectEntityFlight());
  EXPECT_EQ(Modes(), std::vector<int>{1});  // the claim only; the items left over are dropped
  EXPECT_EQ(saves.Text(), "CollectPro=5 CollectEntityTmp=4 CollectStage=2 CollectPro=0 CollectEntityTmp=0 ");
  EXPECT_EQ(PDS::GetInt(K::CollectEntityTmp), 0);
}

TEST_F(CollectProgressTest, NothingCollectedStillSavesOneEmptyStep) {
  Start(0, 2, 0, {5});
  RunClosingViews(home->PlayCollectEntityFlight());
  EXPECT_TRUE(Modes().empty());
  EXPECT_EQ(saves.Text(), "CollectPro=2 CollectEntityTmp=0 CollectEntityTmp=0 ");
  EXPECT_FALSE(home->CollectFlyItem()->rect()->gameObject()->activeSelf());
}

TEST_F(CollectProgressTest, ProgressPastANeedOrANeedOfZeroNeverAddsANegativeAmount) {
  // A remote change left progress 7 on a task of 5, and the next task needs nothing.
  Start(0, 7, 3, {5, 0, 4});
  // Runs the progress part without the flight. Task 0 would otherwise add 5 - 7 = -2 and turn the
  // 3 collected items into 5.
  RunClosingViews(home->PlayCollectProgress());
  for (const auto& s : saves.saves) EXPECT_GE(s.value, 0) << s.field;
  EXPECT_EQ(saves.Text(),
            "CollectPro=7 CollectEntityTmp=3 CollectStage=1 CollectPro=0 "  // nothing added: task 0 is already done
            "CollectPro=0 CollectEntityTmp=3 CollectStage=2 CollectPro=0 "  // a need of 0 completes at once
            "CollectPro=3 CollectEntityTmp=0 CollectEntityTmp=0 ");
  EXPECT_EQ(Modes(), std::vector<int>{2});  // tasks 0 and 1 together
}

// 12 items finish two tasks and leave 2 on the third, so the run passes through several steps and
// a claim. Blocks are counted, so one not given back would leave the screen without input.
TEST_F(CollectProgressTest, InputBlocksAreAllGivenBack) {
  Start(0, 0, 12, {5, 5, 5});
  const int before = root->GetBlockCount();
  RunClosingViews(home->PlayCollectEntityFlight());
  EXPECT_EQ(root->GetBlockCount(), before);
}

TEST_F(CollectProgressTest, NotRunningLeavesTheCollectedItems) {
  Start(0, 0, 4, {5});
  // Switched off after Start, which always turns it on. The flight then does nothing and the 4
  // items stay stored.
  sources.collectRunning = false;
  RunClosingViews(home->PlayCollectEntityFlight());
  EXPECT_TRUE(saves.saves.empty());
  EXPECT_EQ(PDS::GetInt(K::CollectEntityTmp), 4);
}

}  // namespace
}  // namespace mainscreen
