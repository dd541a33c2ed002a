// The local cache files under "<data folder>/VelmoraCache": whole-file writes and reads.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "engine/core/Format.h"
#include "engine/core/JsonText.h"
#include "src/backend/services/VelmoraBase.h"

using engine::FormatComposite;

// An empty result means there is no usable path, because either the name or the cache folder is
// empty, and the read and write methods stop on it. Each joined path is remembered in
// _cachePathTable, so a name that was looked up once keeps its first path for as long as its entry
// stays there.
std::string VelmoraBase::_fileName2Path(const std::string& fileName) {
  if (fileName.empty() || _cachePath.empty()) return std::string();
  auto it = _cachePathTable.find(fileName);
  if (it != _cachePathTable.end()) return it->second;
  std::string path = (std::filesystem::path(_cachePath) / fileName).string();
  _cachePathTable.emplace(fileName, path);
  return path;
}

void VelmoraBase::_writeFile(const std::string& fileName, const std::string& content) {
  const std::string path = _fileName2Path(fileName);
  if (path.empty()) return;
  // The content goes to a temporary file first, which then replaces the old file in one rename:
  // a crash at any point leaves the old file or the new one, never half of one.
  const std::string temp = path + ".tmp";
  try {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) throw std::system_error(errno, std::generic_category(), "open " + temp);
    // The steps depend on their order: fflush hands the stdio buffer to the system and fsync then
    // forces it to disk. Without both before the rename, the new name could point at data that a
    // power loss still discards.
    const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size() && std::fflush(f) == 0 &&
                         ::fsync(::fileno(f)) == 0;
    // Saved before fclose, which may overwrite errno and hide why the write failed.
    const int err = errno;
    // fclose stands first in the condition so that the handle is closed even when the write has
    // failed. Its own errno is used only if everything before it succeeded.
    if (std::fclose(f) != 0 || !written) throw std::system_error(written ? errno : err, std::generic_category(), "write " + temp);
    std::filesystem::rename(temp, path);
  } catch (const std::exception& e) {
    // The overload with an error code does not throw, so a temporary file that was never created
    // causes no second failure inside the handler.
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    _log(kLogError, FormatComposite("写文件发生错误，{0}\n{1}", {std::string(e.what()), path}));
  }
}

std::string VelmoraBase::_readFile(const std::string& fileName) {
  const std::string path = _fileName2Path(fileName);
  if (path.empty()) return std::string();
  std::error_code ec;
  // A missing file is a normal case and is not logged. Callers get the same empty string for a
  // missing, an empty and an unreadable file.
  if (!std::filesystem::exists(path, ec)) return std::string();
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno, std::generic_category(), "open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("read " + path);
    return text.str();
  } catch (const std::exception& e) {
    _log(kLogError, FormatComposite("读文件发生错误，{0}\n{1}", {std::string(e.what()), path}));
    return std::string();
  }
}

std::optional<nlohmann::json> VelmoraBase::_readJsonFile(const std::string& fileName) {
  const std::string text = _readFile(fileName);
  // No text gives nullopt without a further log entry; only text that fails to parse is logged
  // here.
  if (text.empty()) return std::nullopt;
  try {
    return engine::ParseJson(text);
  } catch (const std::exception& e) {
    _log(kLogError, FormatComposite("缓存文件{0}无法解析，按空处理:{1}", {fileName, std::string(e.what())}));
    return std::nullopt;
  }
}
