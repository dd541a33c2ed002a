#include "engine/render/RenderSystem.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Logger.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

RenderSystem::RenderSystem(Engine& engine) : engine_(engine), context_(std::make_unique<RenderContext>()) {
  if (engine_.window()) gl::BeginEpoch();
  renderSystemId_ = engine_.AddSystem(FramePhase::Render, [this] { RenderFrame(); });
  // Late in the phase, so end-of-frame routines have drawn nothing after the capture.
  endOfFrameId_ = engine_.AddSystem(FramePhase::EndOfFrame, [this] { EndOfFrame(); }, 1000);
}

RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Get() { return Engine::Current().Service<RenderSystem>(); }

glm::ivec2 RenderSystem::ScreenSize() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return {540, 960};
  if (Window* w = e->window()) return w->size();
  return {std::max(1, e->args().width), std::max(1, e->args().height)};
}

void RenderSystem::SetAntialiasing(bool on) {
  antialiasing_ = on;
  if (!hasGraphics()) return;
  if (epoxy_is_desktop_gl()) {
    if (on) glEnable(GL_MULTISAMPLE);
    else glDisable(GL_MULTISAMPLE);
  }
}

int ShadowMapSize(int resolution, float screenScale) {
  if (!(screenScale > 0.f) || !std::isfinite(screenScale) || screenScale >= 1.f || resolution <= 64) return resolution;
  const int steps = int(std::ceil(float(resolution) * screenScale / 64.f - 1e-4f));
  return std::clamp(steps * 64, 64, resolution);
}

bool RenderSystem::hasGraphics() const { return engine_.window() != nullptr && gl::HasContext(); }

bool RenderSystem::PrepareProgram(std::string_view name, std::initializer_list<std::string_view> keywords,
                                  std::initializer_list<SampledTexture> textures, LightShadows receiverShadows) {
  if (!hasGraphics()) return false;
  const Shader* shader = Shader::Find(name);
  if (!shader) return false;
  uint32_t mask = 0;
  for (std::string_view k : keywords)
    if (int i = shader->KeywordIndex(k); i >= 0 && i < 32) mask |= 1u << i;
  std::vector<std::pair<int, Texture*>> sampled;
  sampled.reserve(textures.size());
  for (const SampledTexture& t : textures) sampled.emplace_back(Shader::PropertyToID(t.property), t.texture);
  return context_->PrepareProgram(shader, mask, sampled, receiverShadows != LightShadows::Hard);
}

const std::shared_ptr<Material>& RenderSystem::defaultSpriteMaterial() {
  if (!spriteMaterial_) {
    spriteMaterial_ = Material::Create(BuiltinShaders::SpritesDefault);
    spriteMaterial_->name = "Sprites-Default";
  }
  return spriteMaterial_;
}

int RenderSystem::AddOverlayPass(OverlayPass pass, int order, PassStage stage) {
  int id = nextOverlayId_++;
  Overlay o{id, order, std::move(pass), stage};
  if (runningOverlays_) {
    pendingOverlays_.push_back(std::move(o));
  } else {
    InsertOverlay(std::move(o));
  }
  return id;
}

void RenderSystem::InsertOverlay(Overlay o) {
  auto at = std::upper_bound(overlays_.begin(), overlays_.end(), o.order,
                             [](int ord, const Overlay& x) { return ord < x.order; });
  overlays_.insert(at, std::move(o));
}

void RenderSystem::RemoveOverlayPass(int id) {
  for (auto& o : overlays_)
    if (o.id == id) o.dead = true;
  std::erase_if(pendingOverlays_, [id](const Overlay& o) { return o.id == id; });
  if (!runningOverlays_)
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [](const Overlay& o) { return o.dead; }),
                    overlays_.end());
}

int RenderSystem::AddCameraEmitter(CameraEmitter emitter) {
  int id = nextEmitterId_++;
  emitters_.push_back({id, std::move(emitter)});
  return id;
}

void RenderSystem::RemoveCameraEmitter(int id) {
  for (auto& e : emitters_)
    if (e.id == id) e.fn = nullptr;  // skipped now, dropped after the frame
}

void RenderSystem::CaptureScreenAtEndOfFrame(std::function<void(std::shared_ptr<Texture2D>)> callback) {
  if (callback) captureCallbacks_.push_back(std::move(callback));
}

std::shared_ptr<Texture2D> RenderSystem::ReadScreen() {
  if (!hasGraphics()) return nullptr;
  glm::ivec2 size = ScreenSize();
  auto tex = Texture2D::Create(size.x, size.y);
  tex->name = "Screen";
  {
    FrameTimers::GlCalls gl;  // the read-back waits for the frame's drawing
    GLint prev = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    tex->ReadPixels(Rect(0, 0, float(size.x), float(size.y)), 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(prev));
  }
  // The screen is opaque whatever alpha the drawing left in the back buffer.
  std::vector<Color32> px = tex->GetPixels32();
  for (auto& p : px) p.a = 255;
  tex->SetPixels32(px);
  return tex;
}

void RenderSystem::EndOfFrame() {
  if (captureCallbacks_.empty()) return;
  auto callbacks = std::move(captureCallbacks_);
  captureCallbacks_.clear();
  for (auto& cb : callbacks) {
    try {
      cb(ReadScreen());
    } catch (const std::exception& e) {
      Logger::Write(LogLevel::Error, std::string("[Render] capture callback failed: ") + e.what());
    }
  }
}

void RenderSystem::CollectScene() {
  // The engine keeps the enabled renderers, cameras and lights, and their hierarchy order, as they
  // come and go: no walk over the scene. The lists are copied, so a renderer that makes or removes
  // objects while it emits leaves this frame's lists as they are.
  TrackedComponents& tracked = engine_.tracked();
  SceneManager& scenes = engine_.scenes();
  renderers_.clear();
  cameras_.clear();
  for (Component* c : tracked.InOrder(TrackedKind::Renderer, scenes)) renderers_.push_back(static_cast<Renderer*>(c));
  for (Component* c : tracked.InOrder(TrackedKind::Camera, scenes)) cameras_.push_back(static_cast<Camera*>(c));
  Light* light = nullptr;
  for (Component* c : tracked.InOrder(TrackedKind::Light, scenes)) {
    auto* l = static_cast<Light*>(c);
    if (l->type == LightType::Directional) {
      light = l;
      break;
    }
  }
  // By depth, cameras of one depth in scene order: an insertion sort (a handful of cameras) that,
  // unlike std::stable_sort, needs no buffer.
  for (size_t i = 1; i < cameras_.size(); ++i)
    for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) std::swap(cameras_[j], cameras_[j - 1]);
  if (light) {
    lightDir_ = glm::normalize(light->transform().rotation() * glm::vec3(0.f, 0.f, 1.f));
    lightColor_ = light->color * light->intensity;
    lightColor_.a = 1.f;
    shadow_.enabled = light->shadows != LightShadows::None;
    shadow_.strength = light->shadowStrength;
    shadow_.bias = light->shadowBias;
    shadow_.resolution = ShadowMapSize(light->shadowResolution, Texture2D::screenScale());
    shadow_.soft = light->shadows == LightShadows::Soft;
  } else {
    shadow_.enabled = false;
    lightDir_ = {0.f, 0.f, 1.f};
    lightColor_ = Color::black();
  }
}

void RenderSystem::RenderCamera(Camera& cam) {
  if (!hasGraphics()) return;
  context_->InvalidateState();
  CollectScene();
  DrawCamera(cam);
  renderers_.clear();
  cameras_.clear();
  context_->SetTarget(0, {0, 0, ScreenSize().x, ScreenSize().y});
}

void RenderSystem::DrawCamera(Camera& cam) {
  RenderContext& ctx = *context_;
  uint32_t fbo = 0;
  if (cam.targetTexture) {
    if (!cam.targetTexture->Create()) return;
    fbo = cam.targetTexture->framebuffer();
  }
  Rect pr = cam.pixelRect();
  glm::ivec4 vp(int(pr.x), int(pr.y), int(pr.width), int(pr.height));
  if (vp.z <= 0 || vp.w <= 0) return;
  {
    FrameTimers::GlCalls gl;
    ctx.SetTarget(fbo, vp);
    switch (cam.clearFlags) {
      case CameraClearFlags::Skybox:
      case CameraClearFlags::SolidColor: ctx.Clear(true, true, cam.backgroundColor); break;
      case CameraClearFlags::Depth: ctx.Clear(false, true); break;
      case CameraClearFlags::Nothing: break;
    }
  }
  const Transform& t = cam.transform();
  glm::vec3 fwd = glm::normalize(t.rotation() * glm::vec3(0.f, 0.f, 1.f));
  RenderContext::View view;
  view.viewProjection = cam.viewProjectionMatrix();
  view.position = t.position();
  view.forward = fwd;
  ctx.SetView(view);
  ctx.SetLight(lightDir_, lightColor_, ambientLight);

  FrameTimers::Scope collect(&engine_.timers(), TimedPhase::Collect);
  list_.Clear();
  list_.SetViewer(view.position, fwd);
  const FrustumPlanes frustum = FrustumPlanes::FromViewProjection(view.viewProjection);
  const int engineFrame = engine_.clock().frameCount();
  // Cache hints a few renderers ahead (see Renderer::PrefetchObjects): the renderer itself, then
  // what it points to, then what those point to.
  constexpr size_t kRendererAhead = 8, kObjectsAhead = 4, kPartsAhead = 2;
  const size_t count = renderers_.size();
  auto prefetchRenderer = [this](size_t k) {
    const auto* p = reinterpret_cast<const char*>(renderers_[k]);
    for (int line = 0; line < 3; ++line) __builtin_prefetch(p + 64 * line);
  };
  for (size_t k = 0; k < std::min(count, kRendererAhead); ++k) prefetchRenderer(k);
  for (size_t i = 0; i < count; ++i) {
    if (i + kRendererAhead < count) prefetchRenderer(i + kRendererAhead);
    if (i + kObjectsAhead < count) renderers_[i + kObjectsAhead]->PrefetchObjects();
    if (i + kPartsAhead < count) renderers_[i + kPartsAhead]->PrefetchParts();
    Renderer* r = renderers_[i];
    if (!cam.SeesLayer(r->gameObject()->layer)) continue;
    if (r->claimedForCanvas(engineFrame)) continue;  // drawn by its canvas
    size_t before = list_.commands().size();
    try {
      if (!r->EmitUnlessCulled(list_, cam, frustumCulling ? &frustum : nullptr)) {
        ctx.stats().culled++;
        continue;
      }
    } catch (const std::exception& e) {
      Logger::Write(LogLevel::Error, std::string("[Render] renderer of ") + r->name() + " failed: " + e.what());
    }
    if (list_.commands().size() > before) r->MarkVisible(frame_);
  }
  // Emitters added by an emitter wait for the next camera; removed ones are skipped.
  for (size_t i = 0, n = emitters_.size(); i < n; ++i) {
    if (!emitters_[i].fn) continue;
    auto fn = emitters_[i].fn;  // the call may add or remove emitters
    try {
      fn(list_, cam);
    } catch (const std::exception& e) {
      Logger::Write(LogLevel::Error, std::string("[Render] camera emitter failed: ") + e.what());
    }
  }
  {
    // Each camera's last order is tried first: a frame whose commands kept their keys is not sorted.
    KeptOrder* kept = nullptr;
    for (KeptOrder& k : keptOrders_)
      if (k.camera == &cam) kept = &k;
    if (!kept) {
      if (keptOrders_.size() >= 8) keptOrders_.clear();
      kept = &keptOrders_.emplace_back(KeptOrder{&cam, {}});
    }
    SortRenderCommandsLikeLast(list_.commands(), kept->order, sortScratch_);
  }
  {
    // Our submission code; its runs of GL calls are the driver's (RenderContext marks them).
    FrameTimers::Scope submit(&engine_.timers(), TimedPhase::Submit);
    // The shadow pass: the casters this camera draws, into the light's depth map, before the
    // camera's own draws sample it.
    RenderContext::ShadowSettings shadow = shadow_;
    shadow.enabled = shadow.enabled && shadowsEnabled;
    ctx.RenderShadowMap(list_, lightDir_, shadow,
                        fbo == 0 ? RenderContext::ShadowPass::Deferred : RenderContext::ShadowPass::Immediate);
    ctx.Draw(list_, false);
  }
  ctx.stats().cameras++;
}

void RenderSystem::RunOverlays(PassStage stage, glm::ivec2 screen) {
  RenderContext& ctx = *context_;
  runningOverlays_ = true;
  for (size_t i = 0; i < overlays_.size(); ++i) {
    if (overlays_[i].dead || overlays_[i].stage != stage) continue;
    ctx.SetTarget(0, {0, 0, screen.x, screen.y});
    try {
      overlays_[i].pass(ctx, screen);
    } catch (const std::exception& e) {
      Logger::Write(LogLevel::Error, std::string("[Render] overlay pass failed: ") + e.what());
    }
  }
  runningOverlays_ = false;
}

void RenderSystem::RenderFrame() {
  ++frame_;
  if (!hasGraphics()) return;
  Texture2D::SetUseClock(uint64_t(frame_));
  RenderContext& ctx = *context_;
  ctx.stats() = RenderStats{};
  glm::ivec2 screen = ScreenSize();
  Texture2D::SetScreenScale(textureDesignSize.x > 0.f && textureDesignSize.y > 0.f
                                ? std::max(float(screen.x) / textureDesignSize.x, float(screen.y) / textureDesignSize.y)
                                : 0.f);
  {
    FrameTimers::GlCalls gl;
    ctx.BeginFrame();
    ctx.InvalidateState();
    ctx.SetTime(Time::time());
    ctx.SetTarget(0, {0, 0, screen.x, screen.y});
    glm::vec4 cc = engine_.clearColor;
    ctx.Clear(true, true, Color(cc));
  }

  RunOverlays(PassStage::BeforeCameras, screen);
  {
    FrameTimers::Scope collect(&engine_.timers(), TimedPhase::Collect);
    CollectScene();
  }
  for (Camera* cam : cameras_) DrawCamera(*cam);
  std::erase_if(emitters_, [](const Emitter& e) { return !e.fn; });
  // Nothing of the visit is kept: objects may be freed after the frame.
  renderers_.clear();
  cameras_.clear();

  RunOverlays(PassStage::AfterCameras, screen);
  std::erase_if(overlays_, [](const Overlay& o) { return o.dead; });
  // Passes added during the runs start next frame.
  for (auto& o : pendingOverlays_) InsertOverlay(std::move(o));
  pendingOverlays_.clear();
  ctx.SetTarget(0, {0, 0, screen.x, screen.y});
  lastStats_ = ctx.stats();
  // After every pass of the frame (the passes bind afresh at their start).
  if (textureIdleFrames > 0 && frame_ % kResidencyCheckFrames == 0) {
    FrameTimers::GlCalls gl;
    // The software rasteriser keeps textures in the heap: hand what they held back to the system.
    if (Texture2D::ReleaseIdle(uint64_t(textureIdleFrames)) > 0) malloc_trim(0);
  }
}

}  // namespace engine
