#pragma once
// What the level editor's report asks of the board: build a level record as the trial plays it,
// count the empty slots of every layer, give the board's camera for a picture, and tear it all
// down again. The board installs it (src/core/Port.h); until then nothing can be built.
//
//   LevelReportPort& board = Port<LevelReportPort>::Get();
//   if (board.Build(level, variant)) { ... board.CountEmptySlots() ...; }
//   board.TearDown();
#include <vector>

#include "src/core/Port.h"
#include "src/levels/LevelRecords.h"

namespace engine {
class Camera;
}

class LevelReportPort {
 public:
  virtual ~LevelReportPort() = default;
  // Opens the game view and its board scene and starts the record as a trial of variant
  // `variant`; false when the level was refused.
  virtual bool Build(const levels::LevelData& level, int variant) { return false; }
  // The board of the last Build stands (its boxes are made and filled).
  virtual bool Ready() const { return false; }
  // Entry i: the empty slots of layer i (0 = front) summed over all boxes; as many entries as the
  // deepest box has layers.
  virtual std::vector<int> CountEmptySlots() const { return {}; }
  virtual engine::Camera* BoardCamera() const { return nullptr; }
  // Destroys the board scene and closes the game view; safe to call twice.
  virtual void TearDown() {}
};
