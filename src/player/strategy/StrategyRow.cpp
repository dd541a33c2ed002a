/*
 * Reads a table text into lines of cells and turns one such line into a typed row. Init stores the
 * line, takes the names from column 0 and hands the cells to the row type's ParseCells. Ad rows
 * need at least three columns and parameter rows four; further columns are ignored. ParseCells
 * also points group and condition at the row's own cells, which GetGroup and IsValid read.
 */
#include "src/player/strategy/StrategyRow.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Strings.h"
#include "src/player/strategy/StrategyConfigPaths.h"
#include "src/player/strategy/StrategyError.h"

JsonData JsonData::Parse(const std::string& text) {
  StrategyConfigPaths::LogFormat("开始解析json");
  JsonData data;
  try {
    nlohmann::json j = engine::ParseJson(text);
    if (!j.is_object()) throw StrategyError("not an object");
    auto lines = j.find("Lines");
    if (lines != j.end() && !lines->is_null()) {
      if (!lines->is_array()) throw StrategyError("Lines is not an array");
      for (const auto& l : *lines) {
        if (l.is_null()) {
          // A null line keeps its place, so positions in Lines match the array in the text.
          data.Lines.emplace_back(std::nullopt);
          continue;
        }
        if (!l.is_object()) throw StrategyError("a line is not an object");
        JsonLineData line;
        auto datas = l.find("Datas");
        if (datas == l.end() || datas->is_null()) {
          // A new JsonLineData starts with an empty list, so it is reset here to tell a line
          // without "Datas" from one with an empty array.
          line.Datas.reset();
        } else {
          if (!datas->is_array()) throw StrategyError("Datas is not an array");
          for (const auto& cell : *datas) {
            if (cell.is_string())
              line.Datas->push_back(cell.get<std::string>());
            else if (cell.is_null())
              line.Datas->emplace_back();
            else
              throw StrategyError("a cell is not a string");
          }
        }
        data.Lines.emplace_back(std::move(line));
      }
    }
  } catch (const std::exception&) {
    // The reasons thrown above end here; the caller gets only this message and the text.
    throw StrategyError("解析json失败\n" + text);
  }
  StrategyConfigPaths::LogFormat("解析json成功");
  return data;
}

void StrategyRow::Init(JsonLineData l) {
  line = std::move(l);
  hasLine = true;
  static const std::vector<std::string> kNone;
  // Both branches are lvalues, so this binds to the stored line or to kNone without copying the
  // cells.
  const std::vector<std::string>& cells = line.Datas ? *line.Datas : kNone;
  std::string namesText = cells.empty() ? std::string() : cells[0];
  if (!namesText.empty()) {
    names.emplace();
    for (std::string_view n : engine::strings::Split(namesText, ',')) names->emplace_back(n);
  }
  ParseCells(cells);
}

std::string StrategyRow::ToString() const {
  if (!hasLine || !line.Datas) return "[]";
  std::string s = "[";
  for (size_t i = 0; i < line.Datas->size(); ++i) {
    if (i) s += ",";
    s += (*line.Datas)[i];
  }
  return s + "]";
}

const std::string& StrategyRow::Cell(const std::vector<std::string>& cells, size_t i) {
  if (i >= cells.size())
    throw StrategyError("列数不足，需要第" + std::to_string(i + 1) + "列，实际" + std::to_string(cells.size()) + "列");
  return cells[i];
}

void AdStrategyRow::ParseCells(const std::vector<std::string>& cells) {
  nameCell.SetText(Cell(cells, 0));
  groupCell.SetText(Cell(cells, 1));
  group = &groupCell;
  conditionCell.SetText(Cell(cells, 2));
  // Set after the cell has parsed, so the pointer is not moved to a cell whose text was refused.
  condition = &conditionCell;
}

void ParamStrategyRow::ParseCells(const std::vector<std::string>& cells) {
  nameCell.SetText(Cell(cells, 0));
  groupCell.SetText(Cell(cells, 1));
  group = &groupCell;
  conditionCell.SetText(Cell(cells, 2));
  condition = &conditionCell;
  paramsCell.SetText(Cell(cells, 3));
}

std::optional<std::string> ParamStrategyRow::GetParam(const std::string& key) const {
  const auto& d = paramsCell.GetDict();
  auto it = d.find(key);
  if (it == d.end()) return std::nullopt;
  return it->second;
}
