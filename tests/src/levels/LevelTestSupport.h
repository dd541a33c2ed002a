#pragma once
// Shared set-up of the level data tests: a temporary packaged-resources folder and working folder,
// a test cipher, captured log lines and fresh repository state per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <optional>
#include <string>
#include <vector>

#include "src/core/Log.h"
#include "src/core/data/AesCrypto.h"
#include "src/core/data/DataFileLoader.h"
#include "src/core/data/PackagedResources.h"
#include "src/levels/EntityCatalog.h"
#include "src/levels/LevelRepository.h"
#include "tests/support/LogCapture.h"

namespace levels::test {

class LevelDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("levels_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(Resources());
    std::filesystem::create_directories(Work());
    Wire();
  }

  // The set-up of these tests: the folders, the cipher, captured log lines, and the repository's
  // counters in memory with no working-folder overrides.
  void Wire() {
    PackagedResources::SetAssetsDir(root_ / "assets");
    DataFileLoader::SetWorkingFolder(Work());
    CipherSettings cipher;
    for (size_t i = 0; i < cipher.keyFiller.size(); ++i) cipher.keyFiller[i] = static_cast<std::uint8_t>(0xA0 + i);
    cipher.ivRule = CipherSettings::IvRule::ReversedDigest;
    AesCrypto::Configure(cipher);
    logs_.reset();
    logs_.emplace();
    LevelRepository::SetProgressStore(std::make_shared<KeyedLevelProgressStore>());
    LevelRepository::SetDesktop(false);
  }
  // A restart: everything the game kept is forgotten (the repository and the catalogue read their
  // files again), then the set-up is made again.
  void Restart() {
    GameContext::Current().Clear();
    Wire();
  }

  void TearDown() override {
    logs_.reset();
    PackagedResources::SetAssetsDir({});
    DataFileLoader::SetWorkingFolder({});
    AesCrypto::Reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path Resources() const { return root_ / "assets" / "Resources"; }
  std::filesystem::path Work() const { return root_ / "work"; }

  static void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // Moves what the tools saved under the working folder into the packaged resources, as the packer would.
  void Package(const std::string& relative) {
    std::filesystem::create_directories((Resources() / relative).parent_path());
    std::filesystem::rename(Work() / relative, Resources() / relative);
  }
  void StoreLevel(const LevelData& level, int variant = 0) {
    LevelRepository::SaveLevel(&level, variant);
    const std::string name = variant <= 0 ? std::to_string(level.Id) : std::to_string(level.Id) + "_" + std::to_string(variant);
    Package("Levels/" + name + ".bytes");
  }

  bool Logged(const std::string& part) const { return logs_->Contains(part); }

  std::filesystem::path root_;
  std::optional<LogCapture> logs_;
};

}  // namespace levels::test
