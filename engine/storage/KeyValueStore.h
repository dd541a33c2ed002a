#pragma once
// A key-value store of int32, float and string values in an SQLite file (WAL journal).
// Every setter writes through to the file before it returns, so a value survives the process being
// killed right after; getters read an in-memory cache. A getter of a key stored with another type
// gives the default. Keys and values only ever reach SQL as bound parameters.
#include <chrono>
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
  // How Open found the file; one log line says the same.
  enum class OpenState {
    Opened,              // read whole (or created new)
    RestoredFromBackup,  // the file was damaged: set aside, the last good backup put in its place
    DamagedSetAside,     // the file was damaged and no good backup exists: set aside, a new store started
    ReadOnly,            // the file or its folder cannot be written: its values were read, the session lives in memory
    Busy,                // another process kept the file locked past the wait: the session lives in memory
    Unavailable,         // nothing could be opened there (or a damaged file could not be set aside): memory
    InMemory,            // OpenInMemory
  };

  // Opens (or creates) the store file; the folder is created when missing. The file is checked
  // with SQLite's integrity check and every row is read, or the file counts as damaged. A damaged
  // file (and its journal) is moved aside to "<path>.corrupt-<n>" and the newest good backup taken
  // by Backup() is restored in its place; without a good backup a new store is started, so a partly
  // read store is never used (and never written over). A store that is missing, empty or short
  // (without `keptKey`, the key every store holds once its first run is done; any value when
  // `keptKey` is empty) while a backup holds more is restored from the backup too; a short file is
  // kept aside as "<path>.short-<n>". A file locked by another process is waited for up to
  // `busyWaitMs` and never moved aside. A store that cannot be written lives in memory with the
  // values it could read; one warning says that progress will not be kept.
  static std::unique_ptr<KeyValueStore> Open(const std::string& path, int busyWaitMs = 5000, std::string keptKey = "");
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
  // The string under `key` copied into `out` (its storage reused: a reader called every frame
  // allocates nothing); false, with `out` cleared, when the key holds no string.
  bool ReadString(std::string_view key, std::string& out) const;

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  // Writes between Begin and Commit reach the file together or not at all: a process killed in
  // between leaves none of them. A Begin inside another joins it (only the outermost Commit
  // writes). Rollback drops every write since the outermost Begin, from the file and the cache.
  void Begin();
  bool Commit();
  void Rollback();
  bool inTransaction() const { return txDepth_ > 0; }
  // Begin now, Rollback at the end of the scope unless committed.
  class Transaction {
   public:
    explicit Transaction(KeyValueStore& store) : store_(store) { store_.Begin(); }
    ~Transaction() {
      if (!done_) store_.Rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Commit() {
      done_ = true;
      return store_.Commit();
    }

   private:
    KeyValueStore& store_;
    bool done_ = false;
  };
  // Deletes every value and the backups: the next start is a new player's.
  void DeleteAll();
  // Values are already on disk; this folds the journal into the main file.
  void Save();
  // Copies the store, when it passes SQLite's quick check, to "<path>.bak" with SQLite's online
  // backup API (through a temporary file renamed over the old backup, so a good backup is never
  // half-replaced); the backup before it is kept as "<path>.bak.1". A short store (see Open) never
  // replaces a backup that is not short. A clean-point operation (pause, quit): never call it once
  // per frame.
  bool Backup();
  static constexpr int kBackupGenerations = 2;
  // Generation 0 is the newest backup.
  static std::string BackupPath(const std::string& path, int generation = 0) {
    return generation == 0 ? path + ".bak" : path + ".bak." + std::to_string(generation);
  }

  enum class Type { None, Int, Float, String };
  Type TypeOf(std::string_view key) const;
  std::vector<std::string> Keys() const;
  const std::string& path() const { return path_; }
  bool inMemory() const { return path_.empty(); }
  OpenState openState() const { return openState_; }
  // Where a damaged file was moved to by Open (empty when none was).
  const std::string& setAsidePath() const { return setAside_; }

 private:
  KeyValueStore() = default;
  enum class Outcome { Ok, Damaged, ReadOnly, Busy, Failed };
  struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
  };
  // Opens `path`, checks it and reads every row into the cache; on anything but Ok the database
  // is closed again (a ReadOnly attempt may still have filled the cache).
  static Outcome Classify(int sqliteCode);
  Attempt TryOpen(const std::string& path, int busyWaitMs);
  Attempt Check(std::chrono::steady_clock::time_point deadline);
  Attempt Load();
  bool PrepareStatements();
  void ToMemory(OpenState state);
  void WriteFailed(const std::string& what);
  // Reads every row of a file that cannot be written, opened read-only.
  Attempt LoadReadOnly(const std::string& path);
  void Close();
  void OpenMemoryDb();
  // Empty, or without the kept key.
  bool Short() const;
  // The newest backup generation that is sound and not short, or -1.
  int FullBackup() const;
  // Puts the newest full backup in place of a short store (kept aside when it holds anything);
  // does nothing when there is none.
  void RestoreShort(const std::string& path, int busyWaitMs, const std::string& why, bool keepAside);
  using Value = std::variant<int32_t, float, std::string>;
  void Write(std::string_view key, const Value& v);
  sqlite3_stmt* Prepare(const char* sql);

  std::string path_;
  std::string keptKey_;
  OpenState openState_ = OpenState::Opened;
  std::string setAside_;
  int writeErrors_ = 0;
  int txDepth_ = 0;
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
