#pragma once
// The level's marks as both fillers put them on goods: hidden, gold coat, gift and ladybug on the
// pool before it is placed, lock chains on the placed goods after. Every draw is FillRandom's.
#include <vector>

#include "src/levels/LevelRecords.h"

class Goods;
class GoodsBox;

class FillMarks {
 public:
  // Gold-coat level of a coated triple.
  static constexpr int GoldCoatLevel = 4;

  // A box that a fill works on: present, shown and not a closed box.
  static bool IsFillableBox(const GoodsBox* box);
  // A fillable box that is not a single-goods column: the boxes that take dealt goods and chains.
  static bool IsNormalFillableBox(const GoodsBox* box);

  // `goods` is a pool in triples (entries 3k, 3k+1, 3k+2 are triple k). Each mark draws its
  // candidates without repetition until its count is used up or the candidates run out:
  // 1. HiddenCount triples whose first goods is present and whose entity may be hidden: one goods of each;
  // 2. goldCount triples with no hidden goods: all three coated;
  // 3. 3 x GiftCount single goods, neither hidden nor coated: wrapped as gifts;
  // 4. LadyBugCount goods of all: a ladybug each ("已经有瓢虫了" for one that has one).
  static void MarkBeforePlacement(const std::vector<Goods*>& goods, const levels::LevelData& level, int goldCount);
  // LockChainCount goods among every goods of the normal fillable boxes, box by box, layer by
  // layer, slot by slot: a lock chain each.
  static void MarkAfterPlacement(const std::vector<GoodsBox*>& boxes, const levels::LevelData& level);
};
