#pragma once
// Dragging goods between the boxes of the board: a touch picks up the front goods of a box through
// the ray query against the slot colliders, the goods follows the finger on the plane z = -2, and the
// release lands it in a free front slot of the box under the finger or sends it back to its slot.
// BoardDrag keeps the drag's own fields; what it needs of the level being played (state, counters,
// camera, boxes, the hint) it asks of its DragHost, which the game controller provides.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

class Goods;
class GoodsBox;
class GoodsSlotCollider;

class DragHost {
 public:
  virtual ~DragHost();
  // True while the level's state is Play.
  virtual bool IsPlaying() const = 0;
  virtual int GetPauseCount() const { return 0; }
  virtual int GetPropInUseCount() const { return 0; }
  // The goods a guide asks the player to move (none outside a guide).
  virtual Goods* GetGuideGoods() const { return nullptr; }
  virtual engine::Camera* GetDragCamera() const = 0;
  // The camera's own transform (the ray's origin); none: the camera's transform.
  virtual engine::Transform* GetDragCameraTransform() const { return nullptr; }
  // The box with the placement serial; none when missing.
  virtual GoodsBox* FindBox(int serial) const = 0;
  virtual void ShowHint(bool on) {}
  // One move landed: the move-row step, the ladybug move and the move count each grow by one.
  virtual void CountMove() {}
};

class BoardDrag {
 public:
  explicit BoardDrag(DragHost& host) : host_(host) {}

  Goods* DragGoods = nullptr;
  GoodsBox* DragFromBox = nullptr;
  int DragFromSlot = 0;
  bool IsDragging() const { return DragGoods != nullptr; }

  void BeginDrag(glm::vec3 screenPoint);
  void MoveDrag(glm::vec3 screenPoint);
  void EndDrag(glm::vec3 screenPoint, bool cancel);
  void CancelDrag() { EndDrag(glm::vec3(0.f), true); }

  // The slot collider nearest the camera under the screen point (render layer "Default" only).
  GoodsSlotCollider* PickSlotAt(glm::vec3 screenPoint) const;
  // The front goods under the screen point that a press could lift once the board settles: its box
  // only animates (busy, not blocked by a chain or a lock) or a prop's effect runs, and nothing else
  // refuses it. None when the press could lift it now or never.
  Goods* GoodsAwaitingLift(glm::vec3 screenPoint) const;
  // The front goods under the screen point, lifted or not (none over an empty slot or no box).
  Goods* FrontGoodsAt(glm::vec3 screenPoint) const;
  // Where the camera ray through the screen point meets the plane z = -2; (0, 0, 0) without a camera.
  glm::vec3 ScreenToDragPoint(float x, float y) const;

  // One lock-chain link per elimination: the target box of the chained boxes (an index into boxes,
  // -1 for none) breaks a link; a target without links leaves the list and the next one breaks.
  // onScreen says whether a box lies fully on screen (only those become the target).
  static void ConsumeLockChainLink(std::vector<GoodsBox*>& boxes, int& target,
                                   const std::function<bool(const GoodsBox*)>& onScreen);
  static void ChooseLockChainTarget(const std::vector<GoodsBox*>& boxes, int& target,
                                    const std::function<bool(const GoodsBox*)>& onScreen);

 private:
  bool CameraRay(float x, float y, glm::vec3& origin, glm::vec3& direction) const;
  DragHost& host_;
};
