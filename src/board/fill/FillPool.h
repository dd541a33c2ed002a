#pragma once
// The goods pool as both fillers make it from a level record: each entry's name resolved once per
// triple (wildcards "?" and "!category" pick an entity the level does not hold yet while the
// category has one), three names per triple in entry order; and the check that runs on the resolved
// names before a filler creates or places anything.
//
//   std::vector<std::string> names = FillPool::ResolveCheckedPoolNames(level);  // throws FillPoolError
//   ... make three goods per triple from names, place them ...
#include <stdexcept>
#include <string>
#include <vector>

#include "src/levels/LevelRecords.h"

// A level whose pool cannot be made (a goods without an entity). Thrown before anything is placed;
// by then the fault is logged and shown as a toast, so the level start only has to stay put.
class FillPoolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FillPool {
 public:
  // "?" is a wildcard of the empty category (any entity); "!" + text a wildcard of the category
  // named by the text with every "!" removed. Any other name is an entity name (false).
  static bool ParseWildcard(const std::string& name, std::string& category);
  // A random entity of the category (empty: every entity not deleted) that `used` does not hold;
  // without `used`, any of them. Empty when there is none.
  static std::string PickEntity(const std::string& category, const std::vector<std::string>* used);
  // The name itself, or a wildcard's pick: first avoiding `used`, then not; then any entity
  // (logged: "分类{0}中未能选出可用元素"); empty when the catalogue has none ("一个元素都没有？！").
  static std::string ResolveEntityName(const std::string& name, const std::vector<std::string>* used);
  // Three names per triple of each entry, in entry order; each triple resolved against the names
  // before it. Names may be empty: check them before use.
  static std::vector<std::string> ResolvePoolNames(const levels::LevelData& level);
  // Logs, toasts and throws FillPoolError when a name is empty (the entry it came from is named).
  static void ValidatePoolNames(const levels::LevelData& level, const std::vector<std::string>& names);
  // ResolvePoolNames then ValidatePoolNames.
  static std::vector<std::string> ResolveCheckedPoolNames(const levels::LevelData& level);
};
