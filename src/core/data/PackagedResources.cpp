/*
 * Resolves resource paths to files under the assets folder and reads them whole. Both loads go
 * through Find, which cleans the path with Normalize before touching the disk, then probes the
 * candidates in order. The assets folder is worked out again on each lookup, so a new override
 * takes effect at once.
 */
#include "src/core/data/PackagedResources.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "src/core/GameContext.h"

#if __has_include("engine/core/Paths.h")
#include "engine/core/Paths.h"
#define GAME_HAVE_ENGINE_PATHS 1
#endif

namespace {
// Set by SetAssetsDir; kept in the current GameContext.
std::filesystem::path& OverrideDir() {
  struct Override {
    std::filesystem::path dir;
  };
  return GameContext::Current().Get<Override>().dir;
}

std::optional<Bytes> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsRegularFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}
}  // namespace

std::filesystem::path PackagedResources::AssetsDir() {
  if (!OverrideDir().empty()) return OverrideDir();
  // A variable that is set but empty counts as unset and falls through to the built-in default.
  if (const char* env = std::getenv("GAME_ASSETS_DIR"); env && *env) return std::filesystem::path(env);
#ifdef GAME_HAVE_ENGINE_PATHS
  return engine::Paths::AssetsDir();
#else
  return std::filesystem::path("assets");
#endif
}

void PackagedResources::SetAssetsDir(std::filesystem::path dir) { OverrideDir() = std::move(dir); }

std::optional<std::string> PackagedResources::Normalize(std::string_view path) {
  if (path.empty() || path.front() == '/') return std::nullopt;
  std::string out;
  size_t start = 0;
  // Rebuilds the path from its segments: "./Levels//12" becomes "Levels/12". The loop runs while
  // start equals the size too, which only adds an empty last segment after a trailing slash.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view seg = path.substr(start, end - start);
    // Only a segment that is exactly ".." is refused; "a..b" passes here, unlike in
    // DataFileLoader::IsPlainName.
    if (seg == "..") return std::nullopt;
    for (char c : seg)
      if (c == '\\' || c == '\0') return std::nullopt;
    if (!seg.empty() && seg != ".") {
      if (!out.empty()) out.push_back('/');
      out.append(seg);
    }
    start = end + 1;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::filesystem::path> PackagedResources::Find(std::string_view path) {
  auto norm = Normalize(path);
  if (!norm) return std::nullopt;
  const std::filesystem::path base = Root() / *norm;
  if (IsRegularFile(base)) return base;
  for (std::string_view ext : kExtensions) {
    std::filesystem::path candidate = base;
    // Appending with += keeps the whole name and adds to it: "a.b" is tried as "a.b.bytes". Using
    // /= would add a folder level, and replace_extension would lose ".b".
    candidate += std::string(ext);
    if (IsRegularFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<Bytes> PackagedResources::LoadBytes(std::string_view path) {
  auto file = Find(path);
  // A path that names nothing gives none, while an existing empty file gives an empty buffer, so
  // callers can tell the two apart.
  if (!file) return std::nullopt;
  return ReadFile(*file);
}

std::optional<std::string> PackagedResources::LoadText(std::string_view path) {
  auto bytes = LoadBytes(path);
  if (!bytes) return std::nullopt;
  return ToText(*bytes);
}
