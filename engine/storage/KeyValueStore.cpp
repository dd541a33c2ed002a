#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Logger.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

void Log(LogLevel level, const std::string& msg) { Logger::Write(level, "KeyValueStore: " + msg); }

bool Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    Log(LogLevel::Error, std::string(sql) + ": " + (err ? err : "?"));
    sqlite3_free(err);
    return false;
  }
  return true;
}
}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  std::unique_ptr<KeyValueStore> s(new KeyValueStore());
  if (!s->OpenDb(":memory:")) Log(LogLevel::Error, "in-memory database failed; values are kept in the cache only");
  s->path_.clear();
  return s;
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path) {
  std::unique_ptr<KeyValueStore> s(new KeyValueStore());
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  if (s->OpenDb(path)) {
    s->path_ = path;
    s->Load();
    return s;
  }
  // Not readable as a store: keep the file for inspection, start a fresh one.
  if (fs::exists(p, ec)) {
    std::string aside;
    for (int n = 1; n < 1000; ++n) {
      aside = path + ".corrupt-" + std::to_string(n);
      if (!fs::exists(aside, ec)) break;
    }
    fs::rename(p, aside, ec);
    fs::remove(path + "-wal", ec);
    fs::remove(path + "-shm", ec);
    Log(LogLevel::Error, "moved unreadable store " + path + " to " + aside);
    if (s->OpenDb(path)) {
      s->path_ = path;
      s->Load();
      return s;
    }
  }
  Log(LogLevel::Error, "cannot open " + path + "; values live in memory only");
  return OpenInMemory();
}

bool KeyValueStore::OpenDb(const std::string& path) {
  if (db_) {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
    db_ = nullptr;
    upsert_ = delete_ = nullptr;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    Log(LogLevel::Error, "open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 2000);
  db_ = db;
  bool ok = Exec(db, "PRAGMA journal_mode=WAL") && Exec(db, "PRAGMA synchronous=NORMAL") &&
            Exec(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
  // Reading the table proves the file is a database of ours.
  if (ok) ok = Exec(db, "SELECT count(*) FROM kv");
  if (ok) {
    upsert_ = Prepare("INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    delete_ = Prepare("DELETE FROM kv WHERE key = ?1");
    ok = upsert_ && delete_;
  }
  if (!ok) {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    upsert_ = delete_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
  }
  return ok;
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
  if (!db_) return;
  Save();
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_close(db_);
}

void KeyValueStore::Load() {
  cache_.clear();
  sqlite3_stmt* st = Prepare("SELECT key, type, value FROM kv");
  if (!st) return;
  int skipped = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(st, 0);
    if (!k) continue;
    std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    int type = sqlite3_column_int(st, 1);
    switch (type) {
      case kTypeInt:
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
        ++skipped;
    }
  }
  sqlite3_finalize(st);
  if (skipped) Log(LogLevel::Warning, std::to_string(skipped) + " rows of unknown type ignored");
}

void KeyValueStore::Write(std::string_view key, const Value& v) {
  if (!db_ || !upsert_) return;
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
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
  if (sqlite3_step(upsert_) != SQLITE_DONE) Log(LogLevel::Error, "write of '" + std::string(key) + "': " + sqlite3_errmsg(db_));
  sqlite3_reset(upsert_);
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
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

bool KeyValueStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

KeyValueStore::Type KeyValueStore::TypeOf(std::string_view key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return Type::None;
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
  std::sort(out.begin(), out.end());
  return out;
}

void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = cache_.find(key);
  if (it != cache_.end()) cache_.erase(it);
  if (!db_ || !delete_) return;
  sqlite3_reset(delete_);
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(delete_) != SQLITE_DONE) Log(LogLevel::Error, std::string("delete: ") + sqlite3_errmsg(db_));
  sqlite3_reset(delete_);
}

void KeyValueStore::DeleteAll() {
  cache_.clear();
  if (db_) Exec(db_, "DELETE FROM kv");
}

void KeyValueStore::Save() {
  if (!db_ || path_.empty()) return;
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace engine
