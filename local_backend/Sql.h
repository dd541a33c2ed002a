#pragma once
// A thin SQLite helper: bound parameters only.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace local_backend {

struct Blob {
  std::string bytes;
};
using SqlValue = std::variant<std::monostate, int64_t, std::string, Blob>;
using SqlRow = std::vector<SqlValue>;

class Sql {
 public:
  // A connection that may write (creating the file), or one that only reads an existing file.
  explicit Sql(const std::string& path, bool readOnly = false);
  ~Sql();
  Sql(const Sql&) = delete;
  Sql& operator=(const Sql&) = delete;

  void Exec(const std::string& script);
  // Runs one statement with bound parameters; returns its rows.
  std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params = {});
  int64_t Changes() const { return sqlite3_changes64(db_); }

  static std::optional<std::string> Text(const SqlValue& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return std::nullopt;
  }
  static int64_t Int(const SqlValue& v) {
    if (auto i = std::get_if<int64_t>(&v)) return *i;
    return 0;
  }
  static SqlValue Of(const std::optional<std::string>& t) { return t ? SqlValue(*t) : SqlValue(); }

  // Tests of crash safety: called after every statement that may write (scripts such as BEGIN and
  // COMMIT included) that a writing connection completes, on the thread that ran it. Set it before
  // the server starts; empty: none.
  static void SetStatementHook(std::function<void()> hook);

  // One transaction on a writing connection: BEGIN IMMEDIATE at construction, ROLLBACK at
  // destruction unless Commit() ran, so that an operation's statements land together or not at all.
  class Transaction {
   public:
    explicit Transaction(Sql& sql);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

   private:
    Sql& sql_;
    bool done_ = false;
  };

 private:
  void AfterStatement() const;
  sqlite3* db_ = nullptr;
  bool readOnly_ = false;
};

}  // namespace local_backend
