// The shuffle stages of the legacy filler: after the ordered deal, per layer: fill empty layers,
// break triples, complete singles, split pairs and swap box layers; then goods trade places across
// layers, and some goods of the single-goods columns move into the normal boxes.
#include <algorithm>
#include <cmath>
#include <string>

#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/board/fill/FillRandom.h"
#include "src/board/fill/LegacyGoodsFiller.h"
#include "src/core/Log.h"

namespace {

// A named object, not a temporary, because NameOf returns a reference that has to outlive the
// call.
const std::string kNoName;

const std::string& NameOf(const Goods* g) { return g ? g->EntityName : kNoName; }

// Whether the layer, with `replacement` in `slot`, is a complete triple of one name (the match
// test on a copy of the layer, without making one).
bool IsTripleWith(const GoodsLayer* layer, int slot, Goods* replacement) {
  // A layer with fewer than three slots can't be a triple, so every swap passes this test on it.
  if (!layer || layer->size() < 3) return false;
  // Gifts are compared under one shared name, so gifts with different entity names still match
  // each other.
  static const std::string kGiftName;
  const std::string* first = nullptr;
  // Every slot has to match, not just three of them, and a single empty slot fails the test. The
  // replacement is read in place of the slot's present goods, so the layer itself stays untouched.
  for (size_t i = 0; i < layer->size(); ++i) {
    const Goods* g = static_cast<int>(i) == slot ? replacement : (*layer)[i];
    if (!g) return false;
    const std::string& n = g->IsGift ? kGiftName : g->EntityName;
    if (!first) first = &n;
    else if (*first != n) return false;
  }
  return true;
}

// The first row for the layer wins. The EmptySlots field carries whatever number the table is
// about: ShuffleLayers reads spans and rates through it too.
int RowValue(const std::vector<levels::LayerEmptySpec>& rows, int layer, int fallback) {
  for (const levels::LayerEmptySpec& r : rows)
    if (r.Layer == layer) return r.EmptySlots;
  return fallback;
}

}  // namespace

using Which = LegacyGoodsFiller::Which;
using SlotFilter = LegacyGoodsFiller::SlotFilter;

void LegacyGoodsFiller::ShuffleLayers(const std::vector<levels::LayerEmptySpec>& emptyRows,
                                      const std::vector<levels::LayerEmptySpec>& spanRows, int defaultSpan,
                                      const std::vector<levels::LayerEmptySpec>& rateRows, int defaultRate) {
  const int layers = static_cast<int>(LayerEmpties().size());
  for (int h = 0; h < layers; ++h) {
    // A limit of -1 lets every normal box take goods in FillEmptyLayers.
    int limit = -1;
    if (h == layers - 1) {
      // On the last layer only the first boxes may take goods into an empty layer: as many as the
      // layer's empties leave room for.
      int q = -1;
      // q becomes the goods count of the first box that allows this layer and still has room
      // there. It stays -1 when there is no such box, and then no limit is set.
      ForEachBoxUntil(Which::Normal, [&](GoodsBox* box, int) {
        if (!box->IsLayerAllowed(h) || GoodsInLayer(box, h) >= box->GetSlotCount()) return false;
        q = GoodsInLayer(box, h);
        return true;
      });
      if (q >= 0) {
        int r = LayerEmpties()[static_cast<size_t>(h)];
        // Each box uses up the empties it would have with q goods in it, and the box that brings r
        // to zero or below becomes the limit. With 5 empties, q = 1 and three-slot boxes, r goes
        // 3, 1, -1, so the third box visited is the last one allowed. The limit is an index in
        // CurrentBoxes, the same numbering FillEmptyLayers compares with.
        ForEachBoxUntil(Which::Normal, [&](GoodsBox* box, int index) {
          r += q - box->GetSlotCount();
          if (r > 0) return false;
          limit = index;
          return true;
        });
      }
    }
    FillEmptyLayers(h, limit);
    BreakTriples(h);
    CompleteSingles(h, emptyRows);
    SwapPairs(h);
    SwapBoxLayers(h);
  }
  // Runs in a second loop so that goods cross layers only after each layer has been through its
  // own stages; a swap made here isn't broken up by them afterwards.
  for (int i = 0; i < layers; ++i) {
    const int span = RowValue(spanRows, i, defaultSpan);
    const int rate = RowValue(rateRows, i, defaultRate);
    // The target is relative to the layer and clamped to the layers laid out. With 4 layers, layer
    // 3 and span 2 give 5, clamped to 3; source and target are then equal and nothing is swapped.
    SwapAcrossLayers(i, std::clamp(span + i, 0, std::max(0, layers - 1)), rate);
  }
}

// Takes one goods from another box for each empty layer, preferring to break a complete triple
// over thinning out a box with two or more goods. With neither around, the layer stays empty.
void LegacyGoodsFiller::FillEmptyLayers(int layer, int limit) {
  ForEachBox(Which::Normal, [&](GoodsBox* box, int index) {
    if ((limit >= 0 && index > limit) || !box->IsLayerEmpty(layer)) return;
    GoodsBox* triple = nullptr;
    std::string name;
    ForEachBoxUntil(Which::Normal, [&](GoodsBox* other, int) {
      if (other == box || !other->TryGetLayerMatch(layer, name)) return false;
      triple = other;
      return true;
    });
    if (triple) {
      SwapRandomSlots(box, layer, SlotFilter::Any, triple, layer, SlotFilter::Any);
      return;
    }
    ForEachBoxUntil(Which::Normal, [&](GoodsBox* other, int) {
      if (other == box || GoodsInLayer(other, layer) < 2) return false;
      // The donor slot has to be a filled one, as its layer may have gaps and trading two empty
      // slots would leave this box empty.
      SwapRandomSlots(box, layer, SlotFilter::Any, other, layer, SlotFilter::Filled);
      return true;
    });
  });
}

// Breaks each complete layer with one swap, trying first to spoil two triples at once: AAA and BBB
// become AAB and BBA. A second triple of the same name is passed over, since that trade would
// change nothing.
void LegacyGoodsFiller::BreakTriples(int layer) {
  ForEachBox(Which::Normal, [&](GoodsBox* box, int) {
    std::string name;
    if (!box->TryGetLayerMatch(layer, name)) return;
    GoodsBox* otherTriple = nullptr;
    std::string otherName;
    ForEachBoxUntil(Which::Normal, [&](GoodsBox* other, int) {
      if (other == box || !other->TryGetLayerMatch(layer, otherName) || otherName == name) return false;
      otherTriple = other;
      return true;
    });
    if (otherTriple) {
      SwapRandomSlots(box, layer, SlotFilter::Any, otherTriple, layer, SlotFilter::Any);
      return;
    }
    const int r = FillRandom::Index(box->GetLayer(layer)->size());
    // Without a second triple, the goods goes to the first slot elsewhere that holds another name.
    // An empty slot qualifies as well, which leaves this box one goods short. If no such slot
    // exists, the triple stays.
    ForEachBoxUntil(Which::Normal, [&](GoodsBox* other, int) {
      if (other == box) return false;
      const GoodsLayer* l = other->GetLayer(layer);
      if (!l) return false;
      for (size_t i = 0; i < l->size(); ++i)
        if (NameOf((*l)[i]) != name) {
          SwapSlots(box, layer, r, other, layer, static_cast<int>(i), false);
          return true;
        }
      return false;
    });
  });
}

void LegacyGoodsFiller::CompleteSingles(int layer, const std::vector<levels::LayerEmptySpec>& emptyRows) {
  // Compares the layer index with the number of rows, not with the Layer value inside them: with 3
  // rows, layers 0 to 2 use 100 and later layers 90.
  const int chance = layer < static_cast<int>(emptyRows.size()) ? 100 : 90;
  ForEachBox(Which::Normal, [&](GoodsBox* box, int) {
    if (GoodsInLayer(box, layer) != 1) return;
    if (FillRandom::Range(0, 100) >= chance) return;
    // The first completely full box gives one goods to an empty slot here, so with three slots
    // each, 1 and 3 goods become 2 and 2.
    ForEachBoxUntil(Which::Normal, [&](GoodsBox* other, int) {
      if (other == box || !other->GetLayer(layer) || GoodsInLayer(other, layer) != other->GetSlotCount()) return false;
      SwapRandomSlots(box, layer, SlotFilter::Empty, other, layer, SlotFilter::Any);
      return true;
    });
  });
}

void LegacyGoodsFiller::SwapPairs(int layer) {
  // One box whose layer holds at least two goods of one name. The slot is the first one with that
  // name; next is the name of the group after it, empty if there is none. For B, B, A the record
  // is slot 0, name B, next A.
  struct PairRecord {
    GoodsBox* box;
    int slot;
    std::string name;
    std::string next;
  };
  struct Group {
    const std::string* name;
    int count;
    int slot;
  };
  std::vector<PairRecord> records;
  std::vector<Group> groups;
  ForEachBox(Which::Normal, [&](GoodsBox* box, int) {
    const GoodsLayer* l = box->GetLayer(layer);
    if (!l) return;
    groups.clear();
    for (size_t i = 0; i < l->size(); ++i) {
      const Goods* g = (*l)[i];
      if (!g) continue;
      auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return *x.name == g->EntityName; });
      if (it == groups.end()) groups.push_back({&g->EntityName, 1, static_cast<int>(i)});
      else ++it->count;
    }
    size_t largest = 0;
    // The strict comparison lets the group met first win a tie.
    for (size_t i = 1; i < groups.size(); ++i)
      if (groups[i].count > groups[largest].count) largest = i;
    if (groups.empty() || groups[largest].count < 2) return;
    const Group& g = groups[largest];
    records.push_back({box, g.slot, *g.name, largest + 1 < groups.size() ? *groups[largest + 1].name : std::string()});
  });

  const int count = static_cast<int>(records.size());
  // Above 10 records the upper bound grows with their number: 20 records give ceil(2.2) = 3, so
  // the call is Range(1, 4).
  const int times = count > 10 ? FillRandom::Range(1, std::max(1, static_cast<int>(std::ceil(count * 0.11))) + 1)
                               : FillRandom::Range(0, 2);
  Log::InfoFormat("Layer {0} sameEntityRecord {1} swapTimes {2}", layer, count, times);
  std::vector<int> partners;
  for (int t = 0; t < times && !records.empty(); ++t) {
    const int x = FillRandom::Index(records.size());
    const PairRecord& rx = records[static_cast<size_t>(x)];
    // A partner may share neither of its two names with this record, so the goods traded doesn't
    // meet its own name among the names recorded for the other box.
    auto clashes = [&](const std::string& n) { return n == rx.name || (!rx.next.empty() && n == rx.next); };
    partners.clear();
    for (int y = 0; y < static_cast<int>(records.size()); ++y) {
      const PairRecord& ry = records[static_cast<size_t>(y)];
      if (y != x && !clashes(ry.name) && !clashes(ry.next)) partners.push_back(y);
    }
    // A draw without a partner still uses up one of the attempts.
    if (partners.empty()) continue;
    const int y = partners[static_cast<size_t>(FillRandom::Index(partners.size()))];
    SwapSlots(rx.box, layer, rx.slot, records[static_cast<size_t>(y)].box, layer, records[static_cast<size_t>(y)].slot,
              false);
    // Both records go, so a box takes part in at most one swap per call. The larger index is
    // erased first to keep the smaller one valid, and only after SwapSlots, because rx refers into
    // the vector.
    records.erase(records.begin() + std::max(x, y));
    records.erase(records.begin() + std::min(x, y));
  }
}

// Pairs the boxes at random and trades their layers slot by slot, so groups made by the earlier
// stages move together. An odd box out keeps its layer; with unequal slot counts, the slots beyond
// the smaller count stay put.
void LegacyGoodsFiller::SwapBoxLayers(int layer) {
  std::vector<GoodsBox*> boxes;
  ForEachBox(Which::Normal, [&](GoodsBox* box, int) { boxes.push_back(box); });
  FillRandom::Shuffle(boxes);
  for (size_t i = 0; i + 1 < boxes.size(); i += 2) {
    const int slots = std::min(boxes[i]->GetSlotCount(), boxes[i + 1]->GetSlotCount());
    for (int j = 0; j < slots; ++j) SwapSlots(boxes[i], layer, j, boxes[i + 1], layer, j, false);
  }
}

// Trades goods of one layer with goods of the layers after it up to and including the target, in
// either direction. The sign of the rate picks how earlier swaps count: a positive rate leaves out
// whole layers that were already swapped, while zero or a negative rate looks at each source goods
// by itself.
void LegacyGoodsFiller::SwapAcrossLayers(int from, int to, int rate) {
  if (from == to) return;
  const int step = from < to ? 1 : -1;
  struct Place {
    GoodsBox* box;
    int slot;
    int layer;
  };
  std::vector<Place> sources;
  int doneBefore = 0;
  const bool fromSwapped = rate > 0 && IsLayerSwapped(from);
  if (!fromSwapped)
    ForEachBox(Which::Normal, [&](GoodsBox* box, int) {
      const GoodsLayer* l = box->GetLayer(from);
      if (!l) return;
      for (size_t j = 0; j < l->size(); ++j) {
        const Goods* g = (*l)[j];
        if (!g) continue;
        if (rate <= 0 && IsGoodsSwapped(g)) {
          ++doneBefore;
          continue;
        }
        sources.push_back({box, static_cast<int>(j), from});
      }
    });
  // Goods swapped earlier are left out of the sources and also taken off the quota. With rate -25,
  // 20 sources and 4 swapped before, 5 - 4 = 1 swap is wanted. A source layer skipped as swapped
  // has no sources and ends here.
  const int wanted = static_cast<int>(std::ceil(std::abs(rate) / 100.0 * static_cast<double>(sources.size()))) - doneBefore;
  Log::InfoFormat("交换层{0}到层{1}(含)，数量：{2}", from, to, wanted);
  if (wanted <= 0) return;

  std::vector<Place> targets;
  ForEachBox(Which::Normal, [&](GoodsBox* box, int) {
    for (int t = from + step; t != to + step; t += step) {
      if (rate > 0 && IsLayerSwapped(t)) continue;
      const GoodsLayer* l = box->GetLayer(t);
      if (!l) continue;
      for (size_t j = 0; j < l->size(); ++j)
        if ((*l)[j]) targets.push_back({box, static_cast<int>(j), t});
    }
  });

  int done = 0;
  std::vector<int> options;
  // Each pass removes its source, so the loop ends even if no swap is possible, and fewer swaps
  // than wanted may be made.
  while (!sources.empty()) {
    const int s = FillRandom::Index(sources.size());
    const Place source = sources[static_cast<size_t>(s)];
    sources.erase(sources.begin() + s);
    GoodsLayer* sourceLayer = source.box->GetLayer(from);
    Goods* g = source.box->GetGoods(from, source.slot);
    if (!g) continue;
    options.clear();
    for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
      const Place& t = targets[static_cast<size_t>(i)];
      Goods* other = t.box->GetGoods(t.layer, t.slot);
      // Targets aren't removed after use: the recorded swap puts a swapped goods into that slot,
      // and this check then rejects it.
      if (!other || other->EntityName == g->EntityName || IsGoodsSwapped(other)) continue;
      // Both layers are tested with the goods they would receive, so the trade completes a triple
      // on neither side.
      if (IsTripleWith(sourceLayer, source.slot, other) || IsTripleWith(t.box->GetLayer(t.layer), t.slot, g)) continue;
      options.push_back(i);
    }
    if (options.empty()) continue;
    const Place& t = targets[static_cast<size_t>(options[static_cast<size_t>(FillRandom::Index(options.size()))])];
    SwapSlots(source.box, from, source.slot, t.box, t.layer, t.slot, true);
    if (++done >= wanted) break;
  }
}

// Trades up to swapCount goods from the single-goods boxes for goods in the first layerCount
// layers of the normal boxes. Both sides of a trade are filled, so the number of goods per box
// stays the same.
void LegacyGoodsFiller::SwapSingleBoxGoods(int layerCount, int swapCount) {
  const int count = std::max(0, swapCount);
  if (count == 0) return;
  struct Candidate {
    GoodsBox* box;
    int layer;
    Goods* goods;
  };
  std::vector<Candidate> candidates;
  ForEachBox(Which::Single, [&](GoodsBox* box, int) {
    for (int l = 0; l < box->GetFixedGoodsCount(); ++l) {
      const GoodsLayer* layer = box->GetLayer(l);
      if (layer && !layer->empty() && (*layer)[0]) candidates.push_back({box, l, (*layer)[0]});
    }
  });
  FillRandom::Shuffle(candidates);
  // Cutting the shuffled list gives a random choice without repeats. Each candidate has its own
  // slot, so the goods pointer kept with it still holds after the other candidates' swaps.
  if (static_cast<int>(candidates.size()) > count) candidates.resize(static_cast<size_t>(count));
  struct Option {
    GoodsBox* box;
    int layer;
    int slot;
  };
  std::vector<Option> options;
  for (const Candidate& c : candidates) {
    // Options are collected anew for each candidate, since the previous swap may have changed
    // which slots would complete a triple.
    options.clear();
    ForEachBox(Which::Normal, [&](GoodsBox* box, int) {
      for (int t = 0; t < layerCount; ++t) {
        const GoodsLayer* l = box->GetLayer(t);
        if (!l) continue;
        for (size_t j = 0; j < l->size(); ++j) {
          const Goods* g = (*l)[j];
          if (g && g->EntityName != c.goods->EntityName && !IsTripleWith(l, static_cast<int>(j), c.goods))
            options.push_back({box, t, static_cast<int>(j)});
        }
      }
    });
    if (options.empty()) continue;
    const Option& o = options[static_cast<size_t>(FillRandom::Index(options.size()))];
    SwapSlots(c.box, c.layer, 0, o.box, o.layer, o.slot, false);
  }
}
