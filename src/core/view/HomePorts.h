#pragma once
// What the home page needs of the rank races and the lava event, which are built in their own
// subsystems: the graduate round's availability, the difficulty of its rounds and the player's
// rank, and the notice that a level was left unfinished. The races subsystem installs it
// (Port<HomeEventsPort>::Install); the inert default knows of no running event.
#include "src/core/Port.h"

namespace engine {
class RichText;
}

class HomeEventsPort {
 public:
  virtual ~HomeEventsPort() = default;
  virtual bool IsGraduateAvailable() const { return false; }
  // 0 normal, 1 hard, 2 super hard.
  virtual int GetRoundDifficulty(int round) const { return 0; }
  virtual bool HasRoundLevel(int round) const { return false; }
  virtual int GetGraduateRank() const { return 0; }
  // Writes the running graduate round's time left into the label.
  virtual void ShowGraduateTimeLeft(engine::RichText* label) {}
  // A normal or graduate level was left unfinished: the running space mission resets its count,
  // the cup race its multiplier, the win streak and the lava climb count a fail.
  virtual void OnLevelAbandoned() {}
};
