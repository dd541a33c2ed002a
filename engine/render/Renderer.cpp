/*
 * Turns scene components into render commands and decides which of them a camera can skip. For
 * each camera, EmitUnlessCulled tests the world bounds against the frustum planes, and survivors
 * append quads or submesh draws to a RenderCommandList. Material slots and their ownership flags
 * change together, so a renderer can swap a shared material for a private copy once. The prefetch
 * methods use addresses that the last mesh visit left behind.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"

namespace engine {

// Takes the planes straight from the matrix rows: glm indexes column first, so r0 to r3 gather
// rows. A point is inside when -w <= x <= w in clip space, which gives r3 + r0 and r3 - r0, and
// likewise for y and z. The planes are not normalized, so they give signs, not true distances.
FrustumPlanes FrustumPlanes::FromViewProjection(const glm::mat4& m) {
  glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  return {{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2}};
}

bool FrustumPlanes::Culls(const Bounds& b) const {
  // Zero extents mean the size is unknown, so such a renderer is kept wherever it stands.
  if (b.extents.x <= 0.f && b.extents.y <= 0.f && b.extents.z <= 0.f) return false;
  for (const auto& p : planes) {
    glm::vec3 n(p);
    // r is the box's reach along the plane normal, in the same unnormalized scale as the distance.
    // With n = (1,0,0), p.w = 5 and an x extent of 1, a centre at x = -7 gives -7 + 5 + 1 = -1 and
    // is culled, while -5.5 gives 0.5 and stays. A box near a frustum corner can pass every plane
    // yet lie outside.
    float r = glm::dot(b.extents, glm::abs(n));
    if (glm::dot(n, b.center) + p.w + r < 0.f) return true;
  }
  return false;
}

namespace {
void PrefetchLines(const void* p, size_t bytes) {
  const auto* c = static_cast<const char*>(p);
  for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
}
}  // namespace

void Renderer::PrefetchObjects() const {
  __builtin_prefetch(gameObject());
  if (!materials_.empty()) __builtin_prefetch(materials_.data());
  // These addresses may be stale, which is harmless because a prefetch never faults.
  if (drawHints_[0]) PrefetchLines(drawHints_[0], sizeof(MeshFilter));
  if (drawHints_[1]) PrefetchLines(drawHints_[1], sizeof(Mesh));
}

void Renderer::PrefetchParts() const {
  PrefetchLines(&transform(), 256);
  // Whole materials: the commands' sorting, batching and instance data read them through the frame.
  for (const auto& m : materials_)
    if (m) PrefetchLines(m.get(), sizeof(Material));
}

bool Renderer::EmitUnlessCulled(RenderCommandList& out, const Camera& camera, const FrustumPlanes* frustum) {
  if (frustum && frustum->Culls(bounds())) return false;
  Emit(out, camera);
  return true;
}


void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  materials_ = std::move(m);
  // The flags must stay as long as the material list, since both are indexed together; false makes
  // the next material() call copy again.
  ownsMaterial_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
    ownsMaterial_.push_back(false);
  } else {
    materials_[0] = std::move(m);
    ownsMaterial_[0] = false;
  }
}

std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty()) return nullptr;
  // The copy is made only while the slot is still shared, so later calls return the same instance
  // and edits to it persist.
  if (!ownsMaterial_[0] && materials_[0]) {
    auto copy = Material::Copy(*materials_[0]);
    copy->name = materials_[0]->name + " (Instance)";
    materials_[0] = std::move(copy);
  }
  ownsMaterial_[0] = true;
  return materials_[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) {
    if (!ownsMaterial_[i] && materials_[i]) {
      auto copy = Material::Copy(*materials_[i]);
      copy->name = materials_[i]->name + " (Instance)";
      materials_[i] = std::move(copy);
    }
    ownsMaterial_[i] = true;
  }
  return materials_;
}

bool Renderer::isVisible() const {
  Engine* e = Engine::CurrentOrNull();
  RenderSystem* rs = e ? e->FindService<RenderSystem>() : nullptr;
  return rs && visibleFrame_ >= 0 && visibleFrame_ == rs->renderedFrame();
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }
void Renderer::SetSortingLayerName(std::string_view name) { sortingLayerID_ = SortingLayer::NameToID(name); }

Bounds Renderer::bounds() const {
  Bounds b;
  b.center = transform().position();
  return b;
}

// ---- MeshRenderer ----

MeshFilter* MeshRenderer::filter() const {
  // The kept filter is reused only while it is alive and still on this object. A failed search
  // stores null, so the next call searches again.
  if (MeshFilter* f = filter_.GetAlive(); f && f->gameObject() == gameObject()) return f;
  MeshFilter* f = GetComponent<MeshFilter>();
  filter_ = f;
  return f;
}

Bounds MeshRenderer::bounds() const {
  MeshFilter* f = filter();
  if (!f || !f->sharedMesh) return Renderer::bounds();
  return TransformBounds(f->sharedMesh->bounds(), transform().localToWorldMatrix());
}

void MeshRenderer::Emit(RenderCommandList& out, const Camera&) {
  MeshFilter* f = filter();
  if (f && f->sharedMesh) EmitMesh(out, f->sharedMesh.get(), transform().localToWorldMatrix());
}

bool MeshRenderer::EmitUnlessCulled(RenderCommandList& out, const Camera&, const FrustumPlanes* frustum) {
  // The filter, mesh and matrix once for both the culling and the commands.
  MeshFilter* f = filter();
  Mesh* mesh = f ? f->sharedMesh.get() : nullptr;
  // Stored before the culling test, so a culled renderer also has hints for its next prefetch.
  drawHints_[0] = f;
  drawHints_[1] = mesh;
  const glm::mat4& model = transform().localToWorldMatrix();
  // Without a mesh the fallback bounds are empty and never culled, so the result is true although
  // nothing is emitted.
  if (frustum && frustum->Culls(mesh ? TransformBounds(mesh->bounds(), model) : Renderer::bounds())) return false;
  if (mesh) EmitMesh(out, mesh, model);
  return true;
}

void MeshRenderer::EmitMesh(RenderCommandList& out, Mesh* mesh, const glm::mat4& model) {
  if (mesh->vertexCount() == 0) return;
  int layerValue = SortingLayer::GetLayerValueFromID(sortingLayerID());
  int subCount = mesh->subMeshCount();
  for (size_t i = 0; i < materials_.size(); ++i) {
    if (!materials_[i]) continue;
    // Extra materials reuse the last submesh: with 2 submeshes and 3 materials, the slots draw
    // submeshes 0, 1 and 1.
    int sub = std::min(int(i), subCount - 1);
    out.AddMesh(mesh, sub, materials_[i].get(), model, layerValue, sortingOrder());
  }
}

// ---- SpriteRenderer ----

SpriteRenderer::SpriteRenderer() {
  // A sprite renderer made with no current engine has no material, and Emit skips it until one is
  // set.
  if (Engine* e = Engine::CurrentOrNull()) SetSharedMaterial(e->Service<RenderSystem>().defaultSpriteMaterial());
}

std::array<Mesh::GpuVertex, 4> SpriteRenderer::BuildQuad() const {
  std::array<Mesh::GpuVertex, 4> q{};
  if (!sprite_) return q;
  auto corners = sprite_->QuadCorners();
  glm::vec4 uv = sprite_->uvRect();
  float u0 = uv.x, v0 = uv.y, u1 = uv.z, v1 = uv.w;
  // Flipping swaps texture edges and leaves the corners alone, so bounds and winding do not
  // change. With u from 0.25 to 0.5, flipX gives the left corners 0.5.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  const glm::vec2 uvs[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  const glm::mat4& m = transform().localToWorldMatrix();
  Color32 c(color);
  for (int i = 0; i < 4; ++i) {
    // Corners are baked into world space because AddQuad is given no model matrix.
    q[i].position = glm::vec3(m * glm::vec4(corners[i], 0.f, 1.f));
    q[i].normal = glm::vec3(0.f, 0.f, -1.f);
    q[i].uv = uvs[i];
    q[i].color = c;
  }
  return q;
}

Bounds SpriteRenderer::bounds() const {
  if (!sprite_) return Renderer::bounds();
  return TransformBounds(sprite_->bounds(), transform().localToWorldMatrix());
}

void SpriteRenderer::Emit(RenderCommandList& out, const Camera&) {
  if (!sprite_ || materials_.empty() || !materials_[0]) return;
  if (sprite_->rect().width <= 0.f || sprite_->rect().height <= 0.f) return;
  Texture* tex = sprite_->texture() ? sprite_->texture().get() : nullptr;
  out.AddQuad(BuildQuad(), materials_[0].get(), tex, SortingLayer::GetLayerValueFromID(sortingLayerID()),
              sortingOrder());
}

}  // namespace engine
