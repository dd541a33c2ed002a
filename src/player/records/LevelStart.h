#pragma once
// The level the player is about to play, as one value: the entry that picks it makes it (the home
// page's play button through GameUtil::OpenLevelStart, a popup's retry), the level-start popup keeps
// it and adds the chosen pre-props, and the game controller's entry takes it whole.
//
//   LevelStart start = LevelStart::Normal(12);
//   UIMgr::Instance().OpenView(ViewIds::Level, start.ToArgs());   // [Normal, 12]: the popup's open arguments
//   if (std::optional<LevelStart> s = LevelStart::FromArgs(args)) ...
//   start.ChosenPreProps = {ItemId::PreProp1};
//   Port<LevelEntryPort>::Get().Enter(start, false);
#include <optional>
#include <vector>

#include "engine/core/Args.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/LevelKind.h"

struct LevelStart {
  LevelKind Kind = LevelKind::Normal;
  // Normal: the level number (-1: the stored current level). Challenge: the level bound to the
  // date, once the popup has looked it up (0 before). Try: the trial level just played again.
  int LevelId = 0;
  // Round: the graduate round, 0-based (-1: the stored completed-round count).
  int RoundIndex = 0;
  // Challenge: the date the level is bound to.
  int Year = 0, Month = 0, Day = 0;
  // What the start brings: the pre-props the player chose, those a rewarded video gave, and a
  // chosen one that is already paid for (Normal levels only).
  std::vector<ItemId> ChosenPreProps;
  std::vector<ItemId> VideoPreProps;
  ItemId ExemptItem = ItemId::None;

  static LevelStart Normal(int level);
  static LevelStart Challenge(int year, int month, int day);
  static LevelStart Round(int index);
  // The trial level just played, again (its record, variant and assist flag are the controller's).
  static LevelStart TryAgain();

  // The level-start popup's open arguments: [Normal, level], [Challenge, year, month, day],
  // [Round, index] ([Try, level] for a trial level). The pre-props are not part of them.
  engine::Args ToArgs() const;
  // The start those arguments name: an empty array is level 0 and a missing value counts as 0; none
  // for another first value (a trial level included: the popup does not start one).
  static std::optional<LevelStart> FromArgs(const engine::Args& args);
};
