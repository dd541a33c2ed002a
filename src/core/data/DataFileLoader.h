#pragma once
// Data files of the app by folder and name. Reads come only from the packaged resources
// (PackagedResources, addressed without extension); writes go only below the working folder.
//
// Record files ("bytes") are, from the outside in: AES ciphertext (AesCrypto, keyed by the name alone,
// never the folder) of the Base64 text of the record's Protocol Buffers bytes.
//
// Working-folder writes accept only plain names: a name or extension with a separator or "..", or a
// folder with a ".." segment, is refused with a log line and nothing is written.
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/JsonText.h"
#include "src/core/Log.h"
#include "src/core/data/AesCrypto.h"
#include "src/core/data/Bytes.h"
#include "src/core/data/ProtoSerializer.h"

class DataFileLoader {
 public:
  // Resource bytes, AesCrypto::DecryptBase64 with the name, ProtoSerializer::Deserialize<T>.
  // A missing resource gives none silently; a text that is not Base64 or a record that does not
  // parse gives a log line and none.
  template <class T>
  static std::optional<T> LoadProto(std::string_view folder, std::string_view name) {
    auto bytes = LoadSecureBytes(folder, name);
    if (!bytes) return std::nullopt;
    try {
      return ProtoSerializer::Deserialize<T>(*bytes);
    } catch (const std::exception& e) {
      Log::ErrorFormat("加载proto失败，msg:{0}\n{1}", std::string(e.what()), CombinePath(folder, name, "bytes", true));
      return std::nullopt;
    }
  }

  // ProtoSerializer::Serialize<T>, then SaveSecureBytes. False when refused.
  template <class T>
  static bool SaveProto(const T& record, std::string_view folder, std::string_view name) {
    const Bytes bytes = ProtoSerializer::Serialize<T>(record);
    return SaveSecureBytes(folder, name, bytes);
  }

  // Resource text parsed as JSON into T (nlohmann from_json). An empty text gives none without a log.
  template <class T>
  static std::optional<T> LoadJson(std::string_view folder, std::string_view name, std::string_view ext) {
    const std::string text = LoadText(folder, name, ext);
    if (text.empty()) return std::nullopt;
    try {
      return engine::ParseJson(text).template get<T>();
    } catch (const std::exception& e) {
      Log::ErrorFormat("加载json失败，json:{0}, msg:{1}\n{2}", text, std::string(e.what()), std::string(typeid(T).name()));
      return std::nullopt;
    }
  }

  // The record as JSON text (nlohmann to_json), then SaveText. An empty JSON text writes nothing.
  template <class T>
  static bool SaveJson(const T& record, std::string_view folder, std::string_view name, std::string_view ext) {
    const std::string text = nlohmann::json(record).dump(2);
    if (text.empty()) return false;
    return SaveText(folder, name, text, ext);
  }

  // Resource bytes, then AesCrypto::DecryptBase64 with the name.
  static std::optional<Bytes> LoadSecureBytes(std::string_view folder, std::string_view name);
  // AesCrypto::EncryptBase64 with the name, SaveBytes with extension "bytes".
  static bool SaveSecureBytes(std::string_view folder, std::string_view name, std::span<const std::uint8_t> bytes);

  // Raw bytes of the resource folder+name (the extension takes no part in the lookup).
  static std::optional<Bytes> LoadBytes(std::string_view folder, std::string_view name, std::string_view ext = "bytes");
  // Text of the resource, empty when missing.
  static std::string LoadText(std::string_view folder, std::string_view name, std::string_view ext = "txt");

  // Writes to <working folder>/<folder>/<name>.<ext>, creating folders, replacing any file.
  // False (with a log line) when a name is not plain; I/O errors reach the caller as exceptions.
  static bool SaveBytes(std::string_view folder, std::string_view name, std::span<const std::uint8_t> bytes,
                        std::string_view ext = "bytes");
  static bool SaveText(std::string_view folder, std::string_view name, std::string_view text, std::string_view ext = "txt");

  // Folder joined with the name, or with "{0}.{1}" of name and extension when withExt is true.
  static std::string CombinePath(std::string_view folder, std::string_view name, std::string_view ext, bool withExt);
  // Creates the folder (and parents) when it does not exist.
  static void EnsureFolder(const std::filesystem::path& path);

  // The directory that "./" of the working-folder paths stands for: the override when set, else the
  // process's current directory.
  static std::filesystem::path WorkingFolder();
  static void SetWorkingFolder(std::filesystem::path dir);
  // The file a save would write, or none when the folder, name or extension is not plain.
  static std::optional<std::filesystem::path> WorkingFilePath(std::string_view folder, std::string_view name,
                                                              std::string_view ext);
  // True for a non-empty name without "/", "\", NUL or "..".
  static bool IsPlainName(std::string_view name);
};
