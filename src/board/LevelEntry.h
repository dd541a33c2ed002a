#pragma once
// The game controller's entries: whether a level may be entered, and the entry itself, which turns a
// LevelStart into the LevelSession the controller then keeps whole (the record found and checked,
// the life and the chosen pre-props taken, the pre-props to present listed). The session is the one
// place the level's values live; nothing reads the stored current level after it is made.
//
//   gc.Enter(LevelStart::CurrentNormal(), false);     // session made, then the switch to the game scene
//   gc.Session().LevelId;                              // what is played
//
// A part of GameController (its entries, by area); the controller is its only owner.
#include <optional>
#include <vector>

#include "src/levels/LevelRecords.h"
#include "src/levels/LevelSession.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/LevelStart.h"

class GameController;

class LevelEntry {
 public:
  bool HasLife() const;
  // level < 0: the stored current level; index < 0: the stored completed-round count.
  bool CanEnterLevel(int level = -1) const;
  bool CanEnterRoundLevel(int index = -1) const;
  // The start's level may be entered: it exists and a life is there.
  bool CanEnter(const LevelStart& start) const;
  // level < 0: the stored current level, read here.
  bool EnterLevel(bool openGameView, int level, const std::vector<ItemId>* chosenPreProps,
                  const std::vector<ItemId>* videoPreProps, ItemId exemptItem);
  bool EnterChallengeLevel(bool openGameView, int year, int month, int day, const std::vector<ItemId>* chosenPreProps,
                           const std::vector<ItemId>* videoPreProps);
  bool EnterRoundLevel(bool openGameView, int index, const std::vector<ItemId>* chosenPreProps,
                       const std::vector<ItemId>* videoPreProps);
  void EnterTryLevel(const levels::LevelData& level, int variant, bool assist);
  // The entry of the start's kind with its pre-props (a trial level: the last session's record,
  // with the stored trial variant and its assist flag); false when it could not enter.
  bool Enter(const LevelStart& start, bool openGameView);
  // A level that cannot be built into a board (no record, a missing map, counts or boxes outside
  // the board: levels::LevelBounds) is refused before anything is charged or started: the error
  // is logged, the player is told, and a player inside the game scene goes back home. True when
  // it refused.
  bool RefuseUnbuildable(const std::optional<levels::LevelData>& record, int levelId);

  // The level being played (an empty session before the first entry).
  const LevelSession& Session() const;
  bool HasSession() const { return session_.has_value(); }
  // The controller takes the session whole: what the entry made, or a level laid out by a test or
  // a tool. The start's pre-props are presented by the next StartLevel.
  void SetSession(LevelSession session);

 protected:
  // The start's pre-props, until the level start has presented them.
  std::optional<std::vector<PropRecord>> startPropsToShow_;

 private:
  // The session of the start: its record found and checked, its cost taken; none (nothing taken)
  // when it may not be entered.
  std::optional<LevelSession> Open(const LevelStart& start);
  // The life and the chosen pre-props; false (and nothing spent) without a life.
  static bool TakeEntryCost(const LevelStart& start, LevelSession& session);
  void EnterBoard(bool openGameView);
  GameController& Gc();

  std::optional<LevelSession> session_;
};
