/*
 * Answers which entities belong to which categories, which are deleted and how big they are, from
 * files in the configs folder. Data is loaded on first use and kept in a State that belongs to the
 * current GameContext. Category queries leave out deleted names, and changes to the deleted list
 * are written back at once. Import and export turn the category config into spreadsheet rows and
 * back, with sheet access, template names and messages supplied through hooks; an import drops the
 * kept config so that the next query reads the new one.
 */
#include "src/levels/EntityCatalog.h"

#include <algorithm>
#include <map>

#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/data/DataFileLoader.h"
#include "src/levels/LevelFiles.h"
#include "engine/core/Strings.h"

namespace levels {

namespace {

constexpr std::string_view kConfigsFolder = "Configs/";
constexpr std::string_view kEntityName = "Entity";
constexpr std::string_view kEntitySizeName = "EntitySize";
constexpr std::string_view kDeleteName = "DeleteEntity";
constexpr std::string_view kDeleteExt = "txt";

struct State {
  std::optional<EntityConfig> config;
  // Kept apart from the list because an empty list is a valid result; without the flag, having no
  // deleted names would mean reading the file again on every query.
  bool deletedLoaded = false;
  std::vector<std::string> deleted;
  std::optional<EntitySizeConfig> sizes;
  // Derived from sizes for lookup by name, so the two have to be rebuilt together.
  std::map<std::string, glm::vec3> sizeIndex;
  EntityCatalog::Hooks hooks;
};

// What is kept, in the current GameContext.
State& S() { return GameContext::Current().Get<State>(); }

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Joins names with line breaks but puts none at the end, so reading back yields no empty last
// name: a and b become "a\nb". If saving throws, the error is logged and the list in memory keeps
// the change.
void SaveDeleted() {
  std::string text;
  const std::vector<std::string>& list = S().deleted;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text += '\n';
    text += list[i];
  }
  try {
    DataFileLoader::SaveText(kConfigsFolder, kDeleteName, text, kDeleteExt);
  } catch (const std::exception& e) {
    Log::ErrorFormat("EntityCatalog: saving the deleted entities failed, {0}", std::string(e.what()));
  }
}

std::string SheetPath() { return std::string(kConfigsFolder) + std::string(kEntityName) + ".xlsx"; }

}  // namespace

const EntityConfig& EntityCatalog::GetConfig() {
  State& s = S();
  if (!s.config) {
    s.config = LoadRecord<EntityConfig>(kConfigsFolder, kEntityName);
    // A record that cannot be loaded becomes an empty config, which is kept as well, so loading is
    // not tried again until an import resets it.
    if (!s.config) s.config = EntityConfig{};
  }
  return *s.config;
}

void EntityCatalog::GetEntitiesInCategories(std::vector<std::string>* out, const std::vector<std::string>& categories) {
  if (out == nullptr) return;
  out->clear();
  const EntityConfig& config = GetConfig();
  const std::vector<std::string>& deleted = GetDeletedEntities(false);
  for (const EntityEntry& entry : config.Entities) {
    if (Contains(deleted, entry.Name)) continue;
    for (const std::string& category : categories) {
      // An empty category string matches any entity, while an empty category list matches none.
      // The break keeps an entity that fits two requested categories from being added twice.
      if (category.empty() || Contains(entry.Categories, category)) {
        out->push_back(entry.Name);
        break;
      }
    }
  }
}

const std::vector<std::string>& EntityCatalog::GetDeletedEntities(bool reload) {
  State& s = S();
  if (reload || !s.deletedLoaded) {
    // Set before reading, so a failed read is not repeated on every query; passing reload tries
    // again.
    s.deletedLoaded = true;
    std::string text;
    try {
      text = DataFileLoader::LoadText(kConfigsFolder, kDeleteName, kDeleteExt);
    } catch (const std::exception& e) {
      Log::ErrorFormat("EntityCatalog: reading the deleted entities failed, {0}", std::string(e.what()));
    }
    if (!text.empty()) {
      std::string clean;
      clean.reserve(text.size());
      for (size_t i = 0; i < text.size(); ++i) {
        // Drops a carriage return only where a line feed follows, so "a\r\nb" splits into a and b.
        // Otherwise the first name would keep an invisible last character and match no entity.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        clean.push_back(text[i]);
      }
      s.deleted.clear();
      for (std::string_view name : engine::strings::Split(clean, '\n')) s.deleted.emplace_back(name);
    } else if (reload) {
      // On a reload, no text means an empty list, and a read that failed counts as no text too. On
      // a first load the list is still empty anyway.
      s.deleted.clear();
    }
  }
  return s.deleted;
}

void EntityCatalog::AddDeletedEntity(const std::string& name) {
  // The stored names have to be in memory before saving, since SaveDeleted writes the whole list
  // and would otherwise replace the file with just the new name.
  GetDeletedEntities(false);
  if (Contains(S().deleted, name)) return;
  S().deleted.push_back(name);
  SaveDeleted();
}

void EntityCatalog::RemoveDeletedEntity(const std::string& name) {
  GetDeletedEntities(false);
  std::vector<std::string>& list = S().deleted;
  auto it = std::find(list.begin(), list.end(), name);
  // A name that is not in the list leaves the file untouched.
  if (it == list.end()) return;
  list.erase(it);
  SaveDeleted();
}

const EntitySizeConfig& EntityCatalog::GetSizeConfig(bool reload) {
  State& s = S();
  if (reload || !s.sizes) {
    s.sizes = LoadRecord<EntitySizeConfig>(kConfigsFolder, kEntitySizeName);
    if (!s.sizes) s.sizes = EntitySizeConfig{};
    s.sizeIndex.clear();
    // emplace does not overwrite, so when a name occurs twice its first entry wins.
    for (const EntitySizeEntry& e : s.sizes->Entries) s.sizeIndex.emplace(e.Name, glm::vec3(e.X, e.Y, e.Z));
  }
  return *s.sizes;
}

// An unknown name gives a zero size, which cannot be told from an entry recorded as zero.
glm::vec3 EntityCatalog::GetEntitySize(const std::string& name) {
  GetSizeConfig(false);
  auto it = S().sizeIndex.find(name);
  return it == S().sizeIndex.end() ? glm::vec3(0.f) : it->second;
}

// Row 0 is the header, with category names from column 3 on; below it, column 0 is the name,
// column 2 the type, and column 1 is ignored. A filled cell puts the entity in the category
// heading that column, whatever the cell says: with headers A and B, the row {x, "", 2, "", yes}
// gives x type 2 and category B.
EntityConfig EntityCatalog::ConfigFromRows(const Rows& rows) {
  EntityConfig config;
  if (rows.empty()) return config;
  for (size_t c = 3; c < rows[0].size(); ++c) config.Categories.push_back(rows[0][c]);
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    if (row.empty()) continue;  // a row without cells names no entity
    EntityEntry entry;
    entry.Name = row[0];
    // A row too short to have a type, or one whose type does not parse, gets type 0.
    entry.Type = row.size() > 2 ? engine::strings::ParseInt32(row[2], engine::strings::Blanks::Trim).value_or(0) : 0;
    for (size_t c = 3; c < row.size(); ++c) {
      const size_t j = c - 3;
      // The bound on j skips cells that lie beyond the last header column.
      if (!row[c].empty() && j < config.Categories.size()) entry.Categories.push_back(config.Categories[j]);
    }
    config.Entities.push_back(std::move(entry));
  }
  return config;
}

// Rows follow the template names, not the config: a configured entity without a template is left
// out, and a template without an entry gets type 0 and no categories.
EntityCatalog::Rows EntityCatalog::RowsFromConfig(const EntityConfig& config, const std::vector<std::string>& templateNames,
                                                  const std::vector<std::string>& deleted) {
  Rows rows;
  std::vector<std::string> header = {"Id", "图片", "类型"};
  header.insert(header.end(), config.Categories.begin(), config.Categories.end());
  rows.push_back(std::move(header));
  for (const std::string& name : templateNames) {
    if (Contains(deleted, name)) continue;
    std::vector<std::string> row = {name, ""};
    auto entry = std::find_if(config.Entities.begin(), config.Entities.end(), [&](const EntityEntry& e) { return e.Name == name; });
    if (entry == config.Entities.end()) {
      row.push_back("0");
    } else {
      row.push_back(std::to_string(entry->Type));
      for (const std::string& category : entry->Categories) {
        auto at = std::find(config.Categories.begin(), config.Categories.end(), category);
        if (at == config.Categories.end()) continue;
        // The category belongs in column 3 + k, so the row is padded up to there first. With
        // categories A, B, C and an entry in C alone, k is 2: two blanks bring the row from 3 to 5
        // cells and C lands at index 5.
        const size_t k = static_cast<size_t>(at - config.Categories.begin());
        while (row.size() < 3 + k) row.push_back("");
        row.push_back(category);  // a column the row has passed already goes into the next cell
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void EntityCatalog::ImportFromXlsx() {
  State& s = S();
  std::optional<Rows> rows;
  if (s.hooks.readFirstSheet) rows = s.hooks.readFirstSheet(SheetPath());
  // Covers a missing hook as well as a sheet that could not be read; the saved record and the kept
  // config stay as they were.
  if (!rows) {
    if (s.hooks.showToast) s.hooks.showToast("文件不存在");
    return;
  }
  EntityConfig config = ConfigFromRows(*rows);
  SaveRecord(config, kConfigsFolder, kEntityName);
  if (s.hooks.showToast) s.hooks.showToast("导入分类成功");
  // Makes the next GetConfig load the record just saved. References that GetConfig gave out
  // earlier are invalid from here on.
  s.config.reset();
}

void EntityCatalog::ExportToXlsx() {
  State& s = S();
  const EntityConfig& config = GetConfig();
  const std::vector<std::string>& deleted = GetDeletedEntities(false);
  std::vector<std::string> templates;
  // Without this hook the name list stays empty and the sheet gets just its header row.
  if (s.hooks.entityTemplateNames) templates = s.hooks.entityTemplateNames();
  Rows rows = RowsFromConfig(config, templates, deleted);
  if (s.hooks.writeSheet) s.hooks.writeSheet(SheetPath(), rows);
}

// Replaces the whole set, so a hook left empty in the new one is gone. The set is stored per
// GameContext and has to be given again in another context.
void EntityCatalog::SetHooks(Hooks hooks) { S().hooks = std::move(hooks); }

}  // namespace levels
