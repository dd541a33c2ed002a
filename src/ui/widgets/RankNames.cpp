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

const std::string& DisplayName(const VelmoraDefine::VelmoraData& data, const std::string& encryptUserId) {
  if (!data.Name.empty()) return data.Name;
  // Every made-up name is kept here once looked up (the stored ones too), so a row that shows the
  // member again copies nothing.
  auto& cache = NameCache();
  if (auto it = cache.find(encryptUserId); it != cache.end()) return it->second;
  std::string name = UserDataMgr::GetRankFakeName(encryptUserId);
  if (!name.empty()) return cache[encryptUserId] = std::move(name);
  name = PlayerNameGenerator::Generate();
  // The stored list separates its entries with commas.
  name.erase(std::remove(name.begin(), name.end(), ','), name.end());
  UserDataMgr::AddRankFakeName(encryptUserId, name);
  return cache[encryptUserId] = std::move(name);
}

}  // namespace RankNames
