#pragma once
// Renderers: components that put something on screen. During the render visit every active renderer
// on a layer that a camera sees is asked to Emit its commands; it never calls GL itself.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Geometry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/Sprite.h"

namespace engine {

class Camera;

// The planes of a camera's view frustum, for culling renderers by their world bounds.
struct FrustumPlanes {
  std::array<glm::vec4, 6> planes;  // a·x + b·y + c·z + d >= 0 inside
  static FrustumPlanes FromViewProjection(const glm::mat4& m);
  // True when the bounds are known (not empty) and lie wholly outside.
  bool Culls(const Bounds& b) const;
};

class Renderer : public Component {
 public:
  Renderer() {
    SetReceivesUpdates(false);
    SetTrackedKind(TrackedKind::Renderer);
  }

  // Shared materials: changing one changes every renderer that uses it.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of the first material, made on first call (the shared one is replaced).
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
  // Own copies of every material, made on first call.
  const std::vector<std::shared_ptr<Material>>& materials();

  int sortingLayerID() const { return sortingLayerID_; }
  void SetSortingLayerID(int id) { sortingLayerID_ = id; }
  std::string sortingLayerName() const;
  void SetSortingLayerName(std::string_view name);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Drawn by some camera in the last rendered frame.
  bool isVisible() const;
  // World-space bounds (empty bounds at the position by default).
  virtual Bounds bounds() const;

  // Appends this renderer's commands for one camera.
  virtual void Emit(RenderCommandList& out, const Camera& camera) = 0;
  // Emit, unless the frustum (nullptr: none) culls the bounds; false when culled. A renderer that
  // finds its bounds and its commands from the same parts overrides it to look them up once.
  virtual bool EmitUnlessCulled(RenderCommandList& out, const Camera& camera, const FrustumPlanes* frustum);

  // Called by the render system.
  void MarkVisible(int frame) { visibleFrame_ = frame; }
  // Cache hints for the renderer loop, which lies all over the heap and starts a frame cold: it
  // asks for the first step some renderers ahead and for the second a few ahead (which reads what
  // the first fetched), so that their misses overlap instead of following one another. Hints
  // only: nothing is read through a kept pointer that may be stale.
  void PrefetchObjects() const;
  void PrefetchParts() const;
  // A renderer inside a canvas is drawn by the canvas pass in the canvases' order: the interface
  // claims it for the engine frame it was walked in, and the cameras leave it out of that frame.
  void ClaimForCanvas(int engineFrame) { canvasFrame_ = engineFrame; }
  bool claimedForCanvas(int engineFrame) const { return canvasFrame_ == engineFrame; }

 protected:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> ownsMaterial_;
  // What a subclass reads when it draws (a MeshRenderer's filter and mesh), as last seen: only
  // ever fetched into the cache, never read through.
  const void* drawHints_[2] = {nullptr, nullptr};

 private:
  int sortingLayerID_ = 0;
  int sortingOrder_ = 0;
  int visibleFrame_ = -1;
  int canvasFrame_ = -1;
};

class MeshFilter : public Component {
 public:
  MeshFilter() { SetReceivesUpdates(false); }
  std::shared_ptr<Mesh> sharedMesh;
  // The shared mesh (meshes are edited in place; copy one first to change a single object).
  const std::shared_ptr<Mesh>& mesh() const { return sharedMesh; }
  void SetMesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); }
};

// Draws the MeshFilter's mesh of its object: submesh i with material i. Submeshes without a material
// are not drawn; materials beyond the last submesh draw the last submesh again (an extra pass).
class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  void Emit(RenderCommandList& out, const Camera& camera) override;
  bool EmitUnlessCulled(RenderCommandList& out, const Camera& camera, const FrustumPlanes* frustum) override;

 private:
  void EmitMesh(RenderCommandList& out, Mesh* mesh, const glm::mat4& model);
  // The object's first live MeshFilter. Kept between frames: components are only ever appended, so
  // a kept filter stays the first until it is destroyed; without one the object is searched again.
  MeshFilter* filter() const;
  mutable Ref<MeshFilter> filter_;
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer();

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

  Bounds bounds() const override;
  void Emit(RenderCommandList& out, const Camera& camera) override;
  // The four world-space corners with UVs and colour (bottom-left, top-left, top-right, bottom-right).
  std::array<Mesh::GpuVertex, 4> BuildQuad() const;

 private:
  std::shared_ptr<Sprite> sprite_;
};

}  // namespace engine
