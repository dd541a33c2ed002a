/*
 * Pins how JSON text turns into typed config values. JsonConfigMerger parses a text, Get walks a
 * path of keys to a value whose getters convert it, and MergeText parses a second text and lays it
 * over the first. The merger reports bad texts in the log and does not throw, which is why the
 * fixture holds a LogCapture. ReadJsonFileIfPresent and ParseJson are tested apart from it, in a
 * throwing form and in one that returns a discarded value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <unistd.h>

#include "engine/core/JsonText.h"
#include "src/core/config/JsonConfigMerger.h"
#include "tests/support/LogCapture.h"

namespace {

class JsonConfigTest : public ::testing::Test {
 protected:
  LogCapture logs;
};

TEST_F(JsonConfigTest, TypedReadersKeepIntegersAndFloatsApart) {
  JsonConfigMerger m(R"({"half":2.5,"half2":3.5,"neg":-2.5,"i":7,"big":9999999999,"f":2.0,"s":"7","b":true,
                        "arr":[1,2],"empty":[],"obj":{"2":"two"},"nul":null})");
  // One key with the expected answer of all four getters, so that reading a value as the wrong
  // type is covered as well as the right one.
  struct R {
    const char* key;
    int i;
    float f;
    const char* s;
    bool b;
  };
  const R rows[] = {
      {"half", 2, 2.5f, "2.5", false},
      {"half2", 4, 3.5f, "3.5", false},
      {"neg", -2, -2.5f, "-2.5", false},
      {"i", 7, 7.f, "7", false},
      {"big", 2147483647, 9999999999.f, "9999999999", false},
      {"f", 2, 2.f, "2", false},
      {"s", 0, 0.f, "7", false},
      {"b", 0, 0.f, "", true},
      {"arr", 0, 0.f, "", false},
      {"obj", 0, 0.f, "", false},
      {"nul", 0, 0.f, "", false},
      {"missing", 0, 0.f, "", false},
  };
  for (const R& r : rows) {
    SCOPED_TRACE(r.key);
    GlboalConfigData v = m.Get({r.key});
    EXPECT_EQ(v.GetInt(), r.i);
    // Exact comparison works here: the halves are exact in binary, and 9999999999 rounds to the
    // same float on both sides.
    EXPECT_EQ(v.GetFloat(), r.f);
    EXPECT_EQ(v.GetString(), r.s);
    EXPECT_EQ(v.GetBool(), r.b);
  }
  // GetInt hides whether a number was written as 2.0 or 2, so the stored kind is checked on the
  // node itself.
  EXPECT_TRUE(m.Get({"f"}).Node()->is_number_float());
  EXPECT_TRUE(m.Get({"i"}).Node()->is_number_integer());
  // An empty array gives a filled optional holding no items, while an object gives no optional, so
  // callers can tell an empty list from a wrong type.
  ASSERT_TRUE(m.Get({"empty"}).GetArray().has_value());
  EXPECT_TRUE(m.Get({"empty"}).GetArray()->empty());
  EXPECT_FALSE(m.Get({"obj"}).GetArray().has_value());
  EXPECT_EQ(m.Get({"arr"}).GetArray()->at(1).GetInt(), 2);
}

TEST_F(JsonConfigTest, PathLookupOnArraysAndObjects) {
  JsonConfigMerger m(R"({"a":[{"x":1},{"x":2}],"o":{"2":"two","k":{"deep":true}}})");
  // A path step is an index when it meets an array and a member name when it meets an object.
  EXPECT_EQ(m.Get({"a", "0", "x"}).GetInt(), 1);
  EXPECT_EQ(m.Get({"a", "1", "x"}).GetInt(), 2);
  EXPECT_TRUE(m.Get({"a", "x"}).IsNone());
  EXPECT_TRUE(m.Get({"a", "2"}).IsNone());   // outside the array: none, not a crash
  EXPECT_TRUE(m.Get({"a", "-1"}).IsNone());
  // Too large for a 32-bit index; it must give none and not wrap round to a valid element.
  EXPECT_TRUE(m.Get({"a", "99999999999"}).IsNone());
  EXPECT_EQ(m.Get({"o", "2"}).GetString(), "two");  // digits are a member name on an object
  EXPECT_TRUE(m.Get({"o", "k", "deep"}).GetBool());
  EXPECT_TRUE(m.Get({"o", "missing", "deep"}).IsNone());
  // The path goes on past a string, which has no members to step into.
  EXPECT_TRUE(m.Get({"o", "2", "x"}).IsNone());
  // An empty path gives none, not the root object.
  GlboalConfigData empty = m.Get(std::vector<std::string>{});
  EXPECT_TRUE(empty.IsNone());
  EXPECT_EQ(empty.GetInt(), 0);
  EXPECT_EQ(empty.GetFloat(), 0.f);
  EXPECT_EQ(empty.GetString(), "");
  EXPECT_FALSE(empty.GetBool());
  EXPECT_FALSE(empty.GetArray().has_value());
  EXPECT_TRUE(m.Item("o").IsObject());
}

TEST_F(JsonConfigTest, MergeReplacesArraysKeepsNullsAndMergesObjects) {
  JsonConfigMerger m(R"({"a":[1,2,3],"keep":"k","n":{"x":1,"y":2},"v":5,"z":1})");
  const GlboalConfigData before = m.Get({"a"});
  // Covers the merge rules in one text: the array becomes [9], n keeps x and gains w, the null for
  // v leaves 5 in place, and z changes from integer to float. Unlike MergeObjects, this merge adds
  // new keys.
  m.MergeText(R"({"a":[9],"n":{"y":20,"w":30},"v":null,"z":1.5,"added":{"q":true},"nullnew":null})");
  EXPECT_EQ(m.Get({"a"}).GetArray()->size(), 1u);
  EXPECT_EQ(m.Get({"a", "0"}).GetInt(), 9);
  EXPECT_EQ(m.Get({"keep"}).GetString(), "k");
  EXPECT_EQ(m.Get({"n", "x"}).GetInt(), 1);
  EXPECT_EQ(m.Get({"n", "y"}).GetInt(), 20);
  EXPECT_EQ(m.Get({"n", "w"}).GetInt(), 30);
  EXPECT_EQ(m.Get({"v"}).GetInt(), 5);
  EXPECT_TRUE(m.Get({"z"}).Node()->is_number_float());
  // 1.5 lies halfway and goes to the even neighbour, 2.
  EXPECT_EQ(m.Get({"z"}).GetInt(), 2);
  EXPECT_TRUE(m.Get({"added", "q"}).GetBool());
  EXPECT_TRUE(m.Get({"nullnew"}).IsNone());
  // A value read before the merge still reads the document it came from.
  EXPECT_EQ(before.GetArray()->size(), 3u);

  // Neither an empty nor a malformed text may disturb what is already loaded.
  m.MergeText("");
  m.MergeText("not json");
  EXPECT_EQ(m.Get({"keep"}).GetString(), "k");
  EXPECT_FALSE(logs.Empty());
}

TEST_F(JsonConfigTest, TextsThatAreNotObjectsGiveNoRoot) {
  // "[1,2]" and "3" are valid JSON, yet they are refused like the broken texts because the root
  // must be an object.
  for (const char* text : {"{bad", "[1,2]", "3", ""}) {
    // Cleared on each pass so that front() below is the message for this text.
    logs.Clear();
    JsonConfigMerger m(text);
    EXPECT_FALSE(m.HasRoot()) << text;
    EXPECT_TRUE(m.Get({"a"}).IsNone());
    // A merge cannot supply the root that the first text failed to give.
    m.MergeText(R"({"a":1})");
    EXPECT_TRUE(m.Get({"a"}).IsNone());
    ASSERT_FALSE(logs.Empty());
    const std::string first = logs.Texts().front();
    // rfind with start 0 can match at position 0 alone, so this is a prefix test. The next check
    // wants the rejected text quoted on a line of its own.
    EXPECT_EQ(first.rfind("Json 解析失败，msg:", 0), 0u) << first;
    EXPECT_NE(first.find(std::string(" raw:\n") + text + "\n"), std::string::npos);
  }
}

TEST_F(JsonConfigTest, MergeObjectsOverwritesOnlySameKindMembers) {
  nlohmann::json target = nlohmann::json::parse(R"({"a":1,"b":"x","c":{"d":1,"e":"s"},"f":[1],"g":null})");
  nlohmann::json source = nlohmann::json::parse(R"({"a":2,"b":3,"c":{"d":5,"e":6},"f":[7,8],"g":1,"h":1})");
  // Updates the target in place, going down into c. A number replaces a number and an array an
  // array, but b stays "x" against 3, g stays null against 1, and h is not added.
  JsonConfigMerger::MergeObjects(&target, &source);
  EXPECT_EQ(target, nlohmann::json::parse(R"({"a":2,"b":"x","c":{"d":5,"e":"s"},"f":[7,8],"g":null})"));
  // Null on either side has to be tolerated; getting past these two calls is the whole check.
  JsonConfigMerger::MergeObjects(nullptr, &source);
  JsonConfigMerger::MergeObjects(&target, nullptr);
}

TEST_F(JsonConfigTest, ReadJsonFileIfPresentTellsAnAbsentFileFromABadOne) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("json_file_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto write = [&](const char* name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path goes back to the reader.
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  };
  // Absent: no document and no fault, in both forms.
  EXPECT_FALSE(engine::ReadJsonFileIfPresent(dir / "absent.json").has_value());
  EXPECT_FALSE(engine::ReadJsonFileIfPresent(dir / "absent.json", false).has_value());
  // Present and readable: the document, integers kept apart from floats.
  const std::optional<nlohmann::json> good = engine::ReadJsonFileIfPresent(write("good.json", R"({"a":1,"b":1.5})"));
  ASSERT_TRUE(good.has_value());
  EXPECT_TRUE((*good)["a"].is_number_integer());
  EXPECT_TRUE((*good)["b"].is_number_float());
  // Present but not JSON (empty, cut short, nested past the bound): a fault, thrown or discarded.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  for (const auto& [name, text] : {std::pair<const char*, std::string>{"empty.json", ""}, {"cut.json", R"({"a":)"},
                                   {"deep.json", deep}}) {
    SCOPED_TRACE(name);
    const fs::path file = write(name, text);
    EXPECT_THROW(engine::ReadJsonFileIfPresent(file), nlohmann::json::exception);
    const std::optional<nlohmann::json> quiet = engine::ReadJsonFileIfPresent(file, false);
    // The quiet form returns a filled optional for a bad file, so has_value means the file exists,
    // not that it parsed; is_discarded tells the rest.
    ASSERT_TRUE(quiet.has_value());
    EXPECT_TRUE(quiet->is_discarded());
  }
  fs::remove_all(dir);
}

}  // namespace

TEST_F(JsonConfigTest, NestingDeeperThanTheBoundIsRefusedAtParseTime) {
  // Wraps the number 1 in the given number of objects: two levels give {"a":{"a":1}}.
  const auto nested = [](int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"a":)";
    s += "1";
    s.append(static_cast<size_t>(levels), '}');
    return s;
  };
  // The bound is inclusive: this depth still parses and one more level is refused.
  EXPECT_TRUE(JsonConfigMerger(nested(engine::kMaxJsonDepth)).HasRoot());
  // 60,000 levels (120 KB) used to overflow the stack when the document was copied for a merge.
  for (int levels : {engine::kMaxJsonDepth + 1, 60000}) {
    SCOPED_TRACE(levels);
    logs.Clear();
    EXPECT_FALSE(JsonConfigMerger(nested(levels)).HasRoot());
    JsonConfigMerger m(R"({"a":{"b":1},"keep":2})");
    // The too-deep text also starts with "a", so a partial merge would show up as a lost a.b.
    m.MergeText(nested(levels));
    EXPECT_EQ(m.Get({"a", "b"}).GetInt(), 1);
    EXPECT_EQ(m.Get({"keep"}).GetInt(), 2);
    // The limit is spelled out here while the levels above come from kMaxJsonDepth, so a changed
    // bound has to be checked in this text too.
    EXPECT_TRUE(logs.Contains("nesting deeper than 256 levels"));
  }
  // Arrays count as levels too, and the non-throwing form gives a discarded value.
  const std::string arrays = std::string(300, '[') + std::string(300, ']');
  EXPECT_TRUE(engine::ParseJson(arrays, false).is_discarded());
  EXPECT_THROW(engine::ParseJson(arrays), nlohmann::json::exception);
  EXPECT_EQ(engine::ParseJson(R"([[1],{"x":[2]}])"), nlohmann::json::parse(R"([[1],{"x":[2]}])"));
}
