/*
 * Decides whether a level record and its map can become a board, by walking the checks in a fixed
 * order and answering with the text of the first one that fails. The map is checked first, then
 * the goods total, because the later limits on counts and empty slots are derived from that total.
 * Nothing is kept between calls and neither record is changed.
 */
#include "src/levels/LevelBounds.h"

#include <fmt/format.h>

namespace levels {

// Each entry is checked before it is added, so a negative count cannot offset a large one. Entries
// of 1500 and 600 pass singly, but their sum of 2100 exceeds kMaxTriples and gives -1.
int32_t LevelBounds::TotalTriples(const LevelData& level) {
  int64_t total = 0;
  for (const LevelGoodsEntry& entry : level.GoodsEntries) {
    if (entry.Triples < 0 || entry.Triples > kMaxTriples) return -1;
    total += entry.Triples;
  }
  return total > kMaxTriples ? -1 : static_cast<int32_t>(total);
}

std::string LevelBounds::Problem(const LevelData& level, const MapData* map) {
  if (!map) return fmt::format("its map {} is missing", level.MapId);
  if (map->Placements.empty()) return fmt::format("its map {} has no boxes", map->Id);
  if (map->Placements.size() > static_cast<size_t>(kMaxBoxes))
    return fmt::format("its map {} has {} boxes, more than the {} a board holds", map->Id, map->Placements.size(), kMaxBoxes);
  for (const BoxPlacement& p : map->Placements) {
    if (p.Column < 0 || p.Column > kMaxColumn || p.Row < 0 || p.Row > kMaxRow)
      return fmt::format("box {} of map {} stands at column {}, row {}, outside the board (columns and rows 0 to {})",
                         p.Serial, map->Id, p.Column, p.Row, kMaxColumn);
    // The upper end is exclusive: kBoxTypeCount itself is already refused.
    if (p.Type < 0 || p.Type >= kBoxTypeCount) return fmt::format("box {} of map {} is of no known kind ({})", p.Serial, map->Id, p.Type);
    if (p.Params.size() > static_cast<size_t>(kMaxBoxParams))
      return fmt::format("box {} of map {} has {} parameters", p.Serial, map->Id, p.Params.size());
  }
  const int32_t triples = TotalTriples(level);
  if (triples < 0) return fmt::format("its goods come to more than the {} triples a board holds (or a count is below 0)", kMaxTriples);
  if (triples == 0) return "it has no goods";
  // Three goods to a triple: 12 triples make 36 goods, so a HiddenCount of 36 passes and 37 is
  // refused.
  const int64_t goods = int64_t{triples} * 3;
  const int64_t boxes = static_cast<int64_t>(map->Placements.size());
  const std::pair<const char*, int32_t> marks[] = {
      {"HiddenCount", level.HiddenCount},       {"GiftCount", level.GiftCount},
      {"LadyBugCount", level.LadyBugCount},     {"LockChainCount", level.LockChainCount},
      {"BlindBoxCount", level.BlindBoxCount},   {"SingleSwapCount", level.SingleSwapCount},
  };
  for (const auto& [name, count] : marks)
    if (count < 0 || count > goods) return fmt::format("{} is {}, outside 0 to its {} goods", name, count, goods);
  if (level.LockBoxCount < 0 || level.LockBoxCount > boxes)
    return fmt::format("LockBoxCount is {}, outside 0 to its {} boxes", level.LockBoxCount, boxes);
  // A layer's empty slots are goods places; spans and rates are values of their own, held to a
  // bound that no loop over them can take long to reach.
  for (const auto* list : {&level.LayerEmptySpecs, &level.SwapSpans, &level.SwapRates}) {
    // The list's address picks the limit, which is why the loop goes over pointers and not copies.
    const int64_t most = list == &level.LayerEmptySpecs ? goods : kMaxSetting;
    for (const LayerEmptySpec& row : *list)
      if (row.Layer < 0 || row.Layer > kMaxTriples || row.EmptySlots < 0 || row.EmptySlots > most)
        return fmt::format("a layer setting ({}, {}) is outside the board", row.Layer, row.EmptySlots);
  }
  for (const BoxParamOverride& o : level.BoxParamOverrides)
    if (o.Params.size() > static_cast<size_t>(kMaxBoxParams))
      return fmt::format("the parameters of box {} number {}", o.BoxSerial, o.Params.size());
  // An empty text is the only answer that means the level fits.
  return {};
}

}  // namespace levels
