#pragma once
// How the level data reads and writes its files: message records through the data-file loader
// (Base64 + asset cipher keyed by the file name), JSON and plain texts as packaged resources.
#include <optional>
#include <string>
#include <string_view>

#include "src/core/Log.h"
#include "src/core/data/DataFileLoader.h"
#include "src/core/data/PackagedResources.h"
#include "src/levels/RecordCodec.h"

namespace levels {

// The record stored as folder + name, or none. A missing file gives none silently; a file that
// does not decipher, is not Base64, or is not a message of that type gives the log line
// "加载proto失败，msg:{0}\n{1}" and none.
template <typename T>
std::optional<T> LoadRecord(std::string_view folder, std::string_view name) {
  std::optional<Bytes> bytes;
  try {
    bytes = DataFileLoader::LoadSecureBytes(folder, name);
  } catch (const std::exception& e) {
    Log::ErrorFormat("加载proto失败，msg:{0}\n{1}", std::string(e.what()), DataFileLoader::CombinePath(folder, name, "bytes", true));
    return std::nullopt;
  }
  if (!bytes) {
    // The loader gives none both for a missing file and for one whose text is not Base64 after deciphering.
    const std::string path = DataFileLoader::CombinePath(folder, name, "", false);
    if (PackagedResources::Exists(path))
      Log::ErrorFormat("加载proto失败，msg:{0}\n{1}", std::string("not a stored record (wrong name or corrupt file)"),
                       DataFileLoader::CombinePath(folder, name, "bytes", true));
    return std::nullopt;
  }
  std::string error;
  std::optional<T> record =
      ParseRecord<T>(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
  if (!record)
    Log::ErrorFormat("加载proto失败，msg:{0}\n{1}", error, DataFileLoader::CombinePath(folder, name, "bytes", true));
  return record;
}

// Stores the record as <working folder>/<folder>/<name>.bytes; false when refused or on a write error (logged).
template <typename T>
bool SaveRecord(const T& record, std::string_view folder, std::string_view name) {
  const std::string bytes = SerializeRecord(record);
  try {
    return DataFileLoader::SaveSecureBytes(
        folder, name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  } catch (const std::exception& e) {
    Log::ErrorFormat("保存proto失败，msg:{0}\n{1}", std::string(e.what()), DataFileLoader::CombinePath(folder, name, "bytes", true));
    return false;
  }
}

}  // namespace levels
