// The game controller's play loop: what follows an elimination on the rest of the board.
#include "src/board/GameController.h"
#include "src/board/GoodsBox.h"

void GameController::NotifyBoxesOfElimination(const GoodsList* goods, bool byProp) {
  BoardHost::NotifyBoxesOfElimination(goods, byProp);
  ConsumeLockChainLink();
}

void GameController::ConsumeLockChainLink() {
  BoardDrag::ConsumeLockChainLink(LockChainBoxes, LockChainTarget, [this](const GoodsBox* b) { return IsBoxOnScreen(b); });
}

void GameController::ChooseLockChainTarget() {
  BoardDrag::ChooseLockChainTarget(LockChainBoxes, LockChainTarget, [this](const GoodsBox* b) { return IsBoxOnScreen(b); });
}
