#pragma once
// A hold on the level for as long as a routine runs: the pause counter, the prop-in-use counter
// and the view root's input block, each taken at construction and given back once, by Release or
// at destruction (so a routine stopped by a reset gives back what it took). A level start zeroes
// the counters; a hold taken before it gives back only the input block.
//
//   engine::Routine Show(GameController* gc) {
//     LevelHold hold(*gc, LevelHold::Pause | LevelHold::InputBlock);
//     co_yield ...;
//   }
#include <cstdint>

class GameController;

class LevelHold {
 public:
  enum Flags { Pause = 1, PropInUse = 2, InputBlock = 4 };
  LevelHold(GameController& gc, int flags);
  ~LevelHold() { Release(); }
  LevelHold(const LevelHold&) = delete;
  LevelHold& operator=(const LevelHold&) = delete;
  void Release();

 private:
  GameController* gc_ = nullptr;
  int flags_ = 0;
  uint32_t epoch_ = 0;
};
