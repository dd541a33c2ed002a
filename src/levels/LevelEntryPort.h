#pragma once
// What the popups around a level's start and end (level start, fail, pause, quit) ask of the game
// controller: whether a level can be entered, the entry itself (one LevelStart), the kind and date of
// the level last entered and the "level_exit" payload. The board installs it (src/core/Port.h);
// until then nothing can be entered and every operation does nothing.
//
//   LevelEntryPort& entry = Port<LevelEntryPort>::Get();
//   LevelStart start = LevelStart::Normal(12);
//   start.ChosenPreProps = chosen;
//   if (entry.CanEnter(start)) entry.Enter(start, false);
#include <vector>

#include "platform/SDKInterface.h"
#include "src/core/Port.h"
#include "src/levels/LevelRecords.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/LevelKind.h"
#include "src/player/records/LevelStart.h"

class LevelEntryPort {
 public:
  virtual ~LevelEntryPort() = default;
  // The level exists and a life (or an infinite life) is there: the round of a Round start, else
  // the level id.
  virtual bool CanEnter(const LevelStart& start) const { return false; }
  // Enters the start's level with its pre-props: a Normal, Challenge or Round level, or the trial
  // level just played again (with the stored trial variant and the last entry's assist flag). The
  // controller makes its LevelSession here; a refused entry makes none and takes nothing.
  // `inGameScene`: the game scene is up (a retry); else the entry switches to it.
  virtual bool Enter(const LevelStart& start, bool inGameScene) { return false; }
  // Plays a level record as a Try level (the level editor's trial), as variant `variant`, from
  // inside the game scene.
  virtual void EnterTryLevel(const levels::LevelData& level, int variant, bool assist) {}

  // The level last entered (the controller's session).
  virtual LevelKind CurrentKind() const { return LevelKind::Normal; }
  virtual void ChallengeDate(int& year, int& month, int& day) const { year = month = day = 0; }

  // The player took the pre-props of a rewarded video for this entry.
  virtual void SetVideoPrePropTaken() {}
  // The "level_exit" payload of the level as it stands.
  virtual void FillLevelExitParams(TaProperties& p) const {}
};
