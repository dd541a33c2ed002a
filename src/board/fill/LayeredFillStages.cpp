// The placement stages of a layered fill: goods per layer, whole triples (3A), pairs (2A) and
// singles (1A) with the release layers of started groups, the single boxes, then breaking ready
// triples, shuffling the layers among the boxes and validating the plan.
#include <algorithm>
#include <map>
#include <string_view>

#include "engine/core/Format.h"
#include "src/board/fill/FillRandom.h"
#include "src/board/fill/LayeredGoodsFiller.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/view/UIViewRoot.h"

namespace {

// Nearest integer of num / den (den > 0), halves to the even neighbour.
int RoundHalfEven(long long num, long long den) {
  // Division truncates toward zero, so a negative remainder is raised into range and the quotient
  // lowered: -5 / 2 becomes q = -3, r = 1.
  long long q = num / den, r = num % den;
  if (r < 0) r += den, --q;  // floor
  const long long twice = 2 * r;
  // At an exact half only an odd quotient goes up: 5 / 2 stays 2, 7 / 2 becomes 4.
  if (twice > den || (twice == den && (q & 1))) ++q;
  return static_cast<int>(q);
}

// Floor of num / den (den > 0).
int FloorDiv(long long num, long long den) {
  // Only a negative numerator with a remainder truncates above its floor: -1 / 3 gives 0 and needs
  // -1.
  long long q = num / den;
  if ((num % den) != 0 && num < 0) --q;
  return static_cast<int>(q);
}

std::string BracketList(const std::vector<int>& values) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) text += ", ";
    text += std::to_string(values[i]);
  }
  return text + "]";
}

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

// The stage counts, selection failures and notes go to the log only while the fill log is on.
template <typename... A>
void FillNote(const LayeredGoodsFiller::Stage& stage, std::string_view format, A&&... args) {
  if (stage.Log) Log::ErrorFormat(format, std::forward<A>(args)...);
}

}  // namespace

// ---- the run ----

void LayeredGoodsFiller::RunStages(std::vector<FillBoxModel*>& models, FillGoodsPool& pool, const levels::LevelData& level,
                                   const LayerCounts* singleLayerCounts, levels::LevelKind kind) {
  Stage stage;
  stage.Models = &models;
  stage.Pool = &pool;
  stage.Level = &level;
  FillLog log;
  if (IsFillLogEnabled()) stage.Log = &log;

  // Single boxes come first because each entry in a layer list stands for one goods, and their
  // total is taken off the pool before the normal layers are planned.
  GroupSingleBoxesByLayer(models, singleLayerCounts, stage.SingleLists);
  int singleSlots = 0;
  for (const auto& list : stage.SingleLists) singleSlots += static_cast<int>(list.size());
  stage.NormalCounts = PlanNormalLayerCounts(models, pool, level, singleSlots);

  if (stage.Log) {
    for (int i = 0; i < stage.LayerCount(); ++i) {
      FillLogRow& row = log.Row(i);
      row.NormalTotal = i < static_cast<int>(stage.NormalCounts.size()) ? stage.NormalCounts[static_cast<size_t>(i)] : 0;
      row.SingleBoxes = i < static_cast<int>(stage.SingleLists.size()) ? static_cast<int>(stage.SingleLists[static_cast<size_t>(i)].size()) : 0;
    }
  }

  // The order matters. Triples of all layers are placed while the groups are still full; pairs and
  // singles then fill what each layer lacks. Shuffling follows the breaking because it moves whole
  // layers and so cannot form a new triple.
  PlaceTriples(stage);
  PlacePairsAndSingles(stage);
  BreakReadyTriples(stage);
  ShuffleLayers(stage);
  ValidatePlan(models, pool);

  if (stage.Log) {
    std::vector<int> singles;
    for (const auto& list : stage.SingleLists) singles.push_back(static_cast<int>(list.size()));
    Log::ErrorFormat("普通柜每层数量:{0}", BracketList(stage.NormalCounts));
    Log::ErrorFormat("单柜每层数量:{0}", BracketList(singles));
    WriteLogSheet(log, level, kind);
  }
}

// Makes lists[i] hold, in model order, the single boxes that take a goods at layer i. A count
// given for the box's serial replaces its LayerValue: with a count of 3 the box stands in lists 0,
// 1 and 2, with 0 in none.
void LayeredGoodsFiller::GroupSingleBoxesByLayer(const std::vector<FillBoxModel*>& models, const LayerCounts* counts,
                                                 std::vector<std::vector<FillBoxModel*>>& lists) {
  lists.clear();
  for (FillBoxModel* model : models) {
    if (!model || !model->IsSingle) continue;
    std::optional<int> limit;
    if (counts)
      if (auto it = counts->find(model->Serial); it != counts->end()) limit = it->second;
    // A single box with neither a layer count nor a limit would take goods at every layer: none.
    if (!limit && model->LayerValue <= 0) {
      if (model->LayerValue == 0) Log::WarningFormat("单柜{0}没有层数，不放商品", model->Serial);
      continue;
    }
    for (int i = 0; model->IsLayerAllowed(i, limit); ++i) {
      if (static_cast<int>(lists.size()) <= i) lists.resize(static_cast<size_t>(i) + 1);
      lists[static_cast<size_t>(i)].push_back(model);
    }
  }
}

// ---- goods per layer ----

int LayeredGoodsFiller::LayerCapacity(const std::vector<FillBoxModel*>& models, int layer) {
  // Counts slots whether filled or not, so planning can ask before anything is placed. A result of
  // 0 means no normal box offers a slot this deep.
  int capacity = 0;
  for (const FillBoxModel* m : models)
    if (m && !m->IsSingle && m->IsLayerAllowed(layer)) capacity += m->SlotCount(layer);
  return capacity;
}

// Plans how many goods each normal layer receives, front layer first. A non-negative EmptyRate is
// a percentage of empties relative to the goods; a negative one is, negated, the number of empties
// per layer.
std::vector<int> LayeredGoodsFiller::PlanNormalLayerCounts(const std::vector<FillBoxModel*>& models,
                                                           const FillGoodsPool& pool, const levels::LevelData& level,
                                                           int singleSlots) {
  int goods = 0;
  for (const FillPoolEntry& e : pool.Entries)
    if (!e.Name.empty()) ++goods;
  goods -= singleSlots;
  // Trailing zeros are cut afterwards, so the last entry is a layer that does get goods.
  std::vector<int> counts =
      level.EmptyRate >= 0 ? PlanCountsByRate(models, level, goods) : PlanCountsFixed(models, level, goods);
  while (!counts.empty() && counts.back() == 0) counts.pop_back();
  return counts;
}

// Gives each layer its capacity less its empties until the goods run out. With 60 goods, rate 10,
// no layer rows and 27 slots a layer, 6 empties are wanted and 66 slots needed, hence 3 layers
// averaging 2 empties. If the first two draw 1 and 2, the last takes 3, and the counts are 26, 25
// and the remaining 9.
std::vector<int> LayeredGoodsFiller::PlanCountsByRate(const std::vector<FillBoxModel*>& models,
                                                      const levels::LevelData& level, int goods) {
  std::vector<int> counts;
  int h = goods;
  const int wanted = RoundHalfEven(static_cast<long long>(level.EmptyRate) * h, 100);
  int specified = 0;
  for (const levels::LayerEmptySpec& s : level.LayerEmptySpecs) specified += s.EmptySlots;
  int left = std::max(0, wanted - specified);

  int needed = std::max(specified, wanted) + h;
  int layers = 0;
  // Finds how many layers the goods and empties need. A layer without capacity would never lower
  // the need, so planning stops there with no counts and the normal boxes get nothing.
  while (needed > 0) {
    const int c = LayerCapacity(models, layers);
    if (c <= 0) {
      const std::string message = engine::FormatComposite("填充商品出错，{0}层无法放置商品，请检查", {layers + 1});
      Log::Error(message);
      if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(message, false);
      return counts;
    }
    needed -= c;
    ++layers;
  }

  auto specRow = [&](int layer) -> const levels::LayerEmptySpec* {
    const levels::LayerEmptySpec* found = nullptr;
    for (const levels::LayerEmptySpec& s : level.LayerEmptySpecs)
      if (s.Layer == layer) found = &s;  // the last row of a layer wins
    return found;
  };
  // The last layer without its own row is remembered because it takes all empties that the random
  // spread leaves over.
  int free = 0, lastFree = -1;
  for (int m = 0; m < layers; ++m)
    if (!specRow(m)) ++free, lastFree = m;
  int v = 0;
  if (free > 0) v = RoundHalfEven(left, free);
  else if (layers == 0) return counts;

  for (int m = 0; m < layers; ++m) {
    int w;
    if (const levels::LayerEmptySpec* row = specRow(m)) {
      w = std::max(0, row->EmptySlots);
    } else {
      if (m == lastFree) w = left;
      else w = std::min(left, std::max(0, v + FillRandom::Range(-1, 2)));
      left -= w;
    }
    const int n = std::min(std::max(0, LayerCapacity(models, m) - w), h);
    h -= n;
    counts.push_back(n);
  }
  return counts;
}

// Fills layer after layer without any random draw: with EmptyRate -3, no layer rows, 27 slots a
// layer and 60 goods the counts are 24, 24 and 12.
std::vector<int> LayeredGoodsFiller::PlanCountsFixed(const std::vector<FillBoxModel*>& models,
                                                     const levels::LevelData& level, int goods) {
  std::vector<int> counts;
  const int perLayer = -level.EmptyRate;
  int h = goods;
  for (int i = 0; h > 0; ++i) {
    const int c = LayerCapacity(models, i);
    if (c <= 0) throw FillPlanError(engine::FormatComposite("层{0}可以放元素数量为{1}", {i, c}));
    int empties = perLayer;
    // The first row of a layer counts here, while PlanCountsByRate goes by the last.
    for (const levels::LayerEmptySpec& s : level.LayerEmptySpecs)
      if (s.Layer == i) {
        empties = s.EmptySlots;
        break;
      }
    // Such a layer would take no goods, and with more of them following h would never reach 0, so
    // the plan is refused.
    if (empties >= c)
      throw FillPlanError(engine::FormatComposite("层{0}可以放元素数量为{1} 要求空格数{2}", {i, c, empties}));
    const int n = std::min(std::max(0, c - empties), h);
    h -= n;
    counts.push_back(n);
  }
  return counts;
}

// Recounts from the models on each call what the layer's plan still lacks, so later stages make up
// for goods an earlier one could not place. Past the end of NormalCounts the plan is 0.
int LayeredGoodsFiller::RemainingInLayer(const Stage& stage, int layer) {
  int planned = layer < static_cast<int>(stage.NormalCounts.size()) ? stage.NormalCounts[static_cast<size_t>(layer)] : 0;
  for (const FillBoxModel* m : *stage.Models)
    if (m && !m->IsSingle) planned -= m->FilledCount(layer);
  return planned;
}

// ---- placing ----

FillBoxModel* LayeredGoodsFiller::PickLayerWithEmpty(const Stage& stage, int layer, int empty) {
  // Matches exactly this many free slots, not at least as many; the caller sets the preference by
  // the order it asks in. Models without this layer are passed over.
  std::vector<FillBoxModel*>* candidates = ListPool<FillBoxModel*>::Get();
  for (FillBoxModel* m : *stage.Models) {
    if (!m || m->IsSingle || !m->IsLayerAllowed(layer)) continue;
    const FillLayer* l = m->GetLayer(layer);
    if (l && static_cast<int>(l->size()) - m->FilledCount(layer) == empty) candidates->push_back(m);
  }
  FillBoxModel* pick = candidates->empty() ? nullptr : (*candidates)[static_cast<size_t>(FillRandom::Index(candidates->size()))];
  ListPool<FillBoxModel*>::Release(candidates);
  return pick;
}

// Takes n entries from the group and puts them into normal boxes, trying layers with 3 free slots
// first, then 2, then 1. Two goods thus land together where 2 or 3 slots are free, but in two
// boxes when only single gaps remain. Without a free slot it returns and the rest stays in the
// group.
void LayeredGoodsFiller::PlaceGroupGoods(Stage& stage, int layer, FillGoodsGroup* group, int n) {
  // Only the models that may hold the layer get it: a box never receives layers beyond its limit.
  for (FillBoxModel* m : *stage.Models)
    if (m && !m->IsSingle && m->IsLayerAllowed(layer)) m->EnsureLayer(layer);
  while (n > 0) {
    FillBoxModel* target = nullptr;
    int k = 3;
    for (; k >= 1 && !target; --k) target = PickLayerWithEmpty(stage, layer, k);
    ++k;  // the count that found the target
    if (!target) {
      if (stage.Log) {
        std::string dump;
        for (size_t b = 0; b < stage.Models->size(); ++b) {
          const FillBoxModel* m = (*stage.Models)[b];
          if (!m || m->IsSingle) continue;
          dump += engine::FormatComposite("柜子{0}===============\n", {static_cast<int>(b)});
          if (const FillLayer* l = m->GetLayer(layer))
            for (const FillSlot* s : *l) dump += std::string(s ? "有" : "无") + "\t";
          dump += "\n";
        }
        Log::ErrorFormat("找不到可以填充的位置，当前层:{0}\n{1}", layer, dump);
      }
      return;
    }
    const int t = std::min(k, n);
    FillLayer& slots = *target->GetLayer(layer);
    for (int p = 0; p < t; ++p) {
      const int index = group ? group->TakeLast() : -1;
      if (index < 0) throw FillPlanError(engine::FormatComposite("FillGroup填充数量不足，需求为:{0}", {t}));
      // Slots fill from the highest index down. The layer holds the pooled slot from here on, and
      // the model's Dispose releases it.
      auto empty = std::find(slots.rbegin(), slots.rend(), nullptr);
      if (empty == slots.rend()) throw FillPlanError("FillGroup填充找不到位置，层可能已经满了");
      FillSlot* slot = Pool<FillSlot>::Get();
      slot->Index = index;
      *empty = slot;
    }
    n -= t;
  }
}

// A positive Rate3A is the percentage of the layer's goods placed as whole triples; otherwise its
// negation is a number of triples. For m = 24 and rate 50, 24 * 50 / 300 gives 4 of the 8
// possible. T3A is the percentage of those placed as 2 + 1, the others going in one by one: 50
// makes it 2 and 2. Layers without a row use 50 for both.
void LayeredGoodsFiller::PlaceTriples(Stage& stage) {
  const levels::LevelData& level = *stage.Level;
  for (int i = 0; i < static_cast<int>(stage.NormalCounts.size()); ++i) {
    const int m = RemainingInLayer(stage, i);
    const levels::GoodsLayerParam* row = level.GetLayerParam(i);
    int triples, share;
    if (row && row->Rate3A <= 0) {
      triples = std::min(-row->Rate3A, m / 3);
      share = row->T3A;
    } else {
      const int rate = row ? row->Rate3A : 50;
      triples = std::min(FloorDiv(static_cast<long long>(m) * rate, 300), m / 3);
      share = row ? row->T3A : 50;
    }
    const int twoOne = FloorDiv(static_cast<long long>(share) * triples, 100);
    const bool last = stage.IsLast(i);
    FillNote(stage, "层{0}放入3A数量{1}==========", i, triples);
    if (stage.Log) {
      FillLogRow& r = stage.Log->Row(i);
      r.Triples = triples;
      r.TriplesTwoOne = twoOne;
      r.TriplesOneByOne = triples - twoOne;
    }
    for (int j = 0; j < triples; ++j) {
      FillGoodsGroup* group = stage.Pool->SelectGroup(3, i, last);
      if (!group) {
        FillNote(stage, "选择商品组失败，数量3 层{0} 最后一层:{1}", i, TrueFalse(last));
        continue;
      }
      if (j < twoOne) {
        PlaceGroupGoods(stage, i, group, 2);
        PlaceGroupGoods(stage, i, group, 1);
      } else {
        for (int p = 0; p < 3; ++p) PlaceGroupGoods(stage, i, group, 1);
      }
      // Used-up groups go at once, so that the next selection does not meet an empty one.
      stage.Pool->RemoveEmptyGroups();
    }
  }
}

// Finishes one layer before the next, because what a layer leaves over is given release layers
// deeper down. Pairs can leave groups with one goods and singles groups with two, and each kind
// gets its release layer right after the step that produces it. Layers past the normal counts lack
// nothing, so only single boxes are filled there.
void LayeredGoodsFiller::PlacePairsAndSingles(Stage& stage) {
  const levels::LevelData& level = *stage.Level;
  for (int i = 0; i < stage.LayerCount(); ++i) {
    const levels::GoodsLayerParam* row = level.GetLayerParam(i);
    FillLogRow* logRow = stage.Log ? &stage.Log->Row(i) : nullptr;
    const bool last = stage.IsLast(i);

    // Pairs.
    const int r = RemainingInLayer(stage, i);
    int pairs, share;
    if (row && row->Rate2A <= 0) {
      pairs = std::min(-row->Rate2A, r / 2);
      share = row->T2A;
    } else {
      const int rate = row ? row->Rate2A : 50;
      // For r = 10 and rate 50 this is 500 / 200, so 2 of the 5 possible pairs.
      pairs = std::min(FloorDiv(static_cast<long long>(r) * rate, 200), r / 2);
      share = row ? row->T2A : 50;
    }
    const int together = FloorDiv(static_cast<long long>(share) * pairs, 100);
    FillNote(stage, "层{0}放入2A数量{1}==========", i, pairs);
    if (logRow) {
      logRow->Pairs = pairs;
      logRow->PairsTogether = together;
      logRow->PairsApart = pairs - together;
    }
    for (int j = 0; j < pairs; ++j) {
      FillGoodsGroup* group = stage.Pool->SelectGroup(2, i, last);
      if (!group) {
        FillNote(stage, "选择商品组失败，数量2 层{0} 最后一层:{1}", i, TrueFalse(last));
        continue;
      }
      if (j < together) {
        PlaceGroupGoods(stage, i, group, 2);
      } else {
        // Each call picks a box anew, so the goods part whenever another layer has more free slots
        // than the one just used has left.
        PlaceGroupGoods(stage, i, group, 1);
        PlaceGroupGoods(stage, i, group, 1);
      }
      stage.Pool->RemoveEmptyGroups();
    }

    // Groups left with one goods wait for later layers.
    AssignReleaseLayers(*stage.Pool, 1, row ? &row->Cross1A : nullptr, 0, nullptr, i, 1, logRow);

    // Singles.
    const int singles = RemainingInLayer(stage, i);
    FillNote(stage, "层{0}放入1A数量{1}==========", i, singles);
    if (logRow) logRow->Singles1A = singles;
    for (int j = 0; j < singles; ++j) {
      FillGoodsGroup* group = stage.Pool->SelectGroup(1, i, last);
      if (!group) {
        FillNote(stage, "选择商品组失败，数量1 层{0} 最后一层:{1}", i, TrueFalse(last));
        continue;
      }
      PlaceGroupGoods(stage, i, group, 1);
      stage.Pool->RemoveEmptyGroups();
    }

    // Groups left with two goods: kept together or split, released at later layers.
    AssignReleaseLayers(*stage.Pool, row ? row->Drift2A : 0, row ? &row->Cross2A : nullptr, row ? row->Drift2ASplit : 0,
                        row ? &row->Cross2ASplit : nullptr, i, 2, logRow);

    // Single boxes.
    if (i < static_cast<int>(stage.SingleLists.size())) {
      const std::vector<FillBoxModel*>& list = stage.SingleLists[static_cast<size_t>(i)];
      // The first boxes of the list, up to this number, select as if on the last layer, where any
      // group qualifies; the others take the rearmost group of the pool.
      const int forward = std::max(0, i < static_cast<int>(level.SingleForwardFill.size())
                                          ? level.SingleForwardFill[static_cast<size_t>(i)]
                                          : 0);
      FillNote(stage, "层{0}放入单柜商品数量{1}==========", i, static_cast<int>(list.size()));
      if (logRow) logRow->SingleForward = std::min(forward, static_cast<int>(list.size()));
      for (int j = 0; j < static_cast<int>(list.size()); ++j) {
        FillGoodsGroup* group = nullptr;
        if (j < forward) group = stage.Pool->SelectGroup(1, i, true);
        else if (!stage.Pool->Groups.empty()) group = stage.Pool->Groups.back();
        if (!group) {
          FillNote(stage, "选择商品组失败，数量1 层{0} 最后一层:{1}", i, TrueFalse(last));
          continue;
        }
        PlaceInSingleBox(list[static_cast<size_t>(j)], i, group);
        stage.Pool->RemoveEmptyGroups();
      }
    }
  }
}

// Slot 0 is the only target and must still be empty. A missing layer is logged before the group is
// touched, so no goods is lost; an empty group or an occupied slot throws.
void LayeredGoodsFiller::PlaceInSingleBox(FillBoxModel* model, int layer, FillGoodsGroup* group) {
  model->EnsureLayer(layer);
  FillLayer* slots = model->GetLayer(layer);
  if (!slots) {
    Log::ErrorFormat("找不到可以填充的单柜层:{0}\n", layer);
    return;
  }
  const int index = group ? group->TakeLast() : -1;
  if (index < 0) throw FillPlanError("FillGroup填充数量不足");
  if (slots->empty() || (*slots)[0]) throw FillPlanError("FillGroup填充找不到位置，层可能已经满了");
  FillSlot* slot = Pool<FillSlot>::Get();
  slot->Index = index;
  (*slots)[0] = slot;
}

// ---- release layers ----

void LayeredGoodsFiller::AssignReleaseLayers(FillGoodsPool& pool, int keepWeight, const std::vector<int32_t>* keepList,
                                             int splitWeight, const std::vector<int32_t>* splitList, int layer,
                                             int size, FillLogRow* row) {
  // Gives release layers to groups with exactly size entries left and none set yet. Weights 3 and
  // 1 over 6 groups give 4.5, rounded to 4 kept, and the last 2 go to the split list. The groups
  // are gathered in separate lists because SplitOff inserts into pool.Groups, which must not
  // change while it is being walked.
  std::vector<FillGoodsGroup*>* keep = ListPool<FillGoodsGroup*>::Get();
  std::vector<FillGoodsGroup*>* split = ListPool<FillGoodsGroup*>::Get();
  for (FillGoodsGroup* g : pool.Groups) {
    // Stops at the first full group, as selection from the front leaves started groups ahead of
    // it. A group that a single box started at the rear is not reached while a full one stands
    // before it.
    if (g->Remaining == 3) break;
    if (g->Remaining == size && g->ReleaseLayer <= 0) keep->push_back(g);
  }
  const int count = static_cast<int>(keep->size());
  int h = std::max(0, keepWeight), s = std::max(0, splitWeight);
  if (h == 0 && s == 0) h = 1;
  const int kept = std::clamp(RoundHalfEven(static_cast<long long>(h) * count, h + s), 0, count);
  while (static_cast<int>(keep->size()) > kept) {
    split->push_back(keep->back());
    keep->pop_back();
  }

  // Gives the groups of a list their release layers; the counts per distance, as log text.
  auto release = [&](std::vector<FillGoodsGroup*>& list, const std::vector<int32_t>* distances, bool splitting) {
    long long sum = 0;
    if (distances)
      for (int32_t w : *distances) sum += w;
    std::vector<int> perDistance;
    if (distances && sum > 0) {
      perDistance.assign(distances->size(), 0);
      // The farthest distance is served first and distance 0 takes the rest, so no group is left
      // out. Shares come from the groups still in the list: weights 2, 1, 1 over 8 groups give 2
      // to the farthest, then 6 / 4 rounded to 2, then the last 4.
      for (int k = static_cast<int>(distances->size()) - 1; k >= 0; --k) {
        const int size = static_cast<int>(list.size());
        int n = k == 0 ? size : RoundHalfEven(static_cast<long long>((*distances)[static_cast<size_t>(k)]) * size, sum);
        n = std::clamp(n, 0, size);
        perDistance[static_cast<size_t>(k)] = n;
        for (int t = 0; t < n; ++t) {
          FillGoodsGroup* g = list.back();
          list.pop_back();
          g->ReleaseLayer = layer + k + 1;
          // The split-off entry is released one layer after the rest of its group: at layer 0 with
          // k = 1, layers 2 and 3.
          if (splitting)
            if (FillGoodsGroup* part = pool.SplitOff(g)) part->ReleaseLayer = layer + k + 2;
        }
      }
    } else {
      for (FillGoodsGroup* g : list) g->ReleaseLayer = layer + 1;
      perDistance.push_back(static_cast<int>(list.size()));
      list.clear();
    }
    return std::all_of(perDistance.begin(), perDistance.end(), [](int n) { return n == 0; }) ? std::string()
                                                                                                 : BracketList(perDistance);
  };

  const int keptCount = static_cast<int>(keep->size()), splitCount = static_cast<int>(split->size());
  const std::string keptText = release(*keep, keepList, false);
  const std::string splitText = release(*split, splitList, true);
  if (row) {
    if (size == 1) {
      row->Loose1A = count;
      row->Loose1ACross = keptText;
    } else {
      row->Loose2A = count;
      row->Loose2AKept = keptCount;
      row->Loose2AKeptCross = keptText;
      row->Loose2ASplit = splitCount;
      row->Loose2ASplitCross = splitText;
    }
  }
  ListPool<FillGoodsGroup*>::Release(keep);
  ListPool<FillGoodsGroup*>::Release(split);
}

// ---- after placing ----

void LayeredGoodsFiller::SwapRandomSlots(FillLayer& a, FillLayer& b, bool filledOnlyInB) {
  // Swaps pointers, so slot objects move with their goods. With filledOnlyInB the slot from b is a
  // filled one, so a full layer a stays full.
  if (a.empty() || b.empty()) return;
  const int i = FillRandom::Index(a.size());
  int j;
  if (filledOnlyInB) {
    std::vector<int>* filled = ListPool<int>::Get();
    for (int k = 0; k < static_cast<int>(b.size()); ++k)
      if (b[static_cast<size_t>(k)]) filled->push_back(k);
    j = filled->empty() ? -1 : (*filled)[static_cast<size_t>(FillRandom::Index(filled->size()))];
    ListPool<int>::Release(filled);
    if (j < 0) return;
  } else {
    j = FillRandom::Index(b.size());
  }
  std::swap(a[static_cast<size_t>(i)], b[static_cast<size_t>(j)]);
}

// Breaks up normal layers that already hold three of one name. A swap with a triple of another
// name at the same depth is preferred, since it breaks both: AAA and BBB become AAB and ABB.
// Otherwise one goods is exchanged with the first other box holding at least 2 in this layer.
// Goods keep their depth, so the layer counts still hold.
void LayeredGoodsFiller::BreakReadyTriples(Stage& stage) {
  std::vector<FillBoxModel*>& models = *stage.Models;
  const FillGoodsPool& pool = *stage.Pool;
  std::string name, other;
  for (int d = 0; d < stage.LayerCount(); ++d) {
    for (FillBoxModel* m : models) {
      if (!m || m->IsSingle || !m->TryGetLayerTriple(d, pool, name)) continue;
      if (stage.Log) {
        std::string slots;
        for (const FillSlot* s : *m->GetLayer(d)) slots += s ? std::to_string(s->Index) + " " : std::string("X");
        Log::InfoFormat("可消除, [{0}] name:{1}", slots, name);
      }
      FillBoxModel* partner = nullptr;
      for (FillBoxModel* b : models)
        if (b && b != m && !b->IsSingle && b->TryGetLayerTriple(d, pool, other) && other != name) {
          partner = b;
          break;
        }
      if (partner) {
        SwapRandomSlots(*m->GetLayer(d), *partner->GetLayer(d), false);
        continue;
      }
      for (FillBoxModel* b : models)
        if (b && b != m && !b->IsSingle && b->FilledCount(d) >= 2) {
          SwapRandomSlots(*m->GetLayer(d), *b->GetLayer(d), true);
          break;
        }
    }
  }
}

// Redistributes the layers of one depth among the normal boxes that have one, and mixes the slots
// inside each. Serials 5, 7, 9 shuffled to 9, 5, 7 give box 5 the layer of box 7, box 7 that of
// box 9 and box 9 that of box 5. Serials must differ: two equal ones would find the same position
// and share one layer list.
void LayeredGoodsFiller::ShuffleLayers(Stage& stage) {
  std::vector<FillBoxModel*>* owners = ListPool<FillBoxModel*>::Get();
  std::vector<int>* serials = ListPool<int>::Get();
  std::vector<FillLayer*>* layers = ListPool<FillLayer*>::Get();
  for (int c = 0; c < stage.LayerCount(); ++c) {
    owners->clear();
    serials->clear();
    layers->clear();
    for (FillBoxModel* m : *stage.Models) {
      if (!m || m->IsSingle || !m->IsLayerAllowed(c) || !m->GetLayer(c)) continue;
      owners->push_back(m);
      serials->push_back(m->Serial);
      layers->push_back(m->GetLayer(c));
    }
    FillRandom::Shuffle(*serials);
    for (FillLayer* l : *layers) FillRandom::Shuffle(*l);
    for (FillBoxModel* m : *owners) {
      const auto at = std::find(serials->begin(), serials->end(), m->Serial) - serials->begin();
      m->Layers[static_cast<size_t>(c)] = (*layers)[static_cast<size_t>(at)];
    }
  }
  ListPool<FillBoxModel*>::Release(owners);
  ListPool<int>::Release(serials);
  ListPool<FillLayer*>::Release(layers);
}

// Checks the goods of all boxes, single ones included, and logs the first fault: an index used
// twice, a total or name count that is no multiple of 3, or an empty name. It neither throws nor
// changes the plan.
bool LayeredGoodsFiller::ValidatePlan(const std::vector<FillBoxModel*>& models, const FillGoodsPool& pool) {
  std::vector<char> seen(pool.Entries.size(), 0);
  std::map<std::string, int> perName;
  int placed = 0;
  std::string fault;
  bool emptyName = false;
  for (const FillBoxModel* m : models) {
    if (!m) continue;
    for (const FillLayer* l : m->Layers) {
      if (!l) continue;
      for (const FillSlot* s : *l) {
        if (!s) continue;
        ++placed;
        // An index outside the pool cannot be marked as seen; GetName returns an empty name for
        // it, so it is reported as that fault.
        if (s->Index >= 0 && s->Index < static_cast<int>(seen.size())) {
          if (seen[static_cast<size_t>(s->Index)] && fault.empty())
            fault = engine::FormatComposite("商品索引{0}重复", {s->Index});
          seen[static_cast<size_t>(s->Index)] = 1;
        }
        const std::string& name = pool.GetName(s->Index);
        if (name.empty()) emptyName = true;
        ++perName[name];
      }
    }
  }
  if (fault.empty() && placed % 3 != 0) fault = engine::FormatComposite("填充商品总数{0}不是3的倍数", {placed});
  if (fault.empty() && emptyName) fault = "商品出现空名字";
  if (fault.empty())
    for (const auto& [name, count] : perName)
      if (count % 3 != 0) {
        fault = engine::FormatComposite("商品{0}不是3的倍数，无法消除", {name});
        break;
      }
  if (!fault.empty()) Log::Error(fault);

  if (IsFillLogEnabled()) {
    std::string names;
    int n = 0;
    for (const auto& [name, count] : perName)
      for (int k = 0; k < count; ++k) {
        names += name;
        names += ++n % 3 == 0 ? "\n" : ",";
      }
    Log::Error(names);
  }
  return fault.empty();
}
