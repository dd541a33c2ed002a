#pragma once
// The team mail poller, started by the boot. Stand-in until the teams are built: it polls nothing.
class TeamMailPoller {
 public:
  TeamMailPoller() = delete;
  static void Init() {}
};
