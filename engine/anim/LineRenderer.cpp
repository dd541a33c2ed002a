/*
 * Turns lists of points into camera-independent quad strips in the XY plane. Both renderers pass
 * world-space points to EmitPolyline, which adds one quad per segment to the render command list.
 * The line takes its points from its callers and transforms local ones at draw time. The trail
 * records its own in LateUpdate, stamps each with its birth time, and relies on the list staying
 * ordered by age, oldest first.
 */
#include "engine/anim/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"

namespace engine {

// Width and colour are blended by point index, not by distance along the line. With 3 points and
// widths 0.2 to 0, the first quad has half-widths 0.1 and 0.05, the second 0.05 and 0. Segments
// are separate quads with no join geometry at the corners.
void EmitPolyline(RenderCommandList& out, const std::vector<glm::vec3>& pts, float startWidth, float endWidth,
                  Color startColor, Color endColor, Material* material, Texture* texture, int layer, int order) {
  // This also keeps n at 1 or more for the divisions below; a null material draws nothing.
  if (pts.size() < 2 || !material) return;
  const float n = static_cast<float>(pts.size() - 1);
  auto side = [&](size_t i) {
    glm::vec3 d = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
    glm::vec2 dir(d.x, d.y);
    float len = glm::length(dir);
    // A segment with no length in XY has no direction to be perpendicular to; a zero offset avoids
    // the division and collapses its quad.
    if (len <= 1e-6f) return glm::vec3(0.f);
    return glm::vec3(-dir.y / len, dir.x / len, 0.f);
  };
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    float f0 = static_cast<float>(i) / n, f1 = static_cast<float>(i + 1) / n;
    float w0 = (startWidth + (endWidth - startWidth) * f0) * 0.5f;
    float w1 = (startWidth + (endWidth - startWidth) * f1) * 0.5f;
    glm::vec3 s = side(i);
    Color32 c0(Color::Lerp(startColor, endColor, f0));
    Color32 c1(Color::Lerp(startColor, endColor, f1));
    std::array<Mesh::GpuVertex, 4> q{};
    q[0].position = pts[i] - s * w0;
    q[1].position = pts[i] + s * w0;
    q[2].position = pts[i + 1] + s * w1;
    q[3].position = pts[i + 1] - s * w1;
    q[0].uv = {f0, 0.f};
    q[1].uv = {f0, 1.f};
    q[2].uv = {f1, 1.f};
    q[3].uv = {f1, 0.f};
    q[0].color = q[1].color = c0;
    q[2].color = q[3].color = c1;
    for (auto& v : q) v.normal = {0.f, 0.f, -1.f};
    out.AddQuad(q, material, texture, layer, order);
  }
}

namespace {
std::shared_ptr<Material> DefaultMaterial() {
  if (Engine* e = Engine::CurrentOrNull()) return e->Service<RenderSystem>().defaultSpriteMaterial();
  return nullptr;
}
// An empty list gives a zero-size box at the fallback, so a renderer without points still has a
// position.
Bounds BoundsOf(const std::vector<glm::vec3>& pts, glm::vec3 fallback) {
  Bounds b;
  b.SetMinMax(fallback, fallback);
  if (pts.empty()) return b;
  // Restart from the first point, or the box would also stretch to the fallback.
  b.SetMinMax(pts.front(), pts.front());
  for (const auto& p : pts) b.Encapsulate(p);
  return b;
}
}  // namespace

LineRenderer::LineRenderer() { SetSharedMaterial(DefaultMaterial()); }

// Growing adds points at the origin, shrinking drops the last ones, and a negative count empties
// the list.
void LineRenderer::SetPositionCount(int n) { points_.resize(static_cast<size_t>(std::max(0, n)), glm::vec3(0.f)); }

void LineRenderer::SetPosition(int index, glm::vec3 p) {
  if (index < 0 || index >= positionCount()) return;
  points_[static_cast<size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return glm::vec3(0.f);
  return points_[static_cast<size_t>(index)];
}

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
  if (useWorldSpace) return points_;
  std::vector<glm::vec3> w;
  w.reserve(points_.size());
  // Local points are transformed afresh on every call, so the line follows its object without its
  // stored points changing.
  const glm::mat4& m = transform().localToWorldMatrix();
  for (const auto& p : points_) w.push_back(glm::vec3(m * glm::vec4(p, 1.f)));
  return w;
}

Bounds LineRenderer::bounds() const { return BoundsOf(WorldPoints(), transform().position()); }

void LineRenderer::Emit(RenderCommandList& out, const Camera&) {
  if (materials_.empty()) return;
  EmitPolyline(out, WorldPoints(), startWidth, endWidth, startColor, endColor, materials_[0].get(), nullptr,
               SortingLayer::GetLayerValueFromID(sortingLayerID()), sortingOrder());
}

TrailRenderer::TrailRenderer() {
  SetReceivesUpdates(true);
  SetSharedMaterial(DefaultMaterial());
}

glm::vec3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return glm::vec3(0.f);
  return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::AddPosition(glm::vec3 p) { points_.push_back({p, Time::timeAsDouble()}); }

// The points all get the current time as their birth, so they expire together rather than from the
// tail up.
void TrailRenderer::SetPositions(const std::vector<glm::vec3>& pts) {
  points_.clear();
  for (const auto& p : pts) AddPosition(p);
}

void TrailRenderer::LateUpdate() {
  const double now = Time::timeAsDouble();
  // Births never decrease along the list, so the first live point ends the expired run. With time
  // 0.5, a point born at 1.0 is dropped at 1.5, since the comparison is strict.
  auto dead = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born < time; });
  points_.erase(points_.begin(), dead);
  // Tested after the expiry, so a trail that stops emitting still shrinks away.
  if (!emitting) return;
  glm::vec3 pos = transform().position();
  // Distance is measured from the last recorded point, not the last frame, so slow movement adds
  // up until it earns a point. The empty test must come first because back() needs an element.
  if (points_.empty() || glm::length(pos - points_.back().position) >= minVertexDistance) AddPosition(pos);
}

Bounds TrailRenderer::bounds() const {
  std::vector<glm::vec3> pts;
  for (const auto& p : points_) pts.push_back(p.position);
  return BoundsOf(pts, transform().position());
}

void TrailRenderer::Emit(RenderCommandList& out, const Camera&) {
  if (materials_.empty() || points_.size() < 2) return;
  // Oldest first in storage; draw from the head (newest, start width) to the tail.
  std::vector<glm::vec3> pts;
  pts.reserve(points_.size());
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) pts.push_back(it->position);
  EmitPolyline(out, pts, startWidth, endWidth, startColor, endColor, materials_[0].get(), nullptr,
               SortingLayer::GetLayerValueFromID(sortingLayerID()), sortingOrder());
}

}  // namespace engine
