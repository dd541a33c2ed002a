#include "src/board/GameController.h"

#include <cmath>

#include "src/board/GoodsBox.h"
#include "src/board/GoodsView.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/ScreenUtil.h"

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

GoodsView* GameController::GetGoodsView(const std::string& entityName) {
  auto& queue = GoodsViewPool[entityName];
  while (!queue.empty()) {
    GoodsView* view = queue.front();
    queue.pop_front();
    if (engine::GameObject* root = view->Root.GetAlive()) {
      root->SetActive(true);
      return view;
    }
    // Its object went with a scene: the holder goes back to the object pool.
    view->Dispose();
    Pool<GoodsView>::Release(view);
  }
  std::shared_ptr<PrefabTemplate> prefab = ResMgr::Instance ? ResMgr::Instance->GetEntityPrefab(entityName) : nullptr;
  engine::GameObject* parent = GameRoot.GetAlive();
  engine::GameObject* root = prefab ? prefab->Instantiate(parent) : nullptr;
  if (!root) {
    Log::ErrorFormat("GameController: no goods template for {0}", entityName);
    return nullptr;
  }
  GoodsView* view = Pool<GoodsView>::Get();
  view->Bind(root, entityName);
  return view;
}

void GameController::ReleaseGoodsView(GoodsView* view) {
  if (!view) return;
  auto& queue = GoodsViewPool[view->EntityName];
  for (GoodsView* v : queue)
    if (v == view) return;
  if (engine::GameObject* root = view->Root.GetAlive()) {
    root->SetActive(false);
    root->transform().SetParent(GetGameRoot(), true);
  }
  queue.push_back(view);
}

void GameController::ClearViewPool() {
  for (auto& [name, queue] : GoodsViewPool) {
    for (GoodsView* view : queue) {
      if (engine::GameObject* root = view->Root.GetAlive()) engine::GameObject::Destroy(root);
      view->Dispose();
      Pool<GoodsView>::Release(view);
    }
  }
  GoodsViewPool.clear();
}

std::optional<glm::vec3> GameController::IntersectPlane(glm::vec3 o, glm::vec3 d, glm::vec3 n, glm::vec3 p) {
  float dn = glm::dot(d, n);
  // A ray along the plane never meets it (or lies in it): no single point.
  if (std::abs(dn) < 1e-8f) return std::nullopt;
  float t = glm::dot(n, p - o) / dn;
  return o + t * d;
}

glm::vec3 GameController::ScreenToBoardPoint(std::optional<float> depth, glm::vec3 screenPoint) const {
  engine::Camera* cam = GameCamera.GetAlive();
  if (!cam) return glm::vec3(0.f);
  glm::vec3 o = cam->transform().position();
  if (engine::Transform* t = CameraTransform.GetAlive()) o = t->position();
  glm::vec3 w = cam->ScreenToWorldPoint(screenPoint);
  glm::vec3 d = w - o;
  // A screen point without depth lies at the camera itself: take the camera's ray through it.
  if (glm::dot(d, d) < 1e-10f) d = cam->ScreenPointToRay(glm::vec2(screenPoint)).direction;
  if (glm::dot(d, d) < 1e-12f) return glm::vec3(0.f);
  d = glm::normalize(d);
  return IntersectPlane(o, d, {0.f, 0.f, 1.f}, {0.f, 0.f, depth.value_or(-3.f)}).value_or(glm::vec3(0.f));
}

glm::vec3 GameController::WorldToBoardPoint(std::optional<float> depth, glm::vec3 worldPoint) const {
  engine::Camera* cam = GameCamera.GetAlive();
  if (!cam) return glm::vec3(0.f);
  return ScreenToBoardPoint(depth, cam->WorldToScreenPoint(worldPoint));
}

glm::vec3 GameController::WorldToScreenPoint(glm::vec3 worldPoint) const {
  engine::Camera* cam = GameCamera.GetAlive();
  return cam ? cam->WorldToScreenPoint(worldPoint) : worldPoint;
}

bool GameController::IsBoxOnScreen(const GoodsBox* box) const {
  engine::Camera* cam = GameCamera.GetAlive();
  engine::Transform* root = GetGameRoot();
  if (!cam || !box || !root) return false;
  const GoodsBoxMeta* meta = GoodsBox::GetMeta(static_cast<int>(box->GetBoxType()));
  if (!meta) return false;
  float half = float(meta->W) * CellWidth * 0.5f;
  float x = float(box->Column) * CellWidth + half;
  float y = float(box->Row) * RowHeight + (box->SitsOnRowBase() ? 0.f : RowLift);
  glm::vec3 bl = cam->WorldToScreenPoint(root->TransformPoint({x - half, y, BoxFrontDepth}));
  glm::vec3 tr = cam->WorldToScreenPoint(root->TransformPoint({x + half, y + float(meta->H) * RowHeight, BoxFrontDepth}));
  return bl.x > 0.f && bl.y > 0.f && tr.x < float(ScreenUtil::ScreenWidth) && tr.y < float(ScreenUtil::ScreenHeight);
}

glm::vec3 GameController::GetBoxCenter(int column, int row, int width, bool sitsOnRowBase, glm::vec3 origin) {
  return {origin.x + float(column) * CellWidth + float(width) * CellWidth * 0.5f,
          origin.y + float(row) * RowHeight + (sitsOnRowBase ? 0.f : RowLift), origin.z + BoxFrontDepth};
}

glm::vec2 GameController::GetCellSize(int columns, int rows) { return {float(columns) * CellWidth, float(rows) * RowHeight}; }

void GameController::RemoveLockChainBox(GoodsBox* box) {
  if (!box) return;
  for (int i = int(LockChainBoxes.size()) - 1; i >= 0; --i) {
    if (LockChainBoxes[size_t(i)] != box) continue;
    LockChainBoxes.erase(LockChainBoxes.begin() + i);
    // The target keeps naming the same box: a removed entry below it shifts it down.
    if (i == LockChainTarget) LockChainTarget = -1;
    else if (i < LockChainTarget) --LockChainTarget;
  }
}

void GameController::DestroyBoardScene() {
  ClearViewPool();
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
