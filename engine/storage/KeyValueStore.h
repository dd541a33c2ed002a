#pragma once
// A key-value store of int32, float and string values in an SQLite file (WAL journal).
// Every setter writes through to the file before it returns, so a value survives the process being
// killed right after; getters read an in-memory cache. A getter of a key stored with another type
// gives the default. Keys and values only ever reach SQL as bound parameters.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  // Opens (or creates) the store file; the folder is created when missing. A file that is not a
  // readable store is moved aside to "<path>.corrupt-<n>" and a fresh store is started; when even
  // that fails the store lives in memory (logged).
  static std::unique_ptr<KeyValueStore> Open(const std::string& path);
  static std::unique_ptr<KeyValueStore> OpenInMemory();
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  void SetInt(std::string_view key, int32_t value);
  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  void SetFloat(std::string_view key, float value);
  float GetFloat(std::string_view key, float def = 0.f) const;
  void SetString(std::string_view key, std::string_view value);
  std::string GetString(std::string_view key, std::string_view def = "") const;

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Values are already on disk; this folds the journal into the main file.
  void Save();

  enum class Type { None, Int, Float, String };
  Type TypeOf(std::string_view key) const;
  std::vector<std::string> Keys() const;
  const std::string& path() const { return path_; }
  bool inMemory() const { return path_.empty(); }

 private:
  KeyValueStore() = default;
  bool OpenDb(const std::string& path);
  void Load();
  using Value = std::variant<int32_t, float, std::string>;
  void Write(std::string_view key, const Value& v);
  sqlite3_stmt* Prepare(const char* sql);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Value, Hash, std::equal_to<>> cache_;
};

}  // namespace engine
