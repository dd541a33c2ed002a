#pragma once
// The interface layer of one engine (Engine::Service<UISystem>()): the registered canvases, the event
// system, the canvas walk that orders graphics for drawing and raycasting, and the canvas renderer
// (drawn after the 3D cameras in the Render phase).
//
// Frame: Update (order -500): event processing. BeforeRender: root canvases scaled to the screen,
// layout groups laid out. Render (order 1000): canvases drawn back to front.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Engine;
class UIRenderer;
struct UIRenderStats;

// One graphic in drawing order, with the clip it is drawn with.
struct DrawEntry {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;     // the canvas that draws it (root or override)
  glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // screen-space clip rect (min x, min y, max x, max y)
  bool clipped = false;
  bool raycastable = false;     // raycast target, under a raycaster, not blocked by a canvas group
  float alpha = 1.f;
};

class UISystem {
 public:
  explicit UISystem(Engine& engine);
  ~UISystem();
  static UISystem& Current();

  // Screen size in pixels: the window's, or this override (tests without graphics).
  glm::ivec2 screenSize() const;
  glm::ivec2 screenSizeOverride{0, 0};

  // Makes a root canvas object with a RectTransform, a CanvasScaler (1080×1920) and a raycaster.
  static GameObject* CreateRootCanvas(const std::string& name = "Canvas", int sortingOrder = 0);
  // Makes a child with a RectTransform.
  static GameObject* CreateUIObject(const std::string& name, GameObject* parent);

  EventSystem& eventSystem() { return eventSystem_; }
  UICamera& camera() { return camera_; }

  // Scales the root canvases, lays out groups and rebuilds the drawing order (idempotent per frame).
  void PrepareFrame();
  // Graphics in drawing order (back to front) from the last PrepareFrame.
  const std::vector<DrawEntry>& drawList();
  // Draws the canvases into the current framebuffer (needs a GL context).
  void Render();
  // Statistics of the last Render.
  int lastDrawCalls() const;
  int lastVertexCount() const;
  const UIRenderStats& lastRenderStats() const;
  // The canvas renderer (its caches' counters and batches, for tests and benchmarks).
  const UIRenderer& renderer() const { return *renderer_; }

  bool renderEnabled = true;

  // Canvas registry (canvases call these from OnEnable / OnDisable).
  void Register(Canvas* c);
  void Unregister(Canvas* c);
  // The drawable canvases in drawing order (valid until the next call).
  const std::vector<Canvas*>& sortedCanvases();

 private:
  void Walk(Transform& t, Canvas* drawCanvas, bool raycaster, float alpha, bool blocks, glm::vec4 clip, bool clipped);
  Engine& engine_;
  EventSystem eventSystem_;
  UICamera camera_;
  std::vector<Ref<Canvas>> canvases_;
  uint64_t nextSeq_ = 1;
  std::vector<DrawEntry> drawList_;
  std::vector<Canvas*> sorted_;  // kept between frames so that a frame allocates nothing
  int preparedFrame_ = -1;
  bool preparedBeforeRender_ = false;
  std::unique_ptr<UIRenderer> renderer_;
  int systems_[3] = {0, 0, 0};
};

// Screen and local conversions (the interface's world space is the screen).
namespace RectTransformUtility {
bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, glm::vec2 screen, const UICamera* cam, glm::vec2& local);
glm::vec2 WorldToScreenPoint(const UICamera* cam, glm::vec3 world);
bool RectangleContainsScreenPoint(const RectTransform* rt, glm::vec2 screen, const UICamera* cam = nullptr);
}  // namespace RectTransformUtility

}  // namespace engine
