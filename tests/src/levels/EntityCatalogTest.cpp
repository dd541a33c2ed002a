// Entity catalogue: selection by category, the deleted list, sizes and the spreadsheet rows.
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "src/levels/LevelFiles.h"

namespace levels::test {
namespace {

// Gives each test a small catalogue of five entities that covers the special cases: type 0, no
// category, two categories, and "pear", which is in the config but also on the deleted list.
class LevelEntityCatalog : public LevelDataTest {
 protected:
  void SetUp() override {
    LevelDataTest::SetUp();
    EntityConfig config;
    config.Categories = {"fruit", "toy"};
    config.Entities = {{"apple", 0, {"fruit"}}, {"ball", 2, {"toy"}}, {"plain", 1, {}},
                       {"duck", 2, {"toy", "fruit"}}, {"pear", 1, {"fruit"}}};
    ASSERT_TRUE(SaveRecord(config, "Configs/", "Entity"));
    // Saving alone is not enough: the catalogue reads the packed copy under Resources(), so each
    // saved record has to be packed before it can be seen.
    Package("Configs/Entity.bytes");
    WriteText(Resources() / "Configs" / "DeleteEntity.txt", "pear\r\n");
  }
};

TEST_F(LevelEntityCatalog, SelectsByCategoryInEntryOrder) {
  struct Case {
    std::vector<std::string> categories;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"fruit"}, {"apple", "duck"}},                           // pear is deleted
      {{"toy"}, {"ball", "duck"}},
      {{""}, {"apple", "ball", "plain", "duck"}},               // Type 0 and no categories included
      {{"fruit", ""}, {"apple", "ball", "plain", "duck"}},      // each entity once, entry order
      {{"toy", "fruit"}, {"apple", "ball", "duck"}},
      {{"vegetable"}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // The old entry proves that the list is replaced and not added to, also when nothing matches.
    std::vector<std::string> out = {"stale"};
    EntityCatalog::GetEntitiesInCategories(&out, c.categories);
    // The empty case must be tested first, since categories[0] does not exist there.
    EXPECT_EQ(out, c.expected) << (c.categories.empty() ? "(none)" : c.categories[0]);
  }
  EntityCatalog::GetEntitiesInCategories(nullptr, {""});  // no list: nothing happens
}

TEST_F(LevelEntityCatalog, MissingConfigIsEmpty) {
  std::filesystem::remove(Resources() / "Configs" / "Entity.bytes");
  // Drops what was already loaded, so that the next read meets the missing file.
  Restart();
  EXPECT_TRUE(EntityCatalog::GetConfig().Entities.empty());
  std::vector<std::string> out;
  EntityCatalog::GetEntitiesInCategories(&out, {""});
  EXPECT_TRUE(out.empty());
}

TEST_F(LevelEntityCatalog, DeletedListKeepsEmptyPiecesAndSavesChanges) {
  WriteText(Resources() / "Configs" / "DeleteEntity.txt", "a\r\nb\r\n");
  // The text ends with a line break, so splitting it leaves an empty last piece, which is kept.
  EXPECT_EQ(EntityCatalog::GetDeletedEntities(true), (std::vector<std::string>{"a", "b", ""}));
  EntityCatalog::AddDeletedEntity("c");
  // Adding a name that is already listed, or removing an unknown one, changes nothing. The list
  // goes from a, b, "" to a, b, "", c and then to a, "", c.
  EntityCatalog::AddDeletedEntity("a");
  EntityCatalog::RemoveDeletedEntity("b");
  EntityCatalog::RemoveDeletedEntity("zzz");
  // Changes are saved under Work(), not where the list was read. Binary mode keeps the line ends
  // as written: "\n" without "\r".
  std::ifstream saved(Work() / "Configs" / "DeleteEntity.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "a\n\nc");
}

TEST_F(LevelEntityCatalog, SizesFirstEntryWins) {
  EXPECT_EQ(EntityCatalog::GetEntitySize("apple"), glm::vec3(0.f));  // no size file
  EntitySizeConfig sizes{{{"apple", 0.4f, 0.5f, 0.6f}, {"apple", 9.f, 9.f, 9.f}, {"ball", 1.f, 1.f, 1.f}}};
  ASSERT_TRUE(SaveRecord(sizes, "Configs/", "EntitySize"));
  Package("Configs/EntitySize.bytes");
  // The earlier lookup has already remembered that there are no sizes; only a call with true reads
  // the file again.
  EXPECT_EQ(EntityCatalog::GetEntitySize("apple"), glm::vec3(0.f));  // kept until reloaded
  EntityCatalog::GetSizeConfig(true);
  EXPECT_EQ(EntityCatalog::GetEntitySize("apple"), glm::vec3(0.4f, 0.5f, 0.6f));
  EXPECT_EQ(EntityCatalog::GetEntitySize("nothing"), glm::vec3(0.f));
}

TEST(LevelEntitySheet, RowsConvertBothWays) {
  // Category columns start at the fourth cell, and any text in one, such as "x", marks the
  // category. A type that is no number becomes 0, cells beyond the header are ignored, and a short
  // row is filled up with defaults.
  const EntityCatalog::Rows rows = {
      {"Id", "图片", "类型", "fruit", "toy"},
      {"apple", "", "3", "x", ""},
      {"ball", "", "n/a", "", "x", "extra"},
      {"plain", ""},
  };
  EntityConfig config = EntityCatalog::ConfigFromRows(rows);
  EXPECT_EQ(config.Categories, (std::vector<std::string>{"fruit", "toy"}));
  ASSERT_EQ(config.Entities.size(), 3u);
  EXPECT_EQ(config.Entities[0], (EntityEntry{"apple", 3, {"fruit"}}));
  EXPECT_EQ(config.Entities[1], (EntityEntry{"ball", 0, {"toy"}}));
  EXPECT_EQ(config.Entities[2], (EntityEntry{"plain", 0, {}}));

  // Categories listed in reverse header order: the second goes into the cell after the first.
  config.Entities.push_back({"duck", 1, {"toy", "fruit"}});
  // The first list decides which rows appear and in what order: "gone" is dropped as deleted,
  // "new_one" gets a row without a config entry, and "ball" and "plain" are not asked for.
  const EntityCatalog::Rows out =
      EntityCatalog::RowsFromConfig(config, {"apple", "duck", "gone", "new_one"}, {"gone"});
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], (std::vector<std::string>{"Id", "图片", "类型", "fruit", "toy"}));
  EXPECT_EQ(out[1], (std::vector<std::string>{"apple", "", "3", "fruit"}));
  // "toy" goes into its own fifth cell. The column of "fruit" lies before it and is already
  // passed, so "fruit" lands in the sixth cell, beyond the header.
  EXPECT_EQ(out[2], (std::vector<std::string>{"duck", "", "1", "", "toy", "fruit"}));
  EXPECT_EQ(out[3], (std::vector<std::string>{"new_one", "", "0"}));
}

TEST_F(LevelEntityCatalog, ImportWithoutSheetShowsToastAndKeepsCatalogue) {
  std::vector<std::string> toasts;
  // No sheet reader is set, only the toast.
  EntityCatalog::SetHooks({nullptr, nullptr, [&](const std::string& t) { toasts.push_back(t); }, nullptr});
  EntityCatalog::ImportFromXlsx();
  EXPECT_EQ(toasts, (std::vector<std::string>{"文件不存在"}));
  // Still all five, because the config itself also holds deleted entities.
  EXPECT_EQ(EntityCatalog::GetConfig().Entities.size(), 5u);
}

TEST_F(LevelEntityCatalog, ImportStoresTheSheetAndRereadsIt) {
  std::vector<std::string> toasts;
  std::vector<std::string> paths;
  EntityCatalog::Hooks hooks;
  hooks.readFirstSheet = [&](const std::string& path) -> std::optional<EntityCatalog::Rows> {
    paths.push_back(path);
    return EntityCatalog::Rows{{"Id", "图片", "类型", "fruit"}, {"fig", "", "4", "1"}};
  };
  hooks.showToast = [&](const std::string& t) { toasts.push_back(t); };
  EntityCatalog::SetHooks(hooks);
  // Loads the old catalogue on purpose, so that the single entry expected later proves the import
  // made it read again.
  EXPECT_EQ(EntityCatalog::GetConfig().Entities.size(), 5u);
  EntityCatalog::ImportFromXlsx();
  EXPECT_EQ(paths, (std::vector<std::string>{"Configs/Entity.xlsx"}));
  EXPECT_EQ(toasts, (std::vector<std::string>{"导入分类成功"}));
  Package("Configs/Entity.bytes");  // the tool's save, packed again
  ASSERT_EQ(EntityCatalog::GetConfig().Entities.size(), 1u);
  EXPECT_EQ(EntityCatalog::GetConfig().Entities[0], (EntityEntry{"fig", 4, {"fruit"}}));
}

}  // namespace
}  // namespace levels::test
