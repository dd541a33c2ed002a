/*
 * Moves the strategy tables between JSON texts and spreadsheets, and builds reference sheets to go
 * with them. A book is a list of named sheets, each starting with a header row. StrategyBook goes
 * from texts to sheets and TableTexts goes back; both count on row 0 holding the column flags. The
 * remaining books list node names, cell kinds with operators and value types, and registered
 * variables, the kinds and variables being read from their registries at the moment of the call.
 */
#include "src/player/strategy/StrategyWorkbooks.h"

#include <nlohmann/json.hpp>

#include "src/player/strategy/ConditionExpression.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/player/strategy/StrategyConfigPaths.h"
#include "src/player/strategy/StrategyModelLoader.h"
#include "src/player/strategy/StrategyRow.h"

const std::vector<StrategyNodeInfo>& StrategyWorkbooks::KnownNodes() {
  // Built once on the first call. The entries are views of string literals, so they and the
  // returned reference stay valid for the rest of the program.
  static const std::vector<StrategyNodeInfo> nodes = {
      {"AdStrategy", "ad_load_banner", ""},
      {"AdStrategy", "ad_load_ngs", ""},
      {"AdStrategy", "ad_load_video", ""},
      {"AdStrategy", "ad_banner", ""},
      {"AdStrategy", "n_lv_complete", ""},
      {"AdStrategy", "n_lv_failed", ""},
      {"AdStrategy", "n_lv_quit", ""},
      {"AdStrategy", "v_lv_start_add_prop", ""},
      {"AdStrategy", "v_lv_revive_add_time", ""},
      {"AdStrategy", "v_lv_revive_shuffle", ""},
      {"AdStrategy", "v_lv_complete_spin", ""},
      {"AdStrategy", "v_get_life", ""},
      {"AdStrategy", "v_box_again", ""},
      {"AdStrategy", "v_turn_table", ""},
      {"AdStrategy", "v_lock_box", ""},
      {"AdStrategy", "v_buy_prop", ""},
      {"AdStrategy", "v_free_coin", ""},
      {"ActivityStrategy", "task_keep_star_box", ""},
      {"ActivityStrategy", "task_keep_level_box", ""},
      {"ActivityStrategy", "task_cycle_gold_collection", ""},
      {"ActivityStrategy", "pre_task_cycle_gold_collection", "u_lv_max (int)"},
      {"ActivityStrategy", "task_cycle_sky_race", ""},
      {"ActivityStrategy", "task_cycle_space_mission", ""},
      {"ActivityStrategy", "task_cycle_lava", ""},
      {"ActivityStrategy", "task_cycle_win_streak", ""},
      {"ActivityStrategy", "task_limit_cup_tournament", ""},
      {"ActivityStrategy", "task_limit_team_treasure", ""},
      {"ActivityStrategy", "task_limit_team_battle", ""},
      {"ActivityStrategy", "store_node_life", ""},
      {"ActivityStrategy", "store_node_endless_treausre", ""},
      {"ActivityStrategy", "store_node_buy_pass", ""},
      {"ActivityStrategy", "store_node_novice_gift", ""},
      {"ActivityStrategy", "store_node_removead_gold", ""},
      {"ActivityStrategy", "scroll_banner_no_move", ""},
      {"MiscStrategy", "d_revive_extra_add_time", "times_failed (int); time (ints joined by |)"},
      {"MiscStrategy", "d_resort_single_box_rate", "value (float)"},
      {"MiscStrategy", "d_game_hint", "time (float)"},
      {"MiscStrategy", "d_play_ngs_in_game", "click (bool)"},
      {"MiscStrategy", "d_buy_prop_count", "times (int)"},
      {"MiscStrategy", "d_free_coin_count", "count (int)"},
      {"MiscStrategy", "d_free_coin_cd", "count (int)"},
  };
  return nodes;
}

std::vector<std::string> StrategyWorkbooks::ColumnFlags(std::string_view table) {
  std::vector<std::string> flags = {std::string(StringModel::kModel.nodeFlag), std::string(GroupModel::kModel.nodeFlag),
                                    std::string(ConditionModel::kModel.nodeFlag)};
  // The flags follow the cell order of the row classes: AdStrategyRow parses three cells, while
  // the other rows parse a fourth one as a dictionary. A new column has to be added in both
  // places.
  if (table != "AdStrategy") flags.emplace_back(DictModel::kModel.nodeFlag);
  return flags;
}

ExcelWorkbook StrategyWorkbooks::StrategyBook(const std::map<std::string, std::string>& tableTexts) {
  ExcelWorkbook book;
  for (std::string_view table : kTables) {
    // The flag row takes index 0, which is why TableTexts starts at row 1.
    ExcelRows rows{ColumnFlags(table)};
    auto it = tableTexts.find(std::string(table));
    // A table without a text still gets its sheet, holding the flag row alone. A text that does
    // not parse raises, and no book is returned.
    if (it != tableTexts.end()) {
      JsonData data = JsonData::Parse(it->second);
      for (const auto& line : data.Lines)
        if (line && line->Datas) rows.push_back(*line->Datas);
    }
    book.emplace_back(std::string(table), std::move(rows));
  }
  return book;
}

ExcelWorkbook StrategyWorkbooks::NamesBook() {
  ExcelRows rows{{"table", "name", "params"}};
  for (const auto& n : KnownNodes()) rows.push_back({std::string(n.table), std::string(n.name), std::string(n.params)});
  return {{"Names", std::move(rows)}};
}

ExcelWorkbook StrategyWorkbooks::EnumsBook() {
  // Replaces the current registry with the built-in kinds, so kinds scanned earlier from another
  // list are gone afterwards. Entries is an ordered map, so the sheet is sorted by flag: bool,
  // condition, dict, group, int, string.
  StrategyModelLoader::Scan();
  ExcelRows kinds{{"flag", "type", "getter", "returnType"}};
  for (const auto& [flag, info] : StrategyModelLoader::Entries())
    kinds.push_back({flag, info.typeName, info.getterName, info.returnTypeName});
  ExcelRows ops{{"order", "operator", "valueTypes"}};
  // Matched to kOperators by index, so both lists must change together. An eleventh operator
  // without an eleventh entry here would make the loop read past the end of the array.
  static const char* kAccepts[10] = {"Int|Float|Double", "Int|Float|Double", "Int|Float|Double", "Int|Float|Double",
                                     "Int|Float|Double|String", "Int|Float|Double|String", "Int", "Int",
                                     "String", "String"};
  for (size_t i = 0; i < ConditionExpression::kOperators.size(); ++i)
    ops.push_back({std::to_string(i + 1), std::string(ConditionExpression::kOperators[i]), kAccepts[i]});
  ExcelRows types{{"name", "value"}, {"None", "0"}, {"Int", "1"}, {"Float", "2"}, {"Double", "3"}, {"String", "4"}};
  return {{"CellKinds", std::move(kinds)}, {"Operators", std::move(ops)}, {"ValueTypes", std::move(types)}};
}

ExcelWorkbook StrategyWorkbooks::ParamsBook() {
  ExcelRows rows{{"name", "type"}};
  // One query per value type, in a fixed order, so the sheet is grouped by type. Variables have to
  // be registered before this call to be listed.
  for (const auto& n : ParamRegistry::Names<int32_t>()) rows.push_back({n, "int"});
  for (const auto& n : ParamRegistry::Names<float>()) rows.push_back({n, "float"});
  for (const auto& n : ParamRegistry::Names<double>()) rows.push_back({n, "double"});
  for (const auto& n : ParamRegistry::Names<std::string>()) rows.push_back({n, "string"});
  return {{"Params", std::move(rows)}};
}

void StrategyWorkbooks::WriteAll(const std::string& root, const std::map<std::string, std::string>& tableTexts) {
  auto at = [&](std::string_view rel) { return root + "/" + std::string(rel); };
  // The book is built before WriteAll is entered, so a malformed table text raises before this
  // file is written. The four steps run in order, and an exception in a later one leaves the
  // earlier files in place.
  ExcelUtil::WriteAll(at(StrategyConfigPaths::StrategyWorkbook), StrategyBook(tableTexts));
  ExcelUtil::WriteAll(at(StrategyConfigPaths::NamesWorkbook), NamesBook());
  ExcelUtil::WriteAll(at(StrategyConfigPaths::EnumsWorkbook), EnumsBook());
  ExcelUtil::WriteAll(at(StrategyConfigPaths::ParamsWorkbook), ParamsBook());
}

std::map<std::string, std::string> StrategyWorkbooks::TableTexts(const ExcelWorkbook& strategyBook) {
  std::map<std::string, std::string> out;
  // The sheet name becomes the key as it stands, without a check against kTables.
  for (const auto& [name, rows] : strategyBook) {
    nlohmann::json lines = nlohmann::json::array();
    // The inner braces make a key and value pair, so each row becomes an object such as {"Datas":
    // ["a", "", "b"]}. A sheet with no rows or only the flag row gives an empty "Lines" array.
    for (size_t r = 1; r < rows.size(); ++r) lines.push_back({{"Datas", rows[r]}});
    // Indents with one tab per level. dump raises if a cell is not valid UTF-8.
    out[name] = nlohmann::json{{"Lines", lines}}.dump(1, '\t');
  }
  return out;
}
