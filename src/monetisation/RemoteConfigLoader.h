#pragma once
// Remote configuration reaching the game: the remote services' defaults are the packaged sections
// and strategy tables, and a load applies the active values to the nine configuration sections,
// the three strategy tables and the player's test group, then books the user-level tier.
#include <map>
#include <string>

#include "platform/SDKInterface.h"
#include "src/core/GameContext.h"

class RemoteConfigLoader : public RemoteConfigConsumer {
 public:
  // 1. every section, in enumeration order, merged from its remote text (the debug override when
  //    `allowOverride`); 2. the three tables, the debug override always winning (a table that fails
  //    is logged and the others still load); 3. the test group; 4. the user-level tier.
  void LoadRemoteConfig(bool allowOverride) override;
  // Books the tier index of the user-level policy under UserLevel once CurLevel passes "end_lv".
  void UpdateUserLevel() override;
  // Developer mode only: the override the debug panel keeps for the key.
  std::string DebugOverride(const std::string& key) override;
};

// The packaged text of every remote-configuration key: the nine sections ("OnlineParam") and the
// three tables ("StrategyConfigs"), deciphered; a key without a packaged asset is left out.
std::map<std::string, std::string> PackagedRemoteConfigDefaults();

// Connects the platform facade's remote configuration to this layer: the consumer (made in the game
// context) and the defaults.
void InstallRemoteConfig(GameContext& game);
