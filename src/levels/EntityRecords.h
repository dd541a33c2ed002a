#pragma once
// Records of the entity catalogue: the entities with their categories, and their sizes.
#include <cstdint>
#include <string>
#include <vector>

namespace levels {

struct EntityEntry {
  std::string Name;  // the goods template's name
  int32_t Type = 0;  // carried by the spreadsheet import and export; play does not read it
  std::vector<std::string> Categories;
  bool operator==(const EntityEntry&) const = default;
};

struct EntityConfig {
  std::vector<EntityEntry> Entities;
  std::vector<std::string> Categories;  // category names in spreadsheet column order
  bool operator==(const EntityConfig&) const = default;
};

struct EntitySizeEntry {
  std::string Name;
  float X = 0.f;
  float Y = 0.f;
  float Z = 0.f;
  bool operator==(const EntitySizeEntry&) const = default;
};

struct EntitySizeConfig {
  std::vector<EntitySizeEntry> Entries;
  bool operator==(const EntitySizeConfig&) const = default;
};

}  // namespace levels
