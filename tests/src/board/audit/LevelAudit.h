#pragma once
// The level audit: every packaged level and variant played by the scripted player through injected
// input under the manual clock (no props, no revive), with a few fill seeds when the first one
// loses. A level passes when one seed wins it. Each level's case writes its row under
// <build>/test-artifacts/level_audit/; the table step gathers the rows into
// <build>/test-artifacts/level_audit.md, tightest levels first by the time they used.
#include <ostream>
#include <string>
#include <vector>

namespace level_audit {

// A packaged level file: `<id>.bytes` or `<id>_<variant>.bytes`.
struct LevelRef {
  int id = 0;
  int variant = 0;
  std::string Name() const { return std::to_string(id) + (variant ? "_" + std::to_string(variant) : ""); }
  // How the test framework prints it.
  friend void PrintTo(const LevelRef& r, std::ostream* os) { *os << "level " << r.Name(); }
};

// How one seed's play ended.
struct Play {
  unsigned seed = 0;
  bool won = false;
  int moves = 0;
  float timeUsed = 0.f;
  std::string stop;  // the scripted player's reason ("won", "lost: time up", ...)
};

// A level's audit: the plays until the first win (or every seed), and what they say.
struct Row {
  LevelRef level;
  int timeLimit = 0;
  std::vector<Play> plays;
  bool won = false;
  // Who is at fault when no seed won: "" when one did, else "level" (time ran out, or the board
  // came to a dead end, in every seed) or "player" (the scripted player stopped on a board it could
  // still play).
  std::string fault;
  std::string message;  // one line for the table and for the failing case

  const Play* Winner() const;
  std::string SeedsTried() const;
  // Time used of the time allowed by the winning play, 0 to 1.
  float Tightness() const;
};

// Every level file the packer wrote, in id and variant order.
std::vector<LevelRef> PackagedLevels();

// Judges the plays of a level (fills won, fault and message).
void Judge(Row& row);

// The row file of a level, and reading it back; rows that do not parse are skipped with a line on
// standard error.
std::string RowsDir();
void WriteRow(const Row& row);
std::vector<Row> ReadRows();
// The table in Markdown: one line a level, then the five tightest levels by time used.
std::string Table(const std::vector<Row>& rows);

}  // namespace level_audit
