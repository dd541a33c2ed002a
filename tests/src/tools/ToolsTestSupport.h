/*
 * Gives the tool tests a disposable resources folder and points the process-wide loaders, cipher,
 * level repository and box registry port at it. SetUp makes the folder and the engine, then Wire
 * connects the globals; TearDown resets the folders and the cipher and deletes the files. Box and
 * Map build level data in memory, and LevelFile and MapFile name where such records lie on disk.
 */
#pragma once
// The developer tools' tests: a headless engine, the level repository on a temporary resources
// folder that is also the working folder (what the tools save is what they read back), the box
// registry's facts as the board gives them and developer mode on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/testing/Harness.h"
#include "src/core/Log.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/data/AesCrypto.h"
#include "src/core/data/CipherSettings.h"
#include "src/core/data/DataFileLoader.h"
#include "src/core/data/PackagedResources.h"
#include "src/levels/LevelProgressStore.h"
#include "src/levels/LevelRepository.h"
#include "src/tools/EditorBoxRegistry.h"
#include "tests/support/LogCapture.h"

namespace toolstest {

// The board's facts of the ten kinds: all 6 x 4 cells.
class TableRegistry : public EditorBoxRegistry {
 public:
  std::optional<EditorBoxFacts> Find(int t) const override {
    // The three tables run in parallel and are indexed by the box type, so a new kind needs an
    // entry at the same place in each and a higher limit in the check below.
    static const char* const kinds[] = {"EditorNormalBox", "EditorLockBox",   "EditorSingleBox", "EditorSingleBox2",
                                        "EditorRoundBox",  "EditorClosedBox", "EditorSwitchBox", "EditorScrollBox",
                                        "EditorMoveBox",   "EditorDropBox"};
    static const char* const icons[] = {"normal_box", "lock_box",   "single_box", "single_box_2", "round_box",
                                        "closed_box", "switch_box", "scroll_box", "move_box",     "drop_box"};
    static const char* const names[] = {"货柜",   "锁柜",   "单柜",   "单柜2",  "回合柜",
                                        "关闭柜", "开关柜", "滚动柜", "移动柜", "掉落柜"};
    // The check comes before any table is read; a type outside 0 to 9 has no facts.
    if (t < 0 || t > 9) return std::nullopt;
    return EditorBoxFacts{t, kinds[t], std::string("map_editor_icon_") + icons[t], names[t], 6, 4};
  }
};

// The filler is a fixed run of bytes, 0xA0, 0xA1 and so on, so what one test step encrypts a later
// one can decrypt. It has to be configured before the first record is read or written.
inline void UseTestCipher() {
  CipherSettings cipher;
  for (size_t i = 0; i < cipher.keyFiller.size(); ++i) cipher.keyFiller[i] = static_cast<std::uint8_t>(0xA0 + i);
  cipher.ivRule = CipherSettings::IvRule::ReversedDigest;
  AesCrypto::Configure(cipher);
}

inline levels::BoxPlacement Box(int serial, int x, int row, levels::BoxType type, std::vector<int32_t> params = {}) {
  levels::BoxPlacement p;
  p.Serial = serial;
  p.Column = x;
  p.Row = row;
  p.Type = static_cast<int>(type);
  p.Params = std::move(params);
  return p;
}

inline levels::MapData Map(int id, std::vector<levels::BoxPlacement> boxes) {
  levels::MapData m;
  m.Id = id;
  // The next free serial assumes the boxes are numbered from 1 without gaps: three boxes give 4.
  // The size is read before the vector is moved away.
  m.NextSerial = static_cast<int>(boxes.size()) + 1;
  m.Placements = std::move(boxes);
  return m;
}

class ToolsTest : public ::testing::Test {
 protected:
  explicit ToolsTest(engine::testing::HarnessOptions options = {}) : options_(options) {}

  void SetUp() override {
    std::random_device rd;
    // Two random numbers in the name keep test processes running at the same time out of each
    // other's folders.
    root_ = std::filesystem::temp_directory_path() / ("tools_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(root_ / "assets" / "Resources");
    // A harness that a derived fixture made beforehand is kept.
    if (!harness) harness = std::make_unique<engine::testing::Harness>(options_);
    Wire();
  }
  // Makes no folder and no engine, so a test can call it again to restore the wiring and start
  // with an empty log while its files stay.
  void Wire() {
    PackagedResources::SetAssetsDir(root_ / "assets");
    DataFileLoader::SetWorkingFolder(Work());
    UseTestCipher();
    logs.reset();
    logs.emplace();
    levels::LevelRepository::SetProgressStore(std::make_shared<levels::KeyedLevelProgressStore>());
    levels::LevelRepository::SetDesktop(false);
    Port<EditorBoxRegistry>::Install(&registry_);
    DeveloperMode::Set(true);
  }
  void TearDown() override {
    logs.reset();
    PackagedResources::SetAssetsDir({});
    DataFileLoader::SetWorkingFolder({});
    AesCrypto::Reset();
    // With an error code a failed deletion does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // The working folder is the packaged resources folder: saved records are read back.
  std::filesystem::path Work() const { return root_ / "assets" / "Resources"; }
  // Variant 0 or below is the plain level: level 12 is 12.bytes, and its variant 2 is 12_2.bytes.
  std::filesystem::path LevelFile(int id, int variant = 0) const {
    return Work() / "Levels" /
           ((variant <= 0 ? std::to_string(id) : std::to_string(id) + "_" + std::to_string(variant)) + ".bytes");
  }
  std::filesystem::path MapFile(int id) const { return Work() / "Maps" / (std::to_string(id) + ".bytes"); }
  // Usable only between Wire and TearDown, as the capture does not exist outside them.
  bool Logged(const std::string& part) const { return logs->Contains(part); }
  void Step(int frames = 1) { harness->Step(frames, 1.f / 60.f); }

  engine::testing::HarnessOptions options_;
  std::unique_ptr<engine::testing::Harness> harness;
  std::filesystem::path root_;
  std::optional<LogCapture> logs;
  TableRegistry registry_;
};

}  // namespace toolstest
