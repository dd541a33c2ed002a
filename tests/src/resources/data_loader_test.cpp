// Data files: packaged lookups, records through the cipher, working-folder writes.
#include "test_value.pb.h"
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "src/core/config/DeveloperMode.h"
#include "src/core/data/DataFileLoader.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/util/GameUtilData.h"
#include "tests/src/resources/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using res_test::pb::StringValue;

// Reads in binary so ciphertext bytes arrive unchanged. A file that cannot be opened gives an
// empty string rather than an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Report {
  std::string name;
  int count = 0;
};
// Generates the JSON conversions that SaveJson and LoadJson need. It has to stand in the same
// namespace as Report to be found by argument lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Report, name, count)

class DataFileLoaderTest : public ::testing::Test {
 protected:
  // Saves go to the working folder and need the cipher, so both are set before a test body runs.
  void SetUp() override {
    res_test::ConfigureTestCipher();
    DataFileLoader::SetWorkingFolder(work.path);
  }
  // Clears the process-wide settings while the folder still exists; the members that delete the
  // folders are destroyed after this.
  void TearDown() override {
    DataFileLoader::SetWorkingFolder({});
    AesCrypto::Reset();
  }
  // Packages a file the tools wrote under the working folder as a resource.
  void Package(const std::string& from, const std::string& to) { assets.WriteResource(to, ReadAll(work.path / from)); }

  // Two separate roots: the loader writes under work, but normally reads from assets. A saved file
  // is therefore invisible to a load until Package copies it across.
  res_test::ScopedAssetsDir assets;
  res_test::TempDir work;
};

TEST_F(DataFileLoaderTest, RecordRoundTripKeyedByNameNotFolder) {
  StringValue level;
  level.set_value("level twelve");
  ASSERT_TRUE(DataFileLoader::SaveProto(level, "Levels/", "12"));
  ASSERT_TRUE(fs::exists(work.path / "Levels/12.bytes"));
  // Stored form: ciphertext (not the Base64 text, not the raw message).
  const std::string stored = ReadAll(work.path / "Levels/12.bytes");
  // A whole number of 16-byte blocks without the readable text shows that the file holds
  // ciphertext.
  EXPECT_EQ(stored.size() % 16, 0u);
  EXPECT_EQ(stored.find("level twelve"), std::string::npos);

  Package("Levels/12.bytes", "Levels/12.bytes");
  auto loaded = DataFileLoader::LoadProto<StringValue>("Levels/", "12");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->value(), "level twelve");

  // The key comes from the name alone: the same file under another folder still loads.
  Package("Levels/12.bytes", "Archive/12.bytes");
  EXPECT_TRUE(DataFileLoader::LoadProto<StringValue>("Archive/", "12").has_value());

  // Under another name it does not decode: a log line and no record.
  Package("Levels/12.bytes", "Levels/13.bytes");
  // Capturing starts only now, so the log line has to come from this failed load and not from the
  // saves above.
  LogCapture logs;
  EXPECT_FALSE(DataFileLoader::LoadProto<StringValue>("Levels/", "13").has_value());
  EXPECT_FALSE(logs.Empty());
}

TEST_F(DataFileLoaderTest, VariantNameIsResourceNameAndKey) {
  StringValue v;
  v.set_value("variant");
  // The whole name, suffix included, is used for both the file and the key, so "12_1" shares
  // nothing with "12".
  ASSERT_TRUE(DataFileLoader::SaveProto(v, "Levels/", "12_1"));
  Package("Levels/12_1.bytes", "Levels/12_1.bytes");
  EXPECT_EQ(DataFileLoader::LoadProto<StringValue>("Levels/", "12_1")->value(), "variant");
  EXPECT_FALSE(DataFileLoader::LoadProto<StringValue>("Levels/", "12").has_value());  // missing: silent none
}

TEST_F(DataFileLoaderTest, BadStoredRecordsGiveNoRecordAndALogLine) {
  LogCapture logs;
  // Plain text that is not Base64.
  assets.WriteResource("Levels/20.bytes", "not base64 at all");
  // Plain text passes through the decipher step unchanged, so it is the Base64 step that rejects
  // this file.
  EXPECT_FALSE(DataFileLoader::LoadProto<StringValue>("Levels/", "20").has_value());
  EXPECT_TRUE(logs.Contains("AesCrypto.DecryptBase64 failed"));
  // Valid Base64 of bytes that are not a message (field 2 with a truncated length).
  assets.WriteResource("Levels/21.bytes", "EgVh");
  // Forgets the line from the first case. The second file gets past Base64 and fails only when the
  // message is parsed, which logs a different text.
  logs.Clear();
  EXPECT_FALSE(DataFileLoader::LoadProto<StringValue>("Levels/", "21").has_value());
  EXPECT_TRUE(logs.Contains("加载proto失败，msg:"));
}

TEST_F(DataFileLoaderTest, SaveReplacesAndCreatesFolders) {
  const Bytes first = ToBytes("first"), second = ToBytes("2nd");
  ASSERT_TRUE(DataFileLoader::SaveSecureBytes("Maps/", "7", first));
  // The second save must replace the file. If it appended, two ciphertexts would lie in one file
  // and the load would not give "2nd" alone.
  ASSERT_TRUE(DataFileLoader::SaveSecureBytes("Maps/", "7", second));
  Package("Maps/7.bytes", "Maps/7.bytes");
  auto back = DataFileLoader::LoadSecureBytes("Maps/", "7");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(ToText(*back), "2nd");
  // The folder may start with "./" and may come with or without a closing slash; both forms create
  // the missing folder and end in the same kind of path.
  ASSERT_TRUE(DataFileLoader::SaveBytes("./LevelCapture/", "12_1", ToBytes("png"), "png"));
  EXPECT_TRUE(fs::exists(work.path / "LevelCapture/12_1.png"));
  ASSERT_TRUE(DataFileLoader::SaveBytes("MapScreenShot", "3", ToBytes("png"), "png"));
  EXPECT_TRUE(fs::exists(work.path / "MapScreenShot/3.png"));
}

TEST_F(DataFileLoaderTest, UnsafeNamesAreRefused) {
  struct Case {
    const char* folder;
    const char* name;
    const char* ext;
  };
  // Folder, name and extension are each tried, since any of the three could lead out of the
  // working folder. Backslashes are refused even where the system treats them as ordinary
  // characters, and an empty name is refused too.
  const Case cases[] = {
      {"Levels/", "../escape", "bytes"}, {"Levels/", "a/b", "bytes"}, {"Levels/", "a\\b", "bytes"},
      {"Levels/", "..", "bytes"},        {"Levels/", "", "bytes"},    {"../", "x", "bytes"},
      {"Levels/../../", "x", "bytes"},   {"a\\..\\b/", "x", "bytes"}, {"Levels/", "x", "png/../../y"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that a refusal logged by an earlier one cannot satisfy the
    // check below.
    LogCapture logs;
    EXPECT_FALSE(DataFileLoader::SaveText(c.folder, c.name, "data", c.ext)) << c.folder << c.name;
    EXPECT_FALSE(DataFileLoader::SaveBytes(c.folder, c.name, ToBytes("data"), c.ext)) << c.folder << c.name;
    // SaveSecureBytes takes no extension, so the case with the bad extension does not apply to it.
    if (std::string_view(c.ext) == "bytes") {
      EXPECT_FALSE(DataFileLoader::SaveSecureBytes(c.folder, c.name, ToBytes("data"))) << c.folder << c.name;
    }
    EXPECT_TRUE(logs.Contains("refused")) << c.folder << c.name;
  }
  // Nothing was written anywhere: not in the working folder, not beside it.
  EXPECT_TRUE(fs::is_empty(work.path));
  EXPECT_FALSE(fs::exists(work.path.parent_path() / "escape.bytes"));
  EXPECT_FALSE(fs::exists(work.path.parent_path() / "x.bytes"));
}

TEST_F(DataFileLoaderTest, JsonAndTextRecords) {
  // An empty folder argument means the root, both when saving and in the resource lookup.
  ASSERT_TRUE(DataFileLoader::SaveJson(Report{"adjust", 3}, "", "AdjustEntityReport", "json"));
  Package("AdjustEntityReport.json", "AdjustEntityReport.json");
  auto r = DataFileLoader::LoadJson<Report>("", "AdjustEntityReport", "json");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->name, "adjust");
  EXPECT_EQ(r->count, 3);

  LogCapture logs;
  // An empty file counts as no record and stays silent. Only text that fails to parse is logged,
  // together with the whole text.
  assets.WriteResource("CustomLevels/5.json", "");
  EXPECT_FALSE(DataFileLoader::LoadJson<Report>("CustomLevels/", "5", "json").has_value());
  EXPECT_TRUE(logs.Empty());
  assets.WriteResource("CustomLevels/6.json", "{\"name\": oops}");
  EXPECT_FALSE(DataFileLoader::LoadJson<Report>("CustomLevels/", "6", "json").has_value());
  EXPECT_TRUE(logs.Contains("加载json失败，json:{\"name\": oops}, msg:"));

  // The extension takes no part in the lookup.
  assets.WriteResource("Configs/DeleteEntity.txt", "apple\npear");
  EXPECT_EQ(DataFileLoader::LoadText("Configs/", "DeleteEntity", "txt"), "apple\npear");
  EXPECT_EQ(DataFileLoader::LoadText("Configs/", "DeleteEntity", "json"), "apple\npear");
  // LoadText answers a missing file with an empty string, so a caller cannot tell it from an empty
  // file. LoadBytes returns an empty optional instead.
  EXPECT_EQ(DataFileLoader::LoadText("Configs/", "Missing", "txt"), "");
  EXPECT_FALSE(DataFileLoader::LoadBytes("Configs/", "Missing", "bytes").has_value());
}

TEST_F(DataFileLoaderTest, DeveloperModeReadsBackWhatTheToolsWrote) {
  StringValue packaged, edited;
  packaged.set_value("packaged");
  edited.set_value("edited");
  // The order matters: the first version is packaged before the second save overwrites the working
  // file. Afterwards the two places hold different contents under one name, which shows where a
  // load read from.
  ASSERT_TRUE(DataFileLoader::SaveProto(packaged, "Levels/", "4"));
  Package("Levels/4.bytes", "Levels/4.bytes");
  ASSERT_TRUE(DataFileLoader::SaveProto(edited, "Levels/", "4"));
  ASSERT_TRUE(DataFileLoader::SaveText("Configs/", "Note", "mine", "txt"));
  assets.WriteResource("Configs/Note.txt", "theirs");
  // A player reads only the packaged resources; a maker reads the working file first.
  for (bool developer : {false, true}) {
    // The mode is switched between loads of the same names, so the loader has to look at it on
    // each load rather than keep an earlier answer.
    DeveloperMode::Set(developer);
    EXPECT_EQ(DataFileLoader::LoadProto<StringValue>("Levels/", "4")->value(), developer ? "edited" : "packaged");
    EXPECT_EQ(DataFileLoader::LoadText("Configs/", "Note", "txt"), developer ? "mine" : "theirs");
    // Nothing written: the packaged resource either way.
    EXPECT_FALSE(DataFileLoader::LoadBytes("Levels/", "5", "bytes").has_value());
  }
  // The flag is process-wide, so it is switched off again for the tests that follow.
  DeveloperMode::Set(false);
}

TEST(PackagedResourcesTest, LookupOrderAndUnsafePaths) {
  res_test::ScopedAssetsDir assets;
  // A file with exactly the requested name wins over one with an extension added.
  assets.WriteResource("Language", "exact");
  assets.WriteResource("Language.txt", "txt");
  assets.WriteResource("OnlineParam/gift.json", "json");
  assets.WriteResource("OnlineParam/gift.tsv", "tsv");
  assets.WriteResource("OnlineParam/gift.txt", "txt");
  // Placed beside Resources on purpose: a lookup that followed "../" would really find this file,
  // so the refusal below is not just a missing file.
  assets.Write("secret.txt", "outside Resources");
  EXPECT_EQ(PackagedResources::LoadText("Language"), "exact");
  // Three candidates exist here, and .txt comes before .json and .tsv in the search order.
  EXPECT_EQ(PackagedResources::LoadText("OnlineParam/gift"), "txt");  // .bytes, .txt, .json, .tsv
  // A leading "./" and a doubled slash are tidied away and do not make the path a refused one.
  EXPECT_EQ(PackagedResources::LoadText("./OnlineParam//gift"), "txt");
  for (const char* bad : {"../secret", "OnlineParam/../../secret", "/etc/passwd", "a\\b", ""})
    EXPECT_FALSE(PackagedResources::LoadText(bad).has_value()) << bad;
}

TEST(PackagedResourcesTest, PlatformFolderOverridesCommonResource) {
  res_test::ScopedAssetsDir assets;
  assets.WriteResource("OnlineParam/gift.txt", "common");
  assets.WriteResource("OnlineParam/level.txt", "common level");
  // Same name as the common file, one folder deeper. For gift the platform text must win, while
  // level has no platform file and falls back to the common one.
  assets.WriteResource("OnlineParam/android/gift.txt", "platform");
  EXPECT_EQ(GameUtil::LoadPlatformResourceText("OnlineParam", "gift"), "platform");
  EXPECT_EQ(GameUtil::LoadPlatformResourceText("OnlineParam", "level"), "common level");
  // With neither a platform nor a common file the result is empty, not an empty text.
  EXPECT_FALSE(GameUtil::LoadPlatformResourceText("OnlineParam", "none").has_value());
}

}  // namespace
