#pragma once
// Render commands: what the scene visit produces and the renderer sorts, batches and draws. This
// layer is plain data; nothing here calls GL.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Material;
class Texture;
class Renderer;
class Shader;

// Drawing groups within one camera, in drawing order.
enum class RenderBucket : uint8_t {
  Opaque,       // queue <= 2500: by queue, then grouped by material content and texture, then front to back
  Transparent,  // queue > 2500 meshes: by queue, then back to front
  Sorted2D,     // sprites and other 2D quads: by sorting layer, order, then submission (stable)
};

struct RenderCommand {
  RenderBucket bucket = RenderBucket::Opaque;
  Material* material = nullptr;  // never null in a queued command; alive for the frame
  Texture* texture = nullptr;    // the material's (or sprite's) main texture; part of the batch key
  Mesh* mesh = nullptr;          // null for quads
  int submesh = 0;
  uint32_t firstVertex = 0;      // quads: range in the list's quad vertices (4 per quad)
  uint32_t vertexCount = 0;
  glm::mat4 model{1.f};          // quads are already in world space (identity)
  int queue = 2000;
  int sortingLayerValue = 0;
  int sortingOrder = 0;
  float distance = 0.f;          // along the camera's forward axis
  uint32_t sequence = 0;         // submission order
  glm::ivec4 scissor{0, 0, -1, -1};  // x, y, w, h in pixels; w < 0 = no clip
  const Shader* shader = nullptr;    // a pass drawn with another shader than the material's (pre-pass)
  const Shader* drawShader() const;
  // Part of an instanced draw with the consecutive commands of the same group.
  bool instanced() const;
};

// One camera's (or one overlay pass's) list of commands plus the quad vertices they point into.
class RenderCommandList {
 public:
  void Clear();
  // Camera frame used to compute distances (position and forward in world space).
  void SetViewer(glm::vec3 position, glm::vec3 forward);

  // A submesh of a mesh with a model matrix; the bucket follows the material's render queue.
  void AddMesh(Mesh* mesh, int submesh, Material* material, const glm::mat4& model, int sortingLayerValue = 0,
               int sortingOrder = 0);
  // One pass of a submesh: `pass` overrides the material's shader (nullptr: the material's own).
  void AddMeshPass(Mesh* mesh, int submesh, Material* material, const glm::mat4& model, int sortingLayerValue,
                   int sortingOrder, const Shader* pass);
  // One quad in world space (corners bottom-left, top-left, top-right, bottom-right), drawn in the
  // 2D bucket; consecutive quads with the same material and texture become one draw call.
  void AddQuad(const std::array<Mesh::GpuVertex, 4>& corners, Material* material, Texture* texture,
               int sortingLayerValue, int sortingOrder, glm::ivec4 scissor = {0, 0, -1, -1});
  // Adds a prepared command (sequence is assigned here).
  void Add(RenderCommand c);
  // The commands from index `from` on (one renderer's, inside a faded or masked interface canvas):
  // their quads' vertex alpha times `alpha`, and each command's scissor narrowed to `scissor`
  // (w < 0: no clip). Meshes keep their colours; only the scissor applies to them.
  void FadeAndClip(size_t from, float alpha, glm::ivec4 scissor);

  std::vector<RenderCommand>& commands() { return commands_; }
  const std::vector<RenderCommand>& commands() const { return commands_; }
  const std::vector<Mesh::GpuVertex>& quadVertices() const { return quads_; }
  float DistanceTo(glm::vec3 worldPoint) const;

 private:
  std::vector<RenderCommand> commands_;
  std::vector<Mesh::GpuVertex> quads_;
  glm::vec3 viewerPos_{0.f};
  glm::vec3 viewerFwd_{0.f, 0.f, 1.f};
  uint32_t sequence_ = 0;
};

// Sorts one camera's commands into drawing order (pure; see RenderBucket for the rules).
void SortRenderCommands(std::vector<RenderCommand>& commands);
// The same order, tried first as the order of the last list sorted with the same `order` (the
// commands' submission places, kept between calls): when the set and its keys did not change, that
// costs one comparison per command instead of a sort. `scratch` keeps its buffer between calls.
void SortRenderCommandsLikeLast(std::vector<RenderCommand>& commands, std::vector<uint32_t>& order,
                                std::vector<RenderCommand>& scratch);
// Meshes up to this many vertices may be merged into one draw with others of the same material.
inline constexpr int kMaxBatchedMeshVertices = 300;
// True when two consecutive commands can share one draw call: quads with the same material (or
// materials of the same content), texture and clip; or small meshes likewise whose shader allows it.
bool CanBatch(const RenderCommand& a, const RenderCommand& b);
// True when two consecutive commands can share one instanced draw: one mesh and submesh, one shader
// and materials that enable instancing and differ only in the shader's per-instance properties.
bool CanInstance(const RenderCommand& a, const RenderCommand& b);

// Asked for every pair of neighbouring commands as they are sorted and batched: inline.
inline const Shader* RenderCommand::drawShader() const { return shader ? shader : material ? material->shader() : nullptr; }
inline bool RenderCommand::instanced() const {
  const Shader* s = drawShader();
  return mesh && material && material->enableInstancing && s && s->desc().instanced;
}

}  // namespace engine
