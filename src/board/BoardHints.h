#pragma once
// The hint, the game controller's part above the play's counters: up to three goods of one kind are
// highlighted, the kind that already has two or more goods in one box layer first, then the kind
// whose goods lie nearest the front. The play loop shows it after the idle delay.
//
//   gc.ShowHint(true);      // highlight the best kind
//   gc.ShowHint(false);     // switch it off (and restart the idle clock)
#include <string>
#include <vector>

#include "src/board/LevelCounters.h"

class Goods;

class BoardHints : public LevelCounters {
 public:
  // One goods a hint may show: its box, layer and slot, and how many of its kind share that layer.
  struct HintCandidate {
    int BoxSerial = 0;
    int Layer = 0;
    int Slot = 0;
    int RunLength = 0;
  };
  // The goods of one kind (every gift is one kind) found by a hint search.
  struct HintGroup {
    std::string EntityName;
    bool Gift = false;
    std::vector<HintCandidate>* Candidates = nullptr;
  };
  // The goods the hint highlights now.
  std::vector<Goods*> HintedGoods;

  // Switches the highlighted goods off; with on, highlights up to three goods of the best kind.
  void ShowHint(bool on);
  // The candidates of the best kind in the layers 0..maxLayer (empty when no kind has three).
  std::vector<HintCandidate>& FindHintCandidates(std::vector<HintCandidate>& result, int maxLayer);
  Goods* GetGoodsAt(int boxSerial, int slot, int layer) const;

 protected:
  // Work lists of the search, reused by every call.
  std::vector<HintGroup> HintGroups;
  std::vector<HintCandidate> HintCandidates;
};
