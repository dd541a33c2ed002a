#pragma once
// The lists and values UserDataMgr keeps in memory for the run (internal to the player layer). One
// lives in the current GameContext; a new context starts a new run.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/player/items/UserDataMgr.h"
#include "src/player/records/StoredList.h"

struct UserDataCache {
  // inventory side
  std::map<DailyUsageKind, std::vector<int>> dailyUsage;
  // records
  std::map<PlayerDataKey, StoredList<std::string>> stringLists;
  std::map<PlayerDataKey, StoredList<int>> intLists;
  std::optional<OnlineParamTestData> onlineParamTestData;
  // the run's values (UserDataMgr::shownLevel() and its neighbours)
  int lastLevelResult = 0;
  int shownLevel = 0, shownStar = 0, shownRoundCompCnt = 0;
  int shownCrownLv = 0;
  bool endlessPopShown = false, newbieGiftPopShown = false, removeAdsPopShown = false;
  int weekendGiftPopCount = 0, festivalGiftPopCount = 0;
  int interstitialsSinceRemoveAdsPop = 0;

  // The current context's cache.
  static UserDataCache& Get();

  // The stored list of `key`, read from the store on first use.
  StoredList<std::string>& StringList(PlayerDataKey key) { return stringLists.try_emplace(key, key).first->second; }
  StoredList<int>& IntList(PlayerDataKey key) { return intLists.try_emplace(key, key).first->second; }
};
