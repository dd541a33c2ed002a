#pragma once
// The lists and values UserDataMgr keeps in memory for the run (internal to the player layer).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/player/items/UserDataMgr.h"

struct UserDataCache {
  // inventory side
  std::optional<std::vector<std::pair<std::string, int>>> videoPlays;  // name, count in first-seen order
  std::optional<std::vector<float>> interstitialAmounts;
  std::optional<std::vector<float>> videoAmounts;
  std::map<DailyUsageKind, std::vector<int>> dailyUsage;
  // records
  std::map<PlayerDataKey, std::vector<std::string>> stringLists;
  std::map<PlayerDataKey, std::vector<int>> intLists;
  std::optional<OnlineParamTestData> onlineParamTestData;
  std::optional<LavaActivityShowDataList> lavaShowData;

  static UserDataCache& Get();
  void Reset() { *this = UserDataCache(); }

  // The cached list of `key`, read from the store on first use.
  std::vector<std::string>& StringList(PlayerDataKey key);
  std::vector<int>& IntList(PlayerDataKey key);
  void SaveStringList(PlayerDataKey key);
  void SaveIntList(PlayerDataKey key);
};
