#include "local_backend/Sql.h"

namespace local_backend {

namespace {
std::function<void()>& StatementHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void Sql::SetStatementHook(std::function<void()> hook) { StatementHook() = std::move(hook); }

void Sql::AfterStatement() const {
  if (!readOnly_ && StatementHook()) StatementHook()();
}

Sql::Transaction::Transaction(Sql& sql) : sql_(sql) { sql_.Exec("BEGIN IMMEDIATE;"); }

Sql::Transaction::~Transaction() {
  if (done_) return;
  try {
    sql_.Exec("ROLLBACK;");
  } catch (const std::exception&) {
    // SQLite has rolled back already (the statement that failed ended the transaction).
  }
}

void Sql::Transaction::Commit() {
  sql_.Exec("COMMIT;");
  done_ = true;
}

Sql::Sql(const std::string& path, bool readOnly) : readOnly_(readOnly) {
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open database " + path + ": " + msg);
  }
  sqlite3_busy_timeout(db_, 2000);
}

Sql::~Sql() {
  if (db_) sqlite3_close(db_);
}

void Sql::Exec(const std::string& script) {
  char* err = nullptr;
  if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw std::runtime_error("sqlite: " + msg);
  }
  AfterStatement();
}

std::vector<SqlRow> Sql::Query(const std::string& sql, const std::vector<SqlValue>& params) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
  for (size_t i = 0; i < params.size(); ++i) {
    int idx = static_cast<int>(i + 1);
    const auto& p = params[i];
    if (std::holds_alternative<std::monostate>(p))
      sqlite3_bind_null(stmt, idx);
    else if (auto n = std::get_if<int64_t>(&p))
      sqlite3_bind_int64(stmt, idx, *n);
    else if (auto b = std::get_if<Blob>(&p))
      sqlite3_bind_blob(stmt, idx, b->bytes.data(), static_cast<int>(b->bytes.size()), SQLITE_TRANSIENT);
    else {
      const auto& s = std::get<std::string>(p);
      sqlite3_bind_text(stmt, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  std::vector<SqlRow> rows;
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      std::string msg = sqlite3_errmsg(db_);
      sqlite3_finalize(stmt);
      throw std::runtime_error("sqlite step: " + msg);
    }
    int cols = sqlite3_column_count(stmt);
    SqlRow row;
    row.reserve(cols);
    for (int c = 0; c < cols; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_NULL: row.emplace_back(); break;
        case SQLITE_INTEGER: row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c))); break;
        default: {
          const void* data = sqlite3_column_blob(stmt, c);
          int len = sqlite3_column_bytes(stmt, c);
          row.emplace_back(std::string(static_cast<const char*>(data ? data : ""), static_cast<size_t>(len)));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  const bool wrote = !sqlite3_stmt_readonly(stmt);
  sqlite3_finalize(stmt);
  if (wrote) AfterStatement();
  return rows;
}

}  // namespace local_backend
