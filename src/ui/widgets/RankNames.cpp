#include "src/ui/widgets/RankNames.h"

#include <algorithm>
#include <unordered_map>

#include "src/core/GameContext.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/records/PlayerNameGenerator.h"

namespace {

struct RankNameCache {
  std::unordered_map<std::string, std::string> names;
};
std::unordered_map<std::string, std::string>& NameCache() { return GameContext::Current().Get<RankNameCache>().names; }

}  // namespace

namespace RankNames {

std::string DisplayName(const VelmoraDefine::VelmoraData& data, const std::string& encryptUserId) {
  if (!data.Name.empty()) return data.Name;
  std::string name = UserDataMgr::GetRankFakeName(encryptUserId);
  if (!name.empty()) return name;
  auto& cache = NameCache();
  if (auto it = cache.find(encryptUserId); it != cache.end()) return it->second;
  name = PlayerNameGenerator::Generate();
  // The stored list separates its entries with commas.
  name.erase(std::remove(name.begin(), name.end(), ','), name.end());
  cache[encryptUserId] = name;
  UserDataMgr::AddRankFakeName(encryptUserId, name);
  return name;
}

}  // namespace RankNames
