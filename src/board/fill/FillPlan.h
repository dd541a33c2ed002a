#pragma once
// The plan of a layered fill: a goods pool (which goods exist, in the order they are handed out, cut
// into groups of one triple each) and one box model per box (which pool entry sits in which layer and
// slot). Planning works on these alone; only the apply step touches real boxes and goods.
//
// Every object here is pooled (Pool<T>): a FillResult owns its models and its pool, and releasing it
// releases them, their slots, layer lists and groups.
//
//   FillResult* plan = LayeredGoodsFiller::Plan(&level, &boxes, nullptr, nullptr);
//   LayeredGoodsFiller::ApplyWithMarks(&boxes, plan, &level, gold);
//   Pool<FillResult>::Release(plan);
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class Goods;

// A hard fault of planning or applying (bad layer capacity, a group that cannot be placed, a custom
// position outside the board). Its message is the text the level start logs.
class FillPlanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One placed pool entry. Released slots read -1.
class FillSlot {
 public:
  int Index = -1;
  void Dispose() { Index = -1; }
};

// A layer of a box model: its slots, each empty (nullptr) or a FillSlot. Layers come from
// ListPool<FillSlot*>.
using FillLayer = std::vector<FillSlot*>;

class FillGoodsPool;

class FillBoxModel {
 public:
  // Serial of the box's map placement.
  int Serial = 0;
  // A normal box's layer limit (0 = none); a single box's number of layers.
  int LayerValue = 0;
  // Single boxes only: one entry per layer, each 1. Without an entry a layer has 3 slots.
  std::vector<int> SlotCounts;
  bool IsSingle = false;
  // Layer 0 in front. An entry is none once the drop-box split has moved its layer to another model.
  std::vector<FillLayer*> Layers;

  // Appends empty layers until index i exists; layer k gets SlotCount(k) slots (none for 0 or less).
  void EnsureLayer(int i);
  // With a limit: i < limit. Without: no layer limit, or i below it.
  bool IsLayerAllowed(int i, std::optional<int> limit = std::nullopt) const;
  FillLayer* GetLayer(int i) const;
  int SlotCount(int i) const;
  int FilledCount(int i) const;
  // True with the name when layer i exists, has at least 3 slots, all filled with one name. A single
  // box's layer is never a triple.
  bool TryGetLayerTriple(int i, const FillGoodsPool& pool, std::string& name) const;

  // Releases the slots and the layer lists; back to serial 0, value 0, no layers, no slot counts.
  void Dispose();
};

// Hands out the entries of one triple (or of the part of one that was split off), from the end.
class FillGoodsGroup {
 public:
  int Start = 0;
  int Remaining = 0;
  // 0 while unset; else the first layer at which the rest may be used before the last layer.
  int ReleaseLayer = 0;

  // -1 when nothing remains; else the next entry from the end.
  int TakeLast();
  // A new group of this group's last remaining entry (same release layer), or none below 2 remaining.
  FillGoodsGroup* SplitLast();
  void Dispose() { Start = Remaining = ReleaseLayer = 0; }
};

struct FillPoolEntry {
  std::string Name;
  // The goods being placed again (a refill), else none: the apply makes one.
  Goods* Item = nullptr;
};

class FillGoodsPool {
 public:
  // After Arrange, entries 3k .. 3k+2 carry one name and form triple k.
  std::vector<FillPoolEntry> Entries;
  std::vector<FillGoodsGroup*> Groups;
  // Refill goods that Arrange could not keep in whole triples; the apply gives them back to the pool.
  std::vector<Goods*> Dropped;

  // The entry's name, or "" outside the list.
  const std::string& GetName(int index) const;
  // Spreads the triples of each name evenly through the pool, names with fewer triples first.
  // Entries beyond the last whole triple of a name are dropped (logged; their goods kept in Dropped).
  void Arrange();
  // One full group per triple, in pool order.
  void MakeGroups();
  // The first group with at least n remaining that is full, or released at or before the layer, or
  // any on the last layer. For one entry before the last layer, the first with any remaining next.
  FillGoodsGroup* SelectGroup(int n, int layer, bool lastLayer) const;
  void RemoveEmptyGroups();
  // Splits the group's last entry off into a new group right after it; none when it cannot.
  FillGoodsGroup* SplitOff(FillGoodsGroup* group);

  void Dispose();

 private:
  struct Run {
    int Start;
    int Length;
  };
  std::vector<FillPoolEntry> sorted_;
  std::vector<Run> runs_;
};

class FillResult {
 public:
  // In the order of the real boxes (or of the map's placements); the drop-box split appends more.
  std::vector<FillBoxModel*> Boxes;
  FillGoodsPool* Pool = nullptr;

  // The pool, made on first use.
  FillGoodsPool& GetPool();
  void Dispose();
};
