#pragma once
// One list of the player data store, kept as "a,b,c" under its key: read on first use, kept in
// memory for the run, and stored whole at every change. A feature's record type holds one per key.
//
//   StoredList<int> claimed{PlayerDataKey::WinStreakClaimRecord};
//   if (!claimed.Has(3)) claimed.AddUnique(3);
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "src/player/PlayerDataKey.h"
#include "src/player/PlayerDataStore.h"

// "{0}-{1}-{2}" of year, month and day without leading zeros: how the dated lists store a day.
inline std::string DatedText(int year, int month, int day) {
  return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

template <class T>
class StoredList {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, std::string>, "int or text lists only");

 public:
  explicit StoredList(PlayerDataKey key) : key_(key) {}

  // The cached list itself; a caller that changes it in place calls Save.
  std::vector<T>& Items() {
    if (!items_) {
      if constexpr (std::is_same_v<T, int>) items_ = PlayerDataStore::GetIntList(key_, ',');
      else items_ = PlayerDataStore::GetStringList(key_, ',');
    }
    return *items_;
  }
  void Save() {
    if constexpr (std::is_same_v<T, int>) PlayerDataStore::SetIntList(Items(), key_, ",");
    else PlayerDataStore::SetStringList(Items(), key_, ",");
  }

  template <class V>
  bool Has(const V& v) {
    const auto& l = Items();
    return std::find(l.begin(), l.end(), v) != l.end();
  }
  // Appends the value unless present, then stores the list.
  template <class V>
  void AddUnique(const V& v) {
    if (Has(v)) return;
    Items().emplace_back(v);
    Save();
  }
  // The element at `index`; T{} below 0 or past the list.
  T At(int index) {
    const auto& l = Items();
    if (index < 0 || index >= static_cast<int>(l.size())) return T{};
    return l[static_cast<size_t>(index)];
  }
  // Grows the list with T{} up to `index`, sets the element and stores; an index below 0 changes nothing.
  void SetAt(int index, T v) {
    if (index < 0) return;
    auto& l = Items();
    if (static_cast<int>(l.size()) <= index) l.resize(static_cast<size_t>(index) + 1);
    l[static_cast<size_t>(index)] = std::move(v);
    Save();
  }
  // Forgets the cached list, so the next use reads the store.
  void Forget() { items_.reset(); }
  // Empties the list and stores the empty list, loaded or not.
  void Clear() {
    items_.emplace();
    Save();
  }

 private:
  PlayerDataKey key_;
  std::optional<std::vector<T>> items_;
};
