/*
 * Fills the boxes directly from a pool of goods, without a separate plan. Fill and Refill load the
 * pool and the box list and hand over to Run, which serves the single boxes, works out the empty
 * slots per layer, deals the pool over the normal boxes, takes back triples that did not fit, then
 * shuffles. FillCustom places the pool by a given layout instead. The steps share one RunState in
 * the current GameContext, so their order matters: each reads what the one before left in the
 * pool, the empties list and the swap record. A placed goods leaves the pool as a null entry or a
 * removed one, so whatever is still in it is unplaced.
 */
#include "src/board/fill/LegacyGoodsFiller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Format.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/board/fill/FillMarks.h"
#include "src/board/fill/FillPool.h"
#include "src/board/fill/FillRandom.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/view/UIViewRoot.h"

namespace {

constexpr const char* kMissingArguments = "参数为空";

struct RunState {
  std::vector<GoodsBox*> currentBoxes;
  // Goods still to be placed. Distribute and PlaceCustom null an entry once it is on a box, while
  // FillSingleBoxes removes entries from the back.
  std::vector<Goods*> poolGoods;
  // Empty slots wanted per layer; the position in the list is the layer.
  std::vector<int> layerEmpties;
  // Each pair holds the layer a goods ended up in after a recorded swap, and the goods.
  std::vector<std::pair<int, Goods*>> swapRecord;
  // The pool as it was when the run started: triple k is entries 3k .. 3k+2, wherever they went.
  std::vector<Goods*> runPool;
};

RunState& Working() { return GameContext::Current().Get<RunState>(); }

void ShowToast(const std::string& text) {
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(text, false);
}

template <typename T, typename F>
std::string JoinList(const std::vector<T>& list, F&& text) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ", ";
    out += text(list[i]);
  }
  return out + "]";
}

// Takes the goods off whatever slot of the boxes holds it; whether one did.
bool TakeOffBoard(const std::vector<GoodsBox*>& boxes, const Goods* goods) {
  for (GoodsBox* box : boxes) {
    if (!box) continue;
    for (GoodsLayer* layer : box->GetLayers()) {
      if (!layer) continue;
      for (Goods*& slot : *layer)
        if (slot == goods) {
          slot = nullptr;
          // The slot is written directly, so the box has to be told that its layers changed. The
          // layer itself stays, with an empty slot.
          box->OnLayersChanged();
          return true;
        }
    }
  }
  return false;
}

}  // namespace

std::vector<GoodsBox*>& LegacyGoodsFiller::CurrentBoxes() { return Working().currentBoxes; }
std::vector<Goods*>& LegacyGoodsFiller::PoolGoods() { return Working().poolGoods; }
std::vector<int>& LegacyGoodsFiller::LayerEmpties() { return Working().layerEmpties; }
std::vector<std::pair<int, Goods*>>& LegacyGoodsFiller::SwapRecord() { return Working().swapRecord; }

// ---- entry points ----

void LegacyGoodsFiller::Fill(const std::vector<GoodsBox*>* boxes, const levels::LevelData* level, int goldCount,
                             bool singleResort) {
  if (!boxes || !level) throw std::invalid_argument(kMissingArguments);
  BuildPool(*level);
  CurrentBoxes() = *boxes;
  Run(*level, goldCount, true, true);
}

void LegacyGoodsFiller::Refill(const std::vector<GoodsBox*>* boxes, const levels::LevelData* level, int goldCount,
                               const std::vector<Goods*>* goods, const std::unordered_map<int, int>* layerCounts,
                               bool singleResort) {
  // Unlike Fill and FillCustom, this returns instead of throwing. Past this point the goods belong
  // to the run, which releases those it cannot place.
  if (!boxes || !level || !goods) {
    // The caller keeps the goods it took off the board.
    Log::Error(kMissingArguments);
    return;
  }
  PoolGoods().clear();
  for (Goods* g : *goods)
    if (g) PoolGoods().push_back(g);
  CurrentBoxes() = *boxes;
  // Both flags are off: the goods get no new marks, and the single boxes are neither filled nor
  // swapped.
  Run(*level, goldCount, false, false);
}

void LegacyGoodsFiller::FillCustom(const std::vector<GoodsBox*>* boxes, const levels::LevelData* level,
                                   int goldCount, const levels::GoodsCustomPosData* layout) {
  if (!boxes || !level || !layout) throw std::invalid_argument(kMissingArguments);
  // Outside the try, so a fault in the level's names reaches the caller, while a fault in the
  // layout is only shown and logged.
  BuildPool(*level);
  try {
    CurrentBoxes() = *boxes;
    PlaceCustom(*level, goldCount, *layout);
  } catch (const std::exception& e) {
    ShowToast(e.what());
    Log::ErrorFormat("{0}\n{1}", std::string(e.what()), std::string("LegacyGoodsFiller::FillCustom"));
  }
  // Goods the layout did not place would be lost with the next run's pool.
  if (const int left = ReleasePoolGoods(); left > 0)
    Log::ErrorFormat("自定义布局有{0}个商品没有放置", left);
}

void LegacyGoodsFiller::PlaceCustom(const levels::LevelData& level, int goldCount,
                                    const levels::GoodsCustomPosData& layout) {
  FillMarks::MarkBeforePlacement(PoolGoods(), level, goldCount);
  const int poolSize = static_cast<int>(PoolGoods().size());
  const int boxCount = static_cast<int>(CurrentBoxes().size());
  for (size_t i = 0; i < layout.Data.size(); ++i) {
    const std::vector<levels::GoodsCustomPos>& group = layout.Data[i].Pos;
    for (size_t j = 0; j < group.size(); ++j) {
      const levels::GoodsCustomPos& pos = group[j];
      const int index = static_cast<int>(3 * i + j);
      if (index >= poolSize)
        throw std::out_of_range(engine::FormatComposite("元素索引{0}(组索引{1}组内索引{2})超出元素范围{3}",
                                                        {index, static_cast<int>(i), static_cast<int>(j), poolSize}));
      // Box is a position in the box list given by the caller, not a serial; a null box there
      // counts as out of range.
      if (pos.Box < 0 || pos.Box >= boxCount || !CurrentBoxes()[static_cast<size_t>(pos.Box)])
        throw std::out_of_range(engine::FormatComposite("盒子索引{0}超出了盒子范围{1}", {pos.Box, boxCount}));
      GoodsBox* box = CurrentBoxes()[static_cast<size_t>(pos.Box)];
      if (pos.Pos < 0 || pos.Pos >= box->GetSlotCount())
        throw std::out_of_range(
            engine::FormatComposite("位置索引{0}超出了盒子每层最大数量{1}", {pos.Pos, box->GetSlotCount()}));
      // No layout needs more layers than the pool has goods; a box's layer limit holds too.
      const int layerLimit = box->GetLayerLimit() > 0 ? std::min(box->GetLayerLimit(), poolSize) : poolSize;
      if (pos.Layer < 0 || pos.Layer >= layerLimit)
        throw std::out_of_range(engine::FormatComposite("层索引{0}超出了盒子层数范围{1}", {pos.Layer, layerLimit}));
      Goods* goods = PoolGoods()[static_cast<size_t>(index)];
      // The entry is null once its goods is on a box, so a layout that reaches the same index
      // twice stops here.
      if (!goods)
        throw std::out_of_range(engine::FormatComposite("元素索引{0}(组索引{1}组内索引{2})已经放置过",
                                                        {index, static_cast<int>(i), static_cast<int>(j)}));
      box->PutGoodsAt(goods, pos.Layer, pos.Pos);
      // An occupied slot keeps its goods; this one stays in the pool then.
      if (box->GetGoods(pos.Layer, pos.Pos) == goods) PoolGoods()[static_cast<size_t>(index)] = nullptr;
    }
  }
  FillMarks::MarkAfterPlacement(CurrentBoxes(), level);
}

// ---- the run ----

void LegacyGoodsFiller::Run(const levels::LevelData& level, int goldCount, bool withMarks, bool withSingleFill) {
  try {
    // Copied before the single boxes take entries off the back and Distribute nulls the rest;
    // ReturnUnplacedGoods needs this copy to find the other members of a triple.
    Working().runPool = PoolGoods();
    if (withMarks) FillMarks::MarkBeforePlacement(PoolGoods(), level, goldCount);
    if (withSingleFill) FillSingleBoxes(nullptr);
    LayerEmpties().clear();
    // Has to follow the single boxes, because it counts only the goods they left for the normal
    // ones.
    ComputeLayerEmpties(level);
    Log::InfoFormat("Layers:{0}", JoinList(LayerEmpties(), [](int v) { return std::to_string(v); }));
    Distribute();
    // Runs before the shuffle, so the swap record cannot end up holding goods released here.
    ReturnUnplacedGoods();
    ShuffleLayers(level.LayerEmptySpecs, level.SwapSpans, level.DefaultSwapSpan, level.SwapRates,
                  level.DefaultSwapRate);
    // A refill leaves the single-goods columns as they are: their goods were not taken off.
    if (withSingleFill) SwapSingleBoxGoods(static_cast<int>(LayerEmpties().size()), level.SingleSwapCount);
    // Kept until the swaps are done: they address layers by index, and removing a layer would move
    // those above it.
    for (GoodsBox* box : CurrentBoxes())
      if (box) box->RemoveEmptyLayers();
    if (withMarks) FillMarks::MarkAfterPlacement(CurrentBoxes(), level);
  } catch (...) {
    // What is on the boxes stays; what was not placed goes back to the object pool.
    ReleasePoolGoods();
    Reset();
    throw;
  }
  Reset();
}

void LegacyGoodsFiller::Reset() {
  CurrentBoxes().clear();
  PoolGoods().clear();
  LayerEmpties().clear();
  SwapRecord().clear();
  Working().runPool.clear();
}

// Nulls each entry as it is released, so a second call finds nothing and returns 0.
int LegacyGoodsFiller::ReleasePoolGoods() {
  int released = 0;
  for (Goods*& g : PoolGoods()) {
    if (!g) continue;
    Pool<Goods>::Release(g);
    g = nullptr;
    ++released;
  }
  return released;
}

// ---- pool ----

void LegacyGoodsFiller::BuildPool(const levels::LevelData& level) {
  // Resolved and checked before the first goods is made.
  const std::vector<std::string> names = FillPool::ResolveCheckedPoolNames(level);
  PoolGoods().clear();
  PoolGoods().reserve(names.size());
  for (const std::string& name : names) {
    Goods* g = Pool<Goods>::Get();
    g->EntityName = name;
    PoolGoods().push_back(g);
  }
  Log::InfoFormat("所有元素数量:{0}\n{1}", static_cast<int>(names.size()),
                  JoinList(names, [](const std::string& n) { return n; }));
}

void LegacyGoodsFiller::FillSingleBoxes(const std::unordered_map<int, int>* counts) {
  std::vector<std::pair<GoodsBox*, int>> noted;
  int most = 0;
  ForEachBox(Which::Single, [&](GoodsBox* box, int) {
    int count = box->GetFixedGoodsCount();
    // The given count can only lower a box's fixed count; a serial missing from the map keeps it.
    if (counts)
      if (auto it = counts->find(box->Placement.Serial); it != counts->end()) count = std::min(count, it->second);
    noted.emplace_back(box, count);
    most = std::max(most, count);
  });
  // Goods are dealt in rounds, one per box, so layer 0 is served in every box before layer 1.
  // Counts of 2 and 3 give the order A, B, A, B, B. If the pool runs out, the remaining turns are
  // skipped.
  for (int j = 0; j < most; ++j)
    for (auto& [box, count] : noted) {
      if (count <= j || PoolGoods().empty()) continue;
      Goods* g = PoolGoods().back();
      PoolGoods().pop_back();
      box->AppendGoods(g);
    }
  const auto filled = std::count_if(noted.begin(), noted.end(), [](const auto& n) { return n.second > 0; });
  // With three boxes, a full round takes three neighbouring entries, such as 6, 7 and 8 of nine,
  // and so can put a whole triple in one layer. The loop below then swaps layers 0 and 1, 2 and 3,
  // and so on, in one random box per pair, which spreads such triples over two layers. Other box
  // counts do not line up with triples and are left alone.
  if (filled % 3 != 0) return;
  std::vector<GoodsBox*> candidates;
  for (int layer = 0; layer < most; layer += 2) {
    candidates.clear();
    for (auto& [box, count] : noted)
      if (box->GetLayer(layer + 1)) candidates.push_back(box);
    if (candidates.empty()) continue;
    GoodsBox* box = candidates[static_cast<size_t>(FillRandom::Index(candidates.size()))];
    SwapSlots(box, layer, 0, box, layer + 1, 0, false);
  }
}

// ---- empty slots per layer ----

void LegacyGoodsFiller::ComputeLayerEmpties(const levels::LevelData& level) {
  const std::vector<levels::LayerEmptySpec>& rows = level.LayerEmptySpecs;
  // The sign selects the mode: zero or more is a percentage of the goods, spread over the layers;
  // a negative value is a fixed number of empty slots for each layer.
  if (level.EmptyRate >= 0) {
    const int goods = CountPoolGoods();
    // Halves go to the even neighbour (the default rounding mode).
    int rest = static_cast<int>(std::nearbyint(level.EmptyRate / 100.0 * goods));
    int rowSum = 0;
    for (const levels::LayerEmptySpec& r : rows) rowSum += r.EmptySlots;
    // Layers are added until they hold the goods and the empties together: 36 goods with 9 empties
    // need 45 slots, which takes three layers of 18.
    int needed = goods + std::max(rowSum, rest);
    int layers = 0;
    while (needed > 0) {
      const int capacity = LayerCapacity(layers);
      if (capacity <= 0) {
        const std::string message =
            engine::FormatComposite("填充商品出错，{0}层无法放置商品，请检查", {layers + 1});
        Log::Error(message);
        ShowToast(message);
        // Leaves the empties list empty, so Distribute deals layer 0 only and ReturnUnplacedGoods
        // takes back the rest.
        return;
      }
      needed -= capacity;
      ++layers;
    }
    int appended = 0;
    // Rows are appended in list order, so in this mode a row's position decides its layer and the
    // rows have to run upward from layer 0. The fixed mode below looks rows up by their Layer.
    for (const levels::LayerEmptySpec& r : rows) {
      if (r.Layer >= layers) continue;
      LayerEmpties().push_back(r.EmptySlots);
      rest -= r.EmptySlots;
      ++appended;
    }
    const int remaining = layers - appended;
    if (remaining <= 0) return;
    const int share = rest / remaining;
    for (int i = 0; i < remaining - 1; ++i) {
      // The share varies by -1, 0 or 1 but stays within what is left. With 9 empties over three
      // layers the share is 3; draws of 2 and 4 leave 3 for the last layer, which takes the
      // remainder so the total still comes out at 9.
      const int v = std::min(rest, std::max(0, share + FillRandom::Range(-1, 2)));
      LayerEmpties().push_back(v);
      rest -= v;
    }
    LayerEmpties().push_back(rest);
    return;
  }

  // A rate of -3 asks for 3 empty slots per layer. 24 goods on layers of 9 then place 6 each and
  // need four layers; the first row for a layer overrides the fixed number.
  const int fixed = -level.EmptyRate;
  int left = CountPoolGoods();
  int layer = 0;
  int capacity = 0;
  while (left > 0) {
    capacity = LayerCapacity(layer);
    if (capacity <= 0) break;
    int empties = fixed;
    for (const levels::LayerEmptySpec& r : rows)
      if (r.Layer == layer) {
        empties = r.EmptySlots;
        break;
      }
    // A layer that takes no goods would never bring left down, and the loop would not end.
    if (empties >= capacity)
      throw std::runtime_error(
          engine::FormatComposite("层{0}可以放元素数量为{1} 要求空格数{2}", {layer, capacity, empties}));
    LayerEmpties().push_back(empties);
    left -= capacity - empties;
    ++layer;
  }
  // Reached when a layer has no slots while goods remain. The throw makes Run release the pool.
  if (left > 0) throw std::runtime_error(engine::FormatComposite("层{0}可以放元素数量为{1}", {layer, capacity}));
}

// ---- distribution ----

void LegacyGoodsFiller::Distribute() {
  // Signed, because q becomes p - 1, which is -1 for an empty pool.
  const long size = static_cast<long>(PoolGoods().size());
  long p = 0;
  const int layers = static_cast<int>(LayerEmpties().size());
  // One pass more than there are planned layers: the extra layer has no required empties and takes
  // goods that are still left. If none are, it is filled with nulls and Run removes it.
  for (int a = 0; a <= layers; ++a) {
    const int capacity = LayerCapacity(a);
    const int empties = a < layers ? LayerEmpties()[static_cast<size_t>(a)] : 0;
    const int need = capacity - empties;
    if (need <= 0) Log::ErrorFormat("{0}层要求空的数量{1}达到了允许元素数量{2}", a + 1, empties, capacity);
    long q = p - 1;  // no entry left: the layer stays empty
    if (p < size) {
      q = size - 1;
      int count = 0;
      // Finds the entry that completes the layer's quota. Only goods count, since entries placed
      // by an earlier layer are null; if too few remain, the layer runs to the end of the pool.
      for (long i = p; i < size; ++i) {
        if (!PoolGoods()[static_cast<size_t>(i)]) continue;
        if (++count >= need) {
          q = i;
          break;
        }
      }
    }
    ForEachBox(Which::Normal, [&](GoodsBox* box, int) {
      if (!box->IsLayerAllowed(a)) return;
      for (int s = 0; s < box->GetSlotCount(); ++s) {
        if (q < p) {
          box->AppendGoods(nullptr);
          continue;
        }
        Goods*& entry = PoolGoods()[static_cast<size_t>(p)];
        Goods* g = entry;
        entry = nullptr;
        // The entry may be null here, and then becomes one of the layer's empty slots.
        box->AppendGoods(g);
        ++p;
      }
    });
    // Steps back to the start of a triple that was cut. If a layer ends after entry 6, p goes from
    // 7 to 6, and the next layer starts with the now empty entry 6, followed by 7 and 8. Nothing
    // is placed twice, as used entries are null.
    p = p / 3 * 3;
  }
  Log::InfoFormat("_levelGoods {0} index {1}", static_cast<int>(size), static_cast<int>(p));
}

int LegacyGoodsFiller::ReturnUnplacedGoods() {
  const int unplaced = CountPoolGoods();
  if (unplaced == 0) return 0;
  auto inPool = [](const Goods* g) { return std::find(PoolGoods().begin(), PoolGoods().end(), g) != PoolGoods().end(); };
  // A triple of the run's pool with a goods left over leaves the board whole.
  int returned = 0;
  const std::vector<Goods*>& runPool = Working().runPool;
  for (size_t k = 0; k < runPool.size(); k += 3) {
    const size_t end = std::min(k + 3, runPool.size());
    bool broken = false;
    // The null test has to come first: PoolGoods is full of nulls after placement, so a null would
    // be found there.
    for (size_t i = k; i < end; ++i) broken = broken || (runPool[i] && inPool(runPool[i]));
    if (!broken) continue;
    for (size_t i = k; i < end; ++i) {
      Goods* g = runPool[i];
      // Only the members on a box are taken off. If one goods of a triple had no slot, its two
      // partners are released here, the leftover below, and the result is 3.
      if (!g || inPool(g) || !TakeOffBoard(CurrentBoxes(), g)) continue;
      Pool<Goods>::Release(g);
      ++returned;
    }
  }
  // Must follow the loop, which recognises unplaced goods by finding them in the pool.
  ReleasePoolGoods();
  Log::ErrorFormat("填充商品出错，{0}个商品没有位置，连同已放置的{1}个同组商品一起退回", unplaced, returned);
  return unplaced + returned;
}

// ---- shared operations ----

bool LegacyGoodsFiller::Visits(const GoodsBox* box, Which which) {
  // Past this test, Single and Normal split the fillable boxes by their fixed count, so each
  // belongs to exactly one of the two.
  if (!FillMarks::IsFillableBox(box)) return false;
  switch (which) {
    case Which::All: return true;
    case Which::Single: return box->GetFixedGoodsCount() > 0;
    case Which::Normal: return box->GetFixedGoodsCount() <= 0;
  }
  return false;
}

// Counts the same boxes and layers that Distribute walks. If the two conditions drifted apart, the
// planned empties would no longer match the slots dealt. Zero means no normal box takes this
// layer.
int LegacyGoodsFiller::LayerCapacity(int layer) {
  int capacity = 0;
  ForEachBox(Which::Normal, [&](GoodsBox* box, int) {
    if (box->IsLayerAllowed(layer)) capacity += box->GetSlotCount();
  });
  return capacity;
}

// Not the size of the pool, since placed goods leave null entries behind.
int LegacyGoodsFiller::CountPoolGoods() {
  return static_cast<int>(std::count_if(PoolGoods().begin(), PoolGoods().end(), [](Goods* g) { return g != nullptr; }));
}

int LegacyGoodsFiller::GoodsInLayer(const GoodsBox* box, int layer) {
  const GoodsLayer* l = box ? box->GetLayer(layer) : nullptr;
  if (!l) return 0;
  return static_cast<int>(std::count_if(l->begin(), l->end(), [](Goods* g) { return g != nullptr; }));
}

// Any missing box, layer or slot makes this a silent no-op, so callers need not check first.
void LegacyGoodsFiller::SwapSlots(GoodsBox* boxA, int layerA, int slotA, GoodsBox* boxB, int layerB, int slotB,
                                  bool record) {
  if (!boxA || !boxB) return;
  GoodsLayer* a = boxA->GetLayer(layerA);
  GoodsLayer* b = boxB->GetLayer(layerB);
  if (!a || !b) return;
  if (slotA < 0 || slotA >= static_cast<int>(a->size()) || slotB < 0 || slotB >= static_cast<int>(b->size())) return;
  Goods*& ga = (*a)[static_cast<size_t>(slotA)];
  Goods*& gb = (*b)[static_cast<size_t>(slotB)];
  std::swap(ga, gb);
  boxA->OnLayersChanged();
  if (boxB != boxA) boxB->OnLayersChanged();
  if (!record) return;
  // After the swap ga is the goods now in layerA. Swapping x in layer 1 with y in layer 4 records
  // (1, y) and (4, x); an empty side is not recorded.
  if (ga) SwapRecord().emplace_back(layerA, ga);
  if (gb) SwapRecord().emplace_back(layerB, gb);
}

int LegacyGoodsFiller::PickRandomSlot(const std::vector<Goods*>* slots, SlotFilter filter) {
  if (!slots || slots->empty()) return -1;
  if (filter == SlotFilter::Any) return FillRandom::Range(0, static_cast<int>(slots->size()));
  auto matches = [&](Goods* g) { return (g != nullptr) == (filter == SlotFilter::Filled); };
  const int n = static_cast<int>(std::count_if(slots->begin(), slots->end(), matches));
  if (n == 0) return -1;
  // Draws the number of a match, then walks to it. For filled, empty, filled there are two
  // matches, and a draw of 1 returns slot 2. The countdown moves on matching slots only.
  int pick = FillRandom::Range(0, n);
  for (int i = 0; i < static_cast<int>(slots->size()); ++i)
    if (matches((*slots)[static_cast<size_t>(i)]) && pick-- == 0) return i;
  return -1;
}

void LegacyGoodsFiller::SwapRandomSlots(GoodsBox* boxA, int layerA, SlotFilter filterA, GoodsBox* boxB, int layerB,
                                        SlotFilter filterB) {
  if (!boxA || !boxB) return;
  const GoodsLayer* a = boxA->GetLayer(layerA);
  const GoodsLayer* b = boxB->GetLayer(layerB);
  if (!a || !b) return;
  const int slotA = PickRandomSlot(a, filterA);
  const int slotB = PickRandomSlot(b, filterB);
  // A layer without a slot that passes its filter gives -1, and nothing is swapped.
  if (slotA < 0 || slotB < 0) return;
  SwapSlots(boxA, layerA, slotA, boxB, layerB, slotB, false);
}

// Compares by object, not by name, and sees only swaps made with record set; Reset forgets them at
// the end of a run.
bool LegacyGoodsFiller::IsGoodsSwapped(const Goods* goods) {
  return std::any_of(SwapRecord().begin(), SwapRecord().end(), [&](const auto& r) { return r.second == goods; });
}

// True once a recorded swap has left a goods in this layer; a swap that only emptied a slot of it
// does not count.
bool LegacyGoodsFiller::IsLayerSwapped(int layer) {
  return std::any_of(SwapRecord().begin(), SwapRecord().end(), [&](const auto& r) { return r.first == layer; });
}
