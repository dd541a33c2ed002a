#pragma once
// Lays out the goods of a level without per-layer parameters directly on the board's boxes: a pool
// of goods in triples, the level's marks, the single-goods columns filled from the pool's end, the
// empty slots of each layer worked out, the pool dealt layer by layer into the other boxes, and the
// shuffle stages that turn the ordered deal into a playable board (LegacyGoodsShuffle.cpp).
//
// Its working state lives for one run, in the current GameContext: only one fill runs at a time, on
// the main thread.
// Every random choice is FillRandom's. Faults of the input are exceptions with their message
// (the board build catches them at the level start); a pool that cannot be resolved is a
// FillPoolError thrown before any box is touched.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "src/levels/LevelRecords.h"

class Goods;
class GoodsBox;

class LegacyGoodsFiller {
 public:
  enum class Which { All, Single, Normal };
  enum class SlotFilter { Any, Filled, Empty };

  // ---- working state of a run (kept in the current GameContext) ----
  static std::vector<GoodsBox*>& CurrentBoxes();
  // Dealt entries become none; the single-box fill removes what it takes.
  static std::vector<Goods*>& PoolGoods();
  // Empty slots of each layer of the normal boxes; its length is the number of layers laid out.
  static std::vector<int>& LayerEmpties();
  // (layer, goods) of every goods moved by a recorded cross-layer swap.
  static std::vector<std::pair<int, Goods*>>& SwapRecord();

  // ---- entry points ----
  // Throws "参数为空" without boxes or level, FillPoolError for a pool that cannot be resolved.
  static void Fill(const std::vector<GoodsBox*>* boxes, const levels::LevelData* level, int goldCount,
                   bool singleResort);
  // Places the pool by the layout instead of dealing it. A faulty row stops the placement with a
  // toast and an error; the goods placed before it stay, and the pool's other goods go back.
  static void FillCustom(const std::vector<GoodsBox*>* boxes, const levels::LevelData* level, int goldCount,
                         const levels::GoodsCustomPosData* layout);
  // Deals the given goods into the normal boxes again, without marks; single-goods boxes keep theirs.
  static void Refill(const std::vector<GoodsBox*>* boxes, const levels::LevelData* level, int goldCount,
                     const std::vector<Goods*>* goods, const std::unordered_map<int, int>* layerCounts,
                     bool singleResort);

  // ---- the steps of a run (public for the tests) ----
  static void BuildPool(const levels::LevelData& level);
  static void FillSingleBoxes(const std::unordered_map<int, int>* counts);
  static void ComputeLayerEmpties(const levels::LevelData& level);
  static void Distribute();
  // Gives the goods that Distribute could not place back to the object pool, with the dealt goods of
  // their triples, so the board keeps whole triples. Logged as an error; the number of goods taken back.
  static int ReturnUnplacedGoods();
  static void Reset();

  // ---- shuffle stages ----
  static void ShuffleLayers(const std::vector<levels::LayerEmptySpec>& emptyRows,
                            const std::vector<levels::LayerEmptySpec>& spanRows, int defaultSpan,
                            const std::vector<levels::LayerEmptySpec>& rateRows, int defaultRate);
  static void FillEmptyLayers(int layer, int limit);
  static void BreakTriples(int layer);
  static void CompleteSingles(int layer, const std::vector<levels::LayerEmptySpec>& emptyRows);
  static void SwapPairs(int layer);
  static void SwapBoxLayers(int layer);
  static void SwapAcrossLayers(int from, int to, int rate);
  static void SwapSingleBoxGoods(int layerCount, int swapCount);

  // ---- shared operations ----
  // Visits the boxes of CurrentBoxes that are present, shown and not closed, in order, with their
  // index in CurrentBoxes; stops at the first visitor call that returns true.
  template <typename F>
  static void ForEachBoxUntil(Which which, F&& visitor);
  template <typename F>
  static void ForEachBox(Which which, F&& action) {
    ForEachBoxUntil(which, [&](GoodsBox* box, int index) {
      action(box, index);
      return false;
    });
  }
  static int LayerCapacity(int layer);
  static int CountPoolGoods();
  static int GoodsInLayer(const GoodsBox* box, int layer);
  static void SwapSlots(GoodsBox* boxA, int layerA, int slotA, GoodsBox* boxB, int layerB, int slotB, bool record);
  static int PickRandomSlot(const std::vector<Goods*>* slots, SlotFilter filter);
  static void SwapRandomSlots(GoodsBox* boxA, int layerA, SlotFilter filterA, GoodsBox* boxB, int layerB,
                              SlotFilter filterB);
  static bool IsGoodsSwapped(const Goods* goods);
  static bool IsLayerSwapped(int layer);

 private:
  static bool Visits(const GoodsBox* box, Which which);
  static void Run(const levels::LevelData& level, int goldCount, bool withMarks, bool withSingleFill);
  static void PlaceCustom(const levels::LevelData& level, int goldCount, const levels::GoodsCustomPosData& layout);
  // Gives every goods left in PoolGoods back to the object pool; their number.
  static int ReleasePoolGoods();
};

template <typename F>
void LegacyGoodsFiller::ForEachBoxUntil(Which which, F&& visitor) {
  const std::vector<GoodsBox*>& boxes = CurrentBoxes();
  for (size_t i = 0; i < boxes.size(); ++i) {
    GoodsBox* box = boxes[i];
    if (Visits(box, which) && visitor(box, static_cast<int>(i))) return;
  }
}
