#pragma once
// The packaged resources of the app: files under <AssetsDir>/Resources, addressed by a path without
// extension ("OnlineParam/gift", "StrategyConfigs/AdStrategy", "Levels/12", "Language").
// A lookup tries the exact path, then the path with ".bytes", ".txt", ".json" and ".tsv".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "src/core/data/Bytes.h"

class PackagedResources {
 public:
  // Root of the packed assets: the override when set, else $GAME_ASSETS_DIR, else the engine's assets folder.
  static std::filesystem::path AssetsDir();
  // Tests and tools point the lookups at another assets folder; an empty path restores the default.
  static void SetAssetsDir(std::filesystem::path dir);
  static std::filesystem::path Root() { return AssetsDir() / "Resources"; }

  // The file that a resource path names, or none. Paths with ".." segments, a leading "/",
  // backslashes or NUL characters name nothing.
  static std::optional<std::filesystem::path> Find(std::string_view path);
  static bool Exists(std::string_view path) { return Find(path).has_value(); }
  static std::optional<Bytes> LoadBytes(std::string_view path);
  static std::optional<std::string> LoadText(std::string_view path);

  // The path split into plain segments ("." and empty segments dropped), or none when unsafe.
  static std::optional<std::string> Normalize(std::string_view path);

  // Extensions tried after the exact path, in order.
  static constexpr std::string_view kExtensions[] = {".bytes", ".txt", ".json", ".tsv"};
};
