/*
 * Answers the drag by reading the controller's current state on each call and keeps no copy, so
 * the controller must outlive this object.
 */
#include "src/board/ControllerDragHost.h"

#include "src/board/GameController.h"

bool ControllerDragHost::IsPlaying() const { return gc_.State == GameState::Play; }

int ControllerDragHost::GetPauseCount() const { return gc_.PauseCount; }

int ControllerDragHost::GetPropInUseCount() const { return gc_.PropInUseCount; }

Goods* ControllerDragHost::GetGuideGoods() const { return gc_.GuideGoods; }

// Can be null, so the caller has to check it, as GameController::FitCamera does with the same
// reference.
engine::Camera* ControllerDragHost::GetDragCamera() const { return gc_.GameCamera.GetAlive(); }

engine::Transform* ControllerDragHost::GetDragCameraTransform() const { return gc_.CameraTransform.GetAlive(); }

GoodsBox* ControllerDragHost::FindBox(int serial) const { return gc_.FindBox(serial); }

void ControllerDragHost::ShowHint(bool on) { gc_.ShowHint(on); }

void ControllerDragHost::CountMove() {
  ++gc_.Motion.MoveStepsPending;
  ++gc_.Motion.LadyBugMovesPending;
  ++gc_.Moves;
}
