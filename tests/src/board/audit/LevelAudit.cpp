/*
 * Finds the packaged levels, judges the plays of each, and carries the results through row files
 * into a Markdown table. WriteRow stores just the level, its time limit and its plays; ReadRows
 * parses them and calls Judge again to restore the verdict. The row files are the only link
 * between the two, so separate processes can write them before one gathers them. Judge tells the
 * kinds of loss apart by the exact stop texts, which must therefore survive the trip through the
 * file unchanged.
 */
#include "BuildPaths.h"
#include "tests/src/board/audit/LevelAudit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace level_audit {
namespace fs = std::filesystem;

// The pointer leads into plays, so it holds only until that vector changes or the row goes away.
// Null means that no seed won.
const Play* Row::Winner() const {
  for (const Play& p : plays)
    if (p.won) return &p;
  return nullptr;
}

std::string Row::SeedsTried() const {
  std::string out;
  for (const Play& p : plays) out += (out.empty() ? "" : ", ") + std::to_string(p.seed);
  return out;
}

float Row::Tightness() const {
  const Play* w = Winner();
  // Gives 0 without a winner or a positive time limit, which also avoids dividing by zero. A win
  // at 90 s of 100 s gives 0.9.
  return w && timeLimit > 0 ? w->timeUsed / float(timeLimit) : 0.f;
}

std::vector<LevelRef> PackagedLevels() {
  std::vector<LevelRef> out;
  std::error_code ec;
  // With the error code passed in, a directory that cannot be opened gives an empty list instead
  // of an exception.
  for (const auto& e : fs::directory_iterator(std::string(GAME_BINARY_DIR) + "/assets/Resources/Levels", ec)) {
    if (e.path().extension() != ".bytes") continue;
    const std::string stem = e.path().stem().string();
    LevelRef r;
    // "12_3" fills both numbers, "12" fills the id and leaves variant 0, and a name that does not
    // start with a number is skipped.
    if (std::sscanf(stem.c_str(), "%d_%d", &r.id, &r.variant) < 1) continue;
    out.push_back(r);
  }
  // Directory order is unspecified, so sort by number: 2 comes before 10, and 2 before 2_1.
  std::sort(out.begin(), out.end(), [](const LevelRef& a, const LevelRef& b) {
    return a.id != b.id ? a.id < b.id : a.variant < b.variant;
  });
  return out;
}

// Needs level, timeLimit and plays filled in. It overwrites the verdict fields from these alone,
// so judging a row twice gives the same result.
void Judge(Row& row) {
  row.won = row.Winner() != nullptr;
  char buf[160];
  if (const Play* w = row.Winner()) {
    row.fault.clear();
    std::snprintf(buf, sizeof buf, "won with seed %u in %d moves, %.1f s of %d s", w->seed, w->moves, w->timeUsed,
                  row.timeLimit);
    row.message = buf;
    return;
  }
  int timeUp = 0, deadEnd = 0;
  std::string stops;
  for (const Play& p : row.plays) {
    // Each comparison adds 0 or 1. The texts must match exactly; any other stop counts in neither
    // total and leads to the "player" verdict.
    timeUp += p.stop == "lost: time up";
    deadEnd += p.stop == "lost: no move";
    stops += (stops.empty() ? "" : "; ") + std::string("seed ") + std::to_string(p.seed) + ": " + p.stop;
  }
  const int n = static_cast<int>(row.plays.size());
  // Without the n > 0 test, a row with no plays would match 0 == 0 and blame the level.
  if (n > 0 && timeUp == n) {
    row.fault = "level";
    row.message = "level " + row.level.Name() + " lost in every seed (" + row.SeedsTried() + "): the time ran out in " +
                  std::to_string(row.timeLimit) + " s, too little time for its goods";
  } else if (n > 0 && timeUp + deadEnd == n) {
    // Reached when dead ends took part: one time up and one dead end in two plays give 1 + 1 == 2.
    row.fault = "level";
    row.message = "level " + row.level.Name() + " lost in every seed (" + row.SeedsTried() +
                  "): the board came to a dead end or the time ran out (" + stops + ")";
  } else {
    // A single play with another stop is enough: "no triple in 40 moves" beside "lost: no move"
    // gives 0 + 1, not 2.
    row.fault = "player";
    row.message = "level " + row.level.Name() + " not won in any seed (" + stops +
                  "): the scripted player stopped on a board it could still play";
  }
}

std::string RowsDir() { return std::string(GAME_BINARY_DIR) + "/test-artifacts/level_audit"; }

// A row file: one line of the level, then one line a play; fields tab-separated.
void WriteRow(const Row& row) {
  std::error_code ec;
  fs::create_directories(RowsDir(), ec);
  // Named after the level, so cases running in parallel write different files, and a repeated run
  // replaces its old row.
  std::ofstream out(RowsDir() + "/" + row.level.Name() + ".row", std::ios::trunc);
  out << row.level.id << '\t' << row.level.variant << '\t' << row.timeLimit << '\n';
  for (const Play& p : row.plays)
    out << p.seed << '\t' << p.won << '\t' << p.moves << '\t' << p.timeUsed << '\t' << p.stop << '\n';
}

std::vector<Row> ReadRows() {
  std::vector<Row> rows;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(RowsDir(), ec)) {
    if (e.path().extension() != ".row") continue;
    std::ifstream in(e.path());
    Row row;
    std::string line;
    // The first line must give all three numbers, otherwise the whole file is skipped.
    if (!std::getline(in, line) ||
        std::sscanf(line.c_str(), "%d\t%d\t%d", &row.level.id, &row.level.variant, &row.timeLimit) != 3) {
      std::fprintf(stderr, "level audit: %s is not a row file; skipped\n", e.path().c_str());
      continue;
    }
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      Play p;
      int won = 0;
      // A line without its four leading numbers is dropped, and the other plays are kept.
      if (!(fields >> p.seed >> won >> p.moves >> p.timeUsed)) continue;
      p.won = won != 0;
      // Extraction stops at the tab before the stop text. Skipping that one character lets getline
      // read "lost: time up" without a leading tab, as Judge's comparison requires.
      fields.ignore(1);
      std::getline(fields, p.stop);
      row.plays.push_back(p);
    }
    // The file holds no fault or message, so they are worked out again here.
    Judge(row);
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.level.id != b.level.id ? a.level.id < b.level.id : a.level.variant < b.level.variant;
  });
  return rows;
}

std::string Table(const std::vector<Row>& rows) {
  std::ostringstream out;
  int won = 0;
  for (const Row& r : rows) won += r.won;
  out << "# Level audit\n\n"
      << "Every packaged level and variant, played by the scripted player through injected input under the "
         "manual clock, without props or revives. A level that loses with its first fill seed is played with "
         "the next seeds; it passes when one of them wins.\n\n"
      << won << " of " << rows.size() << " levels won.\n\n"
      << "| Level | Result | Moves | Time used | Seeds tried |\n|---|---|---|---|---|\n";
  char buf[96];
  for (const Row& r : rows) {
    const Play* w = r.Winner();
    out << "| " << r.level.Name() << " | " << (w ? "won (seed " + std::to_string(w->seed) + ")" : "NOT WON (" + r.fault + ")")
        << " | ";
    if (w) {
      std::snprintf(buf, sizeof buf, "%d | %.1f s of %d s (%.0f%%)", w->moves, w->timeUsed, r.timeLimit,
                    100.f * r.Tightness());
      out << buf;
    } else {
      // Fills the moves and time cells with dashes, so that a lost level still has all five
      // columns.
      out << "- | - of " << r.timeLimit << " s";
    }
    out << " | " << r.SeedsTried() << " |\n";
  }
  // Pointers into rows avoid copying the plays, and sorting them leaves the main table's order
  // alone.
  std::vector<const Row*> tight;
  for (const Row& r : rows)
    if (r.won) tight.push_back(&r);
  // Highest share of time first; a stable sort keeps levels with equal shares in the order of
  // rows.
  std::stable_sort(tight.begin(), tight.end(), [](const Row* a, const Row* b) { return a->Tightness() > b->Tightness(); });
  out << "\n## Tightest by time used\n\n| Level | Time used | Moves |\n|---|---|---|\n";
  for (size_t i = 0; i < tight.size() && i < 5; ++i) {
    const Play* w = tight[i]->Winner();
    std::snprintf(buf, sizeof buf, "%.1f s of %d s (%.0f%%) | %d", w->timeUsed, tight[i]->timeLimit,
                  100.f * tight[i]->Tightness(), w->moves);
    out << "| " << tight[i]->level.Name() << " | " << buf << " |\n";
  }
  bool any = false;
  for (const Row& r : rows)
    if (!r.won) {
      // The heading is written with the first lost level, so the section is absent when every
      // level was won.
      if (!any) out << "\n## Not won\n\n";
      any = true;
      out << "- " << r.message << "\n";
    }
  return out.str();
}

}  // namespace level_audit
