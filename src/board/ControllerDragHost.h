#pragma once
// What the board's drag asks of the level, answered by the game controller: whether it is played,
// its holds, the guide's goods, the camera, the boxes, the hint and the move count.
#include "src/board/BoardDrag.h"

class GameController;

class ControllerDragHost final : public DragHost {
 public:
  explicit ControllerDragHost(GameController& gc) : gc_(gc) {}
  bool IsPlaying() const override;
  int GetPauseCount() const override;
  int GetPropInUseCount() const override;
  Goods* GetGuideGoods() const override;
  engine::Camera* GetDragCamera() const override;
  engine::Transform* GetDragCameraTransform() const override;
  GoodsBox* FindBox(int serial) const override;
  void ShowHint(bool on) override;
  // One move landed: the move-row step, the ladybug move and the move count each grow by one.
  void CountMove() override;

 private:
  GameController& gc_;
};
