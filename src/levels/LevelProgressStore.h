#pragma once
// The per-kind level counters that the variant walk reads and writes: current variant, failures of
// the current level and the variant base. They live in the player data store; the repository reaches
// them through this interface so that the game wires the real store and tests use a map.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "src/levels/LevelRecords.h"

namespace levels {

class ILevelProgressStore {
 public:
  virtual ~ILevelProgressStore() = default;
  virtual int32_t GetLevelVariant(LevelKind kind) = 0;
  virtual void SetLevelVariant(LevelKind kind, int32_t value) = 0;
  virtual int32_t GetLevelVariantSum(LevelKind kind) = 0;
  virtual void SetLevelVariantSum(LevelKind kind, int32_t value) = 0;
  virtual int32_t GetLevelFailTimes(LevelKind kind) = 0;
};

// Storage keys of the counters by kind; none where a kind has no key (reads 0, writes ignored).
// Try shares the failures of Normal and has no variant base.
std::optional<std::string> LevelVariantKey(LevelKind kind);
std::optional<std::string> LevelVariantSumKey(LevelKind kind);
std::optional<std::string> LevelFailTimesKey(LevelKind kind);

// Counters kept under their player-data key names by two functions (get int, set int), e.g. over
// PlayerDataStore. Without functions the values live in a map of this object.
class KeyedLevelProgressStore : public ILevelProgressStore {
 public:
  using Getter = std::function<int32_t(const std::string& key)>;
  using Setter = std::function<void(const std::string& key, int32_t value)>;

  KeyedLevelProgressStore() = default;
  KeyedLevelProgressStore(Getter get, Setter set) : get_(std::move(get)), set_(std::move(set)) {}

  int32_t GetLevelVariant(LevelKind kind) override { return Get(LevelVariantKey(kind)); }
  void SetLevelVariant(LevelKind kind, int32_t value) override { Set(LevelVariantKey(kind), value); }
  int32_t GetLevelVariantSum(LevelKind kind) override { return Get(LevelVariantSumKey(kind)); }
  void SetLevelVariantSum(LevelKind kind, int32_t value) override { Set(LevelVariantSumKey(kind), value); }
  int32_t GetLevelFailTimes(LevelKind kind) override { return Get(LevelFailTimesKey(kind)); }

  // Direct access by key (tests and tools).
  int32_t GetInt(const std::string& key) { return get_ ? get_(key) : (values_.count(key) ? values_[key] : 0); }
  void SetInt(const std::string& key, int32_t value) {
    if (set_) set_(key, value);
    else values_[key] = value;
  }

 private:
  int32_t Get(const std::optional<std::string>& key) { return key ? GetInt(*key) : 0; }
  void Set(const std::optional<std::string>& key, int32_t value) {
    if (key) SetInt(*key, value);
  }

  Getter get_;
  Setter set_;
  std::map<std::string, int32_t> values_;
};

}  // namespace levels

namespace levels {

// The counters in the player data store (PlayerDataStore, keys LevelVarientNormal ...): the default
// store of the repository. Without a store to read (no engine yet) a read gives 0 and a write is
// dropped, each with a log line.
class PlayerDataLevelProgressStore : public ILevelProgressStore {
 public:
  int32_t GetLevelVariant(LevelKind kind) override { return Get(LevelVariantKey(kind)); }
  void SetLevelVariant(LevelKind kind, int32_t value) override { Set(LevelVariantKey(kind), value); }
  int32_t GetLevelVariantSum(LevelKind kind) override { return Get(LevelVariantSumKey(kind)); }
  void SetLevelVariantSum(LevelKind kind, int32_t value) override { Set(LevelVariantSumKey(kind), value); }
  int32_t GetLevelFailTimes(LevelKind kind) override { return Get(LevelFailTimesKey(kind)); }

 private:
  static int32_t Get(const std::optional<std::string>& key);
  static void Set(const std::optional<std::string>& key, int32_t value);
};

}  // namespace levels
