#pragma once
// Canvases: the roots of interface drawing. A root canvas maps the screen (window pixels, y up) to
// canvas units through its scale factor; its world space is the screen, so world points are screen
// points. Nested canvases draw inside their parent unless they override sorting, in which case they
// draw on their own by (sorting layer, order). Canvas groups fade and block whole branches.
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/ext/vector_int2.hpp>

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// The conversions a canvas's camera gives: the interface's world space is the screen in pixels.
class UICamera {
 public:
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const { return {world.x, world.y, 0.f}; }
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const { return {screen.x, screen.y, 0.f}; }
  glm::ivec2 pixelSize{0};
};

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
  static constexpr int kMinOrder = -32768, kMaxOrder = 32767;

  Canvas();
  RenderMode renderMode = RenderMode::ScreenSpaceCamera;

  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool v);
  int sortingLayerID() const { return sortingLayerID_; }
  void SetSortingLayerID(int id);
  void SetSortingLayerName(const std::string& name);
  int sortingOrder() const { return sortingOrder_; }
  // Clamped to -32768..32767.
  void SetSortingOrder(int order);
  // Extra vertex channels a shader wants (bit 1: second texture coordinate). Kept for materials.
  uint32_t additionalShaderChannels = 0;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The canvas this one draws inside (null for a root or a canvas that overrides sorting).
  Canvas* parentCanvas() const;
  bool drawsSeparately() const { return isRootCanvas() || overrideSorting_; }
  // Set on a root canvas: it and every canvas nested in it draw before the scene's cameras, as a
  // backdrop the 3D scene draws over (in their usual order among themselves). Every other canvas
  // draws after the cameras.
  bool drawBeforeScene = false;
  // True when this canvas's root has drawBeforeScene set.
  bool drawsBeforeScene() const;
  float scaleFactor() const;
  // Where a fitted root canvas lies on the screen (min x, min y, max x, max y in pixels): the clip of
  // everything it draws, nested canvases included. False for any other canvas.
  bool FitRect(glm::vec4& rect) const;
  UICamera* worldCamera() const;
  RectTransform* rectTransform() const;

  // Order of registration, the tiebreak of equal sorting keys.
  uint64_t sequence() const { return sequence_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UISystem;
  bool overrideSorting_ = false;
  int sortingLayerID_ = 0;
  int sortingOrder_ = 0;
  float scaleFactor_ = 1.f;
  bool fitted_ = false;
  glm::vec4 fitRect_{0.f};
  uint64_t sequence_ = 0;
};

// Scales a root canvas from a reference resolution (1080×1920 by default) to the screen.
class CanvasScaler : public Component {
 public:
  enum class ScreenMatchMode {
    // Scales by the width, the height or a blend (matchWidthOrHeight); the canvas covers the screen
    // and may be cut in one direction.
    MatchWidthOrHeight,
    // Scales by the smaller of the two ratios: the canvas covers the screen and is never smaller than
    // the reference in either direction.
    Expand,
    // Scales by the smaller of the two ratios: the canvas is the reference rectangle, whole and
    // centred on the screen; what lies outside it is neither drawn nor hit.
    Fit,
  };
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  glm::vec2 referenceResolution{1080.f, 1920.f};
  // 0 matches the width, 1 the height, in between a logarithmic blend (MatchWidthOrHeight).
  float matchWidthOrHeight = 0.f;
  float referencePixelsPerUnit = 100.f;
  float ScaleFor(glm::vec2 screen) const;
  // The canvas's size in canvas units on that screen.
  glm::vec2 CanvasSizeFor(glm::vec2 screen) const;
};

class CanvasGroup : public Component {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Lets the event system hit the graphics of its canvas.
class GraphicRaycaster : public Component {
 public:
  bool ignoreReversedGraphics = true;
};

}  // namespace engine
