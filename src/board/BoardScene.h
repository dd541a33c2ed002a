#pragma once
// The board's scene, the lowest part of the game controller: "GameRoot" with its camera, light,
// particle root and the room's wall, the pool of goods views, and the geometry between the screen,
// the world and the board's grid (the camera fit included). It knows no boxes and no level.
//
//   gc.FitCamera(GameController::CameraFieldOfView, GameController::CameraPitch, bounds, false);
//   glm::vec3 p = gc.ScreenToBoardPoint(std::nullopt, screenPoint);
//   GoodsView* view = gc.GetGoodsView("apple");      // from the pool, or a new one from its template
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Geometry.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "src/board/BoardHost.h"
#include "src/board/BoardMotion.h"

class GoodsBox;
class GoodsView;

class BoardScene : public BoardHost {
 public:
  // ---- constants (GameRoot's local units) ----
  static constexpr float CellWidth = BoardMotion::CellWidth;
  static constexpr float RowHeight = BoardMotion::RowHeight;
  static constexpr float RowLift = BoardMotion::RowLift;
  static constexpr float StepScale = BoardMotion::StepScale;
  static constexpr float BoxFrontDepth = 0.75f;
  // The world plane (z) a dragged goods moves in.
  static constexpr float DragPlaneZ = -2.f;
  static constexpr float CameraFieldOfView = 10.f;
  static constexpr float CameraPitch = 10.f;
  static constexpr float BackgroundDepthOffset = 1.5f;
  static constexpr float BackgroundTextureWidth = 1440.f;
  static constexpr float BackgroundTextureHeight = 1920.f;
  static constexpr float BackgroundAspect = 1920.f / 1440.f;
  // Where "GameRoot" stands in the world: away from the interface's canvases.
  static constexpr glm::vec3 GameRootPosition{100.f, 0.f, 0.f};

  std::map<std::string, std::deque<GoodsView*>, std::less<>> GoodsViewPool;
  engine::Ref<engine::GameObject> GameRoot;
  engine::Ref<engine::Transform> CameraTransform;
  engine::Ref<engine::Camera> GameCamera;
  engine::Ref<engine::Light> SceneLight;
  // Normalized part of the screen the board may use (the HUD sets it before StartLevel).
  engine::Rect BoardViewport{0.f, 0.f, 1.f, 1.f};
  engine::Ref<engine::GameObject> Background;
  engine::Ref<engine::GameObject> ParticleRoot;

  engine::Camera* GetCamera() const { return GameCamera.GetAlive(); }
  void SetBoardViewport(const engine::Rect& rect) { BoardViewport = rect; }
  engine::Transform* GetGameRoot() const override {
    engine::GameObject* root = GameRoot.GetAlive();
    return root ? &root->transform() : nullptr;
  }
  bool HasGameCamera() const override { return GameCamera.GetAlive() != nullptr; }

  // ---- goods-view pool ----
  GoodsView* GetGoodsView(const std::string& entityName) override;
  void ReleaseGoodsView(GoodsView* view) override;
  // Destroys every pooled view (the board's reset).
  void ClearViewPool();

  // ---- geometry ----
  // The world point where the camera ray through the screen point meets the plane z = depth
  // (default -3); (0, 0, 0) without a camera or for a ray along the plane.
  glm::vec3 ScreenToBoardPoint(std::optional<float> depth, glm::vec3 screenPoint) const;
  // Ray-plane intersection; none for a ray parallel to the plane.
  static std::optional<glm::vec3> IntersectPlane(glm::vec3 origin, glm::vec3 direction, glm::vec3 planeNormal,
                                                 glm::vec3 planePoint);
  glm::vec3 WorldToBoardPoint(std::optional<float> depth, glm::vec3 worldPoint) const override;
  glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const override;
  // True when the box's front lies inside the screen; touching an edge counts as off screen.
  bool IsBoxOnScreen(const GoodsBox* box) const;
  static glm::vec3 GetBoxCenter(int column, int row, int width, bool sitsOnRowBase, glm::vec3 origin);
  static glm::vec2 GetCellSize(int columns, int rows);
  // The screen size FitCamera and the screen tests use: the engine's screen, unless set (tests). The
  // override lives in the current GameContext: `GameController::screenSizeOverride() = size;`.
  static std::optional<glm::ivec2>& screenSizeOverride();
  static glm::ivec2 ScreenSize();

  // ---- camera fit and the room's wall ----
  // Also tells the goods atlas how large the board now draws its cards (NoteCardDrawnSize).
  void FitCamera(float fieldOfView, float pitch, engine::Rect bounds, bool bottomAligned);
  // The largest side a picture card is drawn at over the board `bounds` on this screen, at rest or
  // lifted, in the interface's design units; 0 when unknown (no camera or no design size).
  float LargestCardDesignSize(const engine::Rect& bounds) const;
  void FitBackground();
  // The room's wall: a quad (its mesh set by FitBackground) with the room's picture, unlit.
  engine::GameObject* CreateRoomWall(engine::Transform* root);
  void SetBackgroundQuad(glm::vec3 bottomLeft, glm::vec3 bottomRight, glm::vec3 topLeft, glm::vec3 topRight);
  void DestroyBackground();

 protected:
  // The room wall's quad.
  std::shared_ptr<engine::Mesh> BackgroundMesh;
  // The last camera placement that fit a real viewport (kept when the viewport has no area).
  bool cameraFitted_ = false;
};
