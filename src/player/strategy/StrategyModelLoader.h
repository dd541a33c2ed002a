#pragma once
// The strategy tooling's registry of cell kinds: flag -> (cell kind, getter, value type), and the
// conversions between project asset paths ("Assets/...") and full paths below the data folder. The
// registry and the data path live in the current GameContext.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/player/strategy/StrategyModel.h"

struct StrategyModelInfo {
  std::string typeName;
  std::string getterName;
  std::string returnTypeName;
};

struct StrategyModelDescriptor {
  std::string_view typeName;
  GameStrategyModel model;
};

class StrategyModelLoader {
 public:
  static constexpr std::string_view kAssetsPrefix = "Assets";

  // The six cell kinds of the system.
  static std::vector<StrategyModelDescriptor> BuiltInModels();
  // Rebuilds the map from the cell kinds; a flag declared twice raises
  // "加载策略Model信息异常，已经存在相同flag:<flag>".
  static void Scan();
  static void Scan(const std::vector<StrategyModelDescriptor>& models);
  // The entry of a flag (case ignored); raises "不支持的类型:<flag>" when there is none.
  static StrategyModelInfo Lookup(std::string_view flag);
  static const std::map<std::string, StrategyModelInfo>& Entries();

  // The data folder with '/' separators (set by the tools; tests set their own).
  static std::string DataPath();
  static void SetDataPath(std::string path);
  // "Assets/x" -> "<data path>/x"; raises "非法AssetPath:{0}" for a path outside "Assets".
  static std::string ToFullPath(std::string_view assetPath);
  // "<data path>/x" -> "Assets/x"; raises "非法全路径:{0}" for a path outside the data path.
  static std::string ToAssetPath(std::string_view fullPath);

 private:
  struct State {
    std::map<std::string, StrategyModelInfo> map;
    std::string dataPath;
  };
  static State& S();
};
