/*
 * Keeps typed values in a memory cache backed by a SQLite file. Reads are answered from the cache
 * alone; a set or delete changes the cache first and then the row, so a failing or absent database
 * costs persistence but not the running session. Open settles on the file, a restored backup, a
 * new file or a memory database according to how TryOpen ended. Backup makes the checked copies
 * that those restores draw on. The cache has to mirror the file, which is why Load takes all rows
 * or none and Rollback reads them again.
 */
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <system_error>

#include "engine/core/Logger.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// These numbers are stored in the type column of each row, so changing one would make existing
// stores read wrongly.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

using SteadyClock = std::chrono::steady_clock;

void Log(LogLevel level, const std::string& msg) { Logger::Write(level, "KeyValueStore: " + msg); }

const char* kProgressLost = "this session's progress lives in memory only and will not be kept";

// A failed integrity check can report several lines; they are joined so that the log entry stays
// on one.
std::string OneLine(std::string text) {
  for (char& ch : text)
    if (ch == '\n') ch = ' ';
  return text;
}

// The low byte holds the primary result code, with extended detail above it: SQLITE_BUSY_SNAPSHOT
// is 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Runs `sql`, retrying while another connection keeps the file locked, until `deadline`. The
// connection's busy handler already waits on most locks; this covers the ones SQLite reports at
// once (a lock held across a journal-mode change, a transaction that would deadlock).
int Run(sqlite3* db, const char* sql, SteadyClock::time_point deadline) {
  for (;;) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // The test comes after the call, so the statement runs at least once even when the deadline
    // has passed, and the caller then gets the last busy code.
    if (!IsBusy(rc) || SteadyClock::now() >= deadline) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The first line of SQLite's check of the whole file ("ok" for a sound one), or the error that
// stopped the check.
int IntegrityCheck(sqlite3* db, const char* pragma, std::string& result) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, pragma, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    // A null text becomes an empty result, which differs from "ok" and so counts as a failed
    // check.
    result = t ? reinterpret_cast<const char*>(t) : "";
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return rc;
}

// Moves a store and its journal aside to "<path>.<tag>-<n>"; false (with why) when the file stays
// where it is.
bool SetAside(const std::string& path, const char* tag, std::string& aside, std::string& error) {
  std::error_code ec;
  aside.clear();
  // Takes the first number free for both the file and its journal, so an earlier copy is not
  // overwritten: when "kv.db.corrupt-1" exists, the next one is "kv.db.corrupt-2".
  for (int n = 1; n < 100000 && aside.empty(); ++n) {
    std::string candidate = path + "." + tag + "-" + std::to_string(n);
    if (!fs::exists(candidate, ec) && !fs::exists(candidate + "-wal", ec)) aside = candidate;
  }
  if (aside.empty()) {
    error = "no free name";
    return false;
  }
  fs::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // A journal left beside a new store would be replayed into it, so it goes with its file.
  if (fs::exists(path + "-wal", ec)) {
    fs::rename(path + "-wal", aside + "-wal", ec);
    if (ec) {
      error = "its journal " + path + "-wal could not be moved: " + ec.message();
      // The journal may hold commits the main file lacks, so the two must not be parted: the file
      // is renamed back to where its journal still is.
      std::error_code back;
      fs::rename(aside, path, back);
      return false;
    }
  }
  // SQLite rebuilds the shared-memory index from the journal, so this file need not be kept.
  fs::remove(path + "-shm", ec);
  return true;
}

// An address that opens `path` as an unchanging file: no journal, no shared-memory file beside it.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (char ch : path) {
    // These characters have a meaning of their own in a URI. Escaped, a folder named "a#1" becomes
    // "a%231" and the path still leads to the same file.
    if (ch == '?' || ch == '#' || ch == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(ch));
      uri += hex;
    } else {
      uri += ch;
    }
  }
  return uri + "?immutable=1";
}

void RemoveStoreFiles(const std::string& path) {
  std::error_code ec;
  // The journal has to go with the store, since SQLite would otherwise try to replay it into the
  // file that next takes this name.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix, ec);
}
}  // namespace

KeyValueStore::Outcome KeyValueStore::Classify(int rc) {
  // The result decides what Open may do with the file: among the failures, only Damaged leads to
  // it being moved aside and replaced. A code not listed here, such as a full disk or an I/O
  // error, becomes Failed, which leaves the file in place.
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return Outcome::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Outcome::Busy;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return Outcome::ReadOnly;
    default:
      return Outcome::Failed;
  }
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  std::unique_ptr<KeyValueStore> s(new KeyValueStore());
  s->OpenMemoryDb();
  s->openState_ = OpenState::InMemory;
  return s;
}

void KeyValueStore::OpenMemoryDb() {
  Close();
  // An empty path_ is how Save, Backup and DeleteAll recognise a store without a file. The cache
  // is left alone on purpose of the read-only case, where values already read must remain
  // available.
  path_.clear();
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) == SQLITE_OK) {
    db_ = db;
    if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK && PrepareStatements()) return;
  } else {
    sqlite3_close(db);
  }
  // With db_ null, Write and DeleteKey return before touching SQLite, and the cache alone carries
  // the session.
  Close();
  Log(LogLevel::Error, "in-memory database failed; values are kept in the cache only");
}

void KeyValueStore::ToMemory(OpenState state) {
  OpenMemoryDb();
  // Set whether or not the memory database opened: the state tells why the file is not in use.
  openState_ = state;
}

// Does not return null: each way out gives a store that takes reads and writes, if only in memory,
// and openState_ records which kind it is. A damaged file is first moved aside, then the backups
// are tried, then a new file.
std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path, int busyWaitMs, std::string keptKey) {
  std::unique_ptr<KeyValueStore> s(new KeyValueStore());
  s->keptKey_ = std::move(keptKey);
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  // Looked up before TryOpen, because opening creates a missing file and writes the table into an
  // empty one.
  const bool existed = fs::exists(path, ec);
  const bool emptyFile = existed && fs::file_size(path, ec) == 0 && !ec;

  const Attempt first = s->TryOpen(path, busyWaitMs);
  switch (first.outcome) {
    case Outcome::Ok:
      s->path_ = path;
      s->openState_ = OpenState::Opened;
      // A sound file can still lack the player's values, for example after it was deleted and
      // created anew. A backup that has them is then preferred to the file.
      if (s->Short()) {
        const std::string why = !existed ? "was missing" : emptyFile ? "was an empty file"
                              : s->cache_.empty() ? "held no values"
                                                  : "held no player data (no '" + s->keptKey_ + "')";
        // Only a file that holds some values is kept aside; a missing, empty or valueless one is
        // simply replaced. When no backup is fuller, the call changes nothing and the state stays
        // Opened.
        s->RestoreShort(path, busyWaitMs, why, existed && !emptyFile && !s->cache_.empty());
        return s;
      }
      // A store with values that has never been backed up gets its first backup now, while it is
      // known sound (a new, empty store has nothing to keep).
      if (!s->cache_.empty() && !fs::exists(BackupPath(path), ec)) s->Backup();
      return s;
    case Outcome::Busy:
      s->cache_.clear();
      // A locked file is in use by another connection, so it is neither moved aside nor restored
      // over.
      s->ToMemory(OpenState::Busy);
      Log(LogLevel::Error, path + " is locked by another process and stayed locked for " + std::to_string(busyWaitMs) +
                               " ms (" + first.reason + "); the file is left as it is; " + kProgressLost);
      return s;
    case Outcome::ReadOnly: {
      // The file opened but cannot be written: its rows are in the cache already.
      const Attempt read = !s->cache_.empty() || !fs::exists(path, ec) ? Attempt{} : s->LoadReadOnly(path);
      const bool any = !s->cache_.empty();
      // The values that were read stay in the cache, so the session sees them, while new writes go
      // to the memory database.
      s->ToMemory(any ? OpenState::ReadOnly : OpenState::Unavailable);
      std::string what = path + " cannot be written (" + first.reason + "); ";
      if (any) what += "its values were read; ";
      else if (read.outcome == Outcome::Damaged) what += "it is damaged (" + read.reason + ") and is left as it is; ";
      else if (read.outcome != Outcome::Ok) what += "nothing could be read from it (" + read.reason + "); ";
      Log(LogLevel::Warning, what + kProgressLost);
      return s;
    }
    case Outcome::Failed:
      s->cache_.clear();
      s->ToMemory(OpenState::Unavailable);
      Log(LogLevel::Error, "cannot open " + path + " (" + first.reason + "); the file is left as it is; " + kProgressLost);
      return s;
    case Outcome::Damaged:
      break;
  }

  // Damaged: whatever part of it could be read is not used, so nothing is written over it.
  s->cache_.clear();
  std::string aside, error;
  if (!SetAside(path, "corrupt", aside, error)) {
    s->ToMemory(OpenState::Unavailable);
    Log(LogLevel::Error, path + " is damaged (" + first.reason + ") and could not be moved aside (" + error +
                             "); the file is left as it is; " + kProgressLost);
    return s;
  }
  s->setAside_ = aside;

  std::string backupProblem = "there is no backup";
  for (int gen = 0; gen < kBackupGenerations; ++gen) {
    // Generation 0 is the newest copy and higher numbers are older, so the loop loses as little
    // progress as it can.
    const std::string backup = BackupPath(path, gen);
    if (!fs::exists(backup, ec)) continue;
    // The backup is copied, not moved, so it is still there if the restored file turns out to be
    // unusable.
    fs::copy_file(backup, path, fs::copy_options::overwrite_existing, ec);
    Attempt restored = ec ? Attempt{Outcome::Failed, ec.message()} : s->TryOpen(path, busyWaitMs);
    if (restored.outcome == Outcome::Ok) {
      s->path_ = path;
      s->openState_ = OpenState::RestoredFromBackup;
      Log(LogLevel::Warning, path + " was damaged (" + first.reason + "); moved it to " + aside +
                                 " and restored the last good backup " + backup);
      return s;
    }
    backupProblem = "its backup " + backup + " cannot be used either (" + restored.reason + ")";
    s->cache_.clear();
    // The failed copy goes together with any journal TryOpen made for it, so that nothing of it
    // meets the next copy.
    RemoveStoreFiles(path);
  }
  // With the damaged file moved away and no backup restored, this creates an empty store under the
  // old name.
  const Attempt fresh = s->TryOpen(path, busyWaitMs);
  if (fresh.outcome == Outcome::Ok) {
    s->path_ = path;
    s->openState_ = OpenState::DamagedSetAside;
    Log(LogLevel::Error, path + " was damaged (" + first.reason + ") and " + backupProblem + "; moved it to " + aside +
                             " and started a new store");
    return s;
  }
  s->cache_.clear();
  s->ToMemory(OpenState::Unavailable);
  Log(LogLevel::Error, path + " was damaged (" + first.reason + "), moved to " + aside + "; a new store cannot be started there (" +
                           fresh.reason + "); " + kProgressLost);
  return s;
}

// Tells whether the store lacks what a player's store should hold. With the kept key "Player", a
// cache holding just "Volume" is short; with no kept key, only an empty cache is.
bool KeyValueStore::Short() const {
  if (cache_.empty()) return true;
  return !keptKey_.empty() && cache_.find(keptKey_) == cache_.end();
}

// Gives the newest generation that passes its check and holds the kept key, or any row when no key
// is set; -1 when there is none. Backups are opened as immutable files, so looking at one leaves
// no journal or shared-memory file beside it.
int KeyValueStore::FullBackup() const {
  std::error_code ec;
  for (int gen = 0; gen < kBackupGenerations; ++gen) {
    const std::string backup = BackupPath(path_, gen);
    if (!fs::exists(backup, ec)) continue;
    sqlite3* db = nullptr;
    bool full = false;
    if (sqlite3_open_v2(ImmutableUri(backup).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      std::string result;
      sqlite3_stmt* st = nullptr;
      const char* sql = keptKey_.empty() ? "SELECT 1 FROM kv LIMIT 1" : "SELECT 1 FROM kv WHERE key = ?1";
      if (IntegrityCheck(db, "PRAGMA quick_check(1)", result) == SQLITE_OK && result == "ok" &&
          sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        if (!keptKey_.empty()) sqlite3_bind_text(st, 1, keptKey_.data(), static_cast<int>(keptKey_.size()), SQLITE_TRANSIENT);
        full = sqlite3_step(st) == SQLITE_ROW;
      }
      sqlite3_finalize(st);
    }
    // SQLite can hand out a connection even when the open failed, and it must be closed as well;
    // closing null does nothing.
    sqlite3_close(db);
    if (full) return gen;
  }
  return -1;
}

void KeyValueStore::RestoreShort(const std::string& path, int busyWaitMs, const std::string& why, bool keepAside) {
  // The search comes before any change, so a store without a fuller backup stays open as it is.
  // FullBackup builds its names from path_, which Open has to set before this call.
  const int gen = FullBackup();
  if (gen < 0) return;  // a new player: nothing to restore
  const std::string backup = BackupPath(path, gen);
  // The connection is closed before its file is renamed or removed, since an open one would go on
  // using the old file and its journal.
  Close();
  cache_.clear();
  std::string aside, error;
  std::error_code ec;
  if (keepAside) {
    if (!SetAside(path, "short", aside, error)) {
      ToMemory(OpenState::Unavailable);
      Log(LogLevel::Error, path + " " + why + " while its backup " + backup + " holds the player, and it could not be moved aside (" +
                               error + "); the files are left as they are; " + kProgressLost);
      return;
    }
    setAside_ = aside;
  } else {
    RemoveStoreFiles(path);
  }
  fs::copy_file(backup, path, fs::copy_options::overwrite_existing, ec);
  const Attempt restored = ec ? Attempt{Outcome::Failed, ec.message()} : TryOpen(path, busyWaitMs);
  if (restored.outcome == Outcome::Ok) {
    openState_ = OpenState::RestoredFromBackup;
    Log(LogLevel::Warning, path + " " + why + (aside.empty() ? "" : "; moved it to " + aside) +
                               " and restored the last good backup " + backup);
    return;
  }
  cache_.clear();
  ToMemory(OpenState::Unavailable);
  Log(LogLevel::Error, path + " " + why + "; its backup " + backup + " could not be restored (" + restored.reason +
                           "); the backups are left as they are; " + kProgressLost);
}

// Leaves a connection open only when the outcome is Ok. On other outcomes the cache may still hold
// rows that were loaded, which Open relies on for a file that proves to be read-only.
KeyValueStore::Attempt KeyValueStore::TryOpen(const std::string& path, int busyWaitMs) {
  Close();
  cache_.clear();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    Attempt a{Classify(rc), db ? sqlite3_errmsg(db) : "out of memory"};
    sqlite3_close(db);
    return a;
  }
  db_ = db;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyWaitMs);
  Attempt a = Check(SteadyClock::now() + std::chrono::milliseconds(busyWaitMs));
  if (a.outcome == Outcome::Ok) a = Load();
  // Asked to open for writing, SQLite falls back to read-only when the file is write-protected and
  // still reports success. The question comes after Load so that the rows are in the cache by
  // then.
  if (a.outcome == Outcome::Ok && sqlite3_db_readonly(db_, "main") == 1) a = {Outcome::ReadOnly, "the file is read-only"};
  if (a.outcome == Outcome::Ok && !PrepareStatements()) a = {Outcome::Failed, sqlite3_errmsg(db_)};
  if (a.outcome != Outcome::Ok) Close();
  return a;
}

KeyValueStore::Attempt KeyValueStore::Check(SteadyClock::time_point deadline) {
  // Opening does not read the file yet, so one that is no database shows up at these statements.
  // With a write-ahead journal, synchronous=NORMAL keeps the file consistent through a power cut,
  // though the latest commits may be lost.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kCreateTable}) {
    int rc = Run(db_, sql, deadline);
    if (rc != SQLITE_OK) return {Classify(rc), sqlite3_errmsg(db_)};
  }
  std::string result;
  int rc;
  // Shares the deadline of the statements above instead of starting a new wait.
  for (;;) {
    rc = IntegrityCheck(db_, "PRAGMA integrity_check(1)", result);
    if (!IsBusy(rc) || SteadyClock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (rc != SQLITE_OK) return {Classify(rc), sqlite3_errmsg(db_)};
  if (result != "ok") return {Outcome::Damaged, "integrity check: " + OneLine(result)};
  return {};
}

bool KeyValueStore::PrepareStatements() {
  // For an existing key the type and the value are replaced together, so a key can change from int
  // to string without keeping the old type.
  upsert_ = Prepare("INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
  delete_ = Prepare("DELETE FROM kv WHERE key = ?1");
  return upsert_ && delete_;
}

// Statements are finalized first because sqlite3_close refuses while any remain. The pointers end
// up null, so a second call does nothing.
void KeyValueStore::Close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

KeyValueStore::Attempt KeyValueStore::LoadReadOnly(const std::string& path) {
  // Read-only, then (when no journal holds anything the main file lacks) as an unchanging file,
  // which needs no shared-memory file beside it: a read-only folder cannot hold one.
  std::error_code ec;
  const bool journalEmpty = !fs::exists(path + "-wal", ec) || fs::file_size(path + "-wal", ec) == 0;
  const std::string uri = ImmutableUri(path);
  Attempt last{Outcome::Failed, "cannot be opened for reading"};
  // Pass 0 opens the file normally, pass 1 through the immutable URI. A journal with content rules
  // out pass 1, because an immutable open ignores the journal and would show values from before
  // its commits.
  for (int pass = 0; pass < (journalEmpty ? 2 : 1); ++pass) {
    Close();
    cache_.clear();
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX | (pass ? SQLITE_OPEN_URI : 0);
    int rc = sqlite3_open_v2(pass ? uri.c_str() : path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      last = {Classify(rc), db ? sqlite3_errmsg(db) : "out of memory"};
      sqlite3_close(db);
      continue;
    }
    db_ = db;
    std::string result;
    rc = IntegrityCheck(db_, "PRAGMA integrity_check(1)", result);
    if (rc != SQLITE_OK) last = {Classify(rc), sqlite3_errmsg(db_)};
    else if (result != "ok") last = {Outcome::Damaged, "integrity check: " + OneLine(result)};
    else last = Load();
    Close();
    // Damage ends the attempts as well; the second way in only helps when the file could not be
    // opened or read.
    if (last.outcome == Outcome::Ok || last.outcome == Outcome::Damaged) break;
  }
  if (last.outcome != Outcome::Ok) cache_.clear();
  return last;
}

sqlite3_stmt* KeyValueStore::Prepare(const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
    Log(LogLevel::Error, std::string("prepare: ") + sqlite3_errmsg(db_));
    return nullptr;
  }
  return st;
}

KeyValueStore::~KeyValueStore() {
  // WriteFailed has already logged the first failure in full, so a total is worth a line only from
  // the second on.
  if (writeErrors_ > 1) Log(LogLevel::Error, std::to_string(writeErrors_) + " writes to " + path_ + " failed in this session");
  if (!db_) return;
  Save();
  Close();
}

KeyValueStore::Attempt KeyValueStore::Load() {
  cache_.clear();
  sqlite3_stmt* st = Prepare("SELECT key, type, value FROM kv");
  if (!st) return {Classify(sqlite3_errcode(db_)), sqlite3_errmsg(db_)};
  int skipped = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(st, 0);
    if (!k) continue;
    // The length comes from the byte count, not the terminator, so a key with a zero byte inside
    // is kept whole.
    std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    int type = sqlite3_column_int(st, 1);
    switch (type) {
      case kTypeInt:
        // SetInt stores 32-bit values, so this cast loses nothing for rows written by this class.
        cache_[key] = static_cast<int32_t>(sqlite3_column_int64(st, 2));
        break;
      case kTypeFloat:
        cache_[key] = static_cast<float>(sqlite3_column_double(st, 2));
        break;
      case kTypeString: {
        const unsigned char* v = sqlite3_column_text(st, 2);
        cache_[key] = v ? std::string(reinterpret_cast<const char*>(v), static_cast<size_t>(sqlite3_column_bytes(st, 2)))
                        : std::string();
        break;
      }
      default:
        // Such a row stays in the file but not in the cache, so HasKey answers false for it.
        ++skipped;
    }
  }
  // Every row or nothing: a read that stopped early is never taken for the whole store.
  Attempt a;
  if (rc != SQLITE_DONE) {
    a = {Classify(rc), sqlite3_errmsg(db_)};
    cache_.clear();
  }
  sqlite3_finalize(st);
  if (a.outcome == Outcome::Ok && skipped) Log(LogLevel::Warning, std::to_string(skipped) + " rows of unknown type ignored");
  return a;
}

void KeyValueStore::Write(std::string_view key, const Value& v) {
  if (!db_ || !upsert_) return;
  // The statement is shared by all writes: it must be reset before new values can be bound, and
  // clearing drops those of the previous row.
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call.
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<int32_t>(&v)) {
    sqlite3_bind_int(upsert_, 2, kTypeInt);
    sqlite3_bind_int64(upsert_, 3, *i);
  } else if (auto* f = std::get_if<float>(&v)) {
    sqlite3_bind_int(upsert_, 2, kTypeFloat);
    sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
  } else {
    const std::string& s = std::get<std::string>(v);
    sqlite3_bind_int(upsert_, 2, kTypeString);
    sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  // The cache keeps the new value after a failure, so the session goes on with it although the
  // file lacks it.
  if (sqlite3_step(upsert_) != SQLITE_DONE) WriteFailed("write of '" + std::string(key) + "'");
  sqlite3_reset(upsert_);
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
  // The lookup uses the view itself; a key string is built only when the key is new.
  auto it = cache_.find(key);
  if (it != cache_.end()) it->second = value;
  else cache_.emplace(std::string(key), value);
  Write(key, Value{value});
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
  auto it = cache_.find(key);
  if (it != cache_.end()) it->second = value;
  else cache_.emplace(std::string(key), value);
  Write(key, Value{value});
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Value v{std::string(value)};
  auto it = cache_.find(key);
  if (it != cache_.end()) it->second = v;
  else cache_.emplace(std::string(key), v);
  Write(key, v);
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t def) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  // A value of another type gives def and is not converted: after SetFloat("Speed", 2.5f),
  // GetInt("Speed", 7) returns 7. The other typed getters do the same.
  auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::string(def);
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(def);
}

// Unlike GetString, this tells a stored empty text (true) from a missing key or another type
// (false, with out cleared).
bool KeyValueStore::ReadString(std::string_view key, std::string& out) const {
  auto it = cache_.find(key);
  const std::string* v = it == cache_.end() ? nullptr : std::get_if<std::string>(&it->second);
  if (!v) {
    out.clear();
    return false;
  }
  out.assign(*v);
  return true;
}

bool KeyValueStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

KeyValueStore::Type KeyValueStore::TypeOf(std::string_view key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return Type::None;
  // The index follows the order of the alternatives in Value, so reordering that variant would
  // change the answers here.
  switch (it->second.index()) {
    case 0: return Type::Int;
    case 1: return Type::Float;
    default: return Type::String;
  }
}

std::vector<std::string> KeyValueStore::Keys() const {
  std::vector<std::string> out;
  out.reserve(cache_.size());
  for (auto& [k, v] : cache_) out.push_back(k);
  // Sorted so that the same keys come out in the same order each time.
  std::sort(out.begin(), out.end());
  return out;
}

void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = cache_.find(key);
  if (it != cache_.end()) cache_.erase(it);
  // The row is deleted even when the cache has no such key, because Load leaves rows of unknown
  // type out of the cache.
  if (!db_ || !delete_) return;
  sqlite3_reset(delete_);
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(delete_) != SQLITE_DONE) WriteFailed("delete of '" + std::string(key) + "'");
  sqlite3_reset(delete_);
}

void KeyValueStore::DeleteAll() {
  cache_.clear();
  if (db_ && sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK) WriteFailed("delete of every value");
  if (path_.empty()) return;
  // A deliberate wipe: without its backups the next start is a new player's, not a restore.
  std::error_code ec;
  for (int gen = 0; gen < kBackupGenerations; ++gen) fs::remove(BackupPath(path_, gen), ec);
  Log(LogLevel::Info, "every value of " + path_ + " and its backups deleted");
}

// Calls nest, and only the outermost reaches SQLite: Begin, Begin, Commit, Commit sends one BEGIN
// and one COMMIT. The depth is counted even without a database, so the pairs still match.
// IMMEDIATE takes the write lock now, so a conflict appears here and not at a later write.
void KeyValueStore::Begin() {
  if (txDepth_++ > 0 || !db_) return;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) WriteFailed("start of a transaction");
}

bool KeyValueStore::Commit() {
  if (txDepth_ == 0) return false;  // rolled back already
  // An inner Commit returns true before anything is committed; only the outermost one's result
  // tells whether the writes were kept.
  if (--txDepth_ > 0 || !db_) return true;
  if (sqlite3_get_autocommit(db_)) return true;  // the start failed: every write went on its own
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  WriteFailed("commit of a transaction");
  // Rollback does nothing at depth 0, so the level just removed is put back for it to act on.
  ++txDepth_;
  Rollback();
  return false;
}

void KeyValueStore::Rollback() {
  if (txDepth_ == 0) return;
  // All levels end at once, since SQLite holds a single transaction for them: an inner Rollback
  // drops the outer writes too, and the outer Commit then returns false.
  txDepth_ = 0;
  if (!db_ || sqlite3_get_autocommit(db_)) return;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // The cache took the dropped writes: read it again from the file.
  if (Load().outcome != Outcome::Ok) Log(LogLevel::Error, "reading " + path_ + " again after a rollback failed");
}

void KeyValueStore::WriteFailed(const std::string& what) {
  // The first failure says why; a store failing every write would otherwise flood the log.
  if (writeErrors_++ == 0)
    Log(LogLevel::Error, what + " to " + (path_.empty() ? std::string("memory") : path_) + " failed: " + sqlite3_errmsg(db_) +
                             " (further failures are counted, not logged)");
}

void KeyValueStore::Save() {
  if (!db_ || path_.empty()) return;
  // Committed writes are already in the journal; this moves what it can into the main file. A
  // passive checkpoint waits for no other connection, so pages it cannot move yet stay in the
  // journal.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace engine

namespace engine {

// The copy is completed under a temporary name before any backup is renamed, so a copy that fails
// leaves the existing backups as they were. False means that no new backup was made.
bool KeyValueStore::Backup() {
  if (!db_ || path_.empty()) return false;
  std::string result;
  // quick_check skips comparing indexes with their tables, which makes it cheaper than the full
  // check done at opening.
  int rc = IntegrityCheck(db_, "PRAGMA quick_check(1)", result);
  if (rc != SQLITE_OK || result != "ok") {
    Log(LogLevel::Error, "not backed up: " + path_ + " fails its check (" + (rc != SQLITE_OK ? sqlite3_errmsg(db_) : result) +
                             "); the last good backup is kept");
    return false;
  }
  // Repeated backups of a short store would push the fuller copies out generation by generation.
  // With no fuller copy to protect, the backup goes ahead.
  if (Short() && FullBackup() >= 0) {
    Log(LogLevel::Warning, "not backed up: " + path_ + " holds no player data" +
                               (keptKey_.empty() ? std::string() : " (no '" + keptKey_ + "')") +
                               " while a backup does; the backup is kept");
    return false;
  }
  const std::string backup = BackupPath(path_);
  // A name of this process's own: another process backing up the same store never shares it.
  const std::string temp = backup + "-new-" + std::to_string(::getpid());
  std::error_code ec;
  // A leftover of an earlier process with the same id would otherwise be opened as the target.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(temp + suffix, ec);
  sqlite3* dst = nullptr;
  rc = sqlite3_open_v2(temp.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", db_, "main");
    if (!b) {
      rc = sqlite3_errcode(dst);
    } else {
      // A page count of -1 copies the whole database in one step, so no write of this connection
      // falls in between.
      rc = sqlite3_backup_step(b, -1);
      const int finish = sqlite3_backup_finish(b);
      // A complete copy reports SQLITE_DONE, and then the result of finishing decides; any other
      // code from the step is the error to keep.
      rc = rc == SQLITE_DONE ? finish : rc;
    }
  }
  // Taken before the close, after which the connection can no longer be asked for its message.
  const std::string error = rc == SQLITE_OK ? "" : dst ? sqlite3_errmsg(dst) : "out of memory";
  rc = sqlite3_close(dst) == SQLITE_OK ? rc : SQLITE_ERROR;
  ec.clear();
  if (rc == SQLITE_OK) {
    // The one before becomes the older generation; between the two renames the older one is whole.
    for (int gen = kBackupGenerations - 1; gen > 0 && !ec; --gen)
      if (fs::exists(BackupPath(path_, gen - 1), ec)) fs::rename(BackupPath(path_, gen - 1), BackupPath(path_, gen), ec);
    // After the shift there is no generation 0 until this rename. Open and FullBackup skip a
    // missing generation and go on to the older one, so an end at this point still leaves a backup
    // to use.
    if (!ec) fs::rename(temp, backup, ec);
  }
  if (rc != SQLITE_OK || ec) {
    const std::string why = error.empty() ? ec.message() : error;
    fs::remove(temp, ec);
    Log(LogLevel::Error, "backup of " + path_ + " to " + backup + " failed: " + why);
    return false;
  }
  return true;
}

}  // namespace engine
