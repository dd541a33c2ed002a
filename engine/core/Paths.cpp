/*
 * Works out folders from environment variables, the current engine and the executable's location,
 * taking the first source that applies. An empty variable counts as unset, because Env returns an
 * empty string for both.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Logger.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

std::string Paths::DefaultDataDir() {
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty()) return (fs::path(xdg) / "goods_sort").string();
  std::string home = Env("HOME");
  if (!home.empty()) return (fs::path(home) / ".local" / "share" / "goods_sort").string();
  return (fs::current_path() / "goods_sort_data").string();
}

std::string Paths::DataDir() {
  Engine* e = Engine::CurrentOrNull();
  std::string dir = e ? e->dataDir() : DefaultDataDir();
  std::error_code ec;
  // Checked on every call, so a folder removed during the run is made again. A failure is only
  // logged, and the path is still returned.
  if (!fs::exists(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) Logger::Write(LogLevel::Error, "Paths: cannot create data folder " + dir + ": " + ec.message());
  }
  return dir;
}

std::string Paths::ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return WorkingDir();
  return exe.parent_path().string();
}

std::string Paths::AssetsDir() {
  std::string env = Env("GAME_ASSETS_DIR");
  if (!env.empty()) return env;
  fs::path exe = ExecutableDir();
  std::error_code ec;
  // exe is already a folder: for /g/bin/app it is /g/bin, so up is /g/assets.
  fs::path up = exe.parent_path() / "assets";
  if (fs::is_directory(up, ec)) return up.string();
  fs::path here = exe / "assets";
  if (fs::is_directory(here, ec)) return here.string();
  // With neither folder present the first candidate is returned, so the result may not exist.
  return up.string();
}

std::string Paths::WorkingDir() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  return ec ? std::string(".") : p.string();
}

}  // namespace engine
