#pragma once
// The strategy tables' spreadsheet tooling: the four workbooks (tables, node names, enumerations,
// registered variables) and the import of the tables workbook back into table texts.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/player/strategy/ExcelUtil.h"

struct StrategyNodeInfo {
  std::string_view table;   // "AdStrategy", "ActivityStrategy" or "MiscStrategy"
  std::string_view name;    // node name
  std::string_view params;  // parameters the game reads, "key (type)" joined by "; "
};

class StrategyWorkbooks {
 public:
  static constexpr std::string_view kTables[3] = {"AdStrategy", "ActivityStrategy", "MiscStrategy"};

  // Every node name the game looks up.
  static const std::vector<StrategyNodeInfo>& KnownNodes();
  // The cell flags of a table's columns ("string", "group", "condition"[, "dict"]).
  static std::vector<std::string> ColumnFlags(std::string_view table);

  // One sheet per table: the column flags, then one row per line of its table text.
  static ExcelWorkbook StrategyBook(const std::map<std::string, std::string>& tableTexts);
  // The node names: table, name, parameters.
  static ExcelWorkbook NamesBook();
  // Cell kinds, condition operators and value types.
  static ExcelWorkbook EnumsBook();
  // The registered strategy variables by table.
  static ExcelWorkbook ParamsBook();

  // Writes the four workbooks at the tooling paths, below `root` ("." for the working folder).
  static void WriteAll(const std::string& root, const std::map<std::string, std::string>& tableTexts);
  // The table texts of a tables workbook (the flag row skipped).
  static std::map<std::string, std::string> TableTexts(const ExcelWorkbook& strategyBook);
};
