#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/view/GameControllerLink.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/startup/GameSubsystems.h"
#include "startup_fixture.h"

namespace {

bool Has(const std::vector<std::string>& faults, const std::string& part) {
  for (const std::string& f : faults)
    if (f.find(part) != std::string::npos) return true;
  return false;
}

struct WiringTest : ::testing::Test, StartupFixture {
  engine::testing::Harness h;

  // Every port and registration the wiring makes, back to unset.
  static void Unwire() {
    StartupFixture::Reset();
    SceneSwitcher::services = SceneSwitcher::Services{};
    UIViewRoot::hooks = {};
    GameUtil::itemFlowHooks = {};
    UserDataMgr::levelExists = nullptr;
    GameControllerLink::isTutorial = {};
    GameControllerLink::cancelDrag = {};
    GameControllerLink::initialize = {};
    Port<PlayerBackend>::ResetForTests();
    ViewRegistry::Clear();
  }
  void SetUp() override { Unwire(); }
  void TearDown() override { Unwire(); }

  std::vector<std::string> InstallAllBut(const std::string& skipped) {
    GameContext game{ComponentRegistry::Instance(), &h.engine()};
    for (const GameSubsystems::Entry& e : GameSubsystems::All())
      if (e.folder != skipped) e.install(game);
    return GameSubsystems::Faults(game);
  }
};

TEST_F(WiringTest, TheWholeWiringLeavesNoPortUnsetAndNoViewWithoutAController) {
  ASSERT_FALSE(GameSubsystems::All().empty());
  EXPECT_EQ(GameSubsystems::All().front().folder, std::string("src/core"));
  {
    GameContext nothing{ComponentRegistry::Instance(), &h.engine()};
    const std::vector<std::string> faults = GameSubsystems::Faults(nothing);
    EXPECT_TRUE(Has(faults, "port not implemented: PlayerBackend"));
    EXPECT_TRUE(Has(faults, "view without a controller: Main"));
  }
  GameContext game{ComponentRegistry::Instance(), &h.engine()};
  GameSubsystems::InstallAll(game);
  EXPECT_EQ(GameSubsystems::Faults(game), std::vector<std::string>{});
  EXPECT_TRUE(Port<PlayerBackend>::IsInstalled());
  // Installing again changes nothing.
  GameSubsystems::InstallAll(game);
  EXPECT_EQ(GameSubsystems::Faults(game), std::vector<std::string>{});
}

TEST_F(WiringTest, SkippingAnyOneInstallIsCaught) {
  for (const GameSubsystems::Entry& e : GameSubsystems::All()) {
    SCOPED_TRACE(e.folder);
    Unwire();
    const std::vector<std::string> faults = InstallAllBut(e.folder);
    EXPECT_TRUE(Has(faults, std::string("subsystem not installed: ") + e.folder));
  }
  // Subsystems that implement ports leave them unset when skipped.
  const std::vector<std::pair<std::string, std::string>> owners = {
      {"src/backend/services", "PlayerBackend"},
      {"src/core/view", "SceneSwitcher::services.openView"},
      {"src/levels", "UserDataMgr::levelExists"},
      {"src/board", "GameControllerLink::cancelDrag"},
      {"src/player", "UIViewRoot::hooks.trackHotLaunch"},
      {"src/teams", "view without a controller: TeamInfo"},
  };
  for (const auto& [folder, port] : owners) {
    SCOPED_TRACE(folder);
    Unwire();
    EXPECT_TRUE(Has(InstallAllBut(folder), port));
  }
}

// Every template under assets/templates names only component classes that the wiring registers
// (the asset packer links no view library, so it cannot check this itself).
TEST_F(WiringTest, EveryTemplateNamesOnlyRegisteredClasses) {
  namespace fs = std::filesystem;
  GameContext game{ComponentRegistry::Instance(), &h.engine()};
  GameSubsystems::InstallAll(game);
  ASSERT_FALSE(game.components.ClassNames().empty());
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(GAME_SOURCE_DIR) / "assets/templates")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path());
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    for (const std::string& problem : PrefabTemplate::Validate(doc, &game.components)) ADD_FAILURE() << problem;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
