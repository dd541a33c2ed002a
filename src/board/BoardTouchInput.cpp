#include "src/board/BoardTouchInput.h"

#include "engine/input/Input.h"
#include "src/board/BoardDrag.h"
#include "src/core/view/UIViewRoot.h"

void BoardTouchInput::SetDrag(BoardDrag* drag) {
  drag_ = drag;
  dragPointer_ = NoPointer;
  waitingGoods_ = nullptr;
}

void BoardTouchInput::Stop() {
  UpdatableSingleton<BoardTouchInput>::Stop();
  dragPointer_ = NoPointer;
  waitingGoods_ = nullptr;
}

void BoardTouchInput::OnTick() {
  if (!drag_) return;
  // Ended elsewhere (a cancel, a lost level), unless the press still waits for its goods.
  if (dragPointer_ != NoPointer && !drag_->IsDragging() && !waitingGoods_) dragPointer_ = NoPointer;
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  if (root && root->GetBlockCount() > 0) {
    // A popup or a transition took the input: the running drag's release would never arrive.
    if (drag_->IsDragging()) drag_->CancelDrag();
    dragPointer_ = NoPointer;
    waitingGoods_ = nullptr;
    return;
  }
  auto handle = [this](int id, glm::vec2 pos, engine::TouchPhase phase) {
    glm::vec3 p(pos.x, pos.y, 0.f);
    if (phase == engine::TouchPhase::Began) {
      if (dragPointer_ != NoPointer) return;  // another finger holds the drag
      dragPointer_ = id;
      drag_->BeginDrag(p);
      waitingGoods_ = drag_->IsDragging() ? nullptr : drag_->GoodsAwaitingLift(p);
    } else if (dragPointer_ == id && waitingGoods_) {
      // The goods under a held press lifts once its box settles; the press lifts nothing else.
      if (drag_->FrontGoodsAt(p) != waitingGoods_) {
        waitingGoods_ = nullptr;
      } else if (!drag_->GoodsAwaitingLift(p)) {
        drag_->BeginDrag(p);
        waitingGoods_ = nullptr;
      }
    }
    if (dragPointer_ != id) return;
    switch (phase) {
      case engine::TouchPhase::Ended:
        dragPointer_ = NoPointer;
        waitingGoods_ = nullptr;
        drag_->EndDrag(p, false);
        break;
      case engine::TouchPhase::Canceled:
        dragPointer_ = NoPointer;
        waitingGoods_ = nullptr;
        drag_->CancelDrag();
        break;
      default:
        drag_->MoveDrag(p);
        break;
    }
  };
  engine::Input& input = engine::Input::Current();
  // The left mouse button is the desktop's touch.
  if (input.GetMouseButtonDown(0)) handle(-1, input.mousePosition(), engine::TouchPhase::Began);
  else if (input.GetMouseButton(0)) handle(-1, input.mousePosition(), engine::TouchPhase::Moved);
  if (input.GetMouseButtonUp(0)) handle(-1, input.mousePosition(), engine::TouchPhase::Ended);
  for (const engine::PointerState& t : input.touches()) handle(t.id, t.position, t.phase);
}
