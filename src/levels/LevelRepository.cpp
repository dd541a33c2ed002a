/*
 * Turns level numbers, ids and entity names into records, and writes edited records back. A level
 * number goes through the repeat table to a level id, then the player's stored variant picks the
 * file name, and the named record is loaded. The level range, repeat table, hide adjustments,
 * progress store and desktop switch share one state object in the current GameContext, so a new
 * context starts with nothing loaded. Reading a level for play can move the stored variant
 * counters, while LoadLevel and the methods built only on it leave them alone.
 */
#include "src/levels/LevelRepository.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/JsonText.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/data/DataFileLoader.h"
#include "src/levels/LevelFiles.h"
#include "src/levels/RecordJson.h"

namespace levels {

namespace {

constexpr std::string_view kLevelsFolder = "Levels/";
constexpr std::string_view kMapsFolder = "Maps/";
constexpr std::string_view kRepositoryConfigsFolder = "Configs/";
constexpr std::string_view kCustomFolder = "CustomLevels/";
constexpr std::string_view kHideAdjustName = "AdjustHide";

// Walk limits: far beyond any real data, they only stop a walk over a corrupt or endless data set.
constexpr int kMaxVariantSteps = 1000;
constexpr int kMaxGoodsNameLevels = 100000;

// An empty optional means not read yet. The repeat table needs its own flag because an empty table
// is also a valid result of reading. The progress pointer is never null: it starts with the
// default store and SetProgressStore replaces null by one.
struct RepositoryState {
  std::optional<LevelConfig> config;
  bool repeatLoaded = false;
  std::vector<RepeatLevelEntry> repeat;
  std::optional<HideAdjustConfig> hideAdjust;
  std::shared_ptr<ILevelProgressStore> progress = std::make_shared<PlayerDataLevelProgressStore>();
  bool desktop = true;
};

// What is kept, in the current GameContext.
RepositoryState& Repository() { return GameContext::Current().Get<RepositoryState>(); }

// Text of a file of the working folder ("./<name>"); empty when missing or unreadable.
std::string ReadWorkingFile(const std::string& name) {
  // The error_code form reports a bad path as "not a file" instead of throwing, so a missing
  // override needs no try block in the callers.
  std::error_code ec;
  const std::filesystem::path path = DataFileLoader::WorkingFolder() / name;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  // Binary mode passes the text on byte for byte; the "\r" of Windows line ends is removed later,
  // by ParseRepeatLevels.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A throwing loader ends up as empty text, the same as a file without text, so callers test one
// condition for both.
std::string LoadPackagedText(std::string_view folder, std::string_view name, std::string_view ext) {
  try {
    return DataFileLoader::LoadText(folder, name, ext);
  } catch (const std::exception& e) {
    Log::ErrorFormat("LevelRepository: reading {0}{1} failed, {2}", std::string(folder), std::string(name), std::string(e.what()));
    return {};
  }
}

// For id 12, variant 0 gives "12" and variant 3 gives "12_3". Loading and saving share this rule,
// so a saved variant is found again.
std::string LevelFileName(int32_t id, int32_t variant) {
  return variant <= 0 ? std::to_string(id) : std::to_string(id) + "_" + std::to_string(variant);
}

}  // namespace

// ---------------------------------------------------------------- level range and repeat table

std::optional<LevelConfig> LevelRepository::GetLevelConfig() {
  RepositoryState& s = Repository();
  // The kept value is a shortcut only off desktop; there, a config that failed to load is tried
  // again on the next call.
  if (s.config && !s.desktop) return s.config;
  std::string text;
  if (s.desktop) text = ReadWorkingFile("level_config.json");
  if (text.empty()) text = LoadPackagedText("", "level_config", "json");
  if (text.empty()) return s.config;
  try {
    // Parsing and conversion finish before the assignment, so text that throws leaves the earlier
    // config in place.
    s.config = engine::ParseJson(text).get<LevelConfig>();
  } catch (const std::exception& e) {
    Log::ErrorFormat("加载json失败，json:{0}, msg:{1}\n{2}", text, std::string(e.what()), std::string("level_config"));
  }
  return s.config;
}

int32_t LevelRepository::GetMaxLevel() {
  std::optional<LevelConfig> config = GetLevelConfig();
  return config ? config->level_max : 0;
}

void LevelRepository::LoadRepeatLevels() {
  RepositoryState& s = Repository();
  // Cleared before reading, so a reload that finds no text ends with an empty table, whereas
  // GetLevelConfig keeps its old value.
  s.repeat.clear();
  // Set even when nothing is found, so off desktop a missing table is looked for once and not on
  // each lookup.
  s.repeatLoaded = true;
  std::string text;
  if (s.desktop) text = ReadWorkingFile("repeat_level.txt");
  if (text.empty()) text = LoadPackagedText("", "repeat_level", "txt");
  if (text.empty()) return;
  s.repeat = ParseRepeatLevels(text);
}

const std::vector<RepeatLevelEntry>& LevelRepository::GetRepeatLevels() {
  RepositoryState& s = Repository();
  // On desktop each call refills the vector, so pointers or iterators into its elements must not
  // be kept across calls.
  if (!s.repeatLoaded || s.desktop) LoadRepeatLevels();
  return s.repeat;
}

std::optional<RepeatLevelEntry> LevelRepository::GetRepeatEntry(int32_t level) {
  std::optional<LevelConfig> config = GetLevelConfig();
  if (!config) return std::nullopt;
  // With level_repeat 100, level 101 gives index 0, the first line of the table, and level 100
  // gives -1, which has no entry. The 64-bit subtraction keeps extreme values from overflowing.
  const int64_t index = static_cast<int64_t>(level) - config->level_repeat - 1;
  if (index < 0) return std::nullopt;
  const std::vector<RepeatLevelEntry>& table = GetRepeatLevels();
  if (index >= static_cast<int64_t>(table.size())) return std::nullopt;
  // Returned as a copy, so it outlives the next reread of the table.
  return table[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- levels

std::optional<LevelData> LevelRepository::LoadLevel(int32_t id, int32_t variant) {
  return LoadRecord<LevelData>(kLevelsFolder, LevelFileName(id, variant));
}

// Loads the whole base record, so a file that is present but cannot be decoded counts as not
// existing.
bool LevelRepository::LevelExists(int32_t id) { return LoadLevel(id, 0).has_value(); }

LevelDifficulty LevelRepository::GetDifficulty(int32_t level) {
  if (std::optional<RepeatLevelEntry> entry = GetRepeatEntry(level)) return entry->Difficulty;
  std::optional<LevelData> data = LoadLevel(level, 0);
  return data ? static_cast<LevelDifficulty>(data->Difficulty) : LevelDifficulty::Normal;
}

std::optional<LevelData> LevelRepository::ResolveLevel(LevelKind kind, int32_t level, bool& exhausted) {
  exhausted = false;
  int32_t id = level;
  // Only Normal levels go through the repeat table. With level_repeat 100 and a first line "37,1",
  // Normal level 101 plays level 37, while the other kinds use the number as the id itself.
  if (kind == LevelKind::Normal)
    if (std::optional<RepeatLevelEntry> entry = GetRepeatEntry(level)) id = entry->LevelId;
  return LoadLevelVariant(kind, id, exhausted);
}

std::optional<LevelData> LevelRepository::GetLevel(LevelKind kind, int32_t level) {
  bool exhausted = false;
  return ResolveLevel(kind, level, exhausted);
}

// Each variant is played until the player has failed more than its own Ease times since it began;
// then the next variant, if any, takes over and the failures spent so far become the new base.
std::optional<LevelData> LevelRepository::LoadLevelVariant(LevelKind kind, int32_t id, bool& exhausted) {
  // Variant, base and failure count are kept per kind, not per level id. Example: variant 0 has
  // Ease 3 and base 0. At 3 failures it is still played; at 4 the walk stores variant 1 with base
  // 3, and the next pass compares 4 - 3 = 1 with the Ease of variant 1.
  ILevelProgressStore& progress = ProgressStore();
  for (int step = 0; step < kMaxVariantSteps; ++step) {
    exhausted = false;
    const int32_t v = progress.GetLevelVariant(kind);
    std::optional<LevelData> level = LoadLevel(id, v);
    if (!level) {
      // A missing base record ends the walk. A missing later variant, for instance one stored
      // while playing a level that had more of them, resets variant and base to 0 and starts over.
      if (v < 1) return std::nullopt;
      progress.SetLevelVariant(kind, 0);
      progress.SetLevelVariantSum(kind, 0);
      continue;
    }
    const int64_t f = progress.GetLevelFailTimes(kind);
    const int64_t b = progress.GetLevelVariantSum(kind);
    const int64_t t = level->Ease;
    // An Ease of 0 or less sets no threshold, so that variant is kept however often the player
    // fails.
    if (t <= 0 || f - b <= t) return level;
    // Loaded only to learn whether it exists. When it does not, the counters stay untouched, so
    // later calls return this same variant with exhausted set again.
    if (!LoadLevel(id, v + 1)) {
      exhausted = true;
      return level;
    }
    progress.SetLevelVariant(kind, v + 1);
    // The base advances by this variant's Ease, not to the current failure count, so one call can
    // pass several variants if many failures have piled up. The sum is made in 64 bits and clamped
    // to fit the store.
    progress.SetLevelVariantSum(kind, static_cast<int32_t>(std::clamp<int64_t>(b + t, INT32_MIN, INT32_MAX)));
  }
  Log::ErrorFormat("LevelRepository.LoadLevelVariant gave up on level {0} after {1} steps", id, kMaxVariantSteps);
  exhausted = true;
  return std::nullopt;
}

std::vector<std::string> LevelRepository::GetGoodsNamesFrom(int32_t level) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  // The 64-bit counter lets a start near INT32_MAX end the loop instead of wrapping around.
  for (int64_t id = level; id <= INT32_MAX && id < static_cast<int64_t>(level) + kMaxGoodsNameLevels; ++id) {
    std::optional<LevelData> data = LoadLevel(static_cast<int32_t>(id), 0);
    if (!data) break;
    for (const LevelGoodsEntry& entry : data->GoodsEntries)
      if (!entry.Name.empty() && seen.insert(entry.Name).second) names.push_back(entry.Name);
  }
  return names;
}

std::optional<GoodsCustomPosData> LevelRepository::LoadCustomPositions(int32_t levelId) {
  try {
    return DataFileLoader::LoadJson<GoodsCustomPosData>(kCustomFolder, std::to_string(levelId), "json");
  } catch (const std::exception& e) {
    Log::ErrorFormat("加载json失败，json:{0}, msg:{1}\n{2}", std::to_string(levelId), std::string(e.what()), std::string("CustomLevels"));
    return std::nullopt;
  }
}

void LevelRepository::SaveLevel(const LevelData* level, int32_t variant) {
  if (level == nullptr) return;
  // The file name comes from the record's own Id, so saving after changing Id writes another file
  // and leaves the old one.
  SaveRecord(*level, kLevelsFolder, LevelFileName(level->Id, variant));
}

// ---------------------------------------------------------------- maps

std::optional<MapData> LevelRepository::LoadMap(int32_t id) { return LoadRecord<MapData>(kMapsFolder, std::to_string(id)); }

std::optional<std::string> LevelRepository::LoadMapBytes(int32_t id) {
  std::optional<Bytes> bytes;
  try {
    bytes = DataFileLoader::LoadSecureBytes(kMapsFolder, std::to_string(id));
  } catch (const std::exception& e) {
    Log::ErrorFormat("加载proto失败，msg:{0}\n{1}", std::string(e.what()), DataFileLoader::CombinePath(kMapsFolder, std::to_string(id), "bytes", true));
    return std::nullopt;
  }
  if (!bytes) return std::nullopt;
  // Built from a range, so zero bytes inside the message are kept. The message is not parsed here;
  // LoadMap does that.
  return std::string(bytes->begin(), bytes->end());
}

void LevelRepository::SaveMap(const MapData* map) {
  if (map == nullptr) return;
  SaveRecord(*map, kMapsFolder, std::to_string(map->Id));
}

void LevelRepository::SaveMapBytes(int32_t id, const std::string* bytes) {
  if (bytes == nullptr) return;
  try {
    // The span only views the caller's string, without a copy. The bytes are stored under the
    // given id without being parsed, and a failure is logged but not reported to the caller.
    DataFileLoader::SaveSecureBytes(
        kMapsFolder, std::to_string(id),
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  } catch (const std::exception& e) {
    Log::ErrorFormat("保存proto失败，msg:{0}\n{1}", std::string(e.what()), DataFileLoader::CombinePath(kMapsFolder, std::to_string(id), "bytes", true));
  }
}

// ---------------------------------------------------------------- hide adjustments

HideAdjustConfig& LevelRepository::GetHideAdjustConfig() {
  RepositoryState& s = Repository();
  if (!s.hideAdjust) {
    s.hideAdjust = LoadRecord<HideAdjustConfig>(kRepositoryConfigsFolder, kHideAdjustName);
    // Without a stored config an empty one is kept, so the file is not tried again in this context
    // and editors have something to fill.
    if (!s.hideAdjust) s.hideAdjust = HideAdjustConfig{};
  }
  return *s.hideAdjust;
}

// The pointer leads into the kept Entries list, so changing that list can invalidate it. With
// duplicate names the first entry wins.
const HideAdjustEntry* LevelRepository::GetHideAdjust(const std::string& entityName) {
  for (const HideAdjustEntry& entry : GetHideAdjustConfig().Entries)
    if (entry.Name == entityName) return &entry;
  return nullptr;
}

bool LevelRepository::IsHideExcluded(const std::string& entityName) {
  const std::vector<std::string>& names = GetHideAdjustConfig().ExcludedNames;
  return std::find(names.begin(), names.end(), entityName) != names.end();
}

// Going through GetHideAdjustConfig loads the config first, so the edit lands in the object that
// SaveHideAdjustConfig stores. Adding a listed name or removing an absent one changes nothing.
void LevelRepository::SetHideExcluded(const std::string& entityName, bool on) {
  std::vector<std::string>& names = GetHideAdjustConfig().ExcludedNames;
  auto it = std::find(names.begin(), names.end(), entityName);
  if (on && it == names.end()) names.push_back(entityName);
  if (!on && it != names.end()) names.erase(it);
}

void LevelRepository::SaveHideAdjustConfig() {
  RepositoryState& s = Repository();
  // Looks at the state directly rather than through the getter: saving before anything was loaded
  // must not replace the stored file with an empty config.
  if (!s.hideAdjust) return;
  SaveRecord(*s.hideAdjust, kRepositoryConfigsFolder, kHideAdjustName);
}

// ---------------------------------------------------------------- wiring

void LevelRepository::SetProgressStore(std::shared_ptr<ILevelProgressStore> store) {
  // The old store is released here, so references obtained earlier from ProgressStore() must not
  // be used afterwards unless someone else still owns it.
  Repository().progress = store ? std::move(store) : std::make_shared<PlayerDataLevelProgressStore>();
}

ILevelProgressStore& LevelRepository::ProgressStore() { return *Repository().progress; }

// Switching desktop off does not drop what was read: a config or table taken from the working
// folder stays in use.
void LevelRepository::SetDesktop(bool desktop) { Repository().desktop = desktop; }
bool LevelRepository::IsDesktop() { return Repository().desktop; }

// ---------------------------------------------------------------- progress keys

std::optional<std::string> LevelVariantKey(LevelKind kind) {
  // The exact spelling, capitals included, is part of each key; progress saved under one spelling
  // is not found under another.
  switch (kind) {
    case LevelKind::Normal: return "LevelVarientNormal";
    case LevelKind::Challenge: return "LevelVarientCopy";
    case LevelKind::Round: return "LevelVarientRound";
    case LevelKind::Try: return "LevelVarientTry";
  }
  return std::nullopt;
}

std::optional<std::string> LevelVariantSumKey(LevelKind kind) {
  switch (kind) {
    case LevelKind::Normal: return "LevelVarientSumNormal";
    case LevelKind::Challenge: return "LevelVarientSumCopy";
    case LevelKind::Round: return "LevelVarientSumRound";
    // Try has a variant key but no key for the base.
    case LevelKind::Try: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> LevelFailTimesKey(LevelKind kind) {
  switch (kind) {
    case LevelKind::Normal: return "LevelFailTImesNormal";
    case LevelKind::Challenge: return "LevelFailTImesCopy";
    case LevelKind::Round: return "LevelFailTImesRound";
    // Try reads the same failure counter as Normal, so the two kinds share one count.
    case LevelKind::Try: return "LevelFailTImesNormal";
  }
  return std::nullopt;
}

}  // namespace levels
