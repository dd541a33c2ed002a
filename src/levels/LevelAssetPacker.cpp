/*
 * Turns a folder of hand-edited JSON sources into the resource files the game loads: levels, maps
 * and configs are checked, converted to records, serialized and encrypted, while custom layouts,
 * entity looks and a few text files are written as plain text. PackLevelAssets first deletes old
 * output and then runs one step per kind of source. The steps share a single LevelPackReport: a
 * problem is added to its error list and the work goes on, so one run shows as many problems as
 * possible. Levels are checked against the source maps, not the packed ones, so those two steps do
 * not depend on each other's order.
 */
#include "src/levels/LevelAssetPacker.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "src/core/Log.h"
#include "src/core/data/AesCrypto.h"
#include "src/levels/LevelBounds.h"
#include "src/levels/RecordCodec.h"
#include "src/levels/RecordJson.h"
#include "engine/core/Strings.h"

namespace levels {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Binary mode keeps the bytes as they are. An empty file counts as read and gives an empty string;
// false means the file could not be opened.
bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// Creates missing parent folders and replaces an existing file. Failures are thrown, so a call
// belongs inside a try block that turns them into a report error, as in the steps below.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The callers pass the stem of the output file as the name, such as "Entity" for
// Configs/Entity.bytes. Keep the two equal when adding an output, because the name goes into the
// encryption.
void WriteSecure(const fs::path& path, const std::string& name, const std::string& message) {
  const Bytes sealed = AesCrypto::EncryptBase64(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()), name);
  WriteFile(path, std::string(sealed.begin(), sealed.end()));
}

// Members of `j` that a record of type T does not have (checked recursively for the nested lists
// named in `nested`).
template <typename T>
void CheckMembers(const json& j, const std::string& where, std::vector<std::string>& errors) {
  // Looks at the direct members only; the entries of nested lists are checked by CheckList.
  if (!j.is_object()) {
    errors.push_back(where + ": expected an object");
    return;
  }
  // A default record turned into JSON serves as the list of allowed names, so a new record field
  // is accepted here as soon as its JSON conversion writes it. Without this check a misspelt
  // member could go unnoticed and leave the field at its default.
  const json known = T{};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!known.contains(it.key())) errors.push_back(where + ": unknown member \"" + it.key() + "\"");
}

// A missing list is fine and adds no error. Faulty entries are reported with their position, for
// example "12.json.GoodsEntries[0]" after the folder path.
template <typename T>
void CheckList(const json& j, const char* member, const std::string& where, std::vector<std::string>& errors) {
  auto it = j.find(member);
  if (it == j.end()) return;
  if (!it->is_array()) {
    errors.push_back(where + ": \"" + member + "\" must be a list");
    return;
  }
  for (size_t i = 0; i < it->size(); ++i)
    CheckMembers<T>((*it)[i], where + "." + member + "[" + std::to_string(i) + "]", errors);
}

// Read and syntax errors both end up in the error list with the path in front, so callers just
// skip the file on nullopt.
std::optional<json> ParseJsonFile(const fs::path& path, std::vector<std::string>& errors) {
  std::string text;
  if (!ReadFile(path, text)) {
    errors.push_back(path.string() + ": cannot read");
    return std::nullopt;
  }
  try {
    return json::parse(text);
  } catch (const std::exception& e) {
    errors.push_back(path.string() + ": " + e.what());
    return std::nullopt;
  }
}

// A missing folder gives an empty list, which makes each source folder optional. Directory
// iteration has no fixed order, so the sort keeps the order of errors the same between runs; it
// goes by text, so "10.json" comes before "2.json".
std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

void PackLevels(const fs::path& src, const fs::path& out, LevelPackReport& report) {
  for (const fs::path& file : FilesIn(src / "levels", ".json")) {
    const std::string where = file.string();
    const std::string stem = file.stem().string();
    // "<id>" or "<id>_<variant>" with a variant above 0.
    const std::vector<std::string_view> parts = engine::strings::Split(stem, '_');
    // The parser trims blanks, so a stem with blanks or a plus sign is turned down separately
    // below; otherwise two file names could stand for the same level.
    const std::optional<int32_t> id = engine::strings::ParseInt32(parts[0], engine::strings::Blanks::Trim);
    // A name without a variant counts as variant 0: "12" is level 12 and "12_3" its variant 3.
    // "12_0" is refused because it would be a second name for the plain level, and "1_2_3" also
    // gets 0 here but fails on its three parts.
    const std::optional<int32_t> variant =
        parts.size() == 2 ? engine::strings::ParseInt32(parts[1], engine::strings::Blanks::Trim) : std::optional<int32_t>(0);
    if (!id || parts.size() > 2 || !variant || *variant < 0 || (parts.size() == 2 && *variant == 0) ||
        stem.find_first_of(" +\t") != std::string::npos) {
      report.errors.push_back(where + ": file name must be <id> or <id>_<variant>");
      continue;
    }
    std::optional<json> j = ParseJsonFile(file, report.errors);
    if (!j) continue;
    // Comparing the error count before and after tells whether this file added errors, since the
    // list already holds those of earlier files.
    const size_t before = report.errors.size();
    CheckMembers<LevelData>(*j, where, report.errors);
    CheckList<LevelGoodsEntry>(*j, "GoodsEntries", where, report.errors);
    CheckList<LayerEmptySpec>(*j, "LayerEmptySpecs", where, report.errors);
    CheckList<LayerEmptySpec>(*j, "SwapSpans", where, report.errors);
    CheckList<LayerEmptySpec>(*j, "SwapRates", where, report.errors);
    CheckList<BoxParamOverride>(*j, "BoxParamOverrides", where, report.errors);
    CheckList<GoodsLayerParam>(*j, "LayerParams", where, report.errors);
    CheckList<GoodsDropBoxLayerWeight>(*j, "DropLayerWeights", where, report.errors);
    if (report.errors.size() != before) continue;
    try {
      const LevelData level = j->get<LevelData>();
      // Variants carry the Id of their level, so "12_3.json" must contain Id 12.
      if (level.Id != *id) {
        report.errors.push_back(where + ": Id " + std::to_string(level.Id) + " does not match the file name");
        continue;
      }
      // A level that no board can be built from is an error (the strict pack fails on it).
      std::optional<MapData> map;
      const fs::path mapFile = src / "maps" / (std::to_string(level.MapId) + ".json");
      // Parse errors of the map are dropped here because PackMaps reads the same file and reports
      // them. A map that is missing or does not parse reaches the bounds check as a null pointer.
      std::vector<std::string> mapErrors;
      if (std::error_code ec; fs::exists(mapFile, ec))
        if (std::optional<json> m = ParseJsonFile(mapFile, mapErrors)) map = m->get<MapData>();
      if (const std::string why = LevelBounds::Problem(level, map ? &*map : nullptr); !why.empty()) {
        report.errors.push_back(where + ": the level cannot be played: " + why);
        continue;
      }
      // Named by the stem rather than the Id, so that variants do not overwrite the plain level.
      WriteSecure(out / "Levels" / (stem + ".bytes"), stem, SerializeRecord(level));
      ++report.levels;
    } catch (const std::exception& e) {
      report.errors.push_back(where + ": " + e.what());
    }
  }
}

void PackMaps(const fs::path& src, const fs::path& out, LevelPackReport& report) {
  for (const fs::path& file : FilesIn(src / "maps", ".json")) {
    const std::string where = file.string();
    const std::string stem = file.stem().string();
    std::optional<json> j = ParseJsonFile(file, report.errors);
    if (!j) continue;
    const size_t before = report.errors.size();
    CheckMembers<MapData>(*j, where, report.errors);
    CheckList<BoxPlacement>(*j, "Placements", where, report.errors);
    if (report.errors.size() != before) continue;
    try {
      const MapData map = j->get<MapData>();
      // Compared as text, so "007.json" with Id 7 is refused; the output takes the stem as its
      // name and must match the Id exactly.
      if (std::to_string(map.Id) != stem) {
        report.errors.push_back(where + ": Id " + std::to_string(map.Id) + " does not match the file name");
        continue;
      }
      // The loop below reports the faults of all placements before the map is given up, so a
      // maintainer sees them in one run. The column and row limits are inclusive, while the box
      // kind must stay below kBoxTypeCount.
      std::set<int32_t> serials;
      for (const BoxPlacement& p : map.Placements) {
        if (!serials.insert(p.Serial).second)
          report.errors.push_back(where + ": serial " + std::to_string(p.Serial) + " used twice");
        if (p.Type < 0 || p.Type >= kBoxTypeCount)
          report.errors.push_back(where + ": box kind " + std::to_string(p.Type) + " out of range");
        if (p.Column < 0 || p.Column > LevelBounds::kMaxColumn || p.Row < 0 || p.Row > LevelBounds::kMaxRow)
          report.errors.push_back(where + ": box " + std::to_string(p.Serial) + " stands outside the board");
      }
      if (report.errors.size() != before) continue;
      WriteSecure(out / "Maps" / (stem + ".bytes"), stem, SerializeRecord(map));
      ++report.maps;
    } catch (const std::exception& e) {
      report.errors.push_back(where + ": " + e.what());
    }
  }
}

// Splits one source list into three outputs: the catalogue, the sizes and the looks, all in source
// order. Unlike with levels and maps, errors found while reading the entries do not stop the
// writing.
void PackEntities(const fs::path& src, const fs::path& out, LevelPackReport& report) {
  const fs::path file = src / "entities.json";
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  EntitySources sources = ReadEntitySources(file, report.errors);
  EntityConfig config;
  config.Categories = sources.categories;
  EntitySizeConfig sizes;
  json looks = json::array();
  for (const EntitySource& s : sources.entities) {
    config.Entities.push_back(s.entry);
    sizes.Entries.push_back(s.size);
    looks.push_back({{"Name", s.entry.Name}, {"Shape", s.shape}, {"Color", s.color},
                     {"Size", {s.size.X, s.size.Y, s.size.Z}}});
  }
  try {
    WriteSecure(out / "Configs" / "Entity.bytes", "Entity", SerializeRecord(config));
    WriteSecure(out / "Configs" / "EntitySize.bytes", "EntitySize", SerializeRecord(sizes));
    WriteFile(out / "Configs" / "EntityLook.json", json{{"Entities", looks}}.dump(1));
    // Set after the third write, so the count stays untouched when one of the writes throws.
    report.entities = static_cast<int>(config.Entities.size());
  } catch (const std::exception& e) {
    report.errors.push_back(file.string() + ": " + e.what());
  }
}

// The source file is optional. Unknown members or a failed conversion add errors and leave the
// config unwritten.
void PackAdjustHide(const fs::path& src, const fs::path& out, LevelPackReport& report) {
  const fs::path file = src / "adjust_hide.json";
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  std::optional<json> j = ParseJsonFile(file, report.errors);
  if (!j) return;
  const size_t before = report.errors.size();
  CheckMembers<HideAdjustConfig>(*j, file.string(), report.errors);
  CheckList<HideAdjustEntry>(*j, "Entries", file.string(), report.errors);
  if (report.errors.size() != before) return;
  try {
    WriteSecure(out / "Configs" / "AdjustHide.bytes", "AdjustHide", SerializeRecord(j->get<HideAdjustConfig>()));
  } catch (const std::exception& e) {
    report.errors.push_back(file.string() + ": " + e.what());
  }
}

void PackCustomLayouts(const fs::path& src, const fs::path& out, LevelPackReport& report) {
  for (const fs::path& file : FilesIn(src / "custom_levels", ".json")) {
    std::optional<json> j = ParseJsonFile(file, report.errors);
    if (!j) continue;
    try {
      const GoodsCustomPosData data = j->get<GoodsCustomPosData>();
      // Goes through the record instead of copying the file, so a layout that does not convert is
      // reported and the output is compact JSON without the source's spacing.
      WriteFile(out / "CustomLevels" / file.filename(), json(data).dump());
      ++report.customLayouts;
    } catch (const std::exception& e) {
      report.errors.push_back(file.string() + ": " + e.what());
    }
  }
}

// Copies the bytes unchecked and unencrypted. A missing source is not an error.
void CopyText(const fs::path& from, const fs::path& to, LevelPackReport& report) {
  std::error_code ec;
  if (!fs::exists(from, ec)) return;
  std::string text;
  if (!ReadFile(from, text)) {
    report.errors.push_back(from.string() + ": cannot read");
    return;
  }
  try {
    WriteFile(to, text);
  } catch (const std::exception& e) {
    report.errors.push_back(from.string() + ": " + e.what());
  }
}

}  // namespace

// Collects as many errors as it can: an entry with a wrong category, size or name is reported but
// still added. A missing "Name" or a value of the wrong type throws, which ends the loop and
// returns the entries read so far.
EntitySources ReadEntitySources(const fs::path& file, std::vector<std::string>& errors) {
  EntitySources sources;
  std::optional<json> j = ParseJsonFile(file, errors);
  if (!j) return sources;
  try {
    sources.categories = j->value("Categories", std::vector<std::string>{});
    std::set<std::string> names;
    const json& list = j->at("Entities");
    for (size_t i = 0; i < list.size(); ++i) {
      const json& e = list[i];
      const std::string where = file.string() + ".Entities[" + std::to_string(i) + "]";
      for (auto it = e.begin(); it != e.end(); ++it) {
        // Written out by hand because a source entry mixes the fields of the catalogue, size and
        // look outputs, so no single record could supply the names. A new source member must be
        // added here too.
        static const std::set<std::string> kKnown = {"Name", "Type", "Categories", "Size", "Shape", "Color"};
        if (!kKnown.count(it.key())) errors.push_back(where + ": unknown member \"" + it.key() + "\"");
      }
      EntitySource s;
      s.entry.Name = e.at("Name").get<std::string>();
      s.entry.Type = e.value("Type", 0);
      s.entry.Categories = e.value("Categories", std::vector<std::string>{});
      for (const std::string& c : s.entry.Categories)
        if (std::find(sources.categories.begin(), sources.categories.end(), c) == sources.categories.end())
          errors.push_back(where + ": category \"" + c + "\" is not in Categories");
      const std::vector<float> size = e.value("Size", std::vector<float>{});
      if (size.size() != 3) errors.push_back(where + ": Size must be [x, y, z]");
      // Missing parts become 0, so a Size of [1, 2] is reported and stored as (1, 2, 0).
      s.size = EntitySizeEntry{s.entry.Name, size.size() > 0 ? size[0] : 0.f, size.size() > 1 ? size[1] : 0.f,
                               size.size() > 2 ? size[2] : 0.f};
      s.shape = e.value("Shape", std::string("box"));
      s.color = e.value("Color", std::string("#ffffff"));
      // Must come before the move below, which may empty the name. The insert fails on a name seen
      // earlier, and that marks the duplicate.
      if (s.entry.Name.empty() || !names.insert(s.entry.Name).second)
        errors.push_back(where + ": name empty or used twice");
      sources.entities.push_back(std::move(s));
    }
  } catch (const std::exception& e) {
    errors.push_back(file.string() + ": " + e.what());
  }
  return sources;
}

LevelPackReport PackLevelAssets(const fs::path& sourceDir, const fs::path& resourcesOutDir) {
  LevelPackReport report;
  // Files of a previous pack whose sources are gone must not stay loadable.
  for (const char* folder : {"Levels", "Maps", "CustomLevels"}) {
    // Has to run before the packing steps, or it would delete their fresh output. Just the files
    // directly in these three folders with the matching extension go; a failed removal is ignored.
    for (const fs::path& stale : FilesIn(resourcesOutDir / folder, std::string(folder) == "CustomLevels" ? ".json" : ".bytes")) {
      std::error_code ec;
      fs::remove(stale, ec);
    }
  }
  PackLevels(sourceDir, resourcesOutDir, report);
  PackMaps(sourceDir, resourcesOutDir, report);
  PackEntities(sourceDir, resourcesOutDir, report);
  PackAdjustHide(sourceDir, resourcesOutDir, report);
  PackCustomLayouts(sourceDir, resourcesOutDir, report);
  CopyText(sourceDir / "delete_entity.txt", resourcesOutDir / "Configs" / "DeleteEntity.txt", report);
  CopyText(sourceDir / "level_config.json", resourcesOutDir / "level_config.json", report);
  CopyText(sourceDir / "repeat_level.txt", resourcesOutDir / "repeat_level.txt", report);
  CopyText(sourceDir / "graduate_level.txt", resourcesOutDir / "graduate_level.txt", report);
  // Errors are logged together at the end and also returned, so the caller can decide whether they
  // make the pack fail.
  for (const std::string& e : report.errors) Log::ErrorFormat("PackLevelAssets: {0}", e);
  return report;
}

}  // namespace levels
