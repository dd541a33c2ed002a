/*
 * Turns press, move and release points into a lift, a follow and a landing. Every pick goes from
 * screen point to camera ray, to a slot collider, to the box with its serial and then to the goods
 * in layer 0. The three drag fields are set together when a press succeeds and cleared together at
 * the release, so a move or release without a drag does nothing. The two static functions stand
 * apart from dragging and work on the caller's chained boxes and target index.
 */
#include "src/board/BoardDrag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "src/board/BoxComponents.h"
#include "src/board/GameController.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/core/GameEvents.h"
#include "src/core/res/names/AudioName/SOUND_BEGIN_DRAG.h"
#include "src/core/res/names/AudioName/SOUND_END_DRAG.h"
#include "src/core/sound/SoundMgr.h"

DragHost::~DragHost() = default;

bool BoardDrag::CameraRay(float x, float y, glm::vec3& o, glm::vec3& d) const {
  engine::Camera* cam = host_.GetDragCamera();
  if (!cam) return false;
  engine::Transform* t = host_.GetDragCameraTransform();
  o = t ? t->position() : cam->transform().position();
  d = cam->ScreenToWorldPoint({x, y, 1.f}) - o;
  // A near-zero vector has no usable direction and must not reach normalize.
  if (glm::dot(d, d) < 1e-12f) return false;
  d = glm::normalize(d);
  return true;
}

GoodsSlotCollider* BoardDrag::PickSlotAt(glm::vec3 p) const {
  glm::vec3 o, d;
  if (!CameraRay(p.x, p.y, o, d)) return nullptr;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(engine::Ray{o, d}, hit, 1e30f, 1u << 0) || !hit.collider) return nullptr;
  return hit.collider->GetComponent<GoodsSlotCollider>();
}

Goods* BoardDrag::FrontGoodsAt(glm::vec3 p) const {
  GoodsSlotCollider* slot = PickSlotAt(p);
  GoodsBox* box = slot ? host_.FindBox(slot->BoxSerial) : nullptr;
  return box ? box->GetGoods(0, slot->Index) : nullptr;
}

Goods* BoardDrag::GoodsAwaitingLift(glm::vec3 p) const {
  if (DragGoods || !host_.IsPlaying() || host_.GetPauseCount() > 0) return nullptr;
  GoodsSlotCollider* slot = PickSlotAt(p);
  GoodsBox* box = slot ? host_.FindBox(slot->BoxSerial) : nullptr;
  if (!box || box->IsBlocked() || box->GetChainLinks() > 0) return nullptr;
  // On a settled box with no prop running, BeginDrag could lift the goods at once, so there is
  // nothing to wait for.
  if (!box->IsBusy() && host_.GetPropInUseCount() <= 0) return nullptr;
  Goods* goods = box->GetGoods(0, slot->Index);
  if (!goods || goods->IsCovered()) return nullptr;
  Goods* guide = host_.GetGuideGoods();
  return guide && guide != goods ? nullptr : goods;
}

glm::vec3 BoardDrag::ScreenToDragPoint(float x, float y) const {
  glm::vec3 o, d;
  if (!CameraRay(x, y, o, d)) return glm::vec3(0.f);
  return GameController::IntersectPlane(o, d, {0.f, 0.f, 1.f}, {0.f, 0.f, GameController::DragPlaneZ}).value_or(glm::vec3(0.f));
}

void BoardDrag::BeginDrag(glm::vec3 point) {
  if (!host_.IsPlaying() || host_.GetPauseCount() > 0 || host_.GetPropInUseCount() > 0) return;
  // A second finger never takes over a running drag: its goods would stay lifted for good.
  if (DragGoods) return;
  GoodsSlotCollider* slot = PickSlotAt(point);
  if (!slot) return;
  GoodsBox* box = host_.FindBox(slot->BoxSerial);
  // TryRequestVideoUnlock has to come before IsLocked: in the other order a locked box would end
  // the press before its video could be asked for.
  if (!box || box->TryRequestVideoUnlock() || box->IsLocked()) return;
  Goods* goods = box->GetGoods(0, slot->Index);
  if (!goods || goods->IsCovered()) return;
  Goods* guide = host_.GetGuideGoods();
  if (guide && guide != goods) return;
  host_.ShowHint(false);
  DragGoods = goods;
  DragFromBox = box;
  DragFromSlot = slot->Index;
  goods->Lift();
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_BEGIN_DRAG, 0.01f, 1.f);
}

void BoardDrag::MoveDrag(glm::vec3 point) {
  if (DragGoods) DragGoods->DragTo(ScreenToDragPoint(point.x, point.y));
}

void BoardDrag::EndDrag(glm::vec3 point, bool cancel) {
  if (!DragGoods) return;
  Goods* goods = DragGoods;
  GoodsBox* from = DragFromBox;
  int fromSlot = DragFromSlot;
  // Cleared before the calls below, so every early return leaves no drag behind; the landing works
  // on the local copies.
  DragGoods = nullptr;
  DragFromBox = nullptr;
  DragFromSlot = 0;

  host_.ShowHint(false);
  goods->Drop();
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_END_DRAG, 0.01f, 1.f);

  GoodsSlotCollider* slot = cancel ? nullptr : PickSlotAt(point);
  GoodsBox* box = slot ? host_.FindBox(slot->BoxSerial) : nullptr;
  if (!slot || !host_.IsPlaying() || !box || box->IsLocked() || box->GetFixedGoodsCount() > 0 || !from) {
    goods->ReturnToAnchor();
    return;
  }
  int target = slot->Index;
  // An occupied slot sends the goods to a free front slot of the same box. The loop runs to its
  // end, so the highest free index wins: with three slots and only slot 0 filled, a release over
  // slot 0 lands in slot 2.
  if (box->GetGoods(0, target)) {
    target = -1;
    for (int s = 0; s < box->GetSlotCount(); ++s)
      if (!box->GetGoods(0, s)) target = s;
  }
  if (target < 0 || !from->MoveFrontGoods(fromSlot, box, target)) {
    goods->ReturnToAnchor();
    return;
  }
  if (box != from) {
    box->OnLayersChanged();
    from->OnLayersChanged();
  }
  // A successful change of slot inside one box counts as a move too; each refusal above returns
  // before this line.
  host_.CountMove();
  goods->ReturnToAnchor();
  bool matched = box->TryEliminate(from);
  GameEvents::Send(GameEvents::OnGuideGoodsEliminateOver{matched});
  from->StartLayerAdvance();
}

void BoardDrag::ChooseLockChainTarget(const std::vector<GoodsBox*>& boxes, int& target,
                                      const std::function<bool(const GoodsBox*)>& onScreen) {
  if (target >= 0) return;
  std::vector<int> shown;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (onScreen && onScreen(boxes[i])) shown.push_back(static_cast<int>(i));
  if (!shown.empty()) target = shown[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(shown.size())))];
}

void BoardDrag::ConsumeLockChainLink(std::vector<GoodsBox*>& boxes, int& target,
                                     const std::function<bool(const GoodsBox*)>& onScreen) {
  while (!boxes.empty()) {
    if (target < 0) ChooseLockChainTarget(boxes, target, onScreen);
    if (target < 0) return;
    // A kept index can outlive changes to the list: target 3 with two boxes left is dropped and
    // chosen anew on the next pass.
    if (target >= static_cast<int>(boxes.size())) {
      target = -1;
      continue;
    }
    GoodsBox* box = boxes[static_cast<size_t>(target)];
    // After a broken link the target stays, so the next call starts with the same index.
    if (box && box->TryBreakChainLink()) return;
    // Erasing shifts the later boxes down by one, so the old index would point at another box.
    boxes.erase(boxes.begin() + target);
    target = -1;
  }
}
