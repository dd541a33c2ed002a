#pragma once
// The start-up component of the Start scene. On its first frame it loads the stored settings, the
// day counters and the packaged configuration, then runs the boot routine on itself: every manager
// brought up in a fixed order, the loading bar, the external resources (desktop), the login, the
// start saves, the remote configuration, and finally the main screen or the first level.
//
// Every step writes a log line "[Boot] <step>" when the game's log is on; a step that fails is
// logged and the boot goes on.
#include <string>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHost.h"
#include "src/player/config/OnlineParamSection.h"

class Entry : public engine::RoutineHost {
 public:
  void Start() override;

  // The boot routine's step number (0 before the routine starts; 5 once it ended).
  int step() const { return step_; }
  bool finished() const { return finished_; }

  static void RegisterStrategyVariables();
  static void LoadOnlineParam(OnlineParamSection section);
  static void SendFirstDaysEvents();
  static void SaveStartData();
  static engine::Routine WarmUpAds();
  // Waits for a consent state above 0, then one frame more. `timeLimit` real seconds at most
  // (a limit of 0 or less waits without end).
  static engine::Routine WaitForConsent(float timeLimit);
  // The desktop test of the boot (ScreenUtil::IsDesktop).
  static bool IsDesktop();

 private:
  engine::Routine Boot();
  int step_ = 0;
  bool finished_ = false;
};
