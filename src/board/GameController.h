#pragma once
// The controller of the level being played (stand-in of what the interface layers need of it: the
// drag cancel, the tutorial flag, the root-size hook, the revive count and the particle root). It is
// the board's host: boxes and goods report to it and borrow their views through it.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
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
