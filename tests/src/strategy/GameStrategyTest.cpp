/*
 * Tests the strategy tables: Load turns a JSON text into rows of names, group, conditions and, in
 * some tables, params, and GetNode returns the first row listed under a name whose conditions
 * hold. A failed Load must leave the earlier rows untouched. The later tests go through
 * Instance(), which loads the packaged text on first access, and through
 * ApplyRemoteStrategyTables, which lays remote and developer texts over it. Those tests therefore
 * fill the packaged map before they touch a table.
 */
#include "tests/src/strategy/StrategyTestSupport.h"

namespace {

// Both getters capture the fixture, so a test can change level between two lookups and can count
// in reads how often a row's condition was really evaluated.
class TableTest : public StrategyTest {
 protected:
  void SetUp() override {
    StrategyTest::SetUp();
    ParamRegistry::Register<int32_t>("u_lv_max", [this] { return level; });
    ParamRegistry::Register<int32_t>("u_counted", [this] { ++reads; return 1; });
  }
  int level = 25;
  int reads = 0;
};

// Returns the message of a StrategyError, or an empty text when fn throws nothing, so a comparison
// with an expected message then fails. Other exception types pass through.
std::string ErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const StrategyError& e) {
    return e.what();
  }
  return "";
}

TEST_F(TableTest, FirstMatchingRowWinsAndLaterRowsAreNotEvaluated) {
  MiscStrategy t;
  t.Load(TableText({
      {"a", "g", "[u_lv_max>=30]", "[k=first]"},
      {"a", "g", "[u_lv_max>=20]", "[k=second]"},
      {"a", "g", "[u_counted>=1]", "[k=third]"},
  }));
  auto row = t.GetNode("a");
  ASSERT_TRUE(row);
  // With level at 25 the first row fails (25>=30) and the second holds (25>=20).
  EXPECT_EQ(*row->GetParam("k"), "second");
  EXPECT_EQ(reads, 0);  // the third row was never evaluated
  level = 40;
  EXPECT_EQ(*t.GetNode("a")->GetParam("k"), "first");
  // At level 1 both level rows fail, so the lookup reaches the third row and calls the counting
  // getter once.
  level = 1;
  EXPECT_EQ(*t.GetNode("a")->GetParam("k"), "third");
  EXPECT_EQ(reads, 1);
  EXPECT_FALSE(t.GetNode("b"));
}

TEST_F(TableTest, NamesAreSplitAtCommasWithoutTrimming) {
  AdStrategy t;
  t.Load(TableText({{"a, b", "g", ""}, {"x,x", "g", ""}, {"c,", "g", ""}, {"", "g", ""}}));
  EXPECT_TRUE(t.GetNode("a"));
  EXPECT_TRUE(t.GetNode(" b"));
  EXPECT_FALSE(t.GetNode("b"));
  EXPECT_EQ(t.RowCount("x"), 2u);  // a row that repeats a name sits twice in its list
  EXPECT_TRUE(t.GetNode(""));      // "c," has an empty second name
  EXPECT_EQ(t.AllRows().size(), 3u);  // the line with an empty first cell is dropped
  EXPECT_TRUE(t.GetNode("a")->IsValid());  // an empty conditions cell always holds
  EXPECT_EQ(t.GetNode("a")->GetGroup(), "g");
  // ToString joins the cells as they were written; the empty conditions cell leaves the comma
  // before the closing bracket.
  EXPECT_EQ(t.GetNode("a")->ToString(), "[a, b,g,]");
}

TEST_F(TableTest, CellsParseByTheirRules) {
  MiscStrategy t;
  t.Load(TableText({{"p", "g", " [u_lv_max>=1],,(),{u_lv_max<99} ",
                     "(a=1),(b==2),(c=3=4),(=5),(d=),( =6),{e = 7 },[f]"}}));
  auto row = t.GetNode("p");
  ASSERT_TRUE(row);
  // Empty entries are skipped, both the gap between two commas and the "()" that is empty once its
  // brackets are gone, which leaves two expressions.
  EXPECT_EQ(row->conditionCell.expressions().size(), 2u);
  // Empty pieces around "=" are dropped and the first two remaining ones become name and value:
  // b==2 gives 2, and c=3=4 gives 3 with the 4 ignored. Entries left without a name or a value,
  // such as (=5), (d=) and [f], add nothing and do not fail.
  const std::map<std::string, std::string> expected{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"e", "7"}};
  EXPECT_EQ(row->GetParams(), expected);
  // Equal addresses show that repeated calls hand out the same map and not a fresh copy.
  EXPECT_EQ(&row->GetParams(), &row->GetParams());
  // Brackets of any kind, multi-byte ones included, are removed by position.
  t.Load(TableText({{"q", "g", "【u_lv_max>=1】", "【k=v】"}}));
  // In UTF-8 each of these brackets takes three bytes. Cutting a single byte at each end would
  // leave stray bytes in the name, and the lookup of k would miss.
  EXPECT_EQ(*t.GetNode("q")->GetParam("k"), "v");
}

TEST_F(TableTest, BadCellsFailTheLoadAndKeepThePreviousTable) {
  MiscStrategy t;
  const std::string good = TableText({{"keep", "g", "", "[k=v]"}});
  t.Load(good);
  struct Bad {
    std::vector<std::vector<std::string>> rows;
    const char* part;  // a text the failure must carry
  };
  // The failing entries are a lone character, which cannot lose a bracket at both ends, and a
  // repeated param name. The last two tables put a valid "ok" row before a short one, to show that
  // rows read before the failure are not kept.
  const Bad bads[] = {
      {{{"n", "g", "[u_lv_max>=1],x", ""}}, "解析数据异常，rawData:[u_lv_max>=1],x"},
      {{{"n", "g", "", "[k=1],[k=2]"}}, "解析数据异常，rawData:[k=1],[k=2]"},
      {{{"n", "g", "", "y"}}, "解析数据异常，rawData:y"},
      {{{"ok", "g", "", ""}, {"n", "g", ""}}, "列数不足"},
      {{{"ok", "g", "", ""}, {}}, "列数不足"},
  };
  for (const Bad& b : bads) {
    std::string text = TableText(b.rows);
    std::string err = ErrorOf([&] { t.Load(text); });
    SCOPED_TRACE(text);
    // rfind with position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(err.rfind("设置配置信息错误，", 0), 0u) << err;
    EXPECT_NE(err.find(b.part), std::string::npos) << err;
    EXPECT_NE(err.find("\njson数据:\n" + text), std::string::npos);
    EXPECT_TRUE(t.GetNode("keep"));
    EXPECT_FALSE(t.GetNode("ok"));
  }
  std::string notJson = "{not json";
  // A text that is not JSON is reported in another layout: it follows the parse message directly,
  // without the "json数据:" heading.
  EXPECT_EQ(ErrorOf([&] { t.Load(notJson); }).rfind("设置配置信息错误，解析json失败\n{not json", 0), 0u);
  EXPECT_TRUE(t.GetNode("keep"));
}

TEST_F(TableTest, LinesWithoutDatasAreSkippedAndEmptyLinesClear) {
  AdStrategy t;
  // A null line, a line without Datas and one whose Datas is null are passed over without an
  // error, unlike a row with too few cells, which fails the whole load. The unknown key Extra is
  // ignored.
  t.Load(R"({"Lines":[null,{"Other":1},{"Datas":null},{"Datas":["a","g",""],"Extra":2}]})");
  EXPECT_TRUE(t.GetNode("a"));
  EXPECT_EQ(t.AllRows().size(), 1u);
  t.Load("");  // an empty text keeps the table
  EXPECT_TRUE(t.GetNode("a"));
  t.Load(R"({"Lines":[]})");
  EXPECT_FALSE(t.GetNode("a"));
  // Filled again so that the next load has a row to clear; an object without Lines acts like one
  // with an empty list.
  t.Load(TableText({{"a", "g", ""}}));
  t.Load(R"({})");
  EXPECT_FALSE(t.GetNode("a"));
}

TEST_F(TableTest, EvaluationFailureEndsTheLookupAtThatRow) {
  AdStrategy t;
  // An unknown variable does not disturb Load; it shows up when the row is evaluated. The failure
  // is not treated as "no match": the second row would hold, yet the lookup throws before reaching
  // it, so reads stays 0.
  t.Load(TableText({{"a", "g", "[u_missing>=1]"}, {"a", "g", "[u_counted>=1]"}}));
  EXPECT_EQ(ErrorOf([&] { t.GetNode("a"); }), "获取int参数失败:u_missing");
  EXPECT_EQ(reads, 0);
}

TEST_F(TableTest, LookupLogLines) {
  AdStrategy t;
  // At level 25 the first row fails and the second, without conditions, holds, so one lookup logs
  // two checks and a hit.
  t.Load(TableText({{"a", "g", "[u_lv_max>=30]"}, {"a", "g", ""}}));
  t.GetNode("none");
  EXPECT_TRUE(logs->Empty());  // the switch is off: nothing is even formatted
  StrategyConfigPaths::LogEnabled() = true;
  t.GetNode("none");
  EXPECT_TRUE(Logged("获取Node:none"));
  EXPECT_TRUE(Logged("不存在名为none的Node"));
  EXPECT_TRUE(Logged("没有找到符合条件的Node"));
  logs->Clear();
  t.GetNode("a");
  EXPECT_TRUE(Logged("检测[a,g,[u_lv_max>=30]]"));
  EXPECT_TRUE(Logged("检测[a,g,]"));
  EXPECT_TRUE(Logged("符合条件，返回Node"));
}

TEST_F(TableTest, PackagedTableLoadsOnFirstAccessAndFailuresLeaveAnEmptyTable) {
  packaged["StrategyConfigs/MiscStrategy"] = TableText({{"d_buy_prop_count", "g", "[u_lv_max>=20]", "[times=5]"}});
  auto row = MiscStrategy::Instance().GetNode("d_buy_prop_count");
  ASSERT_TRUE(row);
  EXPECT_EQ(*row->GetParam("times"), "5");
  EXPECT_EQ(decryptNames, std::vector<std::string>{"MiscStrategy"});
  level = 10;
  // The table is already loaded, but its condition is evaluated again: 10>=20 fails, so no row is
  // returned.
  EXPECT_FALSE(MiscStrategy::Instance().GetNode("d_buy_prop_count"));

  // Missing asset: the first call fails, later calls return the empty table.
  std::string err = ErrorOf([] { AdStrategy::Instance(); });
  EXPECT_EQ(err.rfind("加载配置文件AdStrategy错误，解析配置AdStrategy失败，文件不存在", 0), 0u) << err;
  // The failed first access counts as the load, so this call does not try the asset again or
  // throw.
  EXPECT_TRUE(AdStrategy::Instance().Empty());
  EXPECT_FALSE(AdStrategy::Instance().GetNode("ad_load_video"));

  packaged["StrategyConfigs/ActivityStrategy"] = "not json";
  err = ErrorOf([] { ActivityStrategy::Instance(); });
  EXPECT_EQ(err.rfind("加载配置文件ActivityStrategy错误，解析json失败\nnot json", 0), 0u) << err;
}

TEST_F(TableTest, OverrideBeatsRemoteWhichBeatsPackaged) {
  packaged["StrategyConfigs/AdStrategy"] = TableText({{"src", "packaged", ""}});
  packaged["StrategyConfigs/ActivityStrategy"] = TableText({{"src", "packaged", "", ""}});
  packaged["StrategyConfigs/MiscStrategy"] = TableText({{"src", "packaged", "", ""}});
  // Takes auto because the tables are different types. It dereferences the result unchecked, which
  // works because each src row has an empty conditions cell and so holds.
  auto group = [](auto& table) { return table.GetNode("src")->GetGroup(); };

  // An empty remote text (and an empty override) keeps the packaged table.
  DeveloperMode::Set(true);
  ApplyRemoteStrategyTables({{"AdStrategy", ""}}, {{"AdStrategy", ""}});
  EXPECT_EQ(group(AdStrategy::Instance()), "packaged");

  const std::map<std::string, std::string> remote{
      {"AdStrategy", TableText({{"src", "remote", ""}})},
      {"MiscStrategy", TableText({{"src", "remote", "", ""}})},
  };
  const std::map<std::string, std::string> overrides{{"MiscStrategy", TableText({{"src", "override", "", ""}})}};
  // Outside developer mode the overrides are ignored.
  DeveloperMode::Set(false);
  ApplyRemoteStrategyTables(remote, overrides);
  EXPECT_EQ(group(AdStrategy::Instance()), "remote");
  EXPECT_EQ(group(ActivityStrategy::Instance()), "packaged");
  EXPECT_EQ(group(MiscStrategy::Instance()), "remote");
  // The arguments are the same as before; just the mode differs, so the switch alone lets the
  // override win over the remote text.
  DeveloperMode::Set(true);
  ApplyRemoteStrategyTables(remote, overrides);
  EXPECT_EQ(group(MiscStrategy::Instance()), "override");
}

TEST_F(TableTest, AFailedRemoteTableIsLoggedAndTheOthersStillLoad) {
  packaged["StrategyConfigs/AdStrategy"] = TableText({{"a1", "g", ""}, {"a2", "g", ""}, {"a3", "g", ""}});
  packaged["StrategyConfigs/ActivityStrategy"] = TableText({{"src", "packaged", "", ""}});
  packaged["StrategyConfigs/MiscStrategy"] = TableText({{"src", "packaged", "", ""}});
  ApplyRemoteStrategyTables({
      {"AdStrategy", TableText({{"b1", "g", ""}, {"b2", "g", ""}, {"b3", "g", ""}, {"b4", "g"}})},
      {"MiscStrategy", TableText({{"src", "remote", "", ""}})},
  });
  // The failed remote text left the packaged table whole, not the first three remote lines.
  EXPECT_TRUE(AdStrategy::Instance().GetNode("a3"));
  EXPECT_FALSE(AdStrategy::Instance().GetNode("b1"));
  // The test does not turn LogEnabled on, yet expects this line, so the report of a failed remote
  // table does not depend on that switch.
  EXPECT_TRUE(LoggedPrefix("AdStrategy: remote table failed: 设置配置信息错误，"));
  EXPECT_EQ(MiscStrategy::Instance().GetNode("src")->GetGroup(), "remote");
}

}  // namespace
