#pragma once
// The level being played, as one value: made once from a LevelStart when the entry has found the
// level's record and taken its cost (the board's LevelEntry), handed whole to the game controller,
// which keeps it for the whole play. Nothing reads the stored current level again after that.
//
//   std::optional<LevelSession> s = entry.Open(LevelStart::CurrentNormal());   // record, cost, props
//   gc.SetSession(std::move(*s));
//   gc.Session().LevelId; gc.Session().Level.TimeLimit; gc.Session().Kind;
//
// Tests and tools that lay out a level by hand make one with Of(record, kind).
#include <vector>

#include "src/levels/LevelRecords.h"
#include "src/levels/PropRecord.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/LevelKind.h"

struct LevelSession {
  LevelKind Kind = LevelKind::Normal;
  // Normal and Try: the level number; Challenge: the level bound to the date; Round: 200001 + the
  // round's index.
  int LevelId = 0;
  levels::LevelData Level;
  levels::LevelDifficulty Difficulty = levels::LevelDifficulty::Normal;
  // Challenge: the date the level is bound to (year, month, day).
  int ChallengeKey1 = 0, ChallengeKey2 = 0, ChallengeKey3 = 0;
  // Round: the graduate round, 0-based.
  int RoundIndex = 0;

  // The entry's cost: a life was taken (none under an infinite life), and the lives before it.
  bool LifeTaken = false;
  int LivesAtEntry = 0;
  // What the start presents: the chosen pre-props, those a video gave, the crown's extra time.
  std::vector<PropRecord> StartProps;
  // The pre-props a rewarded video gave (empty: none).
  std::vector<ItemId> VideoPreProps;

  // Every variant of the level was played (the level may then be assisted).
  bool VariantExhausted = false;
  // Try: the variant played and whether the entry asked for the assist.
  int Variant = 0;
  bool Assist = false;

  // A session of the record as the given kind: its own id and difficulty, nothing taken.
  static LevelSession Of(const levels::LevelData& level, LevelKind kind = LevelKind::Normal) {
    LevelSession s;
    s.Kind = kind;
    s.LevelId = level.Id;
    s.Level = level;
    s.Difficulty = static_cast<levels::LevelDifficulty>(level.Difficulty);
    return s;
  }
};
