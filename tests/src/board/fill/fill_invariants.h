#pragma once
// What every goods fill must leave on the board, whichever filler laid it out and whatever the
// seed, and the starter levels to check it on.
//
//   for (const StarterLevel& s : StarterLevels(UsesLegacyFiller)) {
//     BuildBoard(board, s);                                   // the map's boxes, as the board build makes them
//     FillRandom::Seed(seed);
//     LegacyGoodsFiller::Fill(&board.boxes, &s.level, 0, false);
//     EXPECT_EQ(CheckFillInvariants(board.boxes, FillExpect::Of(s.level)), "") << s.name;
//   }
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/core/data/PackagedResources.h"
#include "src/levels/LevelRepository.h"
#include "tests/src/board/BoardTestSupport.h"

namespace fill_test {

// What the fill was asked to do.
struct FillExpect {
  const levels::LevelData* level = nullptr;
  // Goods the fill was given (a refill): exactly these are on the board, each once. Empty: the
  // level's pool, 3 goods per triple of its entries.
  std::vector<const Goods*> goods;
  int goldCount = 0;

  static FillExpect Of(const levels::LevelData& level, int goldCount = 0) {
    FillExpect e;
    e.level = &level;
    e.goldCount = goldCount;
    return e;
  }
};

// A box that holds fixed goods (the single-goods columns): they take no drops and no chains.
inline bool HoldsFixedGoods(const GoodsBox* box) { return box->GetFixedGoodsCount() > 0; }

// Every fault found, one a line; empty when every invariant holds:
// - every goods of the pool is placed exactly once, and nothing else is (no goods in two slots);
// - every entity name is set and its count is a multiple of 3;
// - no layer holds more slots than its box has, no box more layers than its limit or its column;
// - marks only where allowed and no more than asked: no hidden goods of an excluded name, gifts
//   neither hidden nor gold, gold in whole triples, chains only in shown, open-kind normal boxes;
// - the board is neither won (every layer empty or a triple) nor dead (no free front slot).
inline std::string CheckFillInvariants(const std::vector<GoodsBox*>& boxes, const FillExpect& expect) {
  std::string faults;
  auto fault = [&](const std::string& text) { faults += text + "\n"; };
  std::set<const Goods*> seen;
  std::map<std::string, int> perName, goldPerName;
  int hidden = 0, gifts = 0, chains = 0, ladybugs = 0, freeFront = 0;
  bool won = true;
  for (size_t b = 0; b < boxes.size(); ++b) {
    const GoodsBox* box = boxes[b];
    if (!box) continue;
    const std::string where = "box " + std::to_string(b);
    const int limit = HoldsFixedGoods(box) ? box->GetFixedGoodsCount() : box->GetLayerLimit();
    if (limit > 0 && box->GetLayerCount() > limit)
      fault(where + " has " + std::to_string(box->GetLayerCount()) + " layers, limit " + std::to_string(limit));
    const bool chainable = box->IsActive && !HoldsFixedGoods(box) &&
                           box->Placement.Type != static_cast<int>(BoxType::ClosedBox);
    if (box->IsActive && !HoldsFixedGoods(box)) {
      const GoodsLayer* front = box->GetLayer(0);
      freeFront += front ? static_cast<int>(std::count(front->begin(), front->end(), nullptr)) : box->GetSlotCount();
    }
    for (int l = 0; l < box->GetLayerCount(); ++l) {
      const GoodsLayer* layer = box->GetLayer(l);
      if (!layer) continue;
      std::string triple;
      if (!GoodsBox::IsGoodsListEmpty(layer) && !GoodsBox::TryGetTripleName(layer, triple)) won = false;
      if (static_cast<int>(layer->size()) > box->GetSlotCount())
        fault(where + " layer " + std::to_string(l) + " holds " + std::to_string(layer->size()) + " slots");
      for (const Goods* g : *layer) {
        if (!g) continue;
        if (!seen.insert(g).second) fault(where + ": a goods of " + g->EntityName + " sits in two slots");
        if (g->EntityName.empty()) fault(where + ": a goods without an entity name");
        ++perName[g->EntityName];
        if (g->IsHidden) {
          ++hidden;
          if (levels::LevelRepository::IsHideExcluded(g->EntityName)) fault(where + ": hidden " + g->EntityName + " may not be hidden");
        }
        if (g->IsGift) {
          ++gifts;
          if (g->IsHidden || g->GoldCoat != 0) fault(where + ": a gift that is hidden or gold");
        }
        if (g->GoldCoat != 0) ++goldPerName[g->EntityName];
        if (g->HasLadyBug) ++ladybugs;
        if (g->HasLockChain) {
          ++chains;
          if (!chainable) fault(where + ": a lock chain on a closed, hidden or single-goods box");
        }
      }
    }
  }
  for (const auto& [name, count] : perName)
    if (count % 3 != 0) fault(name + " placed " + std::to_string(count) + " times");
  for (const auto& [name, count] : goldPerName)
    if (count % 3 != 0) fault(name + " gold on " + std::to_string(count) + " goods");

  int expected = 0;
  if (!expect.goods.empty()) {
    expected = static_cast<int>(expect.goods.size());
    for (const Goods* g : expect.goods)
      if (!seen.count(g)) fault("a given goods of " + g->EntityName + " is not on the board");
  } else if (expect.level) {
    for (const levels::LevelGoodsEntry& e : expect.level->GoodsEntries) expected += 3 * std::max(0, e.Triples);
  }
  if (static_cast<int>(seen.size()) != expected)
    fault(std::to_string(seen.size()) + " goods placed of " + std::to_string(expected));
  if (expect.level && expect.goods.empty()) {
    const levels::LevelData& level = *expect.level;
    if (hidden > std::max(0, level.HiddenCount)) fault(std::to_string(hidden) + " hidden goods");
    if (gifts > 3 * std::max(0, level.GiftCount)) fault(std::to_string(gifts) + " gifts");
    if (chains > std::max(0, level.LockChainCount)) fault(std::to_string(chains) + " lock chains");
    if (ladybugs > std::max(0, level.LadyBugCount)) fault(std::to_string(ladybugs) + " ladybugs");
    int gold = 0;
    for (const auto& [name, count] : goldPerName) gold += count;
    if (gold > 3 * std::max(0, expect.goldCount)) fault(std::to_string(gold) + " gold goods");
  }
  if (expected > 0 && won) fault("the board starts won");
  if (expected > 0 && freeFront == 0) fault("the board starts dead: no free front slot");
  return faults;
}

// ---- the starter levels ----

struct StarterLevel {
  std::string name;  // the level file: "12", "12_1"
  levels::LevelData level;
  levels::MapData map;
  std::optional<levels::GoodsCustomPosData> layout;  // the level's custom layout, for variant 0
};

inline bool UsesLegacyFiller(const levels::LevelData& level) { return level.LayerParams.empty(); }
inline bool UsesLayeredFiller(const levels::LevelData& level) { return !level.LayerParams.empty(); }

// Every packed level (build assets) that the predicate picks, with its map, in file-name order.
// Loads through the repository, as the game does.
inline std::vector<StarterLevel> StarterLevels(const std::function<bool(const levels::LevelData&)>& pick) {
  std::vector<std::string> names;
  const std::filesystem::path dir = PackagedResources::Root() / "Levels";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  std::vector<StarterLevel> out;
  for (const std::string& name : names) {
    const size_t cut = name.find('_');
    const int id = std::stoi(name.substr(0, cut));
    const int variant = cut == std::string::npos ? 0 : std::stoi(name.substr(cut + 1));
    std::optional<levels::LevelData> level = levels::LevelRepository::LoadLevel(id, variant);
    if (!level || !pick(*level)) continue;
    std::optional<levels::MapData> map = levels::LevelRepository::LoadMap(level->MapId);
    if (!map) continue;
    StarterLevel s{name, std::move(*level), std::move(*map), std::nullopt};
    if (variant == 0) s.layout = levels::LevelRepository::LoadCustomPositions(id);
    out.push_back(std::move(s));
  }
  return out;
}

// Clears the board and builds the map's boxes on it as the board build does: one box per
// placement of a known kind, at its grid place, with the level's parameter override when one names it.
inline void BuildBoard(TestBoard& board, const levels::MapData& map, const levels::LevelData& level) {
  board.ClearAll();
  for (const levels::BoxPlacement& p : map.Placements) {
    std::unique_ptr<GoodsBox> box = GoodsBox::Create(p.Type);
    if (!box) continue;
    box->Placement = p;
    box->Column = p.Column;
    box->Row = p.Row;
    box->Build(board.GetGameRoot());
    std::vector<int> params(p.Params.begin(), p.Params.end());
    for (const levels::BoxParamOverride& o : level.BoxParamOverrides)
      if (o.BoxSerial == p.Serial) {
        if (!o.Params.empty()) params.assign(o.Params.begin(), o.Params.end());
        break;
      }
    box->SetParams(params);
    board.boxes.push_back(box.get());
    board.owned.push_back(std::move(box));
  }
}
inline void BuildBoard(TestBoard& board, const StarterLevel& s) { BuildBoard(board, s.map, s.level); }

}  // namespace fill_test
