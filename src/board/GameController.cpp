#include "src/board/GameController.h"

#include "src/core/UpdateMgr.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/view/GameControllerLink.h"

void GameController::CancelDrag() {
  if (!IsDragging) return;
  IsDragging = false;
  ++CancelledDrags;
}

void GameController::EnterLevel() { SceneSwitcher::SwitchScene(SceneId::Game, {}); }

void GameController::CreateBoardScene() {
  if (GameRoot.GetAlive()) return;
  engine::GameObject* root = engine::GameObject::Create("GameRoot");
  GameRoot = root->ref();
  ParticleRoot = engine::GameObject::Create("ParticleRoot", root)->ref();
  UpdateMgr::Instance().Add(this, 2);
}

void GameController::DestroyBoardScene() {
  if (engine::GameObject* root = GameRoot.GetAlive()) engine::GameObject::Destroy(root);
  GameRoot.Reset();
  ParticleRoot.Reset();
  if (UpdateMgr* mgr = UpdateMgr::InstanceIfAlive()) mgr->Remove(this);
}

void GameController::InstallLinks() {
  GameControllerLink::isTutorial = [] { return GameController::HasInstance() && GameController::Instance().IsInTutorial; };
  GameControllerLink::cancelDrag = [] {
    if (GameController::HasInstance()) GameController::Instance().CancelDrag();
  };
  GameControllerLink::initialize = [] { GameController::Instance().Initialize(); };
}
