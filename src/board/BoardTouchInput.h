#pragma once
// The board's only input: touches (on the desktop the left mouse button: down begins, motion while
// held moves, up ends) become the three drag operations of the board's drag, once per frame while
// registered. Nothing reaches the board while the view root blocks input; raising the block cancels
// a running drag, so its goods glide back instead of staying lifted. Only the finger that began the
// drag moves and ends it: another finger's touches are ignored until that drag is over, and a
// cancelled touch ends its drag as a cancel. A press on a goods whose box is still animating (a clear,
// a layer coming forward, a prop's effect) waits while it is held: the goods lifts as soon as it can,
// as long as the pointer stays on it; a pointer that moved on to other goods lifts nothing.
#include "src/core/UpdatableSingleton.h"

class BoardDrag;

class BoardTouchInput : public UpdatableSingleton<BoardTouchInput> {
 public:
  // The drag the touches go to (none: touches are read and dropped).
  void SetDrag(BoardDrag* drag);
  BoardDrag* GetDrag() const { return drag_; }
  void Stop() override;

 protected:
  void OnTick() override;

 private:
  friend class Singleton<BoardTouchInput>;
  BoardTouchInput() = default;
  // The pointer holding the drag: -1 the mouse, a finger id, or none.
  static constexpr int NoPointer = -2;
  BoardDrag* drag_ = nullptr;
  int dragPointer_ = NoPointer;
  // The goods a held press waits to lift (compared, never followed: it may have left the board).
  const void* waitingGoods_ = nullptr;
};
