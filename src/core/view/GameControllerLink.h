#pragma once
// What the UI manager and the view root need of the game controller (the board subsystem installs
// these when it registers; unset hooks do nothing and read "no tutorial").
#include <functional>

struct GameControllerLink {
  // The controller's tutorial flag: while set the back key does not open the Pause view.
  static inline std::function<bool()> isTutorial;
  // Ends a drag in progress as cancelled.
  static inline std::function<void()> cancelDrag;
  // Called after every change of the root size; creates the controller when none exists.
  static inline std::function<void()> initialize;

  static bool IsTutorial() { return isTutorial && isTutorial(); }
  static void CancelDrag() {
    if (cancelDrag) cancelDrag();
  }
  static void Initialize() {
    if (initialize) initialize();
  }
};
