#pragma once
// What the UI manager and the view root need of the game controller, which lives in the board
// subsystem above them. The board's Install puts its implementation in place
// (Port<GameControllerLink>); until then there is no tutorial and the operations do nothing.
#include "src/core/Port.h"

class GameControllerLink {
 public:
  virtual ~GameControllerLink() = default;
  // The controller's tutorial flag: while set the back key does not open the Pause view.
  virtual bool IsTutorial() { return false; }
  // Ends a drag in progress as cancelled.
  virtual void CancelDrag() {}
  // Called after every change of the root size; creates the controller when none exists.
  virtual void Initialize() {}
};
