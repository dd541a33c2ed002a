#pragma once
// Spreadsheet workbooks (xlsx) as rows of cell texts, for the makers' tools. The reading and
// writing is done by the spreadsheet module (src/player/strategy/ExcelModule.h), loaded on first use;
// without it, reads and writes raise std::runtime_error after one log line.
#include <string>
#include <utility>
#include <vector>

using ExcelRows = std::vector<std::vector<std::string>>;
using ExcelSheet = std::pair<std::string, ExcelRows>;  // sheet name, rows
using ExcelWorkbook = std::vector<ExcelSheet>;          // sheets in workbook order

class ExcelUtil {
 public:
  // Deletes the file at `path` when asked and it exists; creates the path's folder; returns the path.
  static std::string PreparePath(const std::string& path, bool deleteExisting);
  // Every sheet in workbook order; no sheets when the file does not exist. A file that is not a
  // workbook raises std::runtime_error.
  static ExcelWorkbook ReadAll(const std::string& path);
  // The rows of the first sheet; empty when there is none.
  static ExcelRows ReadFirstSheet(const std::string& path);
  // Writes the sheets (replacing any old file). An empty sheet name becomes SheetName(index).
  static void WriteAll(const std::string& path, const ExcelWorkbook& workbook);
  // Writes a workbook of one sheet (its name left empty) holding the rows.
  static void WriteSheet(const std::string& path, const ExcelRows& rows);
  // "Sheet{index + 1}".
  static std::string SheetName(int index);

  // Where the module is loaded from ("" = libgame_excel.so beside the running program); takes
  // effect at the next read or write. For tests.
  static void SetModulePath(const std::string& path);
  // Loads the module if it is not yet loaded; false (after the log line) when it cannot be.
  static bool ModuleAvailable();
};
