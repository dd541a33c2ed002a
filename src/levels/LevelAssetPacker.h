#pragma once
// Turns the readable level sources (assets/levels) into the stored files below the packed
// Resources folder:
//   levels/<id>.json, levels/<id>_<v>.json -> Levels/<name>.bytes   (LevelData)
//   maps/<id>.json                         -> Maps/<id>.bytes        (MapData)
//   entities.json                          -> Configs/Entity.bytes, Configs/EntitySize.bytes,
//                                             Configs/EntityLook.json (shape and colour per entity)
//   adjust_hide.json                       -> Configs/AdjustHide.bytes
//   custom_levels/<id>.json                -> CustomLevels/<id>.json
//   delete_entity.txt                      -> Configs/DeleteEntity.txt
//   level_config.json, repeat_level.txt    -> level_config.json, repeat_level.txt
//   graduate_level.txt                     -> graduate_level.txt (the graduate rounds' list)
// Record files are protobuf, Base64 and the asset cipher keyed by the file name (AesCrypto must be
// configured). Sources are checked while packing: unknown members, ids that do not match their file
// names, and malformed JSON are reported as errors. Record files left in Levels/, Maps/ and
// CustomLevels/ by an earlier pack are removed first.
#include <filesystem>
#include <string>
#include <vector>

#include "src/levels/EntityRecords.h"

namespace levels {

// One entity as authored: its catalogue entry, size and look.
struct EntitySource {
  EntityEntry entry;
  EntitySizeEntry size;
  std::string shape;  // mesh shape of the placeholder model: "box", "cylinder", "sphere", "cone", "capsule"
  std::string color;  // "#rrggbb"
};

struct EntitySources {
  std::vector<std::string> categories;
  std::vector<EntitySource> entities;
};

// Reads entities.json; errors are appended to `errors`.
EntitySources ReadEntitySources(const std::filesystem::path& file, std::vector<std::string>& errors);

struct LevelPackReport {
  int levels = 0;
  int maps = 0;
  int customLayouts = 0;
  int entities = 0;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

LevelPackReport PackLevelAssets(const std::filesystem::path& sourceDir, const std::filesystem::path& resourcesOutDir);

}  // namespace levels
