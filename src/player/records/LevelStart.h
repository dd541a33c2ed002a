#pragma once
// The level the player is about to play, as the entry that picks it names it: the home page's play
// button (GameUtil::OpenLevelStart), a popup's retry, the boot. The level-start popup takes it as its
// one open argument and adds the chosen pre-props; the entry port turns it into the LevelSession the
// game controller plays.
//
//   LevelStart start = LevelStart::CurrentNormal();                        // the stored CurLevel, read now
//   UIMgr::Instance().OpenView<UIViews::Level>({start});                    // the popup's one argument
//   start.ChosenPreProps = {ItemId::PreProp1};
//   Port<LevelEntryPort>::Get().Enter(start, false);
#include <optional>
#include <vector>

#include "src/core/ViewParams.h"
#include "src/core/ids/view/Level.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/LevelKind.h"

struct LevelStart {
  LevelKind Kind = LevelKind::Normal;
  // Normal: the level number. Challenge: the level bound to the date, once the popup has looked it
  // up (0 before). Try: unused (the trial level is the one just played).
  int LevelId = 0;
  // Round: the graduate round, 0-based.
  int RoundIndex = 0;
  // Challenge: the date the level is bound to.
  int Year = 0, Month = 0, Day = 0;
  // What the start brings: the pre-props the player chose, those a rewarded video gave, and a
  // chosen one that is already paid for (Normal levels only).
  std::vector<ItemId> ChosenPreProps;
  std::vector<ItemId> VideoPreProps;
  ItemId ExemptItem = ItemId::None;

  static LevelStart Normal(int level);
  // The stored current level (CurLevel) and the next graduate round (RoundCompCnt), read when the
  // start is made.
  static LevelStart CurrentNormal();
  static LevelStart CurrentRound();
  static LevelStart Challenge(int year, int month, int day);
  static LevelStart Round(int index);
  // The trial level just played, again (its record, variant and assist flag are the last session's).
  static LevelStart TryAgain();
};

// The level-start popup's one open value: the start it offers (none: opened without one, which
// shows level 0 and logs it).
struct UIViews::Level::Params {
  std::optional<LevelStart> start;
  VIEW_PARAMS_FIELDS(start)
};
