#pragma once
// Resources and configuration taken from folders beside the app's data folder, so the makers'
// tools can try textures, sounds, sprites, goods models and JSON configurations without a rebuild.
//
// Only in developer mode (DeveloperMode). Only data formats are accepted (JSON, PNG, JPG, WAV and
// our own goods models as JSON or OBJ text); a file's contents are checked against its format, and
// its name (without extension) is used only as a catalogue name, never as a path. The loader's
// state (flag, base folder, catalogue hooks, configurations read) lives in the current GameContext.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/routine/Routine.h"
#include "src/core/GameContext.h"

// What the loader hands to the resource catalogue. Each hook gets the catalogue name and the file's
// bytes (already checked to be of the step's format) and says whether an entry took it.
struct ExternalResCatalogue {
  std::function<bool(const std::string& name, const std::string& bytes)> replaceTexture;     // AllTextures
  std::function<bool(const std::string& name, const std::string& bytes)> replaceAudio;       // AllAudios
  std::function<bool(const std::string& name, const std::string& bytes)> replaceSprite;      // AllSprites
  std::function<bool(const std::string& name, const std::string& bytes)> putEntitySprite;    // AllEntitySprites: replace or append
  std::function<bool(const std::string& name, const std::string& bytes)> appendGoods;        // AllEntityPrefabs
  std::function<bool(const std::string& name, const std::string& bytes)> appendBoxTexture;   // AllBoxTexutre
};

// One file read from an external folder.
struct ExternalFile {
  std::string path;   // full path, '/' separators
  std::string name;   // file name without extension, as written
  std::string bytes;  // contents
};

class ExternalResLoader {
 public:
  using FileHandler = std::function<void(const ExternalFile&)>;

  static bool IsLoading() { return State().loading; }
  static void SetLoading(bool loading) { State().loading = loading; }

  static void SetCatalogue(ExternalResCatalogue catalogue);
  // The folder that holds the data folder: the data folder's path cut before its last '/'.
  static std::string BaseFolderOf(const std::string& dataDir);
  static void SetBaseFolder(std::string baseFolder) { State().base = std::move(baseFolder); }
  static const std::string& BaseFolder() { return State().base; }

  // Every step of the load in order (config, pictures, audio, sprites, entity sprites, goods, box
  // textures), with the loading flag set meanwhile. Nothing but clearing the flag outside developer
  // mode. A step's failure never stops the load.
  static void LoadAllNow();
  // The same load as a routine for the task runner: one folder per frame, the flag cleared at its
  // end (also when the routine is stopped early).
  static engine::Routine LoadAll();

  // Loads the accepted files of `folder` (below the base folder, with all its subfolders) one by one;
  // an empty type list accepts every file. Returns how many files were handed to `onFile`.
  static int LoadFolder(const std::string& folder, const FileHandler& onFile,
                        const std::vector<std::string>& fileTypes);
  // Reads one file and hands it to `onFile` when set. False when it cannot be read.
  static bool LoadFile(const std::string& path, const FileHandler& onFile);
  // Appends one goods model per file named "goods_*" (JSON or OBJ) of `folder`.
  static int LoadGoodsBundles(const std::string& folder);

  // Tools' reads of the external configurations.
  static std::string GetConfigText(const std::string& config, const std::string& key);
  static int GetConfigInt(const std::string& config, const std::string& key);
  static float GetConfigFloat(const std::string& config, const std::string& key);
  static bool GetConfigBool(const std::string& config, const std::string& key);

 private:
  static constexpr int kStepCount = 7;
  struct LoaderState {
    bool loading = false;
    std::string base;
    ExternalResCatalogue catalogue;
    std::map<std::string, nlohmann::json> configs;
  };
  static LoaderState& State() { return GameContext::Current().Get<LoaderState>(); }
  static void RunStep(int step);
  static std::map<std::string, nlohmann::json>& Configs() { return State().configs; }
  static ExternalResCatalogue& Catalogue() { return State().catalogue; }
};
