#pragma once
// Rows of the strategy tables and the table text they are read from.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/player/strategy/StrategyModel.h"

// One line of a table text: its "Datas" cells; none when the line had no "Datas" list.
struct JsonLineData {
  std::optional<std::vector<std::string>> Datas = std::vector<std::string>{};
};

// A table text: one object whose "Lines" array holds the lines (a null line stays none).
struct JsonData {
  std::vector<std::optional<JsonLineData>> Lines;

  // Reads a table text; raises "解析json失败\n{0}" when it is not one.
  static JsonData Parse(const std::string& text);
};

class StrategyRow {
 public:
  StrategyRow() = default;
  StrategyRow(const StrategyRow&) = delete;  // cells are pointed at by `condition` and `group`
  StrategyRow& operator=(const StrategyRow&) = delete;
  virtual ~StrategyRow() = default;

  // Reads one line: its names (column 0 split at ","), then its cells in column order.
  void Init(JsonLineData line);

  // The names of column 0, or none.
  const std::optional<std::vector<std::string>>& GetNames() const { return names; }
  // True without a condition cell; otherwise the verdict of the conditions (raises on failure).
  bool IsValid() const { return condition == nullptr || condition->IsValid(); }
  // Column 1's text, empty without one.
  std::string GetGroup() const { return group ? group->GetGroup() : std::string(); }
  // "[cell,cell,...]", or "[]" without a line (for the log).
  std::string ToString() const;

  JsonLineData line;
  bool hasLine = false;
  std::optional<std::vector<std::string>> names;
  const ConditionModel* condition = nullptr;
  const GroupModel* group = nullptr;

 protected:
  virtual void ParseCells(const std::vector<std::string>& cells) = 0;
  // Cell i; raises when the line is shorter.
  static const std::string& Cell(const std::vector<std::string>& cells, size_t i);
};

// A row with names, group and conditions (the ad table).
class AdStrategyRow : public StrategyRow {
 public:
  static constexpr const char* kTypeName = "AdStrategy.Row";
  const std::string& GetName() const { return nameCell.GetString(); }
  const std::string& GetGroupText() const { return groupCell.GetGroup(); }

  StringModel nameCell;
  GroupModel groupCell;
  ConditionModel conditionCell;

 protected:
  void ParseCells(const std::vector<std::string>& cells) override;
};

// A row that adds a parameter map (the activity and misc tables).
class ParamStrategyRow : public StrategyRow {
 public:
  const std::string& GetName() const { return nameCell.GetString(); }
  const std::string& GetGroupText() const { return groupCell.GetGroup(); }
  // The same map object on every call.
  const std::map<std::string, std::string>& GetParams() const { return paramsCell.GetDict(); }
  // A parameter's text, or none.
  std::optional<std::string> GetParam(const std::string& key) const;

  StringModel nameCell;
  GroupModel groupCell;
  ConditionModel conditionCell;
  DictModel paramsCell;

 protected:
  void ParseCells(const std::vector<std::string>& cells) override;
};

class ActivityStrategyRow : public ParamStrategyRow {
 public:
  static constexpr const char* kTypeName = "ActivityStrategy.Row";
};

class MiscStrategyRow : public ParamStrategyRow {
 public:
  static constexpr const char* kTypeName = "MiscStrategy.Row";
};
