#pragma once
// What the game knows about goods entities beyond their templates: categories (which the level
// records' wildcards draw from), the entities taken out of use, and each entity's size. What it
// has read and its hooks live in the current GameContext.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "src/levels/EntityRecords.h"

namespace levels {

class EntityCatalog {
 public:
  using Rows = std::vector<std::vector<std::string>>;

  // The kept config: "Configs/Entity" on first use, an empty config when there is none.
  static const EntityConfig& GetConfig();

  // Clears the list and fills it with the names of the entries that are not deleted and that match one
  // of the categories: an empty category matches every entry, a named one the entries listing it.
  // Each entry is added once, in entry order. Nothing happens without a list.
  static void GetEntitiesInCategories(std::vector<std::string>* out, const std::vector<std::string>& categories);

  // "Configs/DeleteEntity" (text, one name per line, empty pieces kept); read again on reload.
  static const std::vector<std::string>& GetDeletedEntities(bool reload = false);
  // Appends / removes the name and saves the list as ./Configs/DeleteEntity.txt.
  static void AddDeletedEntity(const std::string& name);
  static void RemoveDeletedEntity(const std::string& name);

  // "Configs/EntitySize" (an empty config when missing); the size index is rebuilt on each read.
  static const EntitySizeConfig& GetSizeConfig(bool reload = false);
  // The entity's (X, Y, Z), or (0, 0, 0) for a name without a size; the first entry of a name wins.
  static glm::vec3 GetEntitySize(const std::string& name);

  // Spreadsheet "Configs/Entity.xlsx": header "Id", "图片", "类型", then the category names.
  static EntityConfig ConfigFromRows(const Rows& rows);
  // Rows for the entity templates in catalogue order (deleted ones left out).
  static Rows RowsFromConfig(const EntityConfig& config, const std::vector<std::string>& templateNames,
                             const std::vector<std::string>& deleted);
  // Replaces the stored catalogue with the spreadsheet's rows ("文件不存在" when there is no file).
  static void ImportFromXlsx();
  // Writes the catalogue of the entity templates to the spreadsheet.
  static void ExportToXlsx();

  // Hooks the spreadsheet, the toast and the template list to their owners; unset hooks do nothing
  // (a reader that is not set reads no file).
  struct Hooks {
    std::function<std::optional<Rows>(const std::string& path)> readFirstSheet;
    std::function<void(const std::string& path, const Rows& rows)> writeSheet;
    std::function<void(const std::string& text)> showToast;
    std::function<std::vector<std::string>()> entityTemplateNames;
  };
  static void SetHooks(Hooks hooks);
};

}  // namespace levels
