/*
 * Drives the spreadsheet export and import of maps and levels on real files in the test's working
 * folder. Records go into the store through LevelRepository. Sheets come either from an export or
 * are written cell by cell with ExcelUtil, and the import then reads them from the same fixed
 * path. Results are judged by sheet cells, reloaded records, exception texts and file modification
 * times. Throughout, an import that fails must leave the stored records as they were, and one that
 * brings no change must not rewrite them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "src/core/data/Base64.h"
#include "src/levels/RecordCodec.h"
#include "src/player/strategy/ExcelUtil.h"
#include "src/tools/MapEditorMgr.h"
#include "tests/src/tools/ToolsTestSupport.h"

using levels::BoxType;
using levels::LevelData;
using levels::LevelRepository;
using toolstest::Box;
using toolstest::Map;

namespace {

class MapSheetsTest : public toolstest::ToolsTest {
 protected:
  // Stores two maps and three level records: level 1, its variant 1 (differing only in the time
  // limit) and level 2. A level export therefore has four rows with its header, and a map export
  // three.
  void StoreStarterContent() {
    levels::MapData a = Map(1, {Box(1, 0, 0, BoxType::NormalBox, {2}), Box(2, 6, 0, BoxType::LockBox, {1, 3})});
    levels::MapData b = Map(2, {Box(1, 0, 0, BoxType::ScrollBox, {0, 1, 2}), Box(3, 0, 4, BoxType::SwitchBox, {0, 5, 1})});
    LevelRepository::SaveMap(&a);
    LevelRepository::SaveMap(&b);
    LevelData l1;
    l1.Id = 1;
    l1.MapId = 1;
    l1.TimeLimit = 90;
    l1.GoodsEntries = {{"apple", 3}, {"!fruit", 2}};
    l1.LayerEmptySpecs = {{0, 2}, {2, 1}};
    l1.EmptyRate = 10;
    levels::GoodsLayerParam lp;
    lp.Layer = 1;
    lp.Rate3A = 5;
    lp.Cross1A = {1, 2};
    l1.LayerParams = {lp};
    // Map 1 has boxes 1 and 2 only, so the entry for serial 7 matches no box; the export is still
    // expected to write it.
    l1.BoxParamOverrides = {{2, {0, 1, 2}}, {7, {0, 3}}};
    l1.SingleForwardFill = {1, 3};
    l1.DropLayerWeights = {{0, 10}, {1, 30}};
    l1.LockBoxCount = 2;
    LevelData l1v1 = l1;
    l1v1.TimeLimit = 80;
    LevelData l2;
    l2.Id = 2;
    l2.MapId = 2;
    l2.TimeLimit = 60;
    LevelRepository::SaveLevel(&l1, 0);
    LevelRepository::SaveLevel(&l1v1, 1);
    LevelRepository::SaveLevel(&l2, 0);
  }
  std::string LevelSheet() const { return (Work() / "Excels" / "Level.xlsx").string(); }
  std::string MapSheet() const { return (Work() / "Excels" / "Map.xlsx").string(); }
  // Sets every stored record's time back, so a rewrite shows in its modification time.
  std::map<std::string, std::filesystem::file_time_type> AgeStoredFiles() {
    std::map<std::string, std::filesystem::file_time_type> times;
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* folder : {"Levels", "Maps"})
      if (std::filesystem::exists(Work() / folder))
        for (const auto& e : std::filesystem::directory_iterator(Work() / folder)) {
          std::filesystem::last_write_time(e.path(), old);
          times[e.path().string()] = old;
        }
    return times;
  }
  // The times reveal a rewritten file and the count an added one; a removed file makes
  // last_write_time throw. Both folders must exist, as directory_iterator throws on a missing one,
  // so store some content first.
  void ExpectUnchanged(const std::map<std::string, std::filesystem::file_time_type>& times) {
    for (const auto& [path, t] : times) EXPECT_EQ(std::filesystem::last_write_time(path), t) << path;
    size_t files = 0;
    for (const char* folder : {"Levels", "Maps"})
      for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Work() / folder)) ++files;
    EXPECT_EQ(files, times.size());
  }
  // Returns the exception's text, or "" when op returns normally, so comparing with "" tells
  // failure from success.
  static std::string Raises(void (*op)()) {
    try {
      op();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(MapSheetsTest, ExportThenImportRoundTripsWithoutRewritingAnything) {
  StoreStarterContent();
  MapEditorMgr::ExportMaps();
  MapEditorMgr::ExportLevels();
  const ExcelRows maps = ExcelUtil::ReadFirstSheet(MapSheet());
  ASSERT_EQ(maps.size(), 3u);
  EXPECT_EQ(maps[0][0], "ID");
  // The counts per box kind begin at column 5, which makes this the tenth of them.
  EXPECT_EQ(maps[0][14], "DropBox");
  // Both boxes of map 1 stand on row 0, at columns 0 and 6: one distinct row, two distinct
  // columns.
  EXPECT_EQ(maps[1][2], "1");  // distinct rows
  EXPECT_EQ(maps[1][3], "2");  // distinct columns
  EXPECT_EQ(maps[1][4], "2");
  EXPECT_EQ(maps[1][5], "1");  // one normal box
  EXPECT_EQ(maps[1][6], "1");  // one lock box
  const ExcelRows levels = ExcelUtil::ReadFirstSheet(LevelSheet());
  ASSERT_EQ(levels.size(), 4u);
  ASSERT_EQ(levels[0].size(), 32u);
  EXPECT_EQ(levels[0][8], "层参数");
  const auto& row = levels[1];
  EXPECT_EQ(row[0], "1");
  EXPECT_EQ(levels[2][0], "1_1");
  EXPECT_EQ(row[4], "apple:3,!fruit:2");
  // The sheet counts these layers from 1: the stored {0, 2} and {2, 1} become 1:2 and 3:1. The
  // drop layer weights below keep their 0.
  EXPECT_EQ(row[6], "1:2,3:1");
  EXPECT_EQ(row[8].find_first_of(" \t\r\n"), std::string::npos);
  // Each box is written as serial+params, with a colon between boxes.
  EXPECT_EQ(row[12], "2+0,1,2:7+0,3");
  EXPECT_EQ(row[13], "1,3");
  EXPECT_EQ(row[14], "0,10:1,30");
  EXPECT_EQ(row[22], "1");  // the map's normal boxes

  // Aged after the export, so only a write by the imports can alter a time.
  const auto times = AgeStoredFiles();
  MapEditorMgr::ImportMaps();
  MapEditorMgr::ImportLevels();
  ExpectUnchanged(times);
}

TEST_F(MapSheetsTest, ImportedLevelsTakeIdsVariantsAndLenientNumbers) {
  StoreStarterContent();
  std::vector<std::string> header(32, "h");
  auto row = [](const std::string& id) {
    // 22 cells are enough: the remaining ten of the 32 columns hold the map's box counts, which an
    // import can do without.
    std::vector<std::string> r(22, "");
    r[0] = id;
    r[1] = "1";
    r[2] = "45";
    // The two lists treat an unreadable number differently: here x becomes 0, giving {0, 0}, while
    // in the next cell it is dropped, giving {1, 3}.
    r[12] = "4+0,x";
    r[13] = "1,x,3";
    return r;
  };
  // The variant's row comes before its base level's, so neither may depend on the other being
  // stored first.
  ExcelUtil::WriteSheet(LevelSheet(), {header, row("12_2"), row("12")});
  // Level 2 is not in this sheet but is loaded below: an import keeps stored levels that the sheet
  // does not name.
  MapEditorMgr::ImportLevels();
  std::optional<LevelData> v2 = LevelRepository::LoadLevel(12, 2);
  ASSERT_TRUE(v2);
  EXPECT_EQ(v2->TimeLimit, 45);
  ASSERT_EQ(v2->BoxParamOverrides.size(), 1u);
  EXPECT_EQ(v2->BoxParamOverrides[0].Params, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(v2->SingleForwardFill, (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(LevelRepository::LoadLevel(12, 0));
  // Fields without a column come back at a new record's defaults (the sheet does not carry them).
  LevelData versioned = *LevelRepository::LoadLevel(2, 0);
  versioned.LevelVersion = "v7";
  versioned.DropLayerDefault = 4;
  LevelRepository::SaveLevel(&versioned, 0);
  MapEditorMgr::ExportLevels();
  MapEditorMgr::ImportLevels();
  EXPECT_EQ(LevelRepository::LoadLevel(2, 0)->LevelVersion, "");
  EXPECT_EQ(LevelRepository::LoadLevel(2, 0)->DropLayerDefault, 1);
}

TEST_F(MapSheetsTest, BadLevelRowsNameTheirRowAndStoreNothing) {
  StoreStarterContent();
  struct Case {
    int column;
    std::string cell;
    std::string message;
  };
  // Messages count rows as a spreadsheet does: the header is row 1, the good row 2, the bad one 3.
  // Unlike a stray x among the numbers, a broken structure is an error: in "4+0,1:7" the second
  // box has no plus sign, and in "0,10:1" the second pair has no weight.
  const std::vector<Case> cases = {
      {4, "apple:3,", "解析第3行元素列表出现问题，检查格式"},
      {12, "4+0,1:7", "解析第3行第2个盒子参数出现问题，检查格式"},
      {14, "0,10:1", "解析第3行掉落柜层权重出现问题，检查格式"},
      {8, "[{\"Layer\":", "解析第3行层参数出现问题，检查格式"},
      {0, "0", "第3行的ID无效，检查格式"},
      {0, "x", "第3行的ID无效，检查格式"},
      {0, "5_-1", "第3行的ID无效，检查格式"},
      // A path or a stray part after the variant never falls back to a level it starts with.
      {0, "3_../../x", "第3行的ID无效，检查格式"},
      {0, "3_x", "第3行的ID无效，检查格式"},
      {0, "3_", "第3行的ID无效，检查格式"},
      {0, "3_1_2", "第3行的ID无效，检查格式"},
      {0, "../3", "第3行的ID无效，检查格式"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> good(22, "");
    good[0] = "20";
    good[1] = "1";
    std::vector<std::string> bad(22, "");
    bad[0] = "21";
    bad[1] = "1";
    bad[c.column] = c.cell;
    // The good row stands first, so an import that saved while reading would already have stored
    // level 20. All rows have to be parsed before the first save.
    ExcelUtil::WriteSheet(LevelSheet(), {std::vector<std::string>(32, "h"), good, bad});
    const auto times = AgeStoredFiles();
    EXPECT_EQ(Raises(&MapEditorMgr::ImportLevels), c.message) << c.cell;
    ExpectUnchanged(times);
    EXPECT_FALSE(LevelRepository::LoadLevel(20, 0)) << "the good row before the bad one was stored: " << c.cell;
  }
}

TEST_F(MapSheetsTest, BadMapRowsNameTheirRowAndStoreNothing) {
  StoreStarterContent();
  // A data cell holds the Base64 of the serialized record; the lambda turns the string into the
  // byte vector that is encoded.
  const std::string good = Base64::Encode([] {
    std::string bytes = levels::SerializeRecord(Map(7, {Box(1, 0, 0, BoxType::NormalBox)}));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }());
  struct Case {
    std::string id, data, message;
  };
  const std::vector<Case> cases = {
      {"", good, "第3行的ID无效，检查格式"},
      {"seven", good, "第3行的ID无效，检查格式"},
      {"0", good, "第3行的ID无效，检查格式"},
      {"8", "not base64!", "解析第3行地图数据出现问题，检查格式"},
      {"8", "//8=", "解析第3行地图数据出现问题，检查格式"},  // Base64 of bytes that are no map record
  };
  for (const Case& c : cases) {
    // Map 7 is not in the starter content, so storing the good row early would show up as an extra
    // file.
    ExcelUtil::WriteSheet(MapSheet(), {{"ID", "Data"}, {"7", good}, {c.id, c.data}});
    const auto times = AgeStoredFiles();
    EXPECT_EQ(Raises(&MapEditorMgr::ImportMaps), c.message) << c.id << " " << c.data;
    ExpectUnchanged(times);
  }
  // A row with an empty data cell is skipped; a good row stores its map whatever the count cells say.
  ExcelUtil::WriteSheet(MapSheet(), {{"ID", "Data"}, {"7", good, "99", "99"}, {"8", ""}});
  MapEditorMgr::ImportMaps();
  EXPECT_TRUE(LevelRepository::LoadMap(7));
  EXPECT_FALSE(LevelRepository::LoadMap(8));
}

TEST_F(MapSheetsTest, MissingOrEmptySheetsAreErrorsNotSuccesses) {
  EXPECT_EQ(Raises(&MapEditorMgr::ImportMaps), "文件不存在");
  EXPECT_EQ(Raises(&MapEditorMgr::ImportLevels), "文件不存在");
  // A header without data rows counts as an error too.
  ExcelUtil::WriteSheet(LevelSheet(), {{"ID"}});
  EXPECT_NE(Raises(&MapEditorMgr::ImportLevels), "");
  // Nothing stored: nothing to export, and the old sheet stays.
  EXPECT_NE(Raises(&MapEditorMgr::ExportLevels), "");
  // One row means the header-only sheet from above is still there: the export has to fail before
  // it touches the file.
  EXPECT_EQ(ExcelUtil::ReadFirstSheet(LevelSheet()).size(), 1u);
}

}  // namespace
