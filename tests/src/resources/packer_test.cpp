// The asset packer, run as the build runs it: a complete catalogue, enciphered data that the game
// deciphers with the packed settings, template checks, the enumeration writer and the checked-in
// enumeration header.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/testing/Harness.h"
#include "src/core/data/AesCrypto.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/res/ResMgr.h"
#include "tests/src/resources/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int RunPacker(const std::string& args) {
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 \"" + std::string(ASSET_PACKER_PATH) + "\" " + args + " > /dev/null 2>&1";
  return std::system(cmd.c_str());
}

TEST(AssetPacker, PacksACompleteCatalogueOfTheRepositoryAssets) {
  res_test::TempDir out;
  const fs::path source = fs::path(GAME_SOURCE_DIR) / "assets";
  ASSERT_EQ(RunPacker("--source \"" + source.string() + "\" --out \"" + out.path.string() + "\" --strict"), 0);

  engine::testing::Harness harness{engine::testing::HarnessOptions{.storeFile = ""}};
  ResMgr mgr;
  ASSERT_TRUE(mgr.LoadCatalogue(out.path));
  EXPECT_EQ(mgr.AllPrefabs.size(), 286u);
  EXPECT_EQ(mgr.AllAudios.size(), 47u);
  EXPECT_EQ(mgr.AllSprites.size(), 101u);
  EXPECT_EQ(mgr.AllTextures.size(), 41u);
  // Every sprite, texture and sound has a packed file (art or placeholder).
  for (const auto& e : mgr.AllSprites) EXPECT_TRUE(fs::exists(out.path / e.Source)) << e.Name;
  for (const auto& e : mgr.AllTextures) EXPECT_TRUE(fs::exists(out.path / e.Source)) << e.Name;
  for (const auto& e : mgr.AllAudios) EXPECT_EQ(ReadAll(out.path / e.Source).substr(0, 4), "RIFF") << e.Name;
  auto sprite = mgr.GetSprite(SpriteName::UI_ICON_COMMON_PROP_COIN);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect().width, 128.f);
  ASSERT_TRUE(mgr.GetTexture(TextureName::UIGOLDNAME));
  ASSERT_TRUE(mgr.GetAudio(AudioName::SOUND_WIN));
  EXPECT_EQ(mgr.GetAudio(AudioName::SOUND_WIN)->name(), "sound_win");
  EXPECT_GT(mgr.GetAudio(AudioName::SOUND_WIN)->length(), 0.1f);
  for (const auto& b : mgr.AllBadges) EXPECT_EQ(b.IsFlagBadge, b.Name.rfind("ui_icon_flag_badge", 0) == 0);

  // Enciphered data: the game, with the packed settings, reads back every source text.
  AesCrypto::Reset();
  PackagedResources::SetAssetsDir(out.path);
  const fs::path enc = source / "data" / "encrypted";
  int checked = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(enc, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_regular_file()) continue;
    const fs::path rel = fs::relative(it->path(), enc);
    const std::string name = it->path().stem().string();
    auto bytes = PackagedResources::LoadBytes((rel.parent_path() / name).generic_string());
    ASSERT_TRUE(bytes) << rel;
    const std::string text = ReadAll(it->path());
    if (!text.empty()) {
      EXPECT_NE(ToText(*bytes), text) << rel;
    }
    EXPECT_EQ(AesCrypto::Decrypt(*bytes, name), text) << rel;
    ++checked;
  }
  PackagedResources::SetAssetsDir({});
  AesCrypto::Reset();
  std::cout << checked << " enciphered resources checked\n";
}

TEST(AssetPacker, RejectsInvalidTemplatesAndExtendsTheEnumerations) {
  res_test::TempDir src, out;
  src.Write("settings/cipher.json", ReadAll(fs::path(GAME_SOURCE_DIR) / "assets/settings/cipher.json"));
  src.Write("templates/catalogue.txt", "# order\nui_b\nui_a\n");
  src.Write("templates/ui_a.json", R"({"class":"A","root":{"name":"A","components":[{"class":"A"}]}})");
  src.Write("templates/ui_b.json", R"({"class":"B","root":{"name":"B"}})");  // root class missing on the root
  src.Write("templates/ui_new.json", "{not json");
  src.Write("data/encrypted/StrategyConfigs/AdStrategy.json", "{\"Lines\":[]}");
  src.Write("data/plain/Language.tsv", "key\ten\n");

  EXPECT_NE(RunPacker("--source \"" + src.path.string() + "\" --out \"" + out.path.string() + "\" --strict"), 0);
  EXPECT_TRUE(fs::exists(out.path / "templates/ui_a.json"));
  EXPECT_FALSE(fs::exists(out.path / "templates/ui_b.json"));
  EXPECT_FALSE(fs::exists(out.path / "templates/ui_new.json"));
  EXPECT_TRUE(fs::exists(out.path / "Resources/StrategyConfigs/AdStrategy.bytes"));
  EXPECT_EQ(ReadAll(out.path / "Resources/Language.tsv"), "key\ten\n");
  // Without --strict the build goes on.
  EXPECT_EQ(RunPacker("--source \"" + src.path.string() + "\" --out \"" + out.path.string() + "\""), 0);

  const fs::path header = out.path / "ResName.h";
  ASSERT_EQ(RunPacker("--source \"" + src.path.string() + "\" --write-enums --header \"" + header.string() + "\""), 0);
  const std::string text = ReadAll(header);
  EXPECT_NE(text.find("enum class PrefabName {\n\tNone = -1,\n\tUI_B,\n\tUI_A,\n\tUI_NEW,\n};"), std::string::npos) << text;
  EXPECT_NE(text.find("enum class AudioName {\n\tNone = -1,\n};"), std::string::npos);
  EXPECT_EQ(ResMgr::ReadOrderFile(src.path / "templates/catalogue.txt"), (std::vector<std::string>{"ui_b", "ui_a", "ui_new"}));
}

// The checked-in enumeration header is what the packer writes from the catalogue lists: a list
// edited without regenerating the header (or the other way round) fails here. The packer runs on a
// copy, since it appends unlisted files to the lists it reads.
TEST(AssetPacker, CheckedInResourceNamesMatchTheCatalogueLists) {
  res_test::TempDir copy;
  const fs::path source = fs::path(GAME_SOURCE_DIR) / "assets";
  fs::copy(source, copy.path / "assets", fs::copy_options::recursive);
  const fs::path header = copy.path / "ResName.h";
  ASSERT_EQ(RunPacker("--source \"" + (copy.path / "assets").string() + "\" --write-enums --header \"" + header.string() + "\""), 0);
  const std::string checkedIn = ReadAll(fs::path(GAME_SOURCE_DIR) / "src/core/res/ResName.h");
  ASSERT_FALSE(checkedIn.empty());
  EXPECT_TRUE(ReadAll(header) == checkedIn)
      << "src/core/res/ResName.h is not what the catalogue lists give: run the write_enums target";
  for (const char* list : {"templates", "audio", "sprites", "textures"})
    EXPECT_EQ(ReadAll(copy.path / "assets" / list / "catalogue.txt"), ReadAll(source / list / "catalogue.txt"))
        << list << "/catalogue.txt lacks files of its folder";
}

}  // namespace
