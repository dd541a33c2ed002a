#pragma once
// The controller of the level being played (stand-in of what the interface layers need of it: the
// drag cancel, the tutorial flag, the root-size hook, the revive count and the particle root). It is
// the board's host: boxes and goods report to it and borrow their views through it.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "src/board/BoardHost.h"
#include "src/core/IUpdatable.h"
#include "src/core/Singleton.h"

class GameController : public Singleton<GameController>, public IUpdatable, public BoardHost {
 public:
  // Set while a level tutorial step waits for the player's action; the back key then opens nothing.
  bool IsInTutorial = false;
  // Revives taken in the level being played.
  int ReviveTimes = 0;
  // "GameRoot" and its "ParticleRoot", made with the board's scene and dropped with it.
  engine::Ref<engine::GameObject> GameRoot;
  engine::Ref<engine::GameObject> ParticleRoot;

  // Ends a drag in progress as cancelled (the goods go back to their slot); nothing without a drag.
  void CancelDrag();
  // Called after every change of the interface root's size. Nothing to do yet.
  void Initialize() {}

  // Enters the level the player is on (no pre-props, no extras). Stand-in: the switch to the Game
  // scene with no arguments that the real entry ends with.
  void EnterLevel();

  // The board's scene: registers with the update manager and makes the roots.
  void CreateBoardScene();
  void DestroyBoardScene();

  // Drag state of the stand-in (the board sets it while goods are dragged).
  bool IsDragging = false;
  int CancelledDrags = 0;

  void OnUpdate() override {}

  // ---- board geometry (in GameRoot's local units) ----
  static constexpr float CellWidth = 0.872f / 3.f;
  static constexpr float RowHeight = 0.3035f;
  static constexpr float RowLift = 0.106f;
  static constexpr float BoxFrontDepth = 0.75f;

  // The board camera (and its transform).
  engine::Ref<engine::Transform> CameraTransform;
  engine::Ref<engine::Camera> GameCamera;
  // Boxes the lock chain may link, and the index of the chain's target (-1: none).
  std::vector<GoodsBox*> LockChainBoxes;
  int LockChainTarget = -1;

  // ---- goods-view pool: one queue of idle views per entity name ----
  std::map<std::string, std::deque<GoodsView*>, std::less<>> GoodsViewPool;
  GoodsView* GetGoodsView(const std::string& entityName) override;
  void ReleaseGoodsView(GoodsView* view) override;
  // Destroys every pooled view (the board's reset).
  void ClearViewPool();

  // The world point where the camera ray through the screen point meets the plane z = depth
  // (default -3); (0, 0, 0) without a camera or for a ray along the plane.
  glm::vec3 ScreenToBoardPoint(std::optional<float> depth, glm::vec3 screenPoint) const;
  // Ray-plane intersection; none for a ray parallel to the plane.
  static std::optional<glm::vec3> IntersectPlane(glm::vec3 origin, glm::vec3 direction, glm::vec3 planeNormal,
                                                 glm::vec3 planePoint);
  glm::vec3 WorldToBoardPoint(std::optional<float> depth, glm::vec3 worldPoint) const override;
  glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const override;
  bool HasGameCamera() const override { return GameCamera.GetAlive() != nullptr; }
  // True when the box's front lies inside the screen; touching an edge counts as off screen.
  bool IsBoxOnScreen(const GoodsBox* box) const;
  static glm::vec3 GetBoxCenter(int column, int row, int width, bool sitsOnRowBase, glm::vec3 origin);
  static glm::vec2 GetCellSize(int columns, int rows);
  // Removes every entry of the box from LockChainBoxes, keeping LockChainTarget on the same box.
  void RemoveLockChainBox(GoodsBox* box) override;

  engine::Transform* GetGameRoot() const override {
    engine::GameObject* root = GameRoot.GetAlive();
    return root ? &root->transform() : nullptr;
  }

  // Installs the hooks the UI manager and the view root use (GameControllerLink).
  static void InstallLinks();

 private:
  friend class Singleton<GameController>;
  GameController() { BoardHost::SetCurrent(this); }
};
