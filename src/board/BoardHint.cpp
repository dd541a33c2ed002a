// The hint: up to three goods of one kind are highlighted, the kind that already
// has two or more goods in one box layer first, then the kind whose goods lie nearest the front.
#include <algorithm>
#include <limits>

#include "src/board/BoardHints.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/core/Pools.h"

void BoardHints::ShowHint(bool on) {
  HintIdleTime = 0.f;
  for (Goods* g : HintedGoods)
    if (g) g->SetHighlighted(false);
  HintedGoods.clear();
  if (!on) return;
  // Layer 0 is searched alone first; layer 1 joins in only when no kind has three goods in front.
  // The second search empties the list and builds it anew.
  if (FindHintCandidates(HintCandidates, 0).empty() && FindHintCandidates(HintCandidates, 1).empty()) return;
  // Goods sharing a layer come first, so the cut to three keeps them: run lengths 1, 2, 2 become
  // 2, 2, 1.
  std::stable_sort(HintCandidates.begin(), HintCandidates.end(),
                   [](const HintCandidate& a, const HintCandidate& b) { return a.RunLength > b.RunLength; });
  for (size_t i = 0; i < HintCandidates.size() && i < 3; ++i) {
    const HintCandidate& c = HintCandidates[i];
    if (Goods* g = GetGoodsAt(c.BoxSerial, c.Slot, c.Layer)) {
      HintedGoods.push_back(g);
      g->SetHighlighted(true);
    }
  }
}

std::vector<BoardHints::HintCandidate>& BoardHints::FindHintCandidates(std::vector<HintCandidate>& result,
                                                                               int maxLayer) {
  // The pooled lists stay with HintGroups after a search and go back here, at the start of the
  // next one.
  for (HintGroup& group : HintGroups) ListPool<HintCandidate>::Release(group.Candidates);
  HintGroups.clear();
  result.clear();
  for (const GoodsBox* box : Boxes) {
    if (!box || box->IsLocked()) continue;
    for (int j = 0; j <= maxLayer && j < box->GetLayerCount(); ++j)
      for (int s = 0; s < box->GetSlotCount(); ++s) {
        const Goods* g = box->GetGoods(j, s);
        if (!g) continue;
        auto it = std::find_if(HintGroups.begin(), HintGroups.end(), [g](const HintGroup& h) {
          // Gifts match by their flag alone, whatever their names.
          return g->IsGift ? h.Gift : !h.Gift && h.EntityName == g->EntityName;
        });
        if (it == HintGroups.end()) {
          HintGroups.push_back({g->IsGift ? std::string() : g->EntityName, g->IsGift, ListPool<HintCandidate>::Get()});
          it = HintGroups.end() - 1;
        }
        it->Candidates->push_back({box->Placement.Serial, j, s, 0});
      }
  }
  int best = std::numeric_limits<int>::min();
  const HintGroup* chosen = nullptr;
  for (HintGroup& group : HintGroups) {
    std::vector<HintCandidate>& list = *group.Candidates;
    if (list.size() <= 2) continue;
    // The sort puts goods of one box and layer side by side, which the run count below relies on.
    std::sort(list.begin(), list.end(), [](const HintCandidate& a, const HintCandidate& b) {
      return a.BoxSerial != b.BoxSerial ? a.BoxSerial < b.BoxSerial : a.Layer < b.Layer;
    });
    int longest = 0;
    for (size_t i = 0; i < list.size();) {
      size_t end = i;
      while (end < list.size() && list[end].BoxSerial == list[i].BoxSerial && list[end].Layer == list[i].Layer) ++end;
      const int run = static_cast<int>(end - i);
      for (size_t k = i; k < end; ++k) list[k].RunLength = run;
      longest = std::max(longest, run);
      i = end;
    }
    int depth = 0;
    for (const HintCandidate& c : list) depth += 100 - c.Layer;
    // The mean of 100 minus layer never exceeds 100, so a shared layer always outweighs depth:
    // layers 0, 0, 1 give 299 / 3 = 99, and 10099 when two of them share a box layer.
    const int score = depth / static_cast<int>(list.size()) + (longest > 1 ? 10000 : 0);
    // With a strict comparison the kind found first keeps a tie.
    if (score > best) {
      best = score;
      chosen = &group;
    }
  }
  if (chosen) result.assign(chosen->Candidates->begin(), chosen->Candidates->end());
  return result;
}

// The slot comes before the layer here, the reverse of GetGoods.
Goods* BoardHints::GetGoodsAt(int boxSerial, int slot, int layer) const {
  const GoodsBox* box = FindBox(boxSerial);
  return box ? box->GetGoods(layer, slot) : nullptr;
}
