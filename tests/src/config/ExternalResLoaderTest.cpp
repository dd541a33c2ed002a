/*
 * Runs the loader of external resources on a temporary folder tree and checks which files reach
 * the game. The fixture points the loader at a folder of its own and installs a catalogue whose
 * hooks write down their calls, so a test puts files in place, loads, and compares the calls, the
 * configuration values and the log. Loading needs developer mode, which the tests switch on
 * themselves and TearDown switches off again. The last test covers that switch: the packaged
 * setting and the override in the data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <algorithm>
#include <unistd.h>

#include "BuildPaths.h"
#include "src/core/Log.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/config/ExternalResLoader.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// Just enough of each format's signature to be recognised. The explicit lengths matter for the WAV
// header, whose zero bytes would otherwise end the string early.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
const std::string kJpg = std::string("\xFF\xD8\xFF\xE0", 4) + "rest";
const std::string kWav = std::string("RIFF\x10\0\0\0WAVEfmt ", 16);

class ExternalResTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test processes that run side by side out of each other's
    // folders.
    base = fs::temp_directory_path() / ("external_res_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    fs::create_directories(base / "data");
    ExternalResLoader::SetBaseFolder(ExternalResLoader::BaseFolderOf((base / "data").string()));
    logs.emplace();
    ExternalResCatalogue cat;
    // Builds a hook that records "kind:name" and answers whether the name is known. Sprites answer
    // false, so a recorded sprite call shows that the loader asked, not that anything was
    // replaced.
    auto hook = [this](const char* kind, bool known) {
      return [this, kind, known](const std::string& name, const std::string&) {
        calls.push_back(std::string(kind) + ":" + name);
        return known;
      };
    };
    cat.replaceTexture = hook("tex", true);
    cat.replaceAudio = hook("audio", true);
    cat.replaceSprite = hook("sprite", false);
    cat.putEntitySprite = hook("entity", true);
    cat.appendGoods = hook("goods", true);
    cat.appendBoxTexture = hook("box", true);
    ExternalResLoader::SetCatalogue(cat);
  }
  void TearDown() override {
    logs.reset();
    DeveloperMode::Set(false);
    fs::remove_all(base);
  }
  void Put(const std::string& rel, const std::string& bytes) {
    fs::path p = base / rel;
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the loader runs.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  bool Called(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }

  fs::path base;
  std::optional<LogCapture> logs;
  std::vector<std::string> calls;
};

TEST_F(ExternalResTest, NothingOutsideDeveloperMode) {
  Put("ExternalConfig/a.json", R"({"k":"v"})");
  ExternalResLoader::LoadAllNow();
  EXPECT_FALSE(ExternalResLoader::IsLoading());
  EXPECT_EQ(ExternalResLoader::GetConfigText("a", "k"), "");
  // Outside developer mode the folders are not even created; the next test shows that a load in
  // developer mode creates all seven.
  EXPECT_FALSE(fs::exists(base / "ExternalPic"));
  EXPECT_TRUE(calls.empty());
}

TEST_F(ExternalResTest, LoadsDataFormatsOnlyByCatalogueName) {
  DeveloperMode::Set(true);
  // Values are converted when read: "42" to 42, "TRUE" to true whatever its case, an object or a
  // number to its JSON text. Text that is no number reads as 0.
  Put("ExternalConfig/a/cfg.json", R"({"text":"hi","n":"42","f":"2.5","b":"TRUE","obj":{"x":1},"num":7})");
  Put("ExternalConfig/b/cfg.json", R"({"text":"second"})");
  Put("ExternalConfig/bad.json", "{oops");
  Put("ExternalConfig/notes.txt", R"({"text":"ignored"})");
  Put("ExternalPic/Hero.PNG", kPng);
  Put("ExternalPic/photo.jpg", kJpg);
  // The extension alone is not enough: these bytes are no PNG, so the file must not show up among
  // the calls.
  Put("ExternalPic/fake.png", "MZ not an image");
  Put("ExternalPic/shader.glsl", "void main(){}");
  Put("ExternalAudio/click.wav", kWav);
  Put("ExternalAudio/script.lua", "os.exit()");
  Put("ExternalSprite/unknown.png", kPng);
  Put("ExternalEntitySprite/sub/new_icon.png", kPng);
  Put("ExternalGoods/goods_apple.json", R"({"mesh":"box"})");
  Put("ExternalGoods/goods_pear.obj", "v 0 0 0\n");
  Put("ExternalGoods/goods_bad.json", "{");
  Put("ExternalGoods/shaders", "binary");
  Put("ExternalGoods/chair.json", "{}");
  Put("ExternalBoxTexture/box1.jpg", kJpg);
  ExternalResLoader::LoadAllNow();
  EXPECT_FALSE(ExternalResLoader::IsLoading());

  EXPECT_EQ(ExternalResLoader::GetConfigText("cfg", "text"), "hi");  // the first listed file of a name wins
  EXPECT_EQ(ExternalResLoader::GetConfigInt("cfg", "n"), 42);
  EXPECT_EQ(ExternalResLoader::GetConfigFloat("cfg", "f"), 2.5f);
  EXPECT_TRUE(ExternalResLoader::GetConfigBool("cfg", "b"));
  EXPECT_EQ(ExternalResLoader::GetConfigText("cfg", "obj"), R"({"x":1})");
  EXPECT_EQ(ExternalResLoader::GetConfigText("cfg", "num"), "7");
  EXPECT_EQ(ExternalResLoader::GetConfigInt("cfg", "text"), 0);
  EXPECT_EQ(ExternalResLoader::GetConfigText("notes", "text"), "");
  EXPECT_EQ(ExternalResLoader::GetConfigText("missing", "text"), "");
  EXPECT_TRUE(logs->HasPrefix("加载外部配置错误, 文件名:bad msg:"));

  // The whole list is compared, so skipped files and the order of the folders are checked as well.
  // Names lose their extension and subfolder: sub/new_icon.png becomes new_icon.
  const std::vector<std::string> expected = {
      "tex:Hero", "tex:photo", "audio:click", "sprite:unknown", "entity:new_icon",
      "goods:goods_apple", "goods:goods_pear", "box:box1"};
  EXPECT_EQ(calls, expected);
  for (const char* dir : {"ExternalConfig", "ExternalPic", "ExternalAudio", "ExternalSprite", "ExternalEntitySprite",
                          "ExternalGoods", "ExternalBoxTexture"})
    EXPECT_TRUE(fs::is_directory(base / dir)) << dir;
}

TEST_F(ExternalResTest, LinksAreNotFollowedAndTheLoadAlwaysEnds) {
  DeveloperMode::Set(true);
  Put("outside/secret.json", R"({"k":"v"})");
  fs::create_directories(base / "ExternalConfig");
  // One link to the file and one to its folder. If either were followed, the value would turn up
  // under "link" or "secret".
  fs::create_symlink(base / "outside" / "secret.json", base / "ExternalConfig" / "link.json");
  fs::create_directory_symlink(base / "outside", base / "ExternalConfig" / "dirlink");
  ExternalResCatalogue throwing;
  // An exception from a hook must neither leave LoadAllNow nor keep the loading flag up.
  throwing.replaceTexture = [](const std::string&, const std::string&) -> bool { throw std::runtime_error("decode"); };
  ExternalResLoader::SetCatalogue(throwing);
  Put("ExternalPic/x.png", kPng);
  ExternalResLoader::LoadAllNow();
  EXPECT_FALSE(ExternalResLoader::IsLoading());
  EXPECT_EQ(ExternalResLoader::GetConfigText("link", "k"), "");
  EXPECT_EQ(ExternalResLoader::GetConfigText("secret", "k"), "");
}

TEST_F(ExternalResTest, RoutineLoadsOneFolderPerStepAndClearsTheFlagWhenStopped) {
  DeveloperMode::Set(true);
  Put("ExternalPic/a.png", kPng);
  Put("ExternalBoxTexture/b.png", kPng);
  engine::Routine r = ExternalResLoader::LoadAll();
  EXPECT_TRUE(r.Step());  // configurations
  EXPECT_TRUE(ExternalResLoader::IsLoading());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(r.Step());  // pictures
  EXPECT_EQ(calls, std::vector<std::string>{"tex:a"});
  r.Reset();  // stopped half-way: start-up must not wait for ever
  EXPECT_FALSE(ExternalResLoader::IsLoading());

  engine::Routine full = ExternalResLoader::LoadAll();
  int steps = 0;
  while (full.Step()) ++steps;
  // One step for each of the seven folders, with the box textures last.
  EXPECT_EQ(steps, 7);
  EXPECT_FALSE(ExternalResLoader::IsLoading());
  EXPECT_EQ(calls.back(), "box:b");
}

TEST(DeveloperModeTest, SettingFileAndDataFolderOverride) {
  fs::path dir = fs::temp_directory_path() / ("devmode_" + std::to_string(::getpid()));
  fs::create_directories(dir / "assets/settings");
  fs::create_directories(dir / "data");
  std::ofstream(dir / "assets/settings/developer.json") << R"({"developerMode": false})";
  // Set to the opposite first, so that the result proves the file was read.
  DeveloperMode::Set(true);
  DeveloperMode::LoadSettings((dir / "assets").string(), (dir / "data").string());
  EXPECT_FALSE(DeveloperMode::IsOn());
  std::ofstream(dir / "data/developer.json") << R"({"developerMode": true})";
  DeveloperMode::LoadSettings((dir / "assets").string(), (dir / "data").string());
  EXPECT_TRUE(DeveloperMode::IsOn());
  // A broken override must not throw or switch the mode on.
  std::ofstream(dir / "data/developer.json") << "{garbage";
  DeveloperMode::Set(false);
  DeveloperMode::LoadSettings((dir / "assets").string(), (dir / "data").string());
  EXPECT_FALSE(DeveloperMode::IsOn());
  // The packaged setting is off.
  DeveloperMode::Set(true);
  DeveloperMode::LoadSettings(std::string(GAME_SOURCE_DIR) + "/assets", "");
  EXPECT_FALSE(DeveloperMode::IsOn());
  fs::remove_all(dir);
}

}  // namespace
