#pragma once
// Small records kept as JSON in the player data store.
#include <memory>
#include <string>
#include <vector>

// Debug overrides of remote-configuration values: Keys[i] is overridden by Contents[i].
// Stored as {"Keys":[...],"Contents":[...]}.
struct OnlineParamTestData {
  std::vector<std::string> Keys;
  std::vector<std::string> Contents;
};

// One player shown in the lava event; -1 in both fields stands for the player's own portrait and frame.
struct LavaActivityShowData {
  int PortraitId = 0;
  int FrameId = 0;
};

// Stored as {"List":[{"PortraitId":-1,"FrameId":-1}, ...]}. Records are shared objects so that a
// caller can remove the very record it holds.
struct LavaActivityShowDataList {
  std::vector<std::shared_ptr<LavaActivityShowData>> List;
};
