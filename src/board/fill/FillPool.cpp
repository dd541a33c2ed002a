/*
 * Turns the goods entries of a level into a flat list of names, three equal ones in a row per
 * triple, and refuses the level if one comes out empty. The list built so far is itself the set of
 * used names, so each wildcard avoids what earlier triples hold and results depend on entry order.
 * Nothing is created or placed here; a refusal leaves as FillPoolError.
 */
#include "src/board/fill/FillPool.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "src/board/fill/FillRandom.h"
#include "src/core/Log.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/EntityCatalog.h"
#include "src/levels/LevelBounds.h"

bool FillPool::ParseWildcard(const std::string& name, std::string& category) {
  category.clear();
  if (name == "?") return true;
  if (!name.empty() && name[0] == '!') {
    for (char c : name)
      if (c != '!') category.push_back(c);
    return true;
  }
  return false;
}

std::string FillPool::PickEntity(const std::string& category, const std::vector<std::string>* used) {
  std::vector<std::string> candidates;
  levels::EntityCatalog::GetEntitiesInCategories(&candidates, {category});
  // Draws without replacement: a used candidate is erased before the next draw, so the loop ends
  // after at most one draw per candidate.
  while (!candidates.empty()) {
    const int i = FillRandom::Index(candidates.size());
    std::string& pick = candidates[static_cast<size_t>(i)];
    if (!used || std::find(used->begin(), used->end(), pick) == used->end()) return pick;
    candidates.erase(candidates.begin() + i);
  }
  return {};
}

std::string FillPool::ResolveEntityName(const std::string& name, const std::vector<std::string>* used) {
  std::string category;
  if (!ParseWildcard(name, category)) return name;
  std::string pick = PickEntity(category, used);
  if (pick.empty()) pick = PickEntity(category, nullptr);
  if (pick.empty()) {
    Log::ErrorFormat("分类{0}中未能选出可用元素", category);
    pick = PickEntity(std::string(), used);
    if (pick.empty()) pick = PickEntity(std::string(), nullptr);
  }
  if (pick.empty()) Log::Error("一个元素都没有？！");
  return pick;
}

std::vector<std::string> FillPool::ResolvePoolNames(const levels::LevelData& level) {
  // The counts come from level data: more triples than a board holds are refused, never looped over.
  const int32_t triples = levels::LevelBounds::TotalTriples(level);
  // A negative total means the level is refused; this has to come before the total is used as a
  // size below.
  if (triples < 0) {
    const std::string message = engine::FormatComposite("FillPool: the goods of level {0} come to more than the {1} triples a board holds",
                                                        {level.Id, levels::LevelBounds::kMaxTriples});
    Log::Error(message);
    throw FillPoolError(message);
  }
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(triples) * 3);
  for (const levels::LevelGoodsEntry& entry : level.GoodsEntries) {
    // An entry with zero or negative triples adds no names.
    for (int t = 0; t < entry.Triples; ++t) {
      std::string name = ResolveEntityName(entry.Name, &names);
      names.insert(names.end(), 3, name);
    }
  }
  return names;
}

void FillPool::ValidatePoolNames(const levels::LevelData& level, const std::vector<std::string>& names) {
  const auto empty = std::find(names.begin(), names.end(), std::string());
  if (empty == names.end()) return;
  // Which entry the nameless triple came from.
  const int triple = static_cast<int>(empty - names.begin()) / 3;
  // Walks the entries as running totals. With entries of 2 and 3 triples, an empty name at index 9
  // is triple 3: not below 2, but below 2 + 3, so the second entry is named.
  int first = 0;
  std::string entryName;
  for (const levels::LevelGoodsEntry& entry : level.GoodsEntries) {
    if (entry.Triples <= 0) continue;
    if (triple < first + entry.Triples) {
      entryName = entry.Name;
      break;
    }
    first += entry.Triples;
  }
  const std::string message = engine::FormatComposite("关卡{0}的商品“{1}”没有可用的元素，无法开始", {level.Id, entryName});
  Log::Error(message);
  // Without a live UI root there is no toast, but the exception still stops the fill.
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(message, false);
  throw FillPoolError(message);
}

std::vector<std::string> FillPool::ResolveCheckedPoolNames(const levels::LevelData& level) {
  std::vector<std::string> names = ResolvePoolNames(level);
  ValidatePoolNames(level, names);
  return names;
}
