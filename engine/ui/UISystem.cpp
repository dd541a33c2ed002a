#include "engine/ui/UISystem.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

UISystem::UISystem(Engine& engine) : engine_(engine), eventSystem_(*this), renderer_(std::make_unique<UIRenderer>()) {
  engine_.Service<Input>();  // listening to SDL events from now on
  systems_[0] = engine_.AddSystem(FramePhase::Update, [this] {
    PrepareFrame();
    eventSystem_.Process();
  }, -500);
  systems_[1] = engine_.AddSystem(FramePhase::BeforeRender, [this] { PrepareFrame(); }, 1000);
  if (engine_.window()) {
    systems_[2] = engine_.Service<RenderSystem>().AddOverlayPass(
        [this](RenderContext& ctx, glm::ivec2 screen) {
          Render();
          ctx.InvalidateState();
        },
        0);
  } else {
    systems_[2] = -1;
  }
}

UISystem::~UISystem() {
  engine_.RemoveSystem(systems_[0]);
  engine_.RemoveSystem(systems_[1]);
  if (systems_[2] >= 0)
    if (RenderSystem* rs = engine_.FindService<RenderSystem>()) rs->RemoveOverlayPass(systems_[2]);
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
}

void UISystem::Unregister(Canvas* c) {
  Ref<Canvas> r(c);
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), r), canvases_.end());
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
glm::vec4 ScreenRectOf(RectTransform* rt, glm::vec4 pad = glm::vec4(0)) {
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
};
uint8_t UIKindOf(Component* c) {
  static std::unordered_map<const std::type_info*, uint8_t> kinds;
  const std::type_info* type = &typeid(*c);
  if (auto it = kinds.find(type); it != kinds.end()) return it->second;
  uint8_t k = 0;
  if (dynamic_cast<Canvas*>(c)) k |= kCanvas;
  if (dynamic_cast<CanvasGroup*>(c)) k |= kCanvasGroup;
  if (dynamic_cast<Mask*>(c)) k |= kMask;
  if (dynamic_cast<RectMask2D*>(c)) k |= kRectMask;
  if (dynamic_cast<GraphicRaycaster*>(c)) k |= kRaycaster;
  if (dynamic_cast<Graphic*>(c)) k |= kGraphic;
  if (dynamic_cast<MaskableGraphic*>(c)) k |= kMaskable;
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
  RectMask2D* rm = parts.rectMask;
  if (rm && !rm->enabled()) rm = nullptr;
  if (mask || rm) {
    if (auto* rt = dynamic_cast<RectTransform*>(&t)) {
      glm::vec4 r = ScreenRectOf(rt, rm ? rm->padding : glm::vec4(0));
      clip = clipped ? Intersect(clip, r) : r;
      clipped = true;
    }
  }
  for (Transform* child : t.children()) Walk(*child, drawCanvas, raycaster, alpha, blocks, clip, clipped);
}

void UISystem::PrepareFrame() {
  FrameTimers::Scope collect(&engine_.timers(), TimedPhase::Collect);
  const glm::ivec2 screen = screenSize();
  camera_.pixelSize = screen;
  const std::vector<Canvas*>& sorted = sortedCanvases();
  for (Canvas* c : sorted) {
    if (!c->isRootCanvas()) continue;
    RectTransform* rt = c->rectTransform();
    if (!rt) continue;
    float scale = 1.f;
    glm::vec2 size = glm::vec2(screen);
    c->fitted_ = false;
    if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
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
  preparedFrame_ = engine_.clock().frameCount();
  preparedBeforeRender_ = engine_.inFrame() && engine_.currentPhase() == FramePhase::BeforeRender;
  drawList_.clear();
  for (Canvas* c : sorted) {
    // Canvas groups above an override canvas still fade it.
    float alpha = 1.f;
    bool blocks = true;
    for (Transform* t = c->transform().parent(); t; t = t->parent()) {
      if (CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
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
}

const std::vector<DrawEntry>& UISystem::drawList() {
  // Within a frame the order prepared at its start serves every raycast; between frames (tests, tools)
  // the tree is walked again so that changes made since show at once.
  if (!engine_.inFrame() || preparedFrame_ != engine_.clock().frameCount()) PrepareFrame();
  return drawList_;
}

void UISystem::Render() {
  if (!renderEnabled || !engine_.window()) return;
  if (!preparedBeforeRender_ || preparedFrame_ != engine_.clock().frameCount()) PrepareFrame();
  renderer_->Draw(drawList_, screenSize());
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
