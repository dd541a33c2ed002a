#pragma once
// What the boxes and goods of the board ask of the game controller: the goods-view pool, the board
// camera's projections, the combo/star/level-end calls made by an elimination, the notice to every
// box, the dead-end requests and the rewarded-video placement. The controller installs itself with
// BoardHost::SetCurrent; without one, the boxes use an inert default (views from a plain pool,
// nothing counted, no video). The installed host and the default live in the current GameContext.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class Goods;
class GoodsBox;
class GoodsView;
using GoodsList = std::vector<Goods*>;

class BoardHost {
 public:
  virtual ~BoardHost();

  // ---- goods views ----
  // A view of the entity (taken from the pool of its name, else made); none when it cannot be made.
  virtual GoodsView* GetGoodsView(const std::string& entityName);
  // Back to the pool of its name (hidden, under the board root). None is ignored; twice queues once.
  virtual void ReleaseGoodsView(GoodsView* view);
  // The board's root transform (parent of idle views); none without a board.
  virtual engine::Transform* GetGameRoot() const;

  // ---- projections ----
  // The point of the plane z = depth (default -3) on the camera ray through the world point.
  virtual glm::vec3 WorldToBoardPoint(std::optional<float> depth, glm::vec3 worldPoint) const;
  // The board camera's screen point of a world point.
  virtual glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const;
  // True when the board has its camera.
  virtual bool HasGameCamera() const { return false; }

  // ---- the board ----
  // Every box of the board, in board order; none without a board.
  virtual const std::vector<GoodsBox*>* GetBoxes() const;
  virtual int GetCombo() const { return 0; }

  // ---- calls of an elimination, in their order ----
  virtual void UpdateGoodsLeft() {}
  virtual void CheckWin() {}
  virtual void FlyStar(glm::vec3 point) {}
  virtual void AddCombo() {}
  virtual void PlayComboSound() {}
  virtual void ShowCombo(glm::vec3 point, int count) {}
  // Every box's OnEliminationNotice (goods, byProp), then one lock-chain link.
  virtual void NotifyBoxesOfElimination(const GoodsList* goods, bool byProp);
  virtual void RequestDeadEndCheck() {}
  // One collect-activity item picked up at the screen point.
  virtual void AddCollectPickup(glm::vec3 screenPoint) {}
  // An emptied drop box leaves the list of lock-chain boxes.
  virtual void RemoveLockChainBox(GoodsBox* box) {}

  // ---- rewarded video of the lock box ----
  virtual bool IsRewardedReady(std::string_view placement) const { return false; }
  virtual void PlayRewardedVideo(std::string_view placement) {}
  // The serial of the lock box whose video was asked for last.
  int PendingLockBoxSerial = 0;

  // The installed host, else the default one (never null).
  static BoardHost& Current();
  static void SetCurrent(BoardHost* host);
  static bool HasInstalled();
};
