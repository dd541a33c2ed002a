/*
 * Builds a camera's view and projection matrices, converts points between world, viewport and
 * screen, and lists the cameras in drawing order. Screen conversions go through viewport space,
 * where pixelRect() supplies the offset and scale. Nothing is cached: each call works from the
 * current fields, transform and target size.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Camera::Camera() {
  SetReceivesUpdates(false);
  // allCameras() looks cameras up by this kind and casts them to Camera unchecked, so only Camera
  // objects may carry it.
  SetTrackedKind(TrackedKind::Camera);
}

void Camera::OnEnable() {
  // Make sure the render system of this engine exists and draws.
  if (Engine* e = Engine::CurrentOrNull()) e->Service<RenderSystem>();
}

void Camera::Render() { RenderSystem::Get().RenderCamera(*this); }

glm::ivec2 Camera::targetSize() const {
  if (targetTexture && targetTexture->IsValid()) return {targetTexture->width(), targetTexture->height()};
  return RenderSystem::ScreenSize();
}

Rect Camera::pixelRect() const {
  glm::ivec2 t = targetSize();
  // Both corners are clamped rather than the size, so a rect hanging over the edge is cut off: x =
  // -0.25 with width 0.5 covers 0 to 0.25, which is 200 pixels of an 800 pixel target.
  float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
  float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f), y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
  return Rect(x0 * float(t.x), y0 * float(t.y), std::max(0.f, x1 - x0) * float(t.x), std::max(0.f, y1 - y0) * float(t.y));
}

float Camera::aspect() const {
  Rect r = pixelRect();
  // An empty viewport gives 1, which keeps a zero height out of the division.
  return r.height > 0.f ? r.width / r.height : 1.f;
}

glm::mat4 Camera::projectionMatrix() const {
  float n = std::max(nearClipPlane, 1e-4f);
  float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.f)), aspect(), n, f);
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Only position and rotation are used, so scale on the object doesn't stretch the view.
  glm::mat4 camToWorld = glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  glm::mat4 flip = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));
  // The flip comes after the inverse: a point 5 units ahead has z = 5 in the camera's own space
  // and z = -5 in view space.
  return flip * glm::inverse(camToWorld);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
  glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.f);
  glm::vec4 clip = projectionMatrix() * view;
  float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  glm::vec2 ndc = glm::vec2(clip) / w;
  // The third component is the distance ahead rather than clip depth, so ViewportToWorldPoint()
  // can take it back directly. It is negative behind the camera.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 vp) const {
  float ndcX = vp.x * 2.f - 1.f, ndcY = vp.y * 2.f - 1.f, d = vp.z;
  glm::vec3 view;
  if (orthographic) {
    view = {ndcX * orthographicSize * aspect(), ndcY * orthographicSize, -d};
  } else {
    // At distance d the view is d * t high above its centre. With 60 degrees and d = 10, t is
    // about 0.577, so the top edge (vp.y = 1) lies 5.77 units up.
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    view = {ndcX * d * t * aspect(), ndcY * d * t, -d};
  }
  return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(view, 1.f));
}

glm::vec3 Camera::ScreenToViewportPoint(glm::vec3 s) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (s.x - r.x) / r.width : 0.f, r.height > 0 ? (s.y - r.y) / r.height : 0.f, s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(glm::vec3 v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
  // Two points under the same pixel, one unit apart in depth, give the direction for both
  // projections. In perspective they spread away from the centre, so the difference can be longer
  // than 1 and is normalised.
  glm::vec3 a = ScreenToWorldPoint({screen, nearClipPlane});
  glm::vec3 b = ScreenToWorldPoint({screen, nearClipPlane + 1.f});
  glm::vec3 d = b - a;
  float len = glm::length(d);
  return Ray{a, len > 0.f ? d / len : glm::vec3(0, 0, 1)};
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  Engine* e = Engine::CurrentOrNull();
  if (!e) return out;
  for (Component* c : e->tracked().InOrder(TrackedKind::Camera, e->scenes())) out.push_back(static_cast<Camera*>(c));
  // The sort must be stable so that cameras of equal depth keep the order InOrder() gave them.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::main() {
  auto all = allCameras();
  for (Camera* c : all)
    if (c->isMain) return c;
  for (Camera* c : all)
    if (!c->targetTexture) return c;
  return nullptr;
}

}  // namespace engine
