/*
 * Maps folder, name and extension to files for reading and writing. Loads ask ReadDeveloperFile
 * first and fall back to PackagedResources; saves go through WorkingFilePath, which refuses unsafe
 * names, and then WriteFile. The secure variants add AesCrypto on top of LoadBytes and SaveBytes,
 * using the bare name as key material. The working folder override lives in the current
 * GameContext, so it affects both saves and developer reads.
 */
#include "src/core/data/DataFileLoader.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "src/core/GameContext.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/data/PackagedResources.h"

namespace {
// Set by SetWorkingFolder; kept in the current GameContext.
std::filesystem::path& WorkingOverride() {
  // A type local to this function is distinct from the struct of the same name in
  // PackagedResources.cpp, so the two overrides are requested from the context under different
  // types.
  struct Override {
    std::filesystem::path dir;
  };
  return GameContext::Current().Get<Override>().dir;
}

void WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  DataFileLoader::EnsureFolder(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("DataFileLoader: cannot open " + file.string() + " for writing");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream's buffer, so an error such as a full disk may show up only here.
  // Testing the stream before the close would miss it.
  out.close();
  if (!out) throw std::runtime_error("DataFileLoader: writing " + file.string() + " failed");
}
}  // namespace

bool DataFileLoader::IsPlainName(std::string_view name) {
  // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

std::string DataFileLoader::CombinePath(std::string_view folder, std::string_view name, std::string_view ext,
                                        bool withExt) {
  std::string file(name);
  if (withExt) {
    file.push_back('.');
    file.append(ext);
  }
  if (folder.empty()) return file;
  std::string out(folder);
  // A separator is added only when the folder lacks one: "Levels" and "Levels/" with name "12"
  // both give "Levels/12".
  if (out.back() != '/' && out.back() != '\\') out.push_back('/');
  out += file;
  return out;
}

void DataFileLoader::EnsureFolder(const std::filesystem::path& path) {
  if (path.empty()) return;
  std::error_code ec;
  // The error_code overload keeps this probe from throwing. A failed probe falls through to
  // create_directories, which throws when it cannot create the folder.
  if (std::filesystem::is_directory(path, ec)) return;
  std::filesystem::create_directories(path);
}

std::filesystem::path DataFileLoader::WorkingFolder() {
  if (!WorkingOverride().empty()) return WorkingOverride();
  return std::filesystem::current_path();
}

void DataFileLoader::SetWorkingFolder(std::filesystem::path dir) { WorkingOverride() = std::move(dir); }

std::optional<std::filesystem::path> DataFileLoader::WorkingFilePath(std::string_view folder, std::string_view name,
                                                                     std::string_view ext) {
  if (!IsPlainName(name) || !IsPlainName(ext)) return std::nullopt;
  // The folder is formatted "./{0}": every segment of it must be plain ("." and empty ones are dropped).
  std::filesystem::path dir = WorkingFolder();
  size_t start = 0;
  // Walks the folder segment by segment, with start moving one past each slash. "./Levels//a" adds
  // only "Levels" and "a". A leading slash yields an empty segment, which is dropped, so "/Levels"
  // still lands below the working folder. A backslash is no separator here; it makes its segment
  // fail IsPlainName.
  while (start <= folder.size()) {
    size_t end = folder.find_first_of("/", start);
    if (end == std::string_view::npos) end = folder.size();
    std::string_view seg = folder.substr(start, end - start);
    if (!seg.empty() && seg != ".") {
      if (!IsPlainName(seg)) return std::nullopt;
      dir /= std::string(seg);
    }
    start = end + 1;
  }
  return dir / (std::string(name) + "." + std::string(ext));
}

namespace {

// In developer mode the makers' tools read back what they wrote: a working-folder file of that
// folder, name and extension comes before the packaged resource. Players never have such files read.
std::optional<Bytes> ReadDeveloperFile(std::string_view folder, std::string_view name, std::string_view ext) {
  // Developer mode is tested before any path work, so with it off a load goes straight to the
  // packaged resource.
  if (!DeveloperMode::IsOn() || ext.empty()) return std::nullopt;
  std::optional<std::filesystem::path> file = DataFileLoader::WorkingFilePath(folder, name, ext);
  std::error_code ec;
  // Refused names, missing files and directories all give none here, which sends the caller on to
  // the packaged lookup without a log line.
  if (!file || !std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<Bytes> DataFileLoader::LoadBytes(std::string_view folder, std::string_view name, std::string_view ext) {
  // An empty developer file still counts as found: the optional holds a buffer of zero bytes, so
  // the packaged resource is not consulted.
  if (std::optional<Bytes> own = ReadDeveloperFile(folder, name, ext)) return own;
  return PackagedResources::LoadBytes(CombinePath(folder, name, {}, false));
}

std::string DataFileLoader::LoadText(std::string_view folder, std::string_view name, std::string_view ext) {
  if (std::optional<Bytes> own = ReadDeveloperFile(folder, name, ext)) return std::string(own->begin(), own->end());
  auto text = PackagedResources::LoadText(CombinePath(folder, name, {}, false));
  return text ? std::move(*text) : std::string();
}

std::optional<Bytes> DataFileLoader::LoadSecureBytes(std::string_view folder, std::string_view name) {
  auto bytes = LoadBytes(folder, name, "bytes");
  if (!bytes) return std::nullopt;
  // The name given here must be the one used when saving, since the key is derived from it.
  // Renaming a record file therefore means encrypting it again, while moving it to another folder
  // does not.
  return AesCrypto::DecryptBase64(*bytes, name);
}

bool DataFileLoader::SaveSecureBytes(std::string_view folder, std::string_view name, std::span<const std::uint8_t> bytes) {
  // Checks the target before encrypting, so a refused name costs no cipher work and the log line
  // names this method. SaveBytes repeats the check when it builds the path.
  if (!WorkingFilePath(folder, name, "bytes")) {
    Log::ErrorFormat("DataFileLoader.SaveSecureBytes refused, not a plain name: {0}", CombinePath(folder, name, "bytes", true));
    return false;
  }
  return SaveBytes(folder, name, AesCrypto::EncryptBase64(bytes, name), "bytes");
}

bool DataFileLoader::SaveBytes(std::string_view folder, std::string_view name, std::span<const std::uint8_t> bytes,
                               std::string_view ext) {
  auto file = WorkingFilePath(folder, name, ext);
  if (!file) {
    Log::ErrorFormat("DataFileLoader.SaveBytes refused, not a plain name: {0}", CombinePath(folder, name, ext, true));
    return false;
  }
  WriteFile(*file, bytes);
  return true;
}

bool DataFileLoader::SaveText(std::string_view folder, std::string_view name, std::string_view text, std::string_view ext) {
  auto file = WorkingFilePath(folder, name, ext);
  if (!file) {
    Log::ErrorFormat("DataFileLoader.SaveText refused, not a plain name: {0}", CombinePath(folder, name, ext, true));
    return false;
  }
  // Views the text's own bytes without copying; the span is used only during this call, while the
  // caller's text is still alive.
  WriteFile(*file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return true;
}
