#pragma once
// What the popups around a level's start and end (level start, fail, pause, quit) ask of the game
// controller: whether a level can be entered, the entries themselves, the kind and date of the level
// last entered and the "level_exit" payload. The board installs it
// (src/core/Port.h); until then nothing can be entered and every operation does nothing.
//
//   LevelEntryPort& entry = Port<LevelEntryPort>::Get();
//   if (entry.CanEnterLevel(12)) entry.EnterLevel(false, 12, &chosen, nullptr, ItemId::None);
#include <vector>

#include "platform/SDKInterface.h"
#include "src/core/Port.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/LevelKind.h"

class LevelEntryPort {
 public:
  virtual ~LevelEntryPort() = default;
  // The level exists and a life (or an infinite life) is there; -1: the stored current level.
  virtual bool CanEnterLevel(int level) const { return false; }
  // -1: the stored round.
  virtual bool CanEnterRoundLevel(int index) const { return false; }
  // `inGameScene`: the game scene is up (a retry); else the entry switches to it. `chosen` and
  // `video` may be null.
  virtual bool EnterLevel(bool inGameScene, int level, const std::vector<ItemId>* chosen,
                          const std::vector<ItemId>* video, ItemId exempt) {
    return false;
  }
  virtual bool EnterChallengeLevel(bool inGameScene, int year, int month, int day, const std::vector<ItemId>* chosen,
                                   const std::vector<ItemId>* video) {
    return false;
  }
  virtual bool EnterRoundLevel(bool inGameScene, int index, const std::vector<ItemId>* chosen,
                               const std::vector<ItemId>* video) {
    return false;
  }
  // The trial level just played again, with the stored trial variant and the last entry's assist flag.
  virtual bool EnterTryLevelAgain() { return false; }

  // The level last entered.
  virtual LevelKind CurrentKind() const { return LevelKind::Normal; }
  virtual void ChallengeDate(int& year, int& month, int& day) const { year = month = day = 0; }

  // The player took the pre-props of a rewarded video for this entry.
  virtual void SetVideoPrePropTaken() {}
  // The "level_exit" payload of the level as it stands.
  virtual void FillLevelExitParams(TaProperties& p) const {}
};
