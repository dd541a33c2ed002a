#pragma once
// The three strategy tables, one of each in the current GameContext. Each is created on the first
// call of its accessor, which makes the empty table the instance and then loads the packaged table
// (a failure of that load reaches the caller; the empty table stays the instance).
#include <map>
#include <string>
#include <string_view>

#include "src/player/strategy/GameStrategy.h"

class AdStrategy : public GameStrategy<AdStrategyRow> {
 public:
  static constexpr const char* kName = "AdStrategy";
  static AdStrategy& Instance();
};

class ActivityStrategy : public GameStrategy<ActivityStrategyRow> {
 public:
  static constexpr const char* kName = "ActivityStrategy";
  static ActivityStrategy& Instance();
};

// Whether the activity table has a row of `name` whose conditions hold. A row whose conditions
// cannot be evaluated counts as absent, logged with `owner` (the asking manager's name).
bool HasActivityRow(std::string_view name, std::string_view owner);

class MiscStrategy : public GameStrategy<MiscStrategyRow> {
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
