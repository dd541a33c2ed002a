#include "src/player/strategy/StrategyModelLoader.h"

#include <algorithm>

#include "engine/core/Strings.h"
#include "src/core/config/NumberText.h"
#include "src/player/strategy/StrategyError.h"

namespace {
std::string Slashes(std::string_view p) {
  std::string s(p);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}
}  // namespace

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
      map_ = std::move(map);  // the entries before the clash stay, as they were added
      throw StrategyError("加载策略Model信息异常，已经存在相同flag:" + flag);
    }
    map.emplace(flag, StrategyModelInfo{std::string(d.typeName), std::string(d.model.getterName),
                                        std::string(d.model.returnTypeName)});
  }
  map_ = std::move(map);
}

StrategyModelInfo StrategyModelLoader::Lookup(std::string_view flag) {
  std::string lower = engine::strings::ToLowerAscii(flag);
  auto it = map_.find(lower);
  if (it == map_.end()) throw StrategyError("不支持的类型:" + lower);
  return it->second;
}

std::string StrategyModelLoader::DataPath() { return Slashes(dataPath_); }

std::string StrategyModelLoader::ToFullPath(std::string_view assetPath) {
  std::string p = Slashes(assetPath);
  if (p.rfind(kAssetsPrefix, 0) != 0) throw StrategyError("非法AssetPath:" + p);
  return DataPath() + p.substr(kAssetsPrefix.size());
}

std::string StrategyModelLoader::ToAssetPath(std::string_view fullPath) {
  std::string p = Slashes(fullPath);
  std::string data = DataPath();
  if (p.rfind(data, 0) != 0) throw StrategyError("非法全路径:" + p);
  return std::string(kAssetsPrefix) + p.substr(data.size());
}
