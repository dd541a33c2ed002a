// The level editor's report on the real board: the edited variant's empty slots, the walk over
// the level files with a picture of each and the sheet, and a failure in the middle of the walk.
#include <filesystem>
#include <stdexcept>

#include "src/board/BoxComponents.h"
#include "src/board/GameController.h"
#include "src/board/LevelEntryPortImpl.h"
#include "src/board/LevelReportPortImpl.h"
#include "src/board/fill/FillRandom.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/ids/view/Game.h"
#include "src/levels/Install.h"
#include "src/levels/LevelReportPort.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/strategy/ExcelUtil.h"
#include "tests/src/tools/LevelEditorTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The board's own report port with a record of what it was asked, the slots counted a second
// way (slot by slot), and a failure on demand.
class WatchedBoard final : public LevelReportPort {
 public:
  // Only a reference to the real port is kept, so that port must outlive this wrapper.
  explicit WatchedBoard(LevelReportPort& real) : real_(real) {}
  // The request is recorded before the throw, so a level that fails still appears in the list:
  // with failOn at 2, a walk leaves {1, 2}.
  bool Build(const levels::LevelData& level, int variant) override {
    built.push_back(level.Id);
    variants.push_back(variant);
    if (level.Id == failOn) throw std::runtime_error("board failed");
    return real_.Build(level, variant);
  }
  bool Ready() const override { return real_.Ready(); }
  // The second count is taken while the board still stands, and kept so a test can compare it
  // after the board is gone. It is cleared on each call, so after a walk it describes the last
  // board only.
  std::vector<int> CountEmptySlots() const override {
    std::vector<int> counts = real_.CountEmptySlots();
    slotBySlot.clear();
    for (GoodsBox* box : GameController::Instance().Boxes)
      for (int layer = 0; layer < box->GetLayerCount(); ++layer) {
        // Boxes may differ in depth. When a three-layer box follows a one-layer box, the list
        // grows from one to three, the new layers start at 0 and earlier counts stay.
        if (static_cast<int>(slotBySlot.size()) <= layer) slotBySlot.resize(static_cast<size_t>(layer) + 1, 0);
        const int slots = static_cast<int>(box->GetLayer(layer)->size());
        // A slot without goods adds 1: a layer of three slots holding one item adds 2.
        for (int s = 0; s < slots; ++s) slotBySlot[static_cast<size_t>(layer)] += box->GetGoods(layer, s) ? 0 : 1;
      }
    // The real port's numbers go back untouched, so the editor's text is built from them and the
    // comparison stays independent.
    return counts;
  }
  engine::Camera* BoardCamera() const override { return real_.BoardCamera(); }
  void TearDown() override { real_.TearDown(); }

  std::vector<int> built, variants;
  // Mutable because the counting method it is filled in is const.
  mutable std::vector<int> slotBySlot;
  int failOn = -1;

 private:
  LevelReportPort& real_;
};

class LevelReportTest : public toolstest::LevelEditorViewsTest {
 protected:
  // With graphics: the walk renders each board into its picture.
  LevelReportTest() : LevelEditorViewsTest(WithGraphics()) {}
  // Static because it supplies the base constructor's argument, before this object's own members
  // exist.
  static engine::testing::HarnessOptions WithGraphics() {
    engine::testing::HarnessOptions o;
    o.graphics = true;
    return o;
  }
  void SetUp() override {
    LevelEditorViewsTest::SetUp();
    RegisterFxComponents(ComponentRegistry::Instance());
    RegisterBoxComponents(ComponentRegistry::Instance());
    UserSegmentCounters::Init();
    levels::InstallLookup();
    // A fixed seed makes the random fill repeatable from run to run.
    FillRandom::Seed(11);
    PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 1);
    InstallLevelEntryPort();
    InstallLevelReportPort();
    // The wrapper needs the real port, so it can only be built after the install above; hence the
    // optional. Installing it next puts it between the editor and the board.
    watched_.emplace(Port<LevelReportPort>::Get());
    Port<LevelReportPort>::Install(&*watched_);
    mgr();
    Step(2);
  }
  void TearDown() override {
    // The assets folder is shared state and would carry over into later tests. An empty path means
    // the test never changed it.
    if (!packaged_.empty()) PackagedResources::SetAssetsDir(packaged_);
    // Both ports are cleared while the fixture still exists, since one of them points at its
    // member watched_.
    Port<LevelReportPort>::Install(nullptr);
    Port<LevelEntryPort>::Install(nullptr);
    GameController::Instance().DestroyScene();
    LevelEditorViewsTest::TearDown();
  }
  // The packaged resources with only the level files 1 to `last` (links to the real ones).
  void KeepLevelsUpTo(int last) {
    packaged_ = PackagedResources::AssetsDir();
    const fs::path copy = work_ / "assets";
    fs::create_directories(copy / "Resources" / "Levels");
    // Resources and Levels are made as real folders and everything around them is linked. Linking
    // Resources whole would bring every level file back into the walk.
    for (const fs::directory_entry& e : fs::directory_iterator(packaged_))
      if (e.path().filename() != "Resources") fs::create_directory_symlink(e.path(), copy / e.path().filename());
    for (const fs::directory_entry& e : fs::directory_iterator(packaged_ / "Resources"))
      if (e.path().filename() != "Levels") fs::create_symlink(e.path(), copy / "Resources" / e.path().filename());
    for (int id = 1; id <= last; ++id)
      fs::create_symlink(packaged_ / "Resources" / "Levels" / (std::to_string(id) + ".bytes"),
                         copy / "Resources" / "Levels" / (std::to_string(id) + ".bytes"));
    PackagedResources::SetAssetsDir(copy);
  }
  void WaitForReport(UILevelEditorView* v) {
    // The bound turns a report that never finishes into a failed assertion instead of an endless
    // loop.
    harness->StepUntil([&] { return !v->Reporting(); }, 600);
    ASSERT_FALSE(v->Reporting());
    Step();
  }
  std::optional<WatchedBoard> watched_;
  fs::path packaged_;
};

TEST_F(LevelReportTest, TextsAndRows) {
  EXPECT_EQ(UILevelEditorView::CurrentLevelText({}), "总层数：0，平均空格数：0\n");
  // Seven empty slots over three layers average 2.33 and show as 2. The empty list above gives 0,
  // with no layers to divide by.
  EXPECT_EQ(UILevelEditorView::CurrentLevelText({3, 2, 2}), "总层数：3，平均空格数：2\n第1层：3\n第2层：2\n第3层：2\n");
  // The header is as wide as the deepest level, here five layers, and shorter rows are not padded.
  // A level without layers gets "-" for its average, unlike the 0 in the panel text. The last row
  // averages 6 / 5 and shows 1.
  const std::vector<std::vector<std::string>> rows = UILevelEditorView::ReportRows({{1, 2, 3}, {}, {5, 0, 0, 0, 1}});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"关卡", "层数", "平均空格数", "第1层", "第2层", "第3层", "第4层", "第5层"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "3", "2", "1", "2", "3"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "0", "-"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"3", "5", "1", "5", "0", "0", "0", "1"}));
}

TEST_F(LevelReportTest, CurrentVariantCountsMatchTheBoard) {
  UILevelEditorView* v = OpenEditor(2);
  ASSERT_NE(v, nullptr);
  MapEditorMgr& m = MapEditorMgr::Instance();
  m.AddVariant(v->levelFileId());
  // Variant 1 is selected so that a report that fell back to the first variant would be noticed.
  m.SelectVariant(1);
  const levels::LevelData before = Stored(2, 1);
  Tap(v->MenuButton("cal_layer_and_empty_btn"));
  WaitForReport(v);
  ASSERT_EQ(watched_->built, std::vector<int>{2});
  EXPECT_EQ(watched_->variants, std::vector<int>{1});
  ASSERT_FALSE(watched_->slotBySlot.empty());
  EXPECT_TRUE(v->editor_info_rect()->activeSelf());
  // The expected text comes from the slot-by-slot count, not from the numbers the editor received.
  EXPECT_EQ(v->editor_info_txt()->text(), UILevelEditorView::CurrentLevelText(watched_->slotBySlot));
  EXPECT_FALSE(IsOpen(ViewIds::Game));
  EXPECT_EQ(GameController::Instance().Boxes.size(), 0u);
  // Measuring writes nothing; a tap on the panel hides it.
  EXPECT_TRUE(Stored(2, 1).Equals(before));
  Tap(v->editor_info_rect());
  EXPECT_FALSE(v->editor_info_rect()->activeSelf());
}

TEST_F(LevelReportTest, WalkWritesAPictureEachAndTheSheet) {
  // Done before the editor opens, so that the editor and the walk both see just three levels.
  KeepLevelsUpTo(3);
  UILevelEditorView* v = OpenEditor(1);
  ASSERT_NE(v, nullptr);
  MapEditorMgr::Instance().AddVariant(v->levelFileId());
  // The walk must ignore this selection. With variant 0 selected, the zeros expected below would
  // prove nothing.
  MapEditorMgr::Instance().SelectVariant(1);
  Tap(v->MenuButton("capture_btn"));
  // Checked right after the tap, while the walk is still running: input has to be blocked until it
  // ends.
  EXPECT_GT(root->GetBlockCount(), 0);
  WaitForReport(v);
  EXPECT_EQ(watched_->built, (std::vector<int>{1, 2, 3}));
  // Each file's first variant is measured, and the trial is told so.
  EXPECT_EQ(watched_->variants, (std::vector<int>{0, 0, 0}));
  for (int id = 1; id <= 3; ++id) {
    const fs::path png = work_ / "ScreenShot" / (std::to_string(id) + ".png");
    EXPECT_TRUE(fs::exists(png)) << png;
    // Existence alone would also accept an empty file, so the picture must have some content.
    EXPECT_GT(fs::file_size(png), 1000u);
  }
  const ExcelRows rows = ExcelUtil::ReadFirstSheet((work_ / "LevelReport.xlsx").string());
  // One header row and three levels, so level 3 is in row 3.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][0], "关卡");
  EXPECT_EQ(rows[3][0], "3");
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_TRUE(v->GetCanvas()->enabled());
  EXPECT_FALSE(IsOpen(ViewIds::Game));
}

TEST_F(LevelReportTest, AFailureMidWalkGivesInputBack) {
  KeepLevelsUpTo(3);
  UILevelEditorView* v = OpenEditor(1);
  ASSERT_NE(v, nullptr);
  // Level 1 succeeds first, so the failure comes with work already done and a board already used.
  watched_->failOn = 2;
  Tap(v->MenuButton("capture_btn"));
  WaitForReport(v);
  // Level 3 is missing: the walk stops at the failure and does not skip past it.
  EXPECT_EQ(watched_->built, (std::vector<int>{1, 2}));
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_TRUE(v->GetCanvas()->enabled());
  EXPECT_FALSE(IsOpen(ViewIds::Game));
  EXPECT_EQ(GameController::Instance().Boxes.size(), 0u);
  EXPECT_TRUE(Toasted("board failed"));
  // The sheet is not written for a partial walk, even though level 1 was measured.
  EXPECT_FALSE(fs::exists(work_ / "LevelReport.xlsx"));
  // The editor answers taps again.
  Tap(v->MenuButton("next_level_btn"));
  // The editor was still on level 1 after the failed walk, so one step forward gives 2.
  EXPECT_EQ(v->level(), 2);
}

}  // namespace
