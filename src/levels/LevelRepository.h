#pragma once
// Finds and loads the level data files: the level range, the repeat table, the level records with
// their variants, the maps, the custom goods layouts and the hide adjustments; and saves them for
// the editors. Every miss (missing file, undecodable record, index out of range) is "none". What it
// keeps (the config, the repeat table, the hide adjustments, its wiring) lives in the current
// GameContext.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/levels/LevelProgressStore.h"
#include "src/levels/LevelRecords.h"

namespace levels {

class LevelRepository {
 public:
  // ---- level range and repeat table
  // Read once and kept; on a desktop build read again on every call, from "./level_config.json"
  // when that has text, else from the asset "level_config". No text keeps the value as it was.
  static std::optional<LevelConfig> GetLevelConfig();
  // level_max of the config; 0 without one.
  static int32_t GetMaxLevel();
  // The repeat entry of a level (index level - level_repeat - 1), or none.
  static std::optional<RepeatLevelEntry> GetRepeatEntry(int32_t level);
  // (Re)reads the repeat table: "./repeat_level.txt" on desktop when it has text, else the asset "repeat_level".
  static void LoadRepeatLevels();
  static const std::vector<RepeatLevelEntry>& GetRepeatLevels();

  // ---- levels
  // "Levels/<id>" for variant <= 0, else "Levels/<id>_<variant>".
  static std::optional<LevelData> LoadLevel(int32_t id, int32_t variant = 0);
  static bool LevelExists(int32_t id);
  // The repeat entry's difficulty, else the base record's, Normal when missing.
  static LevelDifficulty GetDifficulty(int32_t level);
  // For Normal, a level with a repeat entry becomes the entry's level id; then the variant walk.
  static std::optional<LevelData> ResolveLevel(LevelKind kind, int32_t level, bool& exhausted);
  static std::optional<LevelData> GetLevel(LevelKind kind, int32_t level);
  // The variant of the level to play after the kind's failures so far (see the .cpp); exhausted is
  // set when the last variant is returned past its threshold.
  static std::optional<LevelData> LoadLevelVariant(LevelKind kind, int32_t id, bool& exhausted);
  // Distinct non-empty goods names, first-seen order, of level, level + 1, ... up to the first missing one.
  static std::vector<std::string> GetGoodsNamesFrom(int32_t level);
  // "CustomLevels/<id>" parsed as GoodsCustomPosData; none when missing or malformed (logged).
  static std::optional<GoodsCustomPosData> LoadCustomPositions(int32_t levelId);
  // Stores the record as ./Levels/<Id>.bytes (variant <= 0) or ./Levels/<Id>_<variant>.bytes.
  static void SaveLevel(const LevelData* level, int32_t variant = 0);

  // ---- maps
  static std::optional<MapData> LoadMap(int32_t id);
  // The deciphered, Base64-decoded message bytes of "Maps/<id>".
  static std::optional<std::string> LoadMapBytes(int32_t id);
  static void SaveMap(const MapData* map);
  static void SaveMapBytes(int32_t id, const std::string* bytes);

  // ---- hide adjustments ("Configs/AdjustHide")
  static HideAdjustConfig& GetHideAdjustConfig();
  static const HideAdjustEntry* GetHideAdjust(const std::string& entityName);
  static bool IsHideExcluded(const std::string& entityName);
  // Adds (on) or removes (off) the name; does not save.
  static void SetHideExcluded(const std::string& entityName, bool on);
  // Stores the kept config when it has been loaded.
  static void SaveHideAdjustConfig();

  // ---- wiring
  // The per-kind counters; by default the player data store (PlayerDataLevelProgressStore); nullptr restores it.
  static void SetProgressStore(std::shared_ptr<ILevelProgressStore> store);
  static ILevelProgressStore& ProgressStore();
  // Desktop builds read the working-folder overrides of the config and the repeat table (on by default:
  // Linux is a desktop platform).
  static void SetDesktop(bool desktop);
  static bool IsDesktop();
};

}  // namespace levels
