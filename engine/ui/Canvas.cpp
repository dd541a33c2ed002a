/*
 * Answers where a canvas stands in the hierarchy and how large its units are on a given screen.
 * The hierarchy queries walk the parent transforms at each call and pass over disabled canvases,
 * so the answer follows reparenting and enabling without a cache. Scale, fit rectangle and the
 * draw-before-scene flag are read from the outermost canvas. Enabling registers the canvas with
 * UISystem and disabling unregisters it, while changes to sorting report a structure change.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/RectOf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

Canvas::Canvas() { SetReceivesUpdates(false); }

// The sorting keys are part of what the interface's walk reads: a change is a change of structure.
void Canvas::SetSortingOrder(int order) {
  sortingOrder_ = std::clamp(order, kMinOrder, kMaxOrder);
  GameObject::NoteStructureChange();
}

void Canvas::SetSortingLayerID(int id) {
  sortingLayerID_ = id;
  GameObject::NoteStructureChange();
}

void Canvas::SetSortingLayerName(const std::string& name) { SetSortingLayerID(SortingLayer::NameToID(name)); }

void Canvas::SetOverrideSorting(bool v) {
  overrideSorting_ = v;
  GameObject::NoteStructureChange();
}

Canvas* Canvas::parentCanvas() const {
  if (overrideSorting_) return nullptr;
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

// Ignores overrideSorting, unlike parentCanvas: a nested canvas that overrides sorting has no
// parent canvas, yet is not a root.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  // The walk does not stop at the first match, so the last enabled canvas found, the outermost,
  // wins; with none above, the result is this canvas.
  Canvas* root = const_cast<Canvas*>(this);
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
  }
  return root;
}

bool Canvas::drawsBeforeScene() const { return rootCanvas()->drawBeforeScene; }

float Canvas::scaleFactor() const { return rootCanvas()->scaleFactor_; }

UICamera* Canvas::worldCamera() const {
  if (Engine* e = Engine::CurrentOrNull()) return &e->Service<UISystem>().camera();
  return nullptr;
}

RectTransform* Canvas::rectTransform() const { return RectOf(&transform()); }

void Canvas::Awake() {
  if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  if (Engine* e = Engine::CurrentOrNull()) e->Service<UISystem>().Register(this);
}

void Canvas::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull())
    if (UISystem* ui = e->FindService<UISystem>()) ui->Unregister(this);
}

// Leaves rect untouched when it returns false.
bool Canvas::FitRect(glm::vec4& rect) const {
  const Canvas* root = rootCanvas();
  if (!root->fitted_) return false;
  rect = root->fitRect_;
  return true;
}

float CanvasScaler::ScaleFor(glm::vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
  if (screenMatchMode != ScreenMatchMode::MatchWidthOrHeight)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  // Blending logarithms makes opposite ratios cancel: with a 1080x1920 reference, a 2160x960
  // screen gives lw = 1 and lh = -1, so a match of 0.5 gives scale 1, where a plain average of 2
  // and 0.5 would give 1.25.
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  return std::pow(2.f, lw + (lh - lw) * m);
}

// On a 540x1920 screen with the default reference, Expand scales by 0.5 and gives 1080x3840, while
// Fit gives 1080x1920.
glm::vec2 CanvasScaler::CanvasSizeFor(glm::vec2 screen) const {
  if (screenMatchMode == ScreenMatchMode::Fit && referenceResolution.x > 0 && referenceResolution.y > 0)
    return referenceResolution;
  const float scale = ScaleFor(screen);
  return scale > 0.f ? screen / scale : screen;
}

}  // namespace engine
