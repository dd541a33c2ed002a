/*
 * Keeps the registry that maps a cell flag to its kind, and converts between asset paths and full
 * paths. Scan must run before Lookup or Entries has anything to find, and SetDataPath before the
 * conversions mean anything. All of it works on the State of the current GameContext, so switching
 * the context switches both the registry and the data path.
 */
#include "src/player/strategy/StrategyModelLoader.h"

#include <algorithm>

#include "engine/core/Strings.h"
#include "src/core/GameContext.h"
#include "src/core/config/NumberText.h"
#include "src/player/strategy/StrategyError.h"

namespace {
std::string Slashes(std::string_view p) {
  std::string s(p);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}
}  // namespace

StrategyModelLoader::State& StrategyModelLoader::S() { return GameContext::Current().Get<State>(); }

const std::map<std::string, StrategyModelInfo>& StrategyModelLoader::Entries() { return S().map; }

void StrategyModelLoader::SetDataPath(std::string path) { S().dataPath = std::move(path); }

std::vector<StrategyModelDescriptor> StrategyModelLoader::BuiltInModels() {
  return {
      {BoolModel::kTypeName, BoolModel::kModel},   {ConditionModel::kTypeName, ConditionModel::kModel},
      {DictModel::kTypeName, DictModel::kModel},   {GroupModel::kTypeName, GroupModel::kModel},
      {IntModel::kTypeName, IntModel::kModel},     {StringModel::kTypeName, StringModel::kModel},
  };
}

void StrategyModelLoader::Scan() { Scan(BuiltInModels()); }

void StrategyModelLoader::Scan(const std::vector<StrategyModelDescriptor>& models) {
  std::map<std::string, StrategyModelInfo> map;
  for (const auto& d : models) {
    std::string flag(d.model.nodeFlag);
    if (map.count(flag)) {
      S().map = std::move(map);  // the entries before the clash stay, as they were added
      throw StrategyError("加载策略Model信息异常，已经存在相同flag:" + flag);
    }
    map.emplace(flag, StrategyModelInfo{std::string(d.typeName), std::string(d.model.getterName),
                                        std::string(d.model.returnTypeName)});
  }
  // The new map is built aside and replaces the old one whole, so flags from an earlier scan do
  // not linger.
  S().map = std::move(map);
}

StrategyModelInfo StrategyModelLoader::Lookup(std::string_view flag) {
  // Only the query is lowered. Scan keeps flags as declared, so a descriptor needs a lowercase
  // flag to be found here.
  std::string lower = engine::strings::ToLowerAscii(flag);
  const auto& map = S().map;
  auto it = map.find(lower);
  if (it == map.end()) throw StrategyError("不支持的类型:" + lower);
  return it->second;
}

std::string StrategyModelLoader::DataPath() { return Slashes(S().dataPath); }

std::string StrategyModelLoader::ToFullPath(std::string_view assetPath) {
  std::string p = Slashes(assetPath);
  if (p.rfind(kAssetsPrefix, 0) != 0) throw StrategyError("非法AssetPath:" + p);
  // The rest keeps its leading slash: with data path "D:/game/Assets", "Assets/a.txt" becomes
  // "D:/game/Assets" plus "/a.txt". The data path therefore carries no trailing slash.
  return DataPath() + p.substr(kAssetsPrefix.size());
}

std::string StrategyModelLoader::ToAssetPath(std::string_view fullPath) {
  std::string p = Slashes(fullPath);
  std::string data = DataPath();
  // Both sides have been through Slashes, so separators cannot cause a mismatch, but letter case
  // still can.
  if (p.rfind(data, 0) != 0) throw StrategyError("非法全路径:" + p);
  return std::string(kAssetsPrefix) + p.substr(data.size());
}
