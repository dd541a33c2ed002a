// The asset packer, run as the build runs it: a complete catalogue, enciphered data that the game
// deciphers with the packed settings, template checks, the enumeration writer and the checked-in
// enumeration header.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "BuildPaths.h"
#include "engine/testing/Harness.h"
#include "src/core/data/AesCrypto.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_WIN.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_COIN.h"
#include "src/core/res/names/TextureName/UIGOLDNAME.h"
#include "tests/src/resources/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string ReadPacked(const fs::path& p) {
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
  // The build's art cache: what the build drew is not drawn again here.
  ASSERT_EQ(RunPacker("--source \"" + source.string() + "\" --out \"" + out.path.string() + "\" --strict --cache \"" +
                      std::string(GAME_BINARY_DIR) + "/asset_cache\""),
            0);

  engine::testing::Harness harness{engine::testing::HarnessOptions{.storeFile = ""}};
  ResMgr mgr;
  ASSERT_TRUE(mgr.LoadCatalogue(out.path));
  EXPECT_GE(mgr.AllPrefabs.size(), 288u);
  EXPECT_GE(mgr.AllAudios.size(), 47u);
  EXPECT_GE(mgr.AllSprites.size(), 151u);
  EXPECT_GE(mgr.AllTextures.size(), 41u);
  // Every sprite, texture and sound has a packed file (art or placeholder).
  for (const auto& e : mgr.AllSprites) EXPECT_TRUE(fs::exists(out.path / e.Source)) << e.Name;
  for (const auto& e : mgr.AllTextures) EXPECT_TRUE(fs::exists(out.path / e.Source)) << e.Name;
  for (const auto& e : mgr.AllAudios) EXPECT_EQ(ReadPacked(out.path / e.Source).substr(0, 4), "RIFF") << e.Name;
  auto sprite = mgr.GetSprite(SpriteNames::UI_ICON_COMMON_PROP_COIN);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect().width, 128.f);
  ASSERT_TRUE(mgr.GetTexture(TextureNames::UIGOLDNAME));
  ASSERT_TRUE(mgr.GetAudio(AudioNames::SOUND_WIN));
  EXPECT_EQ(mgr.GetAudio(AudioNames::SOUND_WIN)->name(), "sound_win");
  EXPECT_GT(mgr.GetAudio(AudioNames::SOUND_WIN)->length(), 0.1f);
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
    const std::string text = ReadPacked(it->path());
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
  src.Write("settings/cipher.json", ReadPacked(fs::path(GAME_SOURCE_DIR) / "assets/settings/cipher.json"));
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
  EXPECT_EQ(ReadPacked(out.path / "Resources/Language.tsv"), "key\ten\n");
  // Without --strict the build goes on.
  EXPECT_EQ(RunPacker("--source \"" + src.path.string() + "\" --out \"" + out.path.string() + "\""), 0);

  const fs::path header = out.path / "ResName.h";
  ASSERT_EQ(RunPacker("--source \"" + src.path.string() + "\" --write-enums --header \"" + header.string() + "\""), 0);
  const std::string text = ReadPacked(header);
  EXPECT_NE(text.find("enum class PrefabName {\n\tNone = -1,\n\tUI_B,\n\tUI_A,\n\tUI_NEW,\n};"), std::string::npos) << text;
  EXPECT_NE(text.find("enum class AudioName {\n\tNone = -1,\n};"), std::string::npos);
  EXPECT_EQ(ResMgr::ReadOrderFile(src.path / "templates/catalogue.txt"), (std::vector<std::string>{"ui_b", "ui_a", "ui_new"}));
}

// Sprite art: an SVG source rasterised at its size with its nine-slice border in the catalogue, a
// word sprite set from the word table, a broken SVG reported, names without art listed as
// placeholders; drawn art is taken from the cache while its source is unchanged and drawn again
// when the source changes.
TEST(AssetPacker, DrawsSpriteArtAndCachesItBySourceHash) {
  res_test::TempDir src, out, cache;
  src.Write("settings/cipher.json", ReadPacked(fs::path(GAME_SOURCE_DIR) / "assets/settings/cipher.json"));
  src.Write("sprites/catalogue.txt", "panel\nword\nmissing\n");
  const std::string panel =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="24" data-border="8 6 8 6">)"
      R"(<rect x="0" y="0" width="40" height="24" rx="6" fill="#3a8bef"/></svg>)";
  src.Write("sprites/ui/panel.svg", panel);
  src.Write("sprites/broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
  src.Write("sprites/words.json", R"({"word": {"text": "Hi!", "size": 40}, "bad": {"size": 40}})");
  const std::string pack = "--source \"" + src.path.string() + "\" --out \"" + out.path.string() + "\" --cache \"" +
                           cache.path.string() + "\" --contact-sheet \"" + (out.path / "sheet.png").string() + "\" --no-goods-icons";
  EXPECT_NE(RunPacker(pack + " --strict"), 0);  // the broken SVG and the word without text are errors
  ASSERT_EQ(RunPacker(pack), 0);

  engine::testing::Harness harness{engine::testing::HarnessOptions{.storeFile = ""}};
  ResMgr mgr;
  ASSERT_TRUE(mgr.LoadCatalogue(out.path));
  ASSERT_GE(mgr.AllSprites.size(), 3u);
  EXPECT_EQ(mgr.AllSprites[0].Name, "panel");
  auto sprite = mgr.GetSprite(static_cast<SpriteName>(0));
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect().width, 40.f);
  EXPECT_EQ(sprite->rect().height, 24.f);
  EXPECT_EQ(sprite->border(), glm::vec4(8.f, 6.f, 8.f, 6.f));
  auto word = mgr.GetSprite(static_cast<SpriteName>(1));
  ASSERT_TRUE(word);
  EXPECT_GT(word->rect().width, 50.f);  // three glyphs of 40 px with their outline
  const std::string placeholders = ReadPacked(out.path / "placeholders.txt");
  EXPECT_NE(placeholders.find("AllSprites missing\n"), std::string::npos) << placeholders;
  EXPECT_NE(placeholders.find("AllSprites broken\n"), std::string::npos) << placeholders;
  EXPECT_EQ(placeholders.find("panel"), std::string::npos);
  EXPECT_EQ(placeholders.find("AllSprites word"), std::string::npos);
  EXPECT_TRUE(fs::exists(out.path / "sheet.png"));

  // A pack that changes no source takes every picture from the cache: a cached picture doctored in
  // place is what gets packed.
  const fs::path packed = out.path / "sprites/panel.png";
  const std::string drawn = ReadPacked(packed);
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(cache.path)) entries.push_back(e.path());
  ASSERT_EQ(entries.size(), 2u);  // the panel and the word
  const std::string other = ReadPacked(out.path / "sprites/word.png");
  for (const fs::path& e : entries)
    if (ReadPacked(e) == drawn) std::ofstream(e, std::ios::binary | std::ios::trunc) << other;
  ASSERT_EQ(RunPacker(pack), 0);
  EXPECT_EQ(ReadPacked(packed), other);
  // A changed source is drawn again.
  std::string wider = panel;
  wider.replace(wider.find("width=\"40\""), 11, "width=\"48\"");
  src.Write("sprites/ui/panel.svg", wider);
  ASSERT_EQ(RunPacker(pack), 0);
  EXPECT_NE(ReadPacked(packed), other);
  EXPECT_NE(ReadPacked(packed), drawn);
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
  const std::string checkedIn = ReadPacked(fs::path(GAME_SOURCE_DIR) / "src/core/res/ResName.h");
  ASSERT_FALSE(checkedIn.empty());
  EXPECT_TRUE(ReadPacked(header) == checkedIn)
      << "src/core/res/ResName.h is not what the catalogue lists give: run the write_enums target";
  for (const char* list : {"templates", "audio", "sprites", "textures"})
    EXPECT_EQ(ReadPacked(copy.path / "assets" / list / "catalogue.txt"), ReadPacked(source / list / "catalogue.txt"))
        << list << "/catalogue.txt lacks files of its folder";
}

}  // namespace
