#pragma once
// Folders the engine and the game read and write.
#include <string>

namespace engine {

struct Paths {
  // --data-dir, else $XDG_DATA_HOME/goods_sort, else ~/.local/share/goods_sort (created on demand).
  static std::string DataDir();
  // $GAME_ASSETS_DIR, else <exe dir>/../assets, else <exe dir>/assets.
  static std::string AssetsDir();
  static std::string WorkingDir();
  static std::string ExecutableDir();
  // The default data folder when no engine or option says otherwise.
  static std::string DefaultDataDir();
};

}  // namespace engine
