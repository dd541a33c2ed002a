#pragma once
// The interface layer of one engine (Engine::Service<UISystem>()): the registered canvases, the event
// system, the canvas walk that orders graphics for drawing and raycasting, and the canvas renderer
// (drawn after the 3D cameras in the Render phase; canvases under a root marked drawBeforeScene are
// drawn before them).
//
// Frame: Update (order -500): event processing. BeforeRender: root canvases scaled to the screen,
// layout groups laid out. Render: the before-scene canvases, then (after the cameras) the others,
// each pass back to front. Renderers inside a canvas (particles, sprites) are drawn by the canvas
// pass at their own sorting layer and order among the canvases, in the screen's space.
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

class Camera;
class Mask;
class RectMask2D;
class RectTransform;
class Engine;
class RenderCommandList;
class RenderContext;
class Renderer;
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

  // Scales the root canvases and walks the canvases again for the drawing order. The frame's own
  // preparations (before events, before rendering) walk only when something the walk reads may have
  // changed since the last walk (GameObject::structureVersion, the screen, the canvas groups' values,
  // the masks' rects, the root canvases' fits); this one always walks.
  void PrepareFrame();
  // Graphics in drawing order (back to front) from the last PrepareFrame: those drawn before the
  // scene first (the first beforeSceneCount() entries), then the others.
  const std::vector<DrawEntry>& drawList();
  size_t beforeSceneCount() const { return beforeSceneCount_; }
  // A renderer inside a canvas, drawn before the graphic drawList()[at] (or at the end of its pass).
  struct CanvasRenderer {
    Renderer* renderer = nullptr;
    size_t at = 0;
    bool beforeScene = false;
    float alpha = 1.f;       // the canvas groups above it
    glm::vec4 clip{0.f};     // the masks above it (screen rect, min and max), when `clipped`
    bool clipped = false;
  };
  // Those renderers in drawing order, from the last PrepareFrame.
  const std::vector<CanvasRenderer>& canvasRenderers() const { return canvasRenderers_; }
  // Draws the canvases into the current framebuffer (needs a GL context): both passes, or one.
  void Render();
  void RenderPass(bool beforeScene);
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
  // Canvas walks since the system was made (tests: an unchanged interface is not walked again).
  int walks() const { return walks_; }

 private:
  void Prepare(bool force);
  // The sorted canvases and the root canvases among them, sorted again when the structure changed.
  void RefreshCanvasList();
  void FitRootCanvases(glm::ivec2 screen);
  // Whether the last walk's answer still holds.
  bool WalkStillHolds(glm::ivec2 screen) const;
  void Walk(Transform& t, Canvas* drawCanvas, bool raycaster, float alpha, bool blocks, glm::vec4 clip, bool clipped);
  void PlaceRenderers();
  void DrawPass(bool beforeScene);
  // Prepares the frame's draw list when it is not yet; false when the interface does not draw.
  bool ReadyToDraw();
  bool walkBeforeScene_ = false;
  bool DrawRenderers(size_t first, size_t last, glm::ivec2 screen);
  Engine& engine_;
  EventSystem eventSystem_;
  UICamera camera_;
  std::vector<Ref<Canvas>> canvases_;
  uint64_t nextSeq_ = 1;
  std::vector<DrawEntry> drawList_;
  std::vector<Canvas*> sorted_;  // kept between frames so that a frame allocates nothing
  std::vector<Canvas*> passOrder_;  // sorted_, the before-scene canvases first
  size_t beforeSceneCount_ = 0;
  // Where each canvas of passOrder_ starts in drawList_, with its sorting key.
  struct CanvasStart {
    int layer, order;
    size_t start;
    bool beforeScene;
  };
  std::vector<CanvasStart> canvasStarts_;
  std::vector<CanvasRenderer> canvasRenderers_;
  std::vector<CanvasRenderer> walkedRenderers_;  // as the walk met them, before they are placed
  // What the last walk read that the structure version does not cover, as it read it.
  struct RootCanvas {
    Canvas* canvas;
    RectTransform* rect;
    CanvasScaler* scaler;
    bool beforeScene, fitted;  // as walked
    glm::vec4 fitRect;
  };
  std::vector<RootCanvas> roots_;
  struct WatchedGroup {
    const CanvasGroup* group;
    float alpha;
    bool blocksRaycasts, ignoreParentGroups;
  };
  std::vector<WatchedGroup> watchedGroups_;
  struct WatchedClip {
    const RectTransform* rect;
    const Mask* mask;
    const RectMask2D* rectMask;
    bool showMaskGraphic;
    glm::vec4 screenRect;
  };
  std::vector<WatchedClip> watchedClips_;
  uint64_t walkedVersion_ = 0;     // GameObject::structureVersion() the last walk saw
  uint64_t canvasesVersion_ = 0;   // and the one sorted_ and roots_ were made for
  glm::ivec2 walkedScreen_{-1, -1};
  int walks_ = 0;
  std::unique_ptr<Camera> rendererCamera_;  // what renderers are drawn for (they draw in screen space)
  std::unique_ptr<RenderCommandList> rendererList_;
  int preparedFrame_ = -1;
  bool preparedBeforeRender_ = false;
  std::unique_ptr<UIRenderer> renderer_;
  int systems_[4] = {0, 0, 0, 0};
};

// Screen and local conversions (the interface's world space is the screen).
namespace RectTransformUtility {
bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, glm::vec2 screen, const UICamera* cam, glm::vec2& local);
glm::vec2 WorldToScreenPoint(const UICamera* cam, glm::vec3 world);
bool RectangleContainsScreenPoint(const RectTransform* rt, glm::vec2 screen, const UICamera* cam = nullptr);
}  // namespace RectTransformUtility

}  // namespace engine
