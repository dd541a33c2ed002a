#pragma once
// Every persistent value of the player, addressed by PlayerDataKey, over the engine's key-value
// store. A key is stored under its name ("CurLevel"); booleans as int 1/0, date-times as their
// tick count in decimal text (100 ns ticks since 0001-01-01 00:00:00, on whatever clock the
// caller used), lists as their elements joined with ",". Absent values read as 0, false, "",
// tick 0 or an empty list. Nothing here reports an error; text that does not parse reads as 0.
//
//   PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 12);
//   int lvl = PlayerDataStore::GetInt(PlayerDataKey::CurLevel);
//   auto install = PlayerDataStore::GetDateTime(PlayerDataKey::AppInstallTime, true);
//   std::vector<int> rec = PlayerDataStore::GetIntList(PlayerDataKey::ChallengeRecords);
//
// The store is the current engine's (engine::StoreOf(Engine::Current())), which saves itself when the app
// goes to the background and when it quits; tests and tools may put another in with UseStore (for
// the current GameContext).
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Time.h"
#include "src/core/gameutil/Calendar.h"
#include "src/player/PlayerDataKey.h"

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

class PlayerDataStore {
 public:
  PlayerDataStore() = delete;

  static int32_t GetInt(PlayerDataKey key);
  static void SetInt(PlayerDataKey key, int32_t value);
  static bool GetBool(PlayerDataKey key);
  static void SetBool(PlayerDataKey key, bool value);
  static float GetFloat(PlayerDataKey key);
  static void SetFloat(PlayerDataKey key, float value);
  static std::string GetString(PlayerDataKey key);
  static void SetString(PlayerDataKey key, std::string_view value);

  // The stored date-time; when absent: tick 0 (MinDateTime()) without fallback, else the install
  // time, or the current local time when no install time is stored either.
  static engine::DateTime GetDateTime(PlayerDataKey key, bool fallback = false);
  static void SetDateTime(PlayerDataKey key, engine::DateTime value);

  static bool HasKey(PlayerDataKey key);
  static void DeleteKey(PlayerDataKey key);

  // Clear `list`, then fill it from the stored text split at every `separator` (every piece
  // counts, empty ones included; an int or float piece that does not parse gives 0). Empty stored
  // text gives an empty list.
  static void GetStringList(std::vector<std::string>& list, PlayerDataKey key, char separator = ',');
  static void GetIntList(std::vector<int>& list, PlayerDataKey key, char separator = ',');
  static void GetFloatList(std::vector<float>& list, PlayerDataKey key, char separator = ',');
  static std::vector<std::string> GetStringList(PlayerDataKey key, char separator = ',');
  static std::vector<int> GetIntList(PlayerDataKey key, char separator = ',');
  static std::vector<float> GetFloatList(PlayerDataKey key, char separator = ',');

  // Store the elements joined with `separator`; a null list stores nothing.
  static void SetStringList(const std::vector<std::string>& list, PlayerDataKey key, std::string_view separator = ",");
  static void SetIntList(const std::vector<int>& list, PlayerDataKey key, std::string_view separator = ",");
  static void SetFloatList(const std::vector<float>& list, PlayerDataKey key, std::string_view separator = ",");
  static void SetStringList(const std::vector<std::string>* list, PlayerDataKey key, std::string_view separator = ",");
  static void SetIntList(const std::vector<int>* list, PlayerDataKey key, std::string_view separator = ",");
  static void SetFloatList(const std::vector<float>* list, PlayerDataKey key, std::string_view separator = ",");

  // Folds everything into the store's file now (values are already on disk once set).
  static void Save();
  // Deletes every value of the store (other users' values too), then saves.
  static void DeleteAll();

  // The storage name: the key's name, or the decimal digits of a number that names no key.
  static const std::string& KeyName(PlayerDataKey key);

  // ---- Date-time ticks ----
  // The store's date-times use the game's one tick conversion (src/core/gameutil/Calendar.h).
  static constexpr int64_t kTicksPerSecond = GameUtil::kTicksPerSecond;
  static constexpr int64_t kUnixEpochTicks = GameUtil::kUnixEpochTicks;
  static constexpr int64_t kMaxTicks = GameUtil::kMaxTicks;
  static engine::DateTime MinDateTime() { return GameUtil::MinDateTime(); }
  static int64_t ToTicks(engine::DateTime value) { return GameUtil::ToTicks(value); }
  static engine::DateTime FromTicks(int64_t ticks) { return GameUtil::FromTicks(ticks); }

  // ---- The store in use ----
  // Puts `store` in place of the engine's (tests, tools); nullptr goes back to the engine's.
  static void UseStore(engine::KeyValueStore* store);
  static engine::KeyValueStore& Store();

 private:
  static int32_t GetRawInt(PlayerDataKey key);
};
