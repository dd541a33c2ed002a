/*
 * Reads and writes the level counters in the player data store, turning the text key chosen for a
 * level kind into the store's enum key. Both directions pass through the same lookup, and neither
 * lets a std::exception from the store reach the caller.
 */
#include "src/levels/LevelProgressStore.h"

#include <exception>

#include "src/core/Log.h"
#include "src/player/PlayerDataStore.h"

namespace levels {

namespace {
// The match is exact, so the spellings here must stay equal to the key texts callers pass; a name
// not listed gives none.
std::optional<PlayerDataKey> KeyOf(const std::string& name) {
  if (name == "LevelVarientNormal") return PlayerDataKey::LevelVarientNormal;
  if (name == "LevelVarientCopy") return PlayerDataKey::LevelVarientCopy;
  if (name == "LevelVarientRound") return PlayerDataKey::LevelVarientRound;
  if (name == "LevelVarientTry") return PlayerDataKey::LevelVarientTry;
  if (name == "LevelVarientSumNormal") return PlayerDataKey::LevelVarientSumNormal;
  if (name == "LevelVarientSumCopy") return PlayerDataKey::LevelVarientSumCopy;
  if (name == "LevelVarientSumRound") return PlayerDataKey::LevelVarientSumRound;
  if (name == "LevelFailTImesNormal") return PlayerDataKey::LevelFailTImesNormal;
  if (name == "LevelFailTImesCopy") return PlayerDataKey::LevelFailTImesCopy;
  if (name == "LevelFailTImesRound") return PlayerDataKey::LevelFailTImesRound;
  return std::nullopt;
}
}  // namespace

// A result of 0 may be a stored 0, a missing or unknown key, or a failed read; only the failed
// read is logged.
int32_t PlayerDataLevelProgressStore::Get(const std::optional<std::string>& key) {
  if (!key) return 0;
  std::optional<PlayerDataKey> k = KeyOf(*key);
  if (!k) return 0;
  try {
    return PlayerDataStore::GetInt(*k);
  } catch (const std::exception& e) {
    Log::ErrorFormat("LevelRepository: reading {0} failed, {1}", *key, std::string(e.what()));
    return 0;
  }
}

void PlayerDataLevelProgressStore::Set(const std::optional<std::string>& key, int32_t value) {
  if (!key) return;
  std::optional<PlayerDataKey> k = KeyOf(*key);
  if (!k) return;
  // The caller gets no sign of a failed write beyond the log line.
  try {
    PlayerDataStore::SetInt(*k, value);
  } catch (const std::exception& e) {
    Log::ErrorFormat("LevelRepository: writing {0} failed, {1}", *key, std::string(e.what()));
  }
}

}  // namespace levels
