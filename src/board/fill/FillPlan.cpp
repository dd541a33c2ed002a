/*
 * Holds the data of a layered fill: boxes made of layers of slots, a pool of goods entries, and
 * groups that hand out indices into that pool. Arrange reorders the entries into triples and
 * MakeGroups then cuts them into groups of three. This order is needed because groups and slots
 * refer to entries by index, which a later Arrange would make stale. Layers, slots, groups and box
 * models come from object pools, and the Dispose methods give them back.
 */
#include "src/board/fill/FillPlan.h"

#include <algorithm>

#include "src/board/fill/FillRandom.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"

// ---- FillBoxModel ----

void FillBoxModel::EnsureLayer(int i) {
  // Adds layers until index i exists. A layer beyond SlotCounts gets 3 slots; a count of zero
  // still adds an empty layer, so the indices stay in step.
  while (static_cast<int>(Layers.size()) <= i) {
    const int k = static_cast<int>(Layers.size());
    FillLayer* layer = ListPool<FillSlot*>::Get();
    const int slots = k < static_cast<int>(SlotCounts.size()) ? SlotCounts[static_cast<size_t>(k)] : 3;
    if (slots > 0) layer->assign(static_cast<size_t>(slots), nullptr);
    Layers.push_back(layer);
  }
}

// A given limit replaces LayerValue altogether. Without one, 0 means unbounded, and a LayerValue
// of 2 allows layers 0 and 1.
bool FillBoxModel::IsLayerAllowed(int i, std::optional<int> limit) const {
  if (limit) return i < *limit;
  return LayerValue == 0 || i < LayerValue;
}

FillLayer* FillBoxModel::GetLayer(int i) const {
  if (i < 0 || i >= static_cast<int>(Layers.size())) return nullptr;
  return Layers[static_cast<size_t>(i)];
}

int FillBoxModel::SlotCount(int i) const {
  if (i >= 0 && i < static_cast<int>(SlotCounts.size())) return SlotCounts[static_cast<size_t>(i)];
  return 3;
}

int FillBoxModel::FilledCount(int i) const {
  const FillLayer* layer = GetLayer(i);
  if (!layer) return 0;
  return static_cast<int>(std::count_if(layer->begin(), layer->end(), [](const FillSlot* s) { return s != nullptr; }));
}

// True when the slots of the layer are all filled with one name; name is written only then. The
// size check also ensures that first is set before it is read.
bool FillBoxModel::TryGetLayerTriple(int i, const FillGoodsPool& pool, std::string& name) const {
  if (IsSingle) return false;
  const FillLayer* layer = GetLayer(i);
  if (!layer || layer->size() < 3) return false;
  const std::string* first = nullptr;
  for (const FillSlot* slot : *layer) {
    if (!slot) return false;
    const std::string& n = pool.GetName(slot->Index);
    if (!first) first = &n;
    else if (n != *first) return false;
  }
  name = *first;
  return true;
}

void FillBoxModel::Dispose() {
  // The slots go back before the list that holds them.
  for (FillLayer* layer : Layers) {
    if (!layer) continue;
    for (FillSlot* slot : *layer) Pool<FillSlot>::Release(slot);
    ListPool<FillSlot*>::Release(layer);
  }
  Layers.clear();
  SlotCounts.clear();
  Serial = 0;
  LayerValue = 0;
  IsSingle = false;
}

// ---- FillGoodsGroup ----

int FillGoodsGroup::TakeLast() {
  // Indices go out from the back: Start 6 with Remaining 3 gives 8, 7, 6 and then -1.
  if (Remaining <= 0) return -1;
  --Remaining;
  return Start + Remaining;
}

// Cuts the last index off as a group of its own: Start 6 with Remaining 3 becomes 6 to 7 here and
// 8 in the part, which keeps the release layer. Null when fewer than 2 remain. The part is in no
// list yet; SplitOff inserts it.
FillGoodsGroup* FillGoodsGroup::SplitLast() {
  if (Remaining < 2) return nullptr;
  FillGoodsGroup* part = Pool<FillGoodsGroup>::Get();
  part->Start = Start + Remaining - 1;
  part->Remaining = 1;
  part->ReleaseLayer = ReleaseLayer;
  --Remaining;
  return part;
}

// ---- FillGoodsPool ----

const std::string& FillGoodsPool::GetName(int index) const {
  // The result is a reference, so an index out of range needs a lasting empty string to refer to.
  static const std::string kEmpty;
  if (index < 0 || index >= static_cast<int>(Entries.size())) return kEmpty;
  return Entries[static_cast<size_t>(index)].Name;
}

// Rebuilds Entries as triples of one name, with the triples of a name spread among those placed
// before. Items left over after a name's last whole triple go to Dropped.
void FillGoodsPool::Arrange() {
  sorted_.clear();
  runs_.clear();
  std::move(Entries.begin(), Entries.end(), std::back_inserter(sorted_));
  Entries.clear();
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const FillPoolEntry& a, const FillPoolEntry& b) { return a.Name < b.Name; });
  for (int i = 0; i < static_cast<int>(sorted_.size());) {
    int j = i + 1;
    while (j < static_cast<int>(sorted_.size()) && sorted_[static_cast<size_t>(j)].Name == sorted_[static_cast<size_t>(i)].Name) ++j;
    runs_.push_back({i, j - i});
    i = j;
  }
  // Shuffling before the stable sort leaves runs of equal length in random order while shorter
  // runs still come first.
  FillRandom::Shuffle(runs_);
  std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.Length < b.Length; });

  for (const Run& run : runs_) {
    int n = run.Length / 3;
    // Entries beyond the name's last whole triple cannot be matched: they leave the board.
    const int extra = run.Length - 3 * n;
    if (extra > 0) {
      Log::ErrorFormat("商品{0}数量{1}不是3的倍数，{2}个不再放置", sorted_[static_cast<size_t>(run.Start)].Name, run.Length, extra);
      for (int i = run.Start + 3 * n; i < run.Start + run.Length; ++i)
        if (Goods* g = sorted_[static_cast<size_t>(i)].Item) Dropped.push_back(g);
    }
    while (n > 0) {
      // c triples are placed and n of this name wait. With c = 4 and n = 2 the step d is 2, so the
      // new triples go in at triple positions 4 and 2. Working from the back keeps the positions
      // still to come unshifted. When n exceeds c + 1, one pass places c + 1 triples and the loop
      // runs again.
      const int c = static_cast<int>(Entries.size()) / 3;
      const int d = std::max(1, (c + 1) / n);
      const int k = std::min(c + 1, n);
      // The last entry of the triples not yet taken; the run is used up from its end.
      int e = run.Start + 3 * n - 1;
      for (int j = 0; j < k; ++j) {
        const auto at = Entries.begin() + 3 * (c - d * j);
        auto src = sorted_.begin() + (e - 2);
        Entries.insert(at, std::make_move_iterator(src), std::make_move_iterator(src + 3));
        e -= 3;
        --n;
      }
    }
  }
  sorted_.clear();
  runs_.clear();
}

void FillGoodsPool::MakeGroups() {
  for (int start = 0; start + 2 < static_cast<int>(Entries.size()); start += 3) {
    FillGoodsGroup* g = Pool<FillGoodsGroup>::Get();
    g->Start = start;
    g->Remaining = 3;
    g->ReleaseLayer = 0;
    Groups.push_back(g);
  }
}

// Takes the first group in list order with at least n left. A started group qualifies on the last
// layer or once its release layer is reached: with ReleaseLayer 3 it is passed over at layer 2 and
// taken at 3, and 0 means not released. Nothing is removed from the group here.
FillGoodsGroup* FillGoodsPool::SelectGroup(int n, int layer, bool lastLayer) const {
  for (FillGoodsGroup* g : Groups) {
    if (g->Remaining < n) continue;
    if (g->Remaining == 3 || lastLayer || (g->ReleaseLayer >= 1 && g->ReleaseLayer <= layer)) return g;
  }
  // A single goods may come from a started group before its release, when no other group fits.
  if (n == 1 && !lastLayer)
    for (FillGoodsGroup* g : Groups)
      if (g->Remaining >= n) return g;
  return nullptr;
}

void FillGoodsPool::RemoveEmptyGroups() {
  // Backwards, so that an erase does not shift the indices still to visit.
  for (int i = static_cast<int>(Groups.size()) - 1; i >= 0; --i) {
    FillGoodsGroup* g = Groups[static_cast<size_t>(i)];
    if (g->Remaining != 0) continue;
    Groups.erase(Groups.begin() + i);
    Pool<FillGoodsGroup>::Release(g);
  }
}

FillGoodsGroup* FillGoodsPool::SplitOff(FillGoodsGroup* group) {
  if (!group) return nullptr;
  FillGoodsGroup* part = group->SplitLast();
  if (!part) return nullptr;
  auto it = std::find(Groups.begin(), Groups.end(), group);
  // The part follows its group directly, which keeps SelectGroup's order; it goes to the end if
  // the group is not listed.
  Groups.insert(it == Groups.end() ? it : it + 1, part);
  return part;
}

void FillGoodsPool::Dispose() {
  for (FillGoodsGroup* g : Groups) Pool<FillGoodsGroup>::Release(g);
  Groups.clear();
  Entries.clear();
  Dropped.clear();
  sorted_.clear();
  runs_.clear();
}

// ---- FillResult ----

FillGoodsPool& FillResult::GetPool() {
  // Made on first use. The member Pool hides the template of that name, hence the leading colons.
  if (!Pool) Pool = ::Pool<FillGoodsPool>::Get();
  return *Pool;
}

void FillResult::Dispose() {
  for (FillBoxModel* m : Boxes) ::Pool<FillBoxModel>::Release(m);
  Boxes.clear();
  ::Pool<FillGoodsPool>::Release(Pool);
  // Cleared so that the next GetPool takes a new pool instead of the released one.
  Pool = nullptr;
}
