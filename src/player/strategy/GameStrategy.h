#pragma once
// A strategy table: rows by node name. GetNode gives the first row of a name whose conditions all
// hold. A load parses the whole text into a new table and replaces the old one only when every
// line parsed, so a failed load keeps the previous table whole.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "src/player/config/PackagedAssets.h"
#include "src/player/strategy/StrategyConfigPaths.h"
#include "src/player/strategy/StrategyError.h"
#include "src/player/strategy/StrategyRow.h"

template <typename RowT>
class GameStrategy {
 public:
  using Row = RowT;
  using RowPtr = std::shared_ptr<const RowT>;

  // The first row of `name` whose conditions hold, or none. Later rows are not evaluated.
  // A condition that cannot be evaluated raises StrategyError.
  RowPtr GetNode(std::string_view name) const {
    const bool log = StrategyConfigPaths::LogEnabled();
    if (log) StrategyConfigPaths::LogFormat("获取Node:{0}", std::string(name));
    auto it = table_.map.find(name);
    if (it == table_.map.end()) {
      if (log) StrategyConfigPaths::LogFormat("不存在名为{0}的Node", std::string(name));
    } else {
      for (const RowPtr& row : it->second) {
        if (log) StrategyConfigPaths::LogFormat("检测{0}", row->ToString());
        if (row->IsValid()) {
          if (log) StrategyConfigPaths::Log("符合条件，返回Node");
          return row;
        }
      }
    }
    if (log) StrategyConfigPaths::Log("没有找到符合条件的Node");
    return nullptr;
  }

  // Replaces the rows from a table text; an empty text changes nothing. A failure raises
  // "设置配置信息错误，{0}\n{1}\njson数据:\n{2}" and keeps the previous rows.
  void Load(const std::string& text) {
    if (text.empty()) return;
    StrategyConfigPaths::LogFormat("设置数据:\n{0}", text);
    try {
      Table filled = Fill(JsonData::Parse(text));
      table_ = std::move(filled);
    } catch (const std::exception& e) {
      throw StrategyError("设置配置信息错误，" + std::string(e.what()) + "\nat GameStrategy.Load\njson数据:\n" + text);
    }
  }

  // Replaces the rows from the packaged asset "StrategyConfigs/<tableName>".
  void LoadPackaged(const std::string& tableName) {
    StrategyConfigPaths::LogFormat("GameStrategy<{0}>初始化", std::string(RowT::kTypeName));
    JsonData data;
    try {
      std::string path = std::string(StrategyConfigPaths::ResourcePrefix) + tableName;
      StrategyConfigPaths::LogFormat("加载配置文件{0}", path);
      auto bytes = PackagedAssets::Read(path);
      if (!bytes) throw StrategyError("解析配置" + tableName + "失败，文件不存在");
      std::string text = StrategyConfigPaths::Decode(tableName, *bytes);
      if (StrategyConfigPaths::LogEnabled()) StrategyConfigPaths::Log(text);
      data = JsonData::Parse(text);
    } catch (const std::exception& e) {
      throw StrategyError("加载配置文件" + tableName + "错误，" + e.what() + "\nat GameStrategy.LoadPackaged");
    }
    Table filled = Fill(data);
    table_ = std::move(filled);
  }

  // Rows registered under a name, in line order (tests and tools).
  size_t RowCount(std::string_view name) const {
    auto it = table_.map.find(name);
    return it == table_.map.end() ? 0 : it->second.size();
  }
  bool Empty() const { return table_.map.empty(); }
  // Every kept row in line order (tools).
  const std::vector<RowPtr>& AllRows() const { return table_.order; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, std::vector<RowPtr>, Hash, std::equal_to<>>;

  struct Table {
    Map map;
    std::vector<RowPtr> order;
  };

  static Table Fill(const JsonData& data) {
    Table t;
    for (const auto& line : data.Lines) {
      if (!line || !line->Datas) continue;
      auto row = std::make_shared<RowT>();
      row->Init(*line);
      if (!row->names || row->names->empty()) continue;
      for (const std::string& n : *row->names) t.map[n].push_back(row);
      t.order.push_back(row);
    }
    return t;
  }

  Table table_;
};
