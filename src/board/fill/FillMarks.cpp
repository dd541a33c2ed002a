/*
 * Chooses goods at random and sets the level's marks on them. Each kind of mark collects its
 * candidates and lets DrawEach pick from them. The marks on the pool build on each other: gold
 * coats look at the hidden flags, and gifts look at both. Chains come from a separate call that
 * reads the boxes' layers, so it needs the goods to be in place.
 */
#include "src/board/fill/FillMarks.h"

#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/board/fill/FillRandom.h"
#include "src/core/Log.h"
#include "src/levels/LevelRepository.h"

namespace {

// Draws up to `count` entries of the candidates, without repetition, and hands each to `use`.
template <typename T, typename F>
void DrawEach(std::vector<T>& candidates, int count, F&& use) {
  // The pick is copied out before the erase, which keeps it from being drawn again and leaves the
  // rest in order. A count of zero or less draws nothing; 5 draws from 3 candidates stop after 3.
  for (int n = 0; n < count && !candidates.empty(); ++n) {
    const int i = FillRandom::Index(candidates.size());
    T picked = candidates[static_cast<size_t>(i)];
    candidates.erase(candidates.begin() + i);
    use(picked);
  }
}

}  // namespace

bool FillMarks::IsFillableBox(const GoodsBox* box) {
  return box && box->IsActive && box->Placement.Type != static_cast<int>(BoxType::ClosedBox);
}

bool FillMarks::IsNormalFillableBox(const GoodsBox* box) {
  return IsFillableBox(box) && box->GetFixedGoodsCount() <= 0;
}

// The order of the blocks is part of the result, since later ones filter on marks set earlier. The
// division drops an incomplete triple: with 7 goods, entry 6 can become a gift or get a ladybug
// but is never hidden or coated here.
void FillMarks::MarkBeforePlacement(const std::vector<Goods*>& goods, const levels::LevelData& level, int goldCount) {
  const int triples = static_cast<int>(goods.size()) / 3;
  auto at = [&](int i) { return goods[static_cast<size_t>(i)]; };
  std::vector<int> candidates;

  if (level.HiddenCount > 0) {
    for (int k = 0; k < triples; ++k)
      if (at(3 * k) && !levels::LevelRepository::IsHideExcluded(at(3 * k)->EntityName)) candidates.push_back(k);
    DrawEach(candidates, level.HiddenCount, [&](int k) {
      // Only the triple's first goods was checked for null, so the drawn one may be missing; that
      // draw is then spent without a mark.
      if (Goods* g = at(3 * k + FillRandom::Range(0, 3))) g->SetHidden(true);
    });
  }

  if (goldCount > 0) {
    candidates.clear();
    for (int k = 0; k < triples; ++k) {
      // A missing goods does not rule its triple out; one hidden goods does.
      bool hidden = false;
      for (int j = 0; j < 3; ++j) hidden = hidden || (at(3 * k + j) && at(3 * k + j)->IsHidden);
      if (!hidden) candidates.push_back(k);
    }
    DrawEach(candidates, goldCount, [&](int k) {
      for (int j = 0; j < 3; ++j)
        if (Goods* g = at(3 * k + j)) g->SetGoldCoat(GoldCoatLevel);
    });
  }

  if (level.GiftCount > 0) {
    candidates.clear();
    for (int i = 0; i < static_cast<int>(goods.size()); ++i)
      if (at(i) && !at(i)->IsHidden && at(i)->GoldCoat == 0) candidates.push_back(i);
    // The count is per triple but the draws are single goods: a GiftCount of 2 wraps up to 6
    // goods, which need not share a name.
    DrawEach(candidates, 3 * level.GiftCount, [&](int i) { at(i)->IsGift = true; });
  }

  if (level.LadyBugCount > 0) {
    candidates.clear();
    for (int i = 0; i < static_cast<int>(goods.size()); ++i)
      if (at(i)) candidates.push_back(i);
    // Hidden, coated and wrapped goods can be drawn too; the other marks play no part here.
    DrawEach(candidates, level.LadyBugCount, [&](int i) {
      if (at(i)->HasLadyBug) Log::Error("已经有瓢虫了");
      at(i)->SetLadyBug(true);
    });
  }
}

void FillMarks::MarkAfterPlacement(const std::vector<GoodsBox*>& boxes, const levels::LevelData& level) {
  if (level.LockChainCount <= 0) return;
  std::vector<Goods*> candidates;
  for (const GoodsBox* box : boxes) {
    if (!IsNormalFillableBox(box)) continue;
    for (const GoodsLayer* layer : box->GetLayers())
      if (layer)
        for (Goods* g : *layer)
          if (g) candidates.push_back(g);
  }
  DrawEach(candidates, level.LockChainCount, [](Goods* g) { g->SetLockChain(true); });
}
