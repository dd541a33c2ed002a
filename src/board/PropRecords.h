#pragma once
// What the board's props take and hand to the HUD: a group of up to three like goods with their
// places (the magnifier, the magnet and the magic wand take groups), the magic wand's entries and
// the shuffle's entries.
//
//   std::vector<SameGoodsGroup*> groups = gc.TakeFullGroups(1);
//   for (const SameGoodsGroup::Entry& e : groups[0]->Entries) gc.RemoveGoodsFromLayer(e);
//   GameController::ReleaseGroups(groups);       // each back to Pool<SameGoodsGroup>
#include <string>
#include <vector>

#include "src/board/GoodsBox.h"

class Goods;

class SameGoodsGroup {
 public:
  struct Entry {
    Goods* goods = nullptr;
    int layerIndex = 0;
    GoodsLayer* layer = nullptr;
    GoodsBox* box = nullptr;
    int slot = 0;
    bool onScreen = false;
  };

  std::string EntityName;
  std::vector<Entry> Entries;

  // Three entries make a full group.
  bool IsFull() const { return Entries.size() > 2; }
  // The sum of the entries' layer indices, 10000 more for each entry whose box was off screen: the
  // lowest score is the best group.
  int GetScore() const {
    int score = 0;
    for (const Entry& e : Entries) score += e.layerIndex + (e.onScreen ? 0 : 10000);
    return score;
  }
  void Dispose() {
    EntityName.clear();
    Entries.clear();
  }
};

// One goods the magic wand turns.
struct MagicWandEntry {
  Goods* goods = nullptr;
  GoodsBox* box = nullptr;
  int layerIndex = 0;
  int slot = 0;
  bool onScreen = false;
};

// One goods the shuffle takes.
struct ShuffleEntry {
  Goods* goods = nullptr;
  GoodsBox* box = nullptr;
  int layerIndex = 0;
  int slot = 0;
};
