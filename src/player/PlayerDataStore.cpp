/*
 * Reads and writes the player's values as typed entries of a key-value store, with the key's name
 * as the storage key. Each access looks the store up through Store(), so a store put in with
 * UseStore serves the very next call. Numbers and strings go straight through, while date-times
 * and lists are turned into text on writing and parsed on reading.
 */
#include "src/player/PlayerDataStore.h"

#include <array>
#include <charconv>
#include <chrono>
#include <limits>
#include <system_error>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Strings.h"
#include "engine/storage/KeyValueStore.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "engine/storage/EngineStore.h"

namespace {

// KeyName indexes this table with the enum's value, so the list order and the enum values must
// agree. Renaming a key in the list also changes its storage name, and a value saved under the old
// name is then no longer found.
constexpr std::array<std::string_view, kPlayerDataKeyCount> kKeyNames = {
#define PLAYER_DATA_KEY_NAME(name, encoding) #name,
    PLAYER_DATA_KEY_LIST(PLAYER_DATA_KEY_NAME)
#undef PLAYER_DATA_KEY_NAME
};

// The store put in place of the engine's, kept in the current GameContext.
struct InjectedStore {
  engine::KeyValueStore* store = nullptr;
};

// Keys read as their names in formatted texts.
const bool kFormatterRegistered = [] {
  // Runs during static initialisation; the bool exists only to trigger the registration.
  engine::RegisterValueFormatter<PlayerDataKey>(
      [](const PlayerDataKey& key, std::string_view) { return PlayerDataStore::KeyName(key); });
  return true;
}();

bool ParseFloat(std::string_view text, float& out) {
  std::string_view s = engine::strings::Trim(text);
  // std::from_chars does not take a leading plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  float v = 0.f;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = v;
  return true;
}

// The pieces between separators, empty ones kept; none for an empty text.
template <typename Fn>
void SplitEach(std::string_view text, char separator, Fn&& fn) {
  // A single empty piece here would turn an absent int list into {0}. For the same reason a string
  // list holding just one empty string reads back as an empty list.
  if (text.empty()) return;
  for (std::string_view piece : engine::strings::Split(text, separator)) fn(piece);
}

std::string FloatText(float v) {
  char buf[64];
  // Without a precision, std::to_chars writes the shortest text that reads back as the same float,
  // whatever the locale: 0.1f becomes "0.1".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

// Puts the separator only between elements, so {3, 5, 8} becomes "3,5,8". Elements are not
// escaped: a string that contains the separator reads back as several pieces.
template <typename T, typename ToText>
std::string Join(const std::vector<T>& list, std::string_view separator, ToText&& toText) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += separator;
    out += toText(list[i]);
  }
  return out;
}

std::string_view KeyView(PlayerDataKey key) { return PlayerDataStore::KeyName(key); }

}  // namespace

// ---- store ----

void PlayerDataStore::UseStore(engine::KeyValueStore* store) { GameContext::Current().Get<InjectedStore>().store = store; }

engine::KeyValueStore& PlayerDataStore::Store() {
  if (const InjectedStore* injected = GameContext::Current().Find<InjectedStore>(); injected && injected->store)
    return *injected->store;
  // The engine's store saves itself when the app goes to the background and when it quits.
  return engine::StoreOf(engine::Engine::Current());
}

const std::string& PlayerDataStore::KeyName(PlayerDataKey key) {
  // Built on first use and never destroyed, so names can be asked for during static initialisation
  // and shutdown. The returned references stay valid because an unordered_map does not move its
  // elements when it grows.
  static auto* names = new std::unordered_map<int, std::string>;
  const int i = static_cast<int>(key);
  auto it = names->find(i);
  if (it != names->end()) return it->second;
  std::string name = (i >= 0 && static_cast<size_t>(i) < kKeyNames.size()) ? std::string(kKeyNames[static_cast<size_t>(i)])
                                                                           : std::to_string(i);
  return names->emplace(i, std::move(name)).first->second;
}

// ---- scalars ----

int32_t PlayerDataStore::GetRawInt(PlayerDataKey key) { return Store().GetInt(KeyView(key), 0); }

int32_t PlayerDataStore::GetInt(PlayerDataKey key) { return GetRawInt(key); }
void PlayerDataStore::SetInt(PlayerDataKey key, int32_t value) { Store().SetInt(KeyView(key), value); }

// Any non-zero number reads as true, not just the 1 that SetBool writes.
bool PlayerDataStore::GetBool(PlayerDataKey key) { return GetRawInt(key) != 0; }
void PlayerDataStore::SetBool(PlayerDataKey key, bool value) { Store().SetInt(KeyView(key), value ? 1 : 0); }

float PlayerDataStore::GetFloat(PlayerDataKey key) { return Store().GetFloat(KeyView(key), 0.f); }
void PlayerDataStore::SetFloat(PlayerDataKey key, float value) { Store().SetFloat(KeyView(key), value); }

std::string PlayerDataStore::GetString(PlayerDataKey key) { return Store().GetString(KeyView(key), ""); }
void PlayerDataStore::SetString(PlayerDataKey key, std::string_view value) { Store().SetString(KeyView(key), value); }

bool PlayerDataStore::HasKey(PlayerDataKey key) { return Store().HasKey(KeyView(key)); }
void PlayerDataStore::DeleteKey(PlayerDataKey key) { Store().DeleteKey(KeyView(key)); }

void PlayerDataStore::Save() { Store().Save(); }

void PlayerDataStore::DeleteAll() {
  engine::KeyValueStore& store = Store();
  store.DeleteAll();
  store.Save();
}

// ---- date-times ----

void PlayerDataStore::SetDateTime(PlayerDataKey key, engine::DateTime value) {
  // Ticks go in as text because they do not fit the 32-bit ints used here: one second is
  // 10,000,000 ticks, so an int32 would overflow after about 214 seconds.
  Store().SetString(KeyView(key), std::to_string(ToTicks(value)));
}

engine::DateTime PlayerDataStore::GetDateTime(PlayerDataKey key, bool fallback) {
  engine::KeyValueStore& store = Store();
  // A stored value wins over the fallback, even when it is unreadable.
  if (store.HasKey(KeyView(key))) {
    // Read every frame by the countdowns: the text goes into one kept buffer.
    static thread_local std::string text;
    store.ReadString(KeyView(key), text);
    // Text that does not parse becomes tick 0, which passes the range check, so only a parsed
    // number outside 0..kMaxTicks logs the warning.
    int64_t ticks = engine::strings::ParseInt64(text, engine::strings::Blanks::Trim).value_or(0);
    if (ticks < 0 || ticks > kMaxTicks) {
      Log::WarningFormat("PlayerDataStore: {0} holds the date-time \"{1}\" out of range, read as the smallest date-time",
                         KeyName(key), text);
      ticks = 0;
    }
    return FromTicks(ticks);
  }
  if (!fallback) return MinDateTime();
  // This case ends the recursion below: another absent key asks for the install time once, and an
  // absent install time is answered from the clock. Nothing is stored, so until an install time is
  // saved each call returns the then current time.
  if (key == PlayerDataKey::AppInstallTime) {
    // With an injected store this can run without an engine, and the system clock then stands in.
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) return e->clock().Now();
    return std::chrono::system_clock::now();
  }
  return GetDateTime(PlayerDataKey::AppInstallTime, true);
}

// ---- lists ----

void PlayerDataStore::GetStringList(std::vector<std::string>& list, PlayerDataKey key, char separator) {
  list.clear();
  // The pieces are views into this string, so it must outlive the split.
  const std::string text = GetString(key);
  SplitEach(text, separator, [&](std::string_view piece) { list.emplace_back(piece); });
}

void PlayerDataStore::GetIntList(std::vector<int>& list, PlayerDataKey key, char separator) {
  list.clear();
  const std::string text = GetString(key);
  SplitEach(text, separator, [&](std::string_view piece) {
    // A bad piece still takes its place, which keeps the later elements at their index: "4,x,6"
    // gives {4, 0, 6}.
    list.push_back(engine::strings::ParseInt32(piece, engine::strings::Blanks::Trim).value_or(0));
  });
}

void PlayerDataStore::GetFloatList(std::vector<float>& list, PlayerDataKey key, char separator) {
  list.clear();
  const std::string text = GetString(key);
  SplitEach(text, separator, [&](std::string_view piece) {
    float v = 0.f;
    if (!ParseFloat(piece, v)) v = 0.f;
    list.push_back(v);
  });
}

std::vector<std::string> PlayerDataStore::GetStringList(PlayerDataKey key, char separator) {
  std::vector<std::string> list;
  GetStringList(list, key, separator);
  return list;
}
std::vector<int> PlayerDataStore::GetIntList(PlayerDataKey key, char separator) {
  std::vector<int> list;
  GetIntList(list, key, separator);
  return list;
}
std::vector<float> PlayerDataStore::GetFloatList(PlayerDataKey key, char separator) {
  std::vector<float> list;
  GetFloatList(list, key, separator);
  return list;
}

void PlayerDataStore::SetStringList(const std::vector<std::string>& list, PlayerDataKey key, std::string_view separator) {
  // An empty list is stored as empty text, so HasKey is true afterwards although the list reads
  // back empty.
  SetString(key, Join(list, separator, [](const std::string& s) -> const std::string& { return s; }));
}
void PlayerDataStore::SetIntList(const std::vector<int>& list, PlayerDataKey key, std::string_view separator) {
  SetString(key, Join(list, separator, [](int v) { return std::to_string(v); }));
}
void PlayerDataStore::SetFloatList(const std::vector<float>& list, PlayerDataKey key, std::string_view separator) {
  SetString(key, Join(list, separator, [](float v) { return FloatText(v); }));
}
// A null list leaves the earlier stored value as it is, whereas an empty list overwrites it.
void PlayerDataStore::SetStringList(const std::vector<std::string>* list, PlayerDataKey key, std::string_view separator) {
  if (list) SetStringList(*list, key, separator);
}
void PlayerDataStore::SetIntList(const std::vector<int>* list, PlayerDataKey key, std::string_view separator) {
  if (list) SetIntList(*list, key, separator);
}
void PlayerDataStore::SetFloatList(const std::vector<float>* list, PlayerDataKey key, std::string_view separator) {
  if (list) SetFloatList(*list, key, separator);
}
