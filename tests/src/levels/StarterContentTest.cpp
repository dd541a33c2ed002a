// The packed starter level set: every level and map loads through the repository, names only
// catalogued entities, and level 1's custom layout lets the first guided move complete a match.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "BuildPaths.h"
#include "LevelTestSupport.h"
#include "src/levels/LevelAssetPacker.h"
#include "engine/core/Strings.h"

namespace levels::test {
namespace {

// Packs the real authored levels into a temporary resources folder and checks that what comes out
// can be loaded and fits together. The packer runs first, and then the repository and the entity
// catalogue read its output, so a fault in the sources, the packer or the loader shows up here.
// The last test feeds the packer small faulty sources instead and checks what it reports and what
// it still writes.
const std::filesystem::path kSources = std::filesystem::path(GAME_SOURCE_DIR) / "assets" / "levels";

class LevelStarterContent : public LevelDataTest {
 protected:
  void SetUp() override {
    // Has to come first: it picks the temporary folder that Resources() points into.
    LevelDataTest::SetUp();
    report_ = PackLevelAssets(kSources, Resources());
    // Each packing error fails the test but does not stop it, so one run lists them all.
    for (const std::string& e : report_.errors) ADD_FAILURE() << e;
  }
  // Every level file name packed: "12", "12_1", ...
  std::vector<std::string> LevelNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Resources() / "Levels"))
      names.push_back(e.path().stem().string());
    // Directory iteration has no fixed order; sorting makes failures appear in the same order each
    // run. The order is by text, so "10" comes before "2".
    std::sort(names.begin(), names.end());
    return names;
  }
  LevelPackReport report_;
};

TEST_F(LevelStarterContent, EveryLevelAndMapLoadsAndNamesOnlyCatalogued) {
  ASSERT_TRUE(report_.ok());
  EXPECT_GE(report_.entities, 60);
  const EntityConfig& catalogue = EntityCatalog::GetConfig();
  // The categories are collected up front so that each entity's own categories can be checked
  // against the declared list.
  std::set<std::string> entities, categories(catalogue.Categories.begin(), catalogue.Categories.end());
  for (const EntityEntry& e : catalogue.Entities) {
    entities.insert(e.Name);
    EXPECT_NE(EntityCatalog::GetEntitySize(e.Name), glm::vec3(0.f)) << e.Name;
    for (const std::string& c : e.Categories) EXPECT_TRUE(categories.count(c)) << e.Name << " " << c;
  }
  EXPECT_GE(entities.size(), 60u);
  EXPECT_GE(categories.size(), 3u);

  std::set<int32_t> kindsAfterEarlyLevels;
  int checked = 0;
  for (const std::string& name : LevelNames()) {
    // "12_1" splits into id 12 and variant 1, while a bare "12" is variant 0. The parts are views
    // into name, which outlives them in this loop.
    const std::vector<std::string_view> parts = engine::strings::Split(name, '_');
    const int32_t id = *engine::strings::ParseInt32(parts[0]);
    const int32_t variant = parts.size() > 1 ? *engine::strings::ParseInt32(parts[1]) : 0;
    std::optional<LevelData> level = LevelRepository::LoadLevel(id, variant);
    ASSERT_TRUE(level) << name;
    EXPECT_EQ(level->Id, id) << name;
    EXPECT_GT(level->TimeLimit, 0) << name;
    std::optional<MapData> map = LevelRepository::LoadMap(level->MapId);
    ASSERT_TRUE(map) << name << " map " << level->MapId;
    ASSERT_FALSE(map->Placements.empty()) << name;
    // Parameter overrides refer to a box by its Serial, so the serials of the level's map are
    // gathered first and each override is checked against them.
    std::set<int32_t> serials;
    for (const BoxPlacement& p : map->Placements) {
      serials.insert(p.Serial);
      EXPECT_TRUE(p.Type >= 0 && p.Type < kBoxTypeCount) << name;
      EXPECT_FALSE(p.Params.empty()) << name;
      // Levels 6 and up together have to use every box kind, which is checked after the loop; a
      // kind found only in levels 1 to 5 does not count.
      if (id > 5) kindsAfterEarlyLevels.insert(p.Type);
    }
    for (const BoxParamOverride& o : level->BoxParamOverrides) EXPECT_TRUE(serials.count(o.BoxSerial)) << name;
    ASSERT_FALSE(level->GoodsEntries.empty()) << name;
    for (const LevelGoodsEntry& g : level->GoodsEntries) {
      EXPECT_GT(g.Triples, 0) << name;
      // "?" is a wildcard and names no entity to look up.
      if (g.Name == "?") continue;
      if (!g.Name.empty() && g.Name[0] == '!') {
        std::vector<std::string> picks;
        // A leading '!' marks a category: "!toy" looks up "toy", which has to contain at least one
        // entity.
        EntityCatalog::GetEntitiesInCategories(&picks, {g.Name.substr(1)});
        EXPECT_FALSE(picks.empty()) << name << " " << g.Name;
      } else {
        EXPECT_TRUE(entities.count(g.Name)) << name << " " << g.Name;
      }
    }
    ++checked;
  }
  // Guards against an empty or half-filled folder, for which the loop above would pass without
  // checking much.
  EXPECT_GE(checked, 50);
  for (int32_t kind = 0; kind < kBoxTypeCount; ++kind) EXPECT_TRUE(kindsAfterEarlyLevels.count(kind)) << BoxTypeName(kind);
}

TEST_F(LevelStarterContent, LevelRangeAndRepeatTableReachExistingLevels) {
  for (int32_t id = 1; id <= 50; ++id) EXPECT_TRUE(LevelRepository::LevelExists(id)) << id;
  std::optional<LevelConfig> config = LevelRepository::GetLevelConfig();
  ASSERT_TRUE(config);
  EXPECT_GE(config->level_repeat, 50);
  const int32_t max = LevelRepository::GetMaxLevel();
  // The range may run past the levels that have files. Those numbers go through the repeat table,
  // so a line that names a level without a file fails here.
  for (int32_t level = 1; level <= max; ++level) {
    std::optional<LevelData> data = LevelRepository::GetLevel(LevelKind::Normal, level);
    EXPECT_TRUE(data) << level;
  }
  EXPECT_FALSE(LevelRepository::GetRepeatLevels().empty());
  EXPECT_FALSE(LevelRepository::GetGoodsNamesFrom(1).empty());
}

// Rebuilds the opening board by hand from three files: the level gives the goods, the custom
// layout gives their slots and the map gives the boxes. It then plays the guided move on that
// board. Changing any of the three files can break the first step of the guide.
TEST_F(LevelStarterContent, FirstGuidedMoveOfLevelOneCompletesAMatch) {
  std::optional<LevelData> level = LevelRepository::LoadLevel(1, 0);
  std::optional<GoodsCustomPosData> layout = LevelRepository::LoadCustomPositions(1);
  ASSERT_TRUE(level && layout);
  std::optional<MapData> map = LevelRepository::LoadMap(level->MapId);
  ASSERT_TRUE(map);

  // Pool triples in entry order (level 1 names its entities, no wildcards).
  std::vector<std::string> triples;
  // An entry with Triples 2 adds its name twice, so that index i here lines up with Data[i] of the
  // layout.
  for (const LevelGoodsEntry& g : level->GoodsEntries)
    for (int i = 0; i < g.Triples; ++i) triples.push_back(g.Name);
  // Both lists are read with the same index below, so unequal lengths have to stop the test.
  ASSERT_EQ(layout->Data.size(), triples.size());

  // Board: (box, layer, slot) -> entity; every goods placed once, on three-slot boxes of the map.
  std::map<std::tuple<int, int, int>, std::string> board;
  for (size_t i = 0; i < layout->Data.size(); ++i) {
    ASSERT_EQ(layout->Data[i].Pos.size(), 3u);
    for (const GoodsCustomPos& p : layout->Data[i].Pos) {
      ASSERT_TRUE(p.Box >= 0 && p.Box < static_cast<int>(map->Placements.size()));
      ASSERT_TRUE(p.Pos >= 0 && p.Pos < 3 && p.Layer >= 0);
      // emplace leaves an occupied slot as it is and returns false, which reveals two goods placed
      // on the same spot.
      EXPECT_TRUE(board.emplace(std::make_tuple(p.Box, p.Layer, p.Pos), triples[i]).second) << "slot used twice";
    }
  }
  // The guide moves slot 1 of box 1's front layer to slot 2 of box 0's front layer.
  const auto from = std::make_tuple(1, 0, 1), to = std::make_tuple(0, 0, 2);
  ASSERT_TRUE(board.count(from));
  // The target has to be free; otherwise the assignment below would overwrite a good and hide a
  // blocked move.
  ASSERT_FALSE(board.count(to));
  board[to] = board[from];
  board.erase(from);
  // Indexing a free slot creates an empty string there. The reference stays valid because std::map
  // does not move its elements on insertion.
  const std::string& a = board[std::make_tuple(0, 0, 0)];
  EXPECT_EQ(board[std::make_tuple(0, 0, 1)], a);
  EXPECT_EQ(board[to], a);
  // Three empty names would also compare equal, so a match needs a real name.
  EXPECT_FALSE(a.empty());
}

using LevelPacker = LevelDataTest;

TEST_F(LevelPacker, ReportsAuthoringFaultsAndPacksTheRest) {
  const std::filesystem::path src = root_ / "src";
  WriteText(src / "levels" / "3.json", R"({"Id": 4})");                          // id differs from the file name
  WriteText(src / "levels" / "5.json", R"({"Id": 5, "TimeLimt": 30})");          // misspelt member
  // The misspelt member sits inside a list entry, so member names are checked at depth and not
  // only at the top level.
  WriteText(src / "levels" / "7.json", R"({"Id": 7, "GoodsEntries": [{"Nmae": "apple"}]})");
  WriteText(src / "levels" / "8_0.json", R"({"Id": 8})");                        // variant 0 has no suffix
  WriteText(src / "levels" / "level.json", R"({"Id": 1})");
  WriteText(src / "levels" / "9.json", R"({"Id": 9, "TimeLimit": "long"})");
  // The shared goods list keeps the levels below valid in that respect, so each is judged by its
  // map.
  const std::string goods = R"("GoodsEntries": [{"Name": "apple", "Triples": 1}])";
  WriteText(src / "levels" / "6.json", R"({"Id": 6, "TimeLimit": 30, "MapId": 4, )" + goods + "}");
  WriteText(src / "levels" / "6_1.json", R"({"Id": 6, "TimeLimit": 40, "MapId": 4, )" + goods + "}");
  // Levels that no board can be built from: more goods than a board holds, a missing map, a map
  // without boxes, a map with a box far outside the board.
  WriteText(src / "levels" / "10.json", R"({"Id": 10, "MapId": 4, "GoodsEntries": [{"Name": "apple", "Triples": 2000000000}]})");
  // There is no source file for map 77, while maps 4, 5 and 6 are written below.
  WriteText(src / "levels" / "11.json", R"({"Id": 11, "MapId": 77, )" + goods + "}");
  WriteText(src / "levels" / "12.json", R"({"Id": 12, "MapId": 6, )" + goods + "}");
  WriteText(src / "levels" / "13.json", R"({"Id": 13, "MapId": 5, )" + goods + "}");
  WriteText(src / "maps" / "5.json", R"({"Id": 5, "Placements": [{"Serial": 1, "Column": 2000000000}]})");
  WriteText(src / "maps" / "6.json", R"({"Id": 6, "Placements": []})");
  WriteText(src / "maps" / "2.json", R"({"Id": 2, "Placements": [{"Serial": 1, "Type": "BigBox"}]})");
  WriteText(src / "maps" / "3.json", R"({"Id": 3, "Placements": [{"Serial": 1}, {"Serial": 1, "Type": 12}]})");
  WriteText(src / "maps" / "4.json", R"({"Id": 4, "Placements": [{"Serial": 1, "Type": "DropBox", "Params": [0]}]})");
  WriteText(src / "custom_levels" / "2.json", R"({"Data": "none"})");

  // A file without a source, placed in the output folder before packing, shows that the packer
  // clears out old levels.
  WriteText(Resources() / "Levels" / "44.bytes", "left by an earlier pack");
  const LevelPackReport report = PackLevelAssets(src, Resources());
  EXPECT_FALSE(std::filesystem::exists(Resources() / "Levels" / "44.bytes"));
  std::string all;
  for (const std::string& e : report.errors) all += e + "\n";
  // Six level files fail on their own name or content (3, 5, 7, 8_0, level and 9) and four more
  // against the board (10 to 13), which makes the ten.
  EXPECT_EQ(report.errors.size(), 15u) << all;  // ten levels, four map faults, one layout
  // The two levels are 6 and its variant 6_1; faults in the other files do not hold them back.
  EXPECT_EQ(report.levels, 2);
  EXPECT_EQ(report.maps, 2);
  for (const char* level : {"10.json", "11.json", "12.json", "13.json"})
    EXPECT_NE(all.find(std::string(level) + ": the level cannot be played"), std::string::npos) << level;
  // The value 40 comes from 6_1.json and differs from the 30 of the base, so it proves that the
  // variant was stored separately.
  EXPECT_EQ(LevelRepository::LoadLevel(6, 1)->TimeLimit, 40);
  // The source names the box kind as text, and the packed record holds the matching BoxType
  // number.
  EXPECT_EQ(LevelRepository::LoadMap(4)->Placements.at(0).Type, static_cast<int32_t>(BoxType::DropBox));
  // A rejected source leaves no output file, so the game finds a missing level and not a damaged
  // one.
  EXPECT_FALSE(std::filesystem::exists(Resources() / "Levels" / "5.bytes"));
  EXPECT_FALSE(std::filesystem::exists(Resources() / "Maps" / "3.bytes"));
}

}  // namespace
}  // namespace levels::test
