#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <functional>
#include <set>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "engine/ui/Canvas.h"
#include "src/core/ids/view/Profile.h"
#include "src/core/ids/view/Setting.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/view/GameControllerLink.h"
#include "src/core/view/ViewRegistry.h"
#include "src/monetisation/HomeOffers.h"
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
    StartupFixture::Reset();  // the singleton registry puts every port back to its inert default
    ViewRegistry::Clear();
  }
  void SetUp() override { Unwire(); }
  void TearDown() override { Unwire(); }

  std::vector<std::string> InstallAllBut(const std::string& skipped) {
    GameContext game{&h.engine()};  // a fresh context: nothing installed yet
    for (const GameSubsystems::Entry& e : GameSubsystems::All())
      if (e.folder != skipped) e.install(game);
    return GameSubsystems::Faults(game);
  }
};

TEST_F(WiringTest, TheWholeWiringLeavesNoPortUnsetAndNoViewWithoutAController) {
  ASSERT_FALSE(GameSubsystems::All().empty());
  EXPECT_EQ(GameSubsystems::All().front().folder, std::string("src/core"));
  {
    GameContext nothing{&h.engine()};
    const std::vector<std::string> faults = GameSubsystems::Faults(nothing);
    EXPECT_TRUE(Has(faults, "port not implemented: PlayerBackend"));
    EXPECT_TRUE(Has(faults, "view without a controller: Main"));
  }
  GameContext& game = GameContext::Current().WithEngine(&h.engine());
  GameSubsystems::InstallAll(game);
  EXPECT_EQ(GameSubsystems::Faults(game), std::vector<std::string>{});
  EXPECT_TRUE(Port<PlayerBackend>::IsInstalled());
  // The home page's offers come from the shop's catalogue.
  EXPECT_NE(dynamic_cast<HomeOffers*>(Port<HomeOffersPort>::Installed()), nullptr);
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
      {"src/backend/services", "PlayerBackend"}, {"src/core/ui", "SceneSwitchScreen"},
      {"src/core/view", "SceneSwitchViews"},     {"src/ui/main", "ItemFlyView"},
      {"src/ui/main", "PortraitSource"},         {"src/levels", "LevelLookup"},
      {"src/board", "GameControllerLink"},       {"src/player", "PlayerLink"},
      {"src/monetisation", "HomeOffersPort"},    {"src/events/races", "SkyRaceMgrPort"},
      {"src/events/races", "WinStreakMgrPort"},  {"src/teams", "view without a controller: TeamInfo"},
  };
  for (const auto& [folder, port] : owners) {
    SCOPED_TRACE(folder);
    Unwire();
    EXPECT_TRUE(Has(InstallAllBut(folder), port));
  }
}

// Every view a button or flow opens by id is in the boot's table, and one whose subsystem did not
// register it is named with the file that opens it.
TEST_F(WiringTest, EveryViewTheCodeOpensHasARowAndAControllerOrIsAFault) {
  const auto& opened = GameSubsystems::OpenedViews();
  auto find = [&](ViewId id) {
    return std::find_if(opened.begin(), opened.end(), [&](const GameSubsystems::OpenedView& v) { return v.id == id; });
  };
  ASSERT_NE(find(ViewIds::Profile), opened.end());
  EXPECT_STREQ(find(ViewIds::Profile)->where, "src/ui/home/UIMainHomePageWidget.cpp");
  // The home page's gear goes to the settings page; no view without a controller is opened.
  EXPECT_EQ(find(ViewIds::Setting), opened.end());
  EXPECT_TRUE(
      Has(InstallAllBut("src/ui/main"), "view opened in src/ui/home/UIMainHomePageWidget.cpp has no controller: Profile"));
}

// The boot's table holds every port the code names, once, with the header declaring it; a port is
// required unless it says why not.
TEST_F(WiringTest, TheTableOfPortsNamesEachPortWithItsHeaderAndItsReason) {
  std::set<std::string> names;
  for (const GameSubsystems::PortEntry& p : GameSubsystems::Ports()) {
    SCOPED_TRACE(p.name);
    EXPECT_TRUE(names.insert(p.name).second) << "listed twice";
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(GAME_SOURCE_DIR) / p.header)) << p.header;
    EXPECT_EQ(p.required, p.optionalBecause == nullptr);
    if (p.optionalBecause) { EXPECT_GT(std::strlen(p.optionalBecause), 10u) << "a reason, in words"; }
  }
  struct Known {
    const char* name;
    const char* header;
    bool required;
  } known[] = {
      {"PlayerBackend", "src/player/backend/PlayerBackend.h", true},
      {"HomeOffersPort", "src/player/events/EventManagerPorts.h", true},
      {"LevelHud", "src/levels/LevelPlay.h", true},
      {"CupRaceMgrPort", "src/player/events/EventManagerPorts.h", true},
      {"SkyRaceMgrPort", "src/player/events/EventManagerPorts.h", true},
      {"SpaceMissionMgrPort", "src/player/events/EventManagerPorts.h", true},
      {"GraduateMgrPort", "src/player/events/EventManagerPorts.h", true},
      {"WinStreakMgrPort", "src/player/events/EventManagerPorts.h", true},
      {"TeamBattleManagerPort", "src/player/events/EventManagerPorts.h", true},
      {"TeamTreasureManagerPort", "src/player/events/EventManagerPorts.h", true},
      {"UserTeamDataPort", "src/player/events/EventManagerPorts.h", true},
      {"GraduateRoundLevels", "src/board/GraduateRoundLevels.h", true},
      {"BoardGoldGoods", "src/board/BoardGoldGoods.h", true},
      {"FrameRateRecorder", "src/board/FrameRateRecorder.h", true},
  };
  for (const Known& k : known) {
    SCOPED_TRACE(k.name);
    const GameSubsystems::PortEntry* p = GameSubsystems::FindPort(k.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p->header), k.header);
    EXPECT_EQ(p->required, k.required);
  }
  EXPECT_EQ(GameSubsystems::FindPort("TimedEventPort"), nullptr) << "a base of ports that no code asks for is no port";
}

// Leaving out any one port's install: a required port is named by the fault list, with its header,
// and nothing else is; an optional one leaves no fault.
TEST_F(WiringTest, SkippingAnyOnePortsInstallIsNamedByTheFaultList) {
  for (const GameSubsystems::PortEntry& p : GameSubsystems::Ports()) {
    SCOPED_TRACE(p.name);
    Unwire();
    GameContext game{&h.engine()};
    GameSubsystems::InstallAll(game, {.skipPort = p.name});
    EXPECT_FALSE(p.isInstalled());
    const std::vector<std::string> faults = GameSubsystems::Faults(game);
    if (p.required)
      EXPECT_EQ(faults, std::vector<std::string>{std::string("port not implemented: ") + p.name + ", declared in " + p.header});
    else EXPECT_EQ(faults, std::vector<std::string>{}) << p.optionalBecause;
  }
  Unwire();
  GameContext game{&h.engine()};
  EXPECT_THROW(GameSubsystems::InstallAll(game, {.skipPort = "NoSuchPort"}), std::invalid_argument);
}

// The boot's check logs every fault once; a debug build stops on one, a release build goes on.
TEST_F(WiringTest, TheBootCheckLogsEachFaultAndStopsADebugBuild) {
  GameContext& game = GameContext::Current().WithEngine(&h.engine());
  GameSubsystems::InstallAll(game, {.skipPort = "SceneSwitchScreen"});
  const std::string line =
      "[Boot] wiring fault: port not implemented: SceneSwitchScreen, declared in src/core/scene/SceneSwitcher.h";
  {
    LogCapture log;
    EXPECT_FALSE(GameSubsystems::CheckAtBoot(game, true));
    EXPECT_TRUE(log.Has(line));
    EXPECT_EQ(log.Count("[Boot] wiring fault: "), 1);
    EXPECT_TRUE(log.Contains("[Boot] the game does not start with a wiring fault"));
  }
  {
    LogCapture log;
    EXPECT_TRUE(GameSubsystems::CheckAtBoot(game, false)) << "a release build goes on";
    EXPECT_TRUE(log.Has(line));
    EXPECT_EQ(log.Count("[Boot] wiring fault: "), 1);
    EXPECT_FALSE(log.Contains("does not start"));
  }
  GameSubsystems::InstallAll(game);
  LogCapture log;
  EXPECT_TRUE(GameSubsystems::CheckAtBoot(game, true));
  EXPECT_TRUE(log.Empty());
#ifdef NDEBUG
  EXPECT_FALSE(GameSubsystems::kRefuseToStartOnFault);
#else
  EXPECT_TRUE(GameSubsystems::kRefuseToStartOnFault);
#endif
}

// Every template under assets/templates names only component classes that the wiring registers
// (the asset packer links no view library, so it cannot check this itself).
TEST_F(WiringTest, EveryTemplateNamesOnlyRegisteredClasses) {
  namespace fs = std::filesystem;
  GameContext& game = GameContext::Current().WithEngine(&h.engine());
  GameSubsystems::InstallAll(game);
  ASSERT_FALSE(game.components().ClassNames().empty());
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(GAME_SOURCE_DIR) / "assets/templates")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path());
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    for (const std::string& problem : PrefabTemplate::Validate(doc, &game.components())) ADD_FAILURE() << problem;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// ---- art of the built views ----

// The catalogue's sprite names and those of them that have no art (the packer's placeholder list).
struct SpriteArt {
  std::set<std::string> names, placeholders;
  static SpriteArt Read(const std::filesystem::path& assets) {
    SpriteArt art;
    std::ifstream cat(assets / "catalogue.json");
    nlohmann::json doc = nlohmann::json::parse(cat, nullptr, false);
    // The interface sprites and the sprite lists of their own (team badges, editor sprites).
    const char* kLists[] = {"AllSprites", "AllBadges", "AllEditorSprites"};
    for (const char* list : kLists)
      if (doc.is_object() && doc.contains(list) && doc[list].is_array())
        for (const auto& e : doc[list])
          if (e.is_object()) art.names.insert(e.value("Name", std::string()));
    std::ifstream ph(assets / "placeholders.txt");
    for (std::string line; std::getline(ph, line);)
      for (const char* list : kLists)
        if (const std::string prefix = std::string(list) + " "; line.rfind(prefix, 0) == 0)
          art.placeholders.insert(line.substr(prefix.size()));
    return art;
  }
};

// Every sprite that a template of a built view (its root class registered, not a stand-in) names
// must have art: one fault line per sprite the catalogue lacks or the packer drew a placeholder for.
std::vector<std::string> ViewArtFaults(const std::filesystem::path& templates, const ComponentRegistry& registry,
                                       const SpriteArt& art, int* checkedViews) {
  namespace fs = std::filesystem;
  std::vector<std::string> faults;
  for (const auto& entry : fs::recursive_directory_iterator(templates)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("root")) continue;
    const ComponentRegistry::ClassInfo* info = registry.Find(doc.value("class", std::string()));
    if (!info || !info->factory || info->standIn) continue;
    ++*checkedViews;
    const std::string file = fs::relative(entry.path(), templates).generic_string();
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& node, const std::string& path) {
      const std::string here = path.empty() ? node.value("name", std::string()) : path + "/" + node.value("name", std::string());
      if (node.contains("components") && node["components"].is_array())
        for (const auto& c : node["components"]) {
          if (!c.is_object() || !c.contains("fields") || !c["fields"].is_object()) continue;
          auto f = c["fields"].find("sprite");
          if (f == c["fields"].end() || !f->is_string() || f->get<std::string>().empty()) continue;
          const std::string sprite = f->get<std::string>();
          if (!art.names.count(sprite))
            faults.push_back(file + ": \"" + here + "\" names sprite " + sprite +
                             ", which no sprite catalogue lists");
          else if (art.placeholders.count(sprite))
            faults.push_back(file + ": \"" + here + "\" uses sprite " + sprite +
                             ", which has no art yet (the packer draws a placeholder): add assets/sprites/" + sprite +
                             ".svg or a word of assets/sprites/words.json");
        }
      if (node.contains("children") && node["children"].is_array())
        for (const auto& ch : node["children"]) walk(ch, here);
    };
    walk(doc["root"], "");
  }
  return faults;
}

TEST_F(WiringTest, EverySpriteABuiltViewUsesHasArt) {
  GameContext& game = GameContext::Current().WithEngine(&h.engine());
  GameSubsystems::InstallAll(game);
  const SpriteArt art = SpriteArt::Read(std::filesystem::path(GAME_BINARY_DIR) / "assets");
  ASSERT_FALSE(art.names.empty()) << "no packed catalogue under " << GAME_BINARY_DIR << "/assets";
  int views = 0;
  for (const std::string& fault :
       ViewArtFaults(std::filesystem::path(GAME_SOURCE_DIR) / "assets/templates", game.components(), art, &views))
    ADD_FAILURE() << fault;
  EXPECT_GT(views, 0);
}

// The check itself: a built view naming a sprite without art fails with the sprite's name and what
// to add; a stand-in view naming one is not checked.
TEST_F(WiringTest, AViewNamingASpriteWithoutArtIsReported) {
  namespace fs = std::filesystem;
  GameContext& game = GameContext::Current().WithEngine(&h.engine());
  GameSubsystems::InstallAll(game);
  const fs::path dir = fs::path(h.dataDir()) / "templates";
  fs::create_directories(dir);
  auto tmpl = [](const std::string& cls, const std::string& sprite) {
    return R"({"format": 1, "class": ")" + cls + R"(", "root": {"name": "R", "components": [{"class": ")" + cls +
           R"("}], "children": [{"name": "icon", "components": [{"class": "Image", "fields": {"sprite": ")" + sprite +
           R"("}}]}]}})";
  };
  ComponentRegistry& registry = game.components();
  registry.Register<engine::CanvasGroup>("ArtCheckBuiltView");
  registry.Register<engine::CanvasGroup>("ArtCheckStandInView");
  registry.MarkStandIn("ArtCheckStandInView");
  std::ofstream(dir / "built.json") << tmpl("ArtCheckBuiltView", "ui_new_icon");
  std::ofstream(dir / "standin.json") << tmpl("ArtCheckStandInView", "ui_new_icon");
  std::ofstream(dir / "unlisted.json") << tmpl("ArtCheckBuiltView", "ui_not_in_the_catalogue");
  SpriteArt art;
  art.names = {"ui_new_icon", "ui_icon_common_prop_coin"};
  art.placeholders = {"ui_new_icon"};
  int views = 0;
  std::vector<std::string> faults = ViewArtFaults(dir, game.components(), art, &views);
  std::sort(faults.begin(), faults.end());
  EXPECT_EQ(views, 2);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0], "built.json: \"R/icon\" uses sprite ui_new_icon, which has no art yet (the packer draws a "
                       "placeholder): add assets/sprites/ui_new_icon.svg or a word of assets/sprites/words.json");
  EXPECT_NE(faults[1].find("unlisted.json: \"R/icon\" names sprite ui_not_in_the_catalogue"), std::string::npos);
}

}  // namespace
