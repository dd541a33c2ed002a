/*
 * Checks the strategy tooling from end to end: workbooks written to and read from a temporary
 * folder, the model registry with its path conversion, the parsing of cells, and the packaged
 * tables evaluated row by row. Table texts come from the source tree through PackagedTexts; a test
 * either turns them into workbooks or puts them in the base fixture's map, where the strategy
 * tables find them. Registered parameters stand for the game's variables.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "BuildPaths.h"
#include "src/player/strategy/ExcelUtil.h"
#include "src/player/strategy/StrategyModelLoader.h"
#include "src/player/strategy/StrategyWorkbooks.h"
#include "tests/src/strategy/StrategyTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty string here, so the failure shows up later, where the
// text is parsed.
std::string ReadSource(const std::string& rel) {
  std::ifstream in(std::string(GAME_SOURCE_DIR) + "/" + rel);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ToolingTest : public StrategyTest {
 protected:
  void SetUp() override {
    StrategyTest::SetUp();
    // Process id and test name keep parallel runs apart. The folder is only named and emptied
    // here; the first workbook write creates it.
    dir = fs::temp_directory_path() / ("strategy_tooling_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    StrategyTest::TearDown();
  }
  // Keys are bare table names, without folder or extension, as StrategyWorkbooks expects them.
  std::map<std::string, std::string> PackagedTexts() {
    std::map<std::string, std::string> texts;
    for (std::string_view t : StrategyWorkbooks::kTables)
      texts[std::string(t)] = ReadSource("assets/data/encrypted/StrategyConfigs/" + std::string(t) + ".json");
    return texts;
  }
  fs::path dir;
};

TEST_F(ToolingTest, WorkbooksRoundTripTheirRows) {
  const std::string path = (dir / "nested/book.xlsx").string();
  // The rows hold cases a spreadsheet easily loses: empty cells at either end, a row with no
  // cells, outer spaces, and non-ASCII text.
  const ExcelWorkbook book = {
      {"First", {{"a", "b", "c"}, {"", "mid", ""}, {}, {" spaced ", "中文【】", "x|y=z,w"}}},
      {"", {{"only"}}},
  };
  ExcelUtil::WriteAll(path, book);
  ExcelWorkbook back = ExcelUtil::ReadAll(path);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], book[0]);
  // The sheet written without a name comes back with the default for its position. Positions count
  // from zero while the names count from one, so index 1 is the second sheet.
  EXPECT_EQ(back[1].first, ExcelUtil::SheetName(1));
  EXPECT_EQ(back[1].second, book[1].second);

  // Writing again replaces the old file.
  ExcelUtil::WriteSheet(path, {{"new"}});
  EXPECT_EQ(ExcelUtil::ReadFirstSheet(path), (ExcelRows{{"new"}}));
  EXPECT_EQ(ExcelUtil::ReadAll(path).size(), 1u);
  EXPECT_EQ(ExcelUtil::SheetName(0), "Sheet1");

  // A missing workbook reads as no sheets and its folder is created.
  const std::string missing = (dir / "fresh/none.xlsx").string();
  EXPECT_TRUE(ExcelUtil::ReadFirstSheet(missing).empty());
  // The read above made this folder, and the bad workbook below is written into it.
  EXPECT_TRUE(fs::is_directory(dir / "fresh"));
  // A file that is not a workbook is an error for the caller.
  std::ofstream(dir / "fresh/bad.xlsx") << "not a zip";
  EXPECT_THROW(ExcelUtil::ReadAll((dir / "fresh/bad.xlsx").string()), std::runtime_error);
}

// Without the spreadsheet module (missing, or a file that is no module) a read or write is an error
// for the caller after one log line per path; the old workbook is kept; the module beside the
// program loads again once the path is restored.
TEST_F(ToolingTest, AMissingSpreadsheetModuleIsAnErrorAndKeepsTheOldWorkbook) {
  const std::string path = (dir / "book.xlsx").string();
  // Besides giving the old content, this write creates the folder that not_a_module.so needs.
  ExcelUtil::WriteSheet(path, {{"old"}});
  std::ofstream(dir / "not_a_module.so") << "text";
  const std::string modules[] = {(dir / "missing/libgame_excel.so").string(), (dir / "not_a_module.so").string()};
  for (const std::string& module : modules) {
    // A new capture for each path lets the count below cover this path alone: three calls meet the
    // broken module, yet one line is logged.
    LogCapture log;
    ExcelUtil::SetModulePath(module);
    EXPECT_FALSE(ExcelUtil::ModuleAvailable()) << module;
    EXPECT_THROW(ExcelUtil::ReadAll(path), std::runtime_error) << module;
    EXPECT_THROW(ExcelUtil::WriteSheet(path, {{"new"}}), std::runtime_error) << module;
    EXPECT_EQ(log.Count("the spreadsheet module " + module + " cannot be loaded"), 1) << module;
    // The side file used while writing must not stay behind after a failed write.
    EXPECT_FALSE(fs::exists(path + ".writing")) << module;
    // A missing workbook still reads as no sheets: nothing to load.
    EXPECT_TRUE(ExcelUtil::ReadAll((dir / "none.xlsx").string()).empty()) << module;
  }
  ExcelUtil::SetModulePath("");
  EXPECT_TRUE(ExcelUtil::ModuleAvailable());
  // Finding the old row shows that both failed writes left the workbook untouched.
  EXPECT_EQ(ExcelUtil::ReadFirstSheet(path), (ExcelRows{{"old"}}));
}

TEST_F(ToolingTest, TheFourStrategyWorkbooksAreWrittenAndReadBack) {
  // One parameter of each of three types, so that the parameters workbook has content to compare.
  ParamRegistry::Register<int32_t>("u_lv_max", [] { return 1; });
  ParamRegistry::Register<double>("u_ltv", [] { return 0.0; });
  ParamRegistry::Register<std::string>("cg_country", [] { return std::string(); });
  const auto texts = PackagedTexts();
  StrategyWorkbooks::WriteAll(dir.string(), texts);

  // The expected books are built in memory from the same texts and registrations that WriteAll
  // used, then compared with what was read from disk.
  const std::pair<std::string_view, ExcelWorkbook> books[] = {
      {StrategyConfigPaths::StrategyWorkbook, StrategyWorkbooks::StrategyBook(texts)},
      {StrategyConfigPaths::NamesWorkbook, StrategyWorkbooks::NamesBook()},
      {StrategyConfigPaths::EnumsWorkbook, StrategyWorkbooks::EnumsBook()},
      {StrategyConfigPaths::ParamsWorkbook, StrategyWorkbooks::ParamsBook()},
  };
  for (const auto& [rel, expected] : books) {
    SCOPED_TRACE(std::string(rel));
    ExcelWorkbook back = StrategyConfigPaths::ReadWorkbook(dir.string() + "/" + std::string(rel));
    EXPECT_EQ(back, expected);
    // Two empty books would also be equal, so the comparison alone isn't enough.
    EXPECT_FALSE(back.empty());
  }
  // One row more than the three parameters registered above; another registration in this test
  // changes the count.
  EXPECT_EQ(StrategyWorkbooks::ParamsBook()[0].second.size(), 4u);

  // The tables workbook imports back into tables with the same rows.
  auto imported = StrategyWorkbooks::TableTexts(ExcelUtil::ReadAll(dir.string() + "/" + std::string(StrategyConfigPaths::StrategyWorkbook)));
  for (std::string_view t : StrategyWorkbooks::kTables) {
    EXPECT_EQ(JsonData::Parse(imported.at(std::string(t))).Lines.size(), JsonData::Parse(texts.at(std::string(t))).Lines.size());
    // Both texts go through StrategyBook one table at a time, which compares cells and not JSON
    // text, so layout differences in the JSON don't matter.
    EXPECT_EQ(StrategyWorkbooks::StrategyBook({{std::string(t), imported.at(std::string(t))}}),
              StrategyWorkbooks::StrategyBook({{std::string(t), texts.at(std::string(t))}}));
  }
  EXPECT_EQ(StrategyConfigPaths::Encode("AdStrategy", "text"), "text");
}

TEST_F(ToolingTest, ModelRegistryAndPaths) {
  StrategyModelLoader::Scan();
  EXPECT_EQ(StrategyModelLoader::Entries().size(), 6u);
  auto dict = StrategyModelLoader::Lookup("Dict");
  EXPECT_EQ(dict.typeName, "DictModel");
  EXPECT_EQ(dict.getterName, "GetDict");
  EXPECT_EQ(dict.returnTypeName, "Dictionary<string, string>");
  // The message matters as well as the type, which EXPECT_THROW can't check. ADD_FAILURE is
  // reached only if nothing was thrown.
  try {
    StrategyModelLoader::Lookup("date");
    ADD_FAILURE();
  } catch (const StrategyError& e) {
    EXPECT_STREQ(e.what(), "不支持的类型:date");
  }
  auto models = StrategyModelLoader::BuiltInModels();
  // The type name is new but the flag "int" is taken: the clash is found by flag.
  models.push_back({"OtherIntModel", {"int", "GetInt", "int"}});
  try {
    StrategyModelLoader::Scan(models);
    ADD_FAILURE();
  } catch (const StrategyError& e) {
    EXPECT_STREQ(e.what(), "加载策略Model信息异常，已经存在相同flag:int");
  }

  StrategyModelLoader::SetDataPath("C:\\game\\Assets");
  EXPECT_EQ(StrategyModelLoader::DataPath(), "C:/game/Assets");
  std::string full = StrategyModelLoader::ToFullPath(StrategyConfigPaths::AssetFolder);
  EXPECT_EQ(full, "C:/game/Assets/Resources/StrategyConfigs/");
  EXPECT_EQ(StrategyModelLoader::ToAssetPath(full), StrategyConfigPaths::AssetFolder);
  // The leading "Assets" stands for the data path itself, so it is replaced and not appended: the
  // result has one Assets folder, not two.
  EXPECT_EQ(StrategyModelLoader::ToFullPath("Assets\\x\\y"), "C:/game/Assets/x/y");
  try {
    StrategyModelLoader::ToFullPath("Other\\x");
    ADD_FAILURE();
  } catch (const StrategyError& e) {
    // The input had a backslash; the message shows the path after its separators were converted.
    EXPECT_STREQ(e.what(), "非法AssetPath:Other/x");
  }
  try {
    StrategyModelLoader::ToAssetPath("/elsewhere/x");
    ADD_FAILURE();
  } catch (const StrategyError& e) {
    EXPECT_STREQ(e.what(), "非法全路径:/elsewhere/x");
  }
  // The data path is static state that would otherwise carry over into later tests.
  StrategyModelLoader::SetDataPath("");
}

TEST_F(ToolingTest, CellKindsParse) {
  BoolModel b;
  // Outer spaces and letter case are ignored, and an empty cell counts as false.
  for (auto [text, v] : std::vector<std::pair<std::string, bool>>{{" Yes ", true}, {"TRUE", true}, {"no", false}, {"", false}}) {
    b.SetText(text);
    EXPECT_EQ(b.GetBool(), v) << text;
  }
  IntModel i;
  i.SetText("-12");
  EXPECT_EQ(i.GetInt(), -12);
  try {
    i.SetText("1.5");
    ADD_FAILURE();
  } catch (const StrategyError& e) {
    // rfind with position 0 tests for a prefix: the first two lines of the message are fixed,
    // whatever follows is free.
    EXPECT_EQ(std::string(e.what()).rfind("解析数据异常，rawData:1.5\n转换异常，1.5不是整型\n", 0), 0u) << e.what();
  }
}

// The packaged tables hold a row for every node the game asks for, and every row's conditions
// evaluate against the variables with their registered types.
TEST_F(ToolingTest, PackagedTablesCoverEveryNodeAndEvaluate) {
  const char* ints[] = {"u_ad_state", "u_lv_max", "cg_ngs_gap", "c_lv_start_add_prop_times", "c_lv_revive_add_time_times",
                        "c_lv_revive_shuffle_times", "c_get_life_times", "c_box_again_times", "c_buy_prop_times",
                        "u_iap_times", "c_lv_times_failed"};
  // Every getter returns 0, so the node results at the end belong to a player whose counters are
  // all zero.
  for (const char* n : ints) ParamRegistry::Register<int32_t>(n, [] { return 0; });
  // The texts must be in the map before a table is first read, under the exact path the reader is
  // asked for.
  for (const auto& [name, text] : PackagedTexts()) packaged["StrategyConfigs/" + name] = text;

  std::map<std::string, int> rowsOf;
  // Counts rows under "table/node". A row that lists several names counts once for each of them.
  auto check = [&](auto& table, std::string_view tableName) {
    for (const auto& row : table.AllRows()) {
      EXPECT_NO_THROW(row->IsValid()) << row->ToString();
      for (const auto& n : *row->names) rowsOf[std::string(tableName) + "/" + n]++;
    }
  };
  check(AdStrategy::Instance(), "AdStrategy");
  check(ActivityStrategy::Instance(), "ActivityStrategy");
  check(MiscStrategy::Instance(), "MiscStrategy");
  // Looking up a node without rows inserts a 0, so it fails the check with its name instead of
  // throwing.
  for (const auto& n : StrategyWorkbooks::KnownNodes())
    EXPECT_GT(rowsOf[std::string(n.table) + "/" + std::string(n.name)], 0) << n.table << " " << n.name;

  // A level-1 player: video ads load, interstitials and most events are off, the fallbacks hold.
  EXPECT_TRUE(AdStrategy::Instance().GetNode("ad_load_video"));
  EXPECT_FALSE(AdStrategy::Instance().GetNode("ad_load_ngs"));
  // Parameters come back as raw text: numbers stay strings and a list such as "30|45|60" isn't
  // split.
  EXPECT_EQ(*ActivityStrategy::Instance().GetNode("pre_task_cycle_gold_collection")->GetParam("u_lv_max"), "16");
  EXPECT_EQ(*MiscStrategy::Instance().GetNode("d_buy_prop_count")->GetParam("times"), "3");
  EXPECT_EQ(*MiscStrategy::Instance().GetNode("d_revive_extra_add_time")->GetParam("time"), "30|45|60");
}

}  // namespace
