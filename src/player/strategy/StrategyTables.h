#pragma once
// The three strategy tables, singletons of the kernel. Each is created on the first call of its
// accessor, which makes the empty table the instance and then loads the packaged table (a failure of
// that load reaches the caller; the empty table stays the instance). ResetForTests drops it.
#include <map>
#include <string>

#include "src/core/Singleton.h"
#include "src/player/strategy/GameStrategy.h"

class AdStrategy : public GameStrategy<AdStrategyRow>, public Singleton<AdStrategy> {
 public:
  static constexpr const char* kName = "AdStrategy";
  static AdStrategy& Instance();
};

class ActivityStrategy : public GameStrategy<ActivityStrategyRow>, public Singleton<ActivityStrategy> {
 public:
  static constexpr const char* kName = "ActivityStrategy";
  static ActivityStrategy& Instance();
};

class MiscStrategy : public GameStrategy<MiscStrategyRow>, public Singleton<MiscStrategy> {
 public:
  static constexpr const char* kName = "MiscStrategy";
  static MiscStrategy& Instance();
};

// Remote configuration of the tables, in the order AdStrategy, ActivityStrategy, MiscStrategy: each
// table's accessor is called (loading the packaged table on first use), then the table is loaded
// from the developer override of its name when developer mode is on and the override is not empty,
// else from the remote value of its name (an empty text keeps the table). A table that fails is
// logged and the next one still runs.
void ApplyRemoteStrategyTables(const std::map<std::string, std::string>& remote,
                               const std::map<std::string, std::string>& overrides = {});

// Both halves of applying remote configuration: the nine sections, then the three tables.
void ApplyRemoteConfig(const std::map<std::string, std::string>& remote,
                       const std::map<std::string, std::string>& overrides = {});
