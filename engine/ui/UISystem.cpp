#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Logger.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectOf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

namespace {
// What the kept canvas walk and the canvas order depend on beyond the objects' own fields: the
// hierarchy and components (GameObject::structureVersion) and the sorting-layer table.
uint64_t TreeVersion() { return GameObject::structureVersion() ^ (SortingLayer::version() * 0x9E3779B97F4A7C15ull); }
}  // namespace

UISystem::UISystem(Engine& engine)
    : engine_(engine),
      eventSystem_(*this),
      rendererCamera_(std::make_unique<Camera>()),
      rendererList_(std::make_unique<RenderCommandList>()),
      renderer_(std::make_unique<UIRenderer>()) {
  engine_.Service<Input>();  // listening to SDL events from now on
  systems_[0] = engine_.AddSystem(FramePhase::Update, [this] {
    Prepare(false);
    eventSystem_.Process();
  }, -500);
  systems_[1] = engine_.AddSystem(FramePhase::BeforeRender, [this] { Prepare(false); }, 1000);
  if (engine_.window()) {
    RenderSystem& rs = engine_.Service<RenderSystem>();
    systems_[2] = rs.AddOverlayPass(
        [this](RenderContext& ctx, glm::ivec2) {
          RenderPass(false);
          ctx.InvalidateState();
        },
        0);
    systems_[3] = rs.AddOverlayPass(
        [this](RenderContext& ctx, glm::ivec2) {
          RenderPass(true);
          ctx.InvalidateState();
        },
        0, RenderSystem::PassStage::BeforeCameras);
  } else {
    systems_[2] = systems_[3] = -1;
  }
}

UISystem::~UISystem() {
  engine_.RemoveSystem(systems_[0]);
  engine_.RemoveSystem(systems_[1]);
  if (systems_[2] >= 0)
    if (RenderSystem* rs = engine_.FindService<RenderSystem>()) {
      rs->RemoveOverlayPass(systems_[2]);
      rs->RemoveOverlayPass(systems_[3]);
    }
}

UISystem& UISystem::Current() { return Engine::Current().Service<UISystem>(); }

glm::ivec2 UISystem::screenSize() const {
  if (screenSizeOverride.x > 0 && screenSizeOverride.y > 0) return screenSizeOverride;
  if (engine_.window()) return engine_.window()->size();
  return {1080, 1920};
}

GameObject* UISystem::CreateRootCanvas(const std::string& name, int sortingOrder) {
  GameObject* go = GameObject::CreateWithTransform<RectTransform>(name);
  Canvas* c = go->AddComponent<Canvas>();
  c->SetSortingOrder(sortingOrder);
  go->AddComponent<CanvasScaler>();
  go->AddComponent<GraphicRaycaster>();
  go->layer = 5;  // "UI"
  return go;
}

GameObject* UISystem::CreateUIObject(const std::string& name, GameObject* parent) {
  GameObject* go = GameObject::CreateWithTransform<RectTransform>(name, parent);
  if (parent) go->layer = parent->layer;
  return go;
}

void UISystem::Register(Canvas* c) {
  Ref<Canvas> r(c);
  for (auto& x : canvases_)
    if (x == r) return;
  if (c->sequence_ == 0) c->sequence_ = nextSeq_++;
  canvases_.push_back(r);
  GameObject::NoteStructureChange();
}

void UISystem::Unregister(Canvas* c) {
  Ref<Canvas> r(c);
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), r), canvases_.end());
  GameObject::NoteStructureChange();
}

const std::vector<Canvas*>& UISystem::sortedCanvases() {
  std::vector<Canvas*>& out = sorted_;
  out.clear();
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& r) { return !r.Get(); }),
                  canvases_.end());
  for (auto& r : canvases_) {
    Canvas* c = r.Get();
    if (c && !c->IsDestroyed() && c->isActiveAndEnabled() && c->drawsSeparately()) out.push_back(c);
  }
  auto depthOf = [](Canvas* c) {
    int d = 0;
    for (Transform* t = c->transform().parent(); t; t = t->parent()) ++d;
    return d;
  };
  auto before = [&](Canvas* a, Canvas* b) {
    int la = SortingLayer::GetLayerValueFromID(a->sortingLayerID()), lb = SortingLayer::GetLayerValueFromID(b->sortingLayerID());
    if (la != lb) return la < lb;
    if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
    int da = depthOf(a), db = depthOf(b);  // a nested canvas with equal keys draws over its parent
    if (da != db) return da < db;
    return a->sequence() < b->sequence();
  };
  // A stable insertion sort: a handful of canvases, and unlike std::stable_sort it needs no buffer.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
  return out;
}

namespace {
glm::vec4 ScreenRectOf(const RectTransform* rt, glm::vec4 pad = glm::vec4(0)) {
  glm::vec3 c[4];
  rt->GetWorldCorners(c);
  glm::vec2 mn(1e9f), mx(-1e9f);
  for (auto& p : c) {
    mn = glm::min(mn, glm::vec2(p));
    mx = glm::max(mx, glm::vec2(p));
  }
  return {mn.x + pad.x, mn.y + pad.y, mx.x - pad.z, mx.y - pad.w};
}
glm::vec4 Intersect(glm::vec4 a, glm::vec4 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}
}  // namespace

namespace {
// What a component is to the canvas walk, found once per dynamic type (a walk asks each object for
// several kinds; a type lookup per component is cheaper than a cast per kind).
enum UIKind : uint8_t {
  kCanvas = 1, kCanvasGroup = 2, kMask = 4, kRectMask = 8, kRaycaster = 16, kGraphic = 32, kMaskable = 64,
  kRenderer = 128,  // a scene renderer (particles, sprites) drawn in the canvas order
};
uint8_t UIKindOf(Component* c) {
  // A small direct-mapped cache in front of the map: a walk meets a few dozen types many times over.
  struct Slot {
    const std::type_info* type = nullptr;
    uint8_t kind = 0;
  };
  static Slot recent[64];
  static std::unordered_map<const std::type_info*, uint8_t> kinds;
  const std::type_info* type = &typeid(*c);
  Slot& slot = recent[(reinterpret_cast<uintptr_t>(type) >> 4) & 63];
  if (slot.type == type) return slot.kind;
  if (auto it = kinds.find(type); it != kinds.end()) {
    slot = {type, it->second};
    return it->second;
  }
  uint8_t k = 0;
  if (dynamic_cast<Canvas*>(c)) k |= kCanvas;
  if (dynamic_cast<CanvasGroup*>(c)) k |= kCanvasGroup;
  if (dynamic_cast<Mask*>(c)) k |= kMask;
  if (dynamic_cast<RectMask2D*>(c)) k |= kRectMask;
  if (dynamic_cast<GraphicRaycaster*>(c)) k |= kRaycaster;
  if (dynamic_cast<Graphic*>(c)) k |= kGraphic;
  if (dynamic_cast<MaskableGraphic*>(c)) k |= kMaskable;
  if (dynamic_cast<Renderer*>(c)) k |= kRenderer;
  kinds.emplace(type, k);
  return k;
}
// The first live component of each kind on an object, as GetComponent would find them.
struct UIParts {
  Canvas* canvas = nullptr;
  CanvasGroup* group = nullptr;
  Mask* mask = nullptr;
  RectMask2D* rectMask = nullptr;
  GraphicRaycaster* raycaster = nullptr;
  bool graphics = false;
  bool renderers = false;
};
UIParts FindUIParts(const GameObject& go) {
  UIParts p;
  for (const auto& up : go.components()) {
    Component* c = up.get();
    if (!c || c->IsDestroyed()) continue;
    const uint8_t k = UIKindOf(c);
    if (!k) continue;
    if ((k & kCanvas) && !p.canvas) p.canvas = static_cast<Canvas*>(c);
    if ((k & kCanvasGroup) && !p.group) p.group = static_cast<CanvasGroup*>(c);
    if ((k & kMask) && !p.mask) p.mask = static_cast<Mask*>(c);
    if ((k & kRectMask) && !p.rectMask) p.rectMask = static_cast<RectMask2D*>(c);
    if ((k & kRaycaster) && !p.raycaster) p.raycaster = static_cast<GraphicRaycaster*>(c);
    if (k & kGraphic) p.graphics = true;
    if (k & kRenderer) p.renderers = true;
  }
  return p;
}
}  // namespace

void UISystem::Walk(Transform& t, Canvas* drawCanvas, bool raycaster, float alpha, bool blocks, glm::vec4 clip, bool clipped) {
  GameObject* go = t.gameObject();
  if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
  const UIParts parts = FindUIParts(*go);
  if (Canvas* c = parts.canvas) {
    if (!c->enabled()) return;  // a disabled canvas hides and blocks everything under it
    if (c != drawCanvas && c->drawsSeparately()) return;  // drawn on its own
    GraphicRaycaster* gr = parts.raycaster;
    raycaster = gr && gr->enabled();
  }
  if (CanvasGroup* g = parts.group; g && g->enabled()) {
    watchedGroups_.push_back({g, g->alpha, g->blocksRaycasts, g->ignoreParentGroups});
    if (g->ignoreParentGroups) {
      alpha = g->alpha;
      blocks = g->blocksRaycasts;
    } else {
      alpha *= g->alpha;
      blocks = blocks && g->blocksRaycasts;
    }
  }
  Mask* mask = parts.mask;
  if (mask && !mask->enabled()) mask = nullptr;
  if (parts.graphics) {
    for (const auto& up : go->components()) {
      Component* c = up.get();
      if (!c || c->IsDestroyed()) continue;
      const uint8_t k = UIKindOf(c);
      if (!(k & kGraphic)) continue;
      auto* gr = static_cast<Graphic*>(c);
      if (!gr->enabled()) continue;
      DrawEntry e;
      e.graphic = gr;
      e.canvas = drawCanvas;
      e.clipped = clipped && (!(k & kMaskable) || static_cast<MaskableGraphic*>(c)->maskable());
      e.clip = clip;
      e.raycastable = raycaster && blocks;
      e.alpha = alpha;
      if (mask && !mask->showMaskGraphic) e.alpha = 0.f;
      gr->inheritedAlpha = alpha;
      drawList_.push_back(e);
    }
  }
  if (parts.renderers)
    for (const auto& up : go->components()) {
      Component* c = up.get();
      if (!c || c->IsDestroyed() || !(UIKindOf(c) & kRenderer)) continue;
      if (auto* r = static_cast<Renderer*>(c); r->enabled()) walkedRenderers_.push_back({r, 0, walkBeforeScene_, alpha, clip, clipped});
    }
  RectMask2D* rm = parts.rectMask;
  if (rm && !rm->enabled()) rm = nullptr;
  if (mask || rm) {
    WatchedClip& w = watchedClips_.emplace_back(WatchedClip{RectOf(&t), mask, rm, mask && mask->showMaskGraphic, glm::vec4(0.f)});
    if (w.rect) {
      w.screenRect = ScreenRectOf(w.rect, rm ? rm->padding : glm::vec4(0));
      clip = clipped ? Intersect(clip, w.screenRect) : w.screenRect;
      clipped = true;
    }
  }
  for (Transform* child : t.children()) Walk(*child, drawCanvas, raycaster, alpha, blocks, clip, clipped);
}

void UISystem::PrepareFrame() { Prepare(true); }

void UISystem::RefreshCanvasList() {
  canvasesVersion_ = TreeVersion();
  sortedCanvases();
  roots_.clear();
  for (Canvas* c : sorted_) {
    if (!c->isRootCanvas()) continue;
    if (RectTransform* rt = c->rectTransform()) roots_.push_back({c, rt, c->GetComponent<CanvasScaler>(), false, false, {}});
  }
}

void UISystem::FitRootCanvases(glm::ivec2 screen) {
  for (const RootCanvas& root : roots_) {
    Canvas* c = root.canvas;
    RectTransform* rt = root.rect;
    float scale = 1.f;
    glm::vec2 size = glm::vec2(screen);
    c->fitted_ = false;
    if (CanvasScaler* scaler = root.scaler; scaler && scaler->enabled()) {
      scale = scaler->ScaleFor(screen);
      if (scale <= 0) scale = 1.f;
      size = scaler->CanvasSizeFor(screen);
      c->fitted_ = scaler->screenMatchMode == CanvasScaler::ScreenMatchMode::Fit;
    } else {
      size = glm::vec2(screen) / scale;
    }
    c->scaleFactor_ = scale;
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetLocalScale({scale, scale, 1.f});
    // Centred on the screen: a canvas that covers the screen lies exactly on it.
    const glm::vec2 centre = glm::vec2(screen) * 0.5f;
    const glm::vec2 onScreen = size * scale;
    const glm::vec2 piv = rt->pivot();
    rt->SetPosition({centre.x + (piv.x - 0.5f) * onScreen.x, centre.y + (piv.y - 0.5f) * onScreen.y, 0.f});
    rt->SetLocalRotation(glm::quat(1, 0, 0, 0));
    const glm::vec2 lo = centre - onScreen * 0.5f;
    c->fitRect_ = {lo.x, lo.y, lo.x + onScreen.x, lo.y + onScreen.y};
  }
}

bool UISystem::WalkStillHolds(glm::ivec2 screen) const {
  if (walkedVersion_ != TreeVersion() || walkedScreen_ != screen) return false;
  // No object the walk met has been destroyed since (that changes the version): their pointers hold.
  for (const RootCanvas& r : roots_)
    if (r.canvas->drawBeforeScene != r.beforeScene || r.canvas->fitted_ != r.fitted || r.canvas->fitRect_ != r.fitRect)
      return false;
  for (const WatchedGroup& w : watchedGroups_)
    if (w.group->alpha != w.alpha || w.group->blocksRaycasts != w.blocksRaycasts ||
        w.group->ignoreParentGroups != w.ignoreParentGroups)
      return false;
  for (const WatchedClip& w : watchedClips_) {
    if (w.mask && w.mask->showMaskGraphic != w.showMaskGraphic) return false;
    if (w.rect && ScreenRectOf(w.rect, w.rectMask ? w.rectMask->padding : glm::vec4(0)) != w.screenRect) return false;
  }
  return true;
}

void UISystem::Prepare(bool force) {
  FrameTimers::Scope collect(&engine_.timers(), TimedPhase::Collect);
  const glm::ivec2 screen = screenSize();
  camera_.pixelSize = screen;
  if (canvasesVersion_ != TreeVersion()) RefreshCanvasList();
  FitRootCanvases(screen);
  preparedFrame_ = engine_.clock().frameCount();
  preparedBeforeRender_ = engine_.inFrame() && engine_.currentPhase() == FramePhase::BeforeRender;
  if (!force && WalkStillHolds(screen)) {
    // The same graphics in the same order with the same clips and fades: only the renderers'
    // own sorting keys may have moved.
    canvasRenderers_.assign(walkedRenderers_.begin(), walkedRenderers_.end());
    PlaceRenderers();
    return;
  }
  ++walks_;
  walkedScreen_ = screen;
  const std::vector<Canvas*>& sorted = sorted_;
  drawList_.clear();
  walkedRenderers_.clear();
  canvasStarts_.clear();
  watchedGroups_.clear();
  watchedClips_.clear();
  for (RootCanvas& r : roots_) {
    r.beforeScene = r.canvas->drawBeforeScene;
    r.fitted = r.canvas->fitted_;
    r.fitRect = r.canvas->fitRect_;
  }
  // The before-scene canvases first, each pass in the sorted order.
  passOrder_.clear();
  for (Canvas* c : sorted)
    if (c->drawsBeforeScene()) passOrder_.push_back(c);
  const size_t beforeCanvases = passOrder_.size();
  for (Canvas* c : sorted)
    if (!c->drawsBeforeScene()) passOrder_.push_back(c);
  beforeSceneCount_ = 0;
  for (size_t i = 0; i < passOrder_.size(); ++i) {
    Canvas* c = passOrder_[i];
    if (i == beforeCanvases) beforeSceneCount_ = drawList_.size();
    walkBeforeScene_ = i < beforeCanvases;
    canvasStarts_.push_back({SortingLayer::GetLayerValueFromID(c->sortingLayerID()), c->sortingOrder(), drawList_.size(),
                             walkBeforeScene_});
    // Canvas groups above an override canvas still fade it.
    float alpha = 1.f;
    bool blocks = true;
    for (Transform* t = c->transform().parent(); t; t = t->parent()) {
      if (CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
        watchedGroups_.push_back({g, g->alpha, g->blocksRaycasts, g->ignoreParentGroups});
        alpha *= g->alpha;
        blocks = blocks && g->blocksRaycasts;
        if (g->ignoreParentGroups) break;
      }
    }
    if (!c->enabled()) continue;
    GraphicRaycaster* gr = c->GetComponent<GraphicRaycaster>();
    glm::vec4 clip(-1e9f, -1e9f, 1e9f, 1e9f);
    const bool fitted = c->FitRect(clip);
    Walk(c->transform(), c, gr && gr->enabled(), alpha, blocks, clip, fitted);
  }
  if (beforeCanvases == passOrder_.size()) beforeSceneCount_ = drawList_.size();
  walkedVersion_ = TreeVersion();
  canvasRenderers_.assign(walkedRenderers_.begin(), walkedRenderers_.end());
  PlaceRenderers();
}

void UISystem::PlaceRenderers() {
  // A renderer draws before the first canvas of its pass with a greater sorting key, so it sorts
  // among the canvases as a canvas of its own key would (after those of an equal key).
  const int frame = engine_.clock().frameCount();
  for (CanvasRenderer& w : canvasRenderers_) {
    Renderer* r = w.renderer;
    const int layer = SortingLayer::GetLayerValueFromID(r->sortingLayerID()), order = r->sortingOrder();
    w.at = w.beforeScene ? beforeSceneCount_ : drawList_.size();
    for (const CanvasStart& c : canvasStarts_)
      if (c.beforeScene == w.beforeScene && (c.layer > layer || (c.layer == layer && c.order > order))) {
        w.at = c.start;
        break;
      }
    r->ClaimForCanvas(frame);
  }
  auto before = [](const CanvasRenderer& a, const CanvasRenderer& b) {
    if (a.beforeScene != b.beforeScene) return a.beforeScene;
    if (a.at != b.at) return a.at < b.at;
    const int la = SortingLayer::GetLayerValueFromID(a.renderer->sortingLayerID());
    const int lb = SortingLayer::GetLayerValueFromID(b.renderer->sortingLayerID());
    if (la != lb) return la < lb;
    return a.renderer->sortingOrder() < b.renderer->sortingOrder();
  };
  // A stable insertion sort: the order rarely changes between frames, so this is one pass, and unlike
  // std::stable_sort it takes no buffer from the heap every frame.
  for (size_t i = 1; i < canvasRenderers_.size(); ++i) {
    if (!before(canvasRenderers_[i], canvasRenderers_[i - 1])) continue;
    CanvasRenderer moving = canvasRenderers_[i];
    size_t j = i;
    for (; j > 0 && before(moving, canvasRenderers_[j - 1]); --j) canvasRenderers_[j] = canvasRenderers_[j - 1];
    canvasRenderers_[j] = moving;
  }
}

const std::vector<DrawEntry>& UISystem::drawList() {
  // Within a frame the order prepared at its start serves every raycast; between frames (tests, tools)
  // the tree is walked again so that changes made since show at once.
  if (!engine_.inFrame() || preparedFrame_ != engine_.clock().frameCount()) Prepare(false);
  return drawList_;
}

void UISystem::Render() {
  if (!ReadyToDraw()) return;
  DrawPass(true);
  DrawPass(false);
}

void UISystem::RenderPass(bool beforeScene) {
  if (ReadyToDraw()) DrawPass(beforeScene);
}

bool UISystem::ReadyToDraw() {
  if (!renderEnabled || !engine_.window()) return false;
  if (!preparedBeforeRender_ || preparedFrame_ != engine_.clock().frameCount()) Prepare(false);
  return true;
}

void UISystem::DrawPass(bool beforeScene) {
  const glm::ivec2 screen = screenSize();
  const size_t first = beforeScene ? 0 : beforeSceneCount_;
  const size_t last = beforeScene ? beforeSceneCount_ : drawList_.size();
  // The pass's renderers, in order: each group goes in before the canvas it sorts under.
  struct Pass {
    UISystem* self;
    size_t next, last;
    bool beforeScene;
    glm::ivec2 screen;
  } pass{this, 0, last, beforeScene, screen};
  while (pass.next < canvasRenderers_.size() && canvasRenderers_[pass.next].beforeScene != beforeScene) ++pass.next;
  // One pointer captured: the callback fits in the function's own storage, so a frame allocates nothing.
  renderer_->Draw(drawList_, screen, first, last, [p = &pass](size_t index) {
    const auto& renderers = p->self->canvasRenderers_;
    size_t end = p->next;
    while (end < renderers.size() && renderers[end].beforeScene == p->beforeScene &&
           std::min(renderers[end].at, p->last) <= index)
      ++end;
    if (end == p->next) return false;
    const bool drew = p->self->DrawRenderers(p->next, end, p->screen);
    p->next = end;
    return drew;
  });
}

bool UISystem::DrawRenderers(size_t first, size_t last, glm::ivec2 screen) {
  RenderSystem* rs = engine_.FindService<RenderSystem>();
  if (!rs || first >= last || screen.x <= 0 || screen.y <= 0) return false;
  RenderContext& ctx = rs->context();
  RenderCommandList& list = *rendererList_;
  list.Clear();
  // The interface's world space is the screen in pixels (y up); the renderers face the viewer.
  RenderContext::View view;
  view.viewProjection = glm::ortho(0.f, float(screen.x), 0.f, float(screen.y), -100000.f, 100000.f);
  view.position = {screen.x * 0.5f, screen.y * 0.5f, -100000.f};
  view.forward = {0.f, 0.f, 1.f};
  list.SetViewer(view.position, view.forward);
  const glm::ivec4 vp = ctx.viewport();
  for (size_t k = first; k < last; ++k) {
    const CanvasRenderer& placed = canvasRenderers_[k];
    Renderer* r = placed.renderer;
    if (!r || r->IsDestroyed() || !r->enabled()) continue;
    if (placed.alpha <= 0.f) continue;  // faded out with its canvas group
    const size_t from = list.commands().size();
    try {
      r->Emit(list, *rendererCamera_);
    } catch (const std::exception& e) {
      Logger::Write(LogLevel::Error, std::string("[UI] renderer of ") + r->name() + " failed: " + e.what());
    }
    // Faded with the canvas groups above it and cut to the masks above it, as graphics are.
    glm::ivec4 scissor{0, 0, -1, -1};
    if (placed.clipped) {
      const float sx = float(vp.z) / float(screen.x), sy = float(vp.w) / float(screen.y);
      const int x0 = vp.x + int(std::floor(placed.clip.x * sx)), y0 = vp.y + int(std::floor(placed.clip.y * sy));
      const int x1 = vp.x + int(std::ceil(placed.clip.z * sx)), y1 = vp.y + int(std::ceil(placed.clip.w * sy));
      scissor = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    list.FadeAndClip(from, placed.alpha, scissor);
    r->MarkVisible(rs->renderedFrame());
  }
  if (list.commands().empty()) return false;
  ctx.InvalidateState();
  glViewport(vp.x, vp.y, vp.z, vp.w);
  ctx.Clear(false, true);  // whatever the scene left in depth does not hide the interface
  ctx.SetView(view);
  ctx.Draw(list, true);
  ctx.InvalidateState();
  return true;
}

int UISystem::lastDrawCalls() const { return renderer_->stats().drawCalls; }
int UISystem::lastVertexCount() const { return renderer_->stats().vertices; }
const UIRenderStats& UISystem::lastRenderStats() const { return renderer_->stats(); }

namespace RectTransformUtility {
bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, glm::vec2 screen, const UICamera* cam, glm::vec2& local) {
  if (!rt) return false;
  glm::vec3 w = cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : glm::vec3(screen, 0);
  glm::vec3 l = rt->InverseTransformPoint(w);
  local = {l.x, l.y};
  return true;
}
glm::vec2 WorldToScreenPoint(const UICamera* cam, glm::vec3 world) {
  glm::vec3 s = cam ? cam->WorldToScreenPoint(world) : world;
  return {s.x, s.y};
}
bool RectangleContainsScreenPoint(const RectTransform* rt, glm::vec2 screen, const UICamera*) {
  return rt && rt->ContainsWorldPoint(screen);
}
}  // namespace RectTransformUtility

}  // namespace engine
