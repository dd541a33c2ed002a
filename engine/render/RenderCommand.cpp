/*
 * Collects one camera's draw requests as plain commands, puts them in drawing order and decides
 * which neighbours may share a draw call. Mesh and quad submissions both end in Add, which numbers
 * them; quads also copy their corners into a shared vertex array that their command points into.
 * SetViewer has to come before the submissions it should affect, because each distance is computed
 * once, when its command is built. The sort brings compatible commands together, and CanInstance
 * and CanBatch then test neighbours in that order.
 */
#include "engine/render/RenderCommand.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/Material.h"

namespace engine {

// The viewer position and forward stay as they were, so a reused list measures from the old camera
// until SetViewer is called again.
void RenderCommandList::Clear() {
  commands_.clear();
  quads_.clear();
  sequence_ = 0;
}

void RenderCommandList::SetViewer(glm::vec3 position, glm::vec3 forward) {
  viewerPos_ = position;
  viewerFwd_ = forward;
}

// Signed depth along the forward vector, not straight-line distance: with the viewer at the origin
// facing (0,0,1), the point (3,4,10) gives 10, and a point behind gives a negative value.
float RenderCommandList::DistanceTo(glm::vec3 p) const { return glm::dot(p - viewerPos_, viewerFwd_); }

// A command without a material is dropped before it takes a number, so the sort and batch code can
// dereference the material.
void RenderCommandList::Add(RenderCommand c) {
  if (!c.material) return;
  c.sequence = sequence_++;
  commands_.push_back(c);
}

void RenderCommandList::AddMesh(Mesh* mesh, int submesh, Material* material, const glm::mat4& model,
                                int sortingLayerValue, int sortingOrder) {
  if (!mesh || !material) return;
  // A shader with a pre-pass yields two commands. The pre-pass is submitted first, so its lower
  // sequence keeps it ahead of the main pass when their other sort keys tie.
  if (const Shader* pre = material->shader() ? material->shader()->prePassShader() : nullptr) {
    AddMeshPass(mesh, submesh, material, model, sortingLayerValue, sortingOrder, pre);
  }
  AddMeshPass(mesh, submesh, material, model, sortingLayerValue, sortingOrder, nullptr);
}

void RenderCommandList::AddMeshPass(Mesh* mesh, int submesh, Material* material, const glm::mat4& model,
                                    int sortingLayerValue, int sortingOrder, const Shader* pass) {
  RenderCommand c;
  c.shader = pass;
  c.queue = material->renderQueue();
  c.bucket = c.queue > RenderQueue::GeometryLast ? RenderBucket::Transparent : RenderBucket::Opaque;
  c.material = material;
  c.texture = material->mainTexturePtr();
  c.mesh = mesh;
  c.submesh = submesh;
  c.model = model;
  glm::vec3 center = glm::vec3(model * glm::vec4(mesh->bounds().center, 1.f));
  c.distance = DistanceTo(center);
  c.sortingLayerValue = sortingLayerValue;
  c.sortingOrder = sortingOrder;
  Add(c);
}

void RenderCommandList::AddQuad(const std::array<Mesh::GpuVertex, 4>& corners, Material* material, Texture* texture,
                                int sortingLayerValue, int sortingOrder, glm::ivec4 scissor) {
  if (!material) return;
  RenderCommand c;
  c.bucket = RenderBucket::Sorted2D;
  c.queue = material->renderQueue();
  c.material = material;
  c.texture = texture;
  // Must be read before the corners are appended: with two quads stored, the third starts at
  // vertex 8.
  c.firstVertex = uint32_t(quads_.size());
  c.vertexCount = 4;
  quads_.insert(quads_.end(), corners.begin(), corners.end());
  // Corners 0 and 2 are diagonal opposites, so their midpoint is the quad's centre.
  glm::vec3 center = (corners[0].position + corners[2].position) * 0.5f;
  c.distance = DistanceTo(center);
  c.sortingLayerValue = sortingLayerValue;
  c.sortingOrder = sortingOrder;
  c.scissor = scissor;
  Add(c);
}

// Here `from` indexes submission order, so this has to run before the list is sorted. Fades
// multiply when applied repeatedly: alpha 200 faded twice by 0.5 becomes 100, then 50.
void RenderCommandList::FadeAndClip(size_t from, float alpha, glm::ivec4 scissor) {
  const float a = std::clamp(alpha, 0.f, 1.f);
  for (size_t i = from; i < commands_.size(); ++i) {
    RenderCommand& c = commands_[i];
    if (a < 1.f && !c.mesh)
      for (size_t v = c.firstVertex; v < size_t(c.firstVertex) + c.vertexCount && v < quads_.size(); ++v)
        quads_[v].color.a = static_cast<uint8_t>(std::lround(float(quads_[v].color.a) * a));
    if (scissor.z < 0) continue;
    if (c.scissor.z < 0) {
      c.scissor = scissor;
    } else {
      // Intersects the two rectangles: {0,0,100,50} with {60,20,100,100} gives {60,20,40,30}.
      // Disjoint ones are held at size 0, since a negative width would mean no clip at all.
      const int x0 = std::max(c.scissor.x, scissor.x), y0 = std::max(c.scissor.y, scissor.y);
      const int x1 = std::min(c.scissor.x + c.scissor.z, scissor.x + scissor.z);
      const int y1 = std::min(c.scissor.y + c.scissor.w, scissor.y + scissor.w);
      c.scissor = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
  }
}

namespace {

// Hashes content rather than the address, so distinct materials with equal content sort next to
// each other and CanBatch can merge them.
uint64_t MaterialKey(const RenderCommand& c) { return c.material ? c.material->contentHash() : 0; }

// Instanced draws of one queue are grouped by shader (pre-passes first), mesh and material key.
int CompareInstanceGroups(const RenderCommand& a, const RenderCommand& b) {
  bool ia = a.instanced(), ib = b.instanced();
  if (!ia || !ib) return 0;
  bool pa = a.shader != nullptr, pb = b.shader != nullptr;
  if (pa != pb) return pa ? -1 : 1;
  // Pointers are ordered through std::less, which is defined for unrelated objects where a bare <
  // is not. The resulting group order is arbitrary and can differ between runs.
  const Shader* sa = a.drawShader();
  const Shader* sb = b.drawShader();
  if (sa != sb) return std::less<const Shader*>()(sa, sb) ? -1 : 1;
  if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh) ? -1 : 1;
  if (a.submesh != b.submesh) return a.submesh < b.submesh ? -1 : 1;
  uint64_t ka = a.material->instanceKey(), kb = b.material->instanceKey();
  if (ka != kb) return ka < kb ? -1 : 1;
  if (a.texture != b.texture) return std::less<const Texture*>()(a.texture, b.texture) ? -1 : 1;
  return 0;
}

bool Less(const RenderCommand& a, const RenderCommand& b) {
  if (a.bucket != b.bucket) return a.bucket < b.bucket;
  switch (a.bucket) {
    case RenderBucket::Opaque:
      if (a.queue != b.queue) return a.queue < b.queue;
      if (int g = CompareInstanceGroups(a, b)) return g < 0;
      if (MaterialKey(a) != MaterialKey(b)) return MaterialKey(a) < MaterialKey(b);
      if (a.texture != b.texture) return std::less<const Texture*>()(a.texture, b.texture);
      if (a.distance != b.distance) return a.distance < b.distance;
      break;
    case RenderBucket::Transparent:
      if (a.queue != b.queue) return a.queue < b.queue;
      // Within one queue, instanced goods draw by group (the board keeps one layer per queue).
      if (int g = CompareInstanceGroups(a, b)) return g < 0;
      // Farther first, the reverse of the opaque case, so that nearer surfaces blend over what
      // lies behind them.
      if (a.distance != b.distance) return a.distance > b.distance;
      break;
    case RenderBucket::Sorted2D:
      if (a.sortingLayerValue != b.sortingLayerValue) return a.sortingLayerValue < b.sortingLayerValue;
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      break;
  }
  return a.sequence < b.sequence;
}

}  // namespace

// Less ends on the submission order, unique within a list, so the order is total and std::sort
// gives what a stable sort would without its buffer.
void SortRenderCommands(std::vector<RenderCommand>& commands) { std::sort(commands.begin(), commands.end(), Less); }

// Expects the commands in submission order. An `order` of {2,0,1} means the third submitted
// command is tried first, then the first, then the second.
void SortRenderCommandsLikeLast(std::vector<RenderCommand>& commands, std::vector<uint32_t>& order,
                                std::vector<RenderCommand>& scratch) {
  const size_t n = commands.size();
  if (order.size() == n) {
    scratch.clear();
    bool fits = true;
    for (uint32_t at : order) {
      if (at >= n) {
        fits = false;
        break;
      }
      scratch.push_back(commands[at]);
    }
    // Less is a total order, so a list it finds sorted is the one sort would give.
    if (fits && std::is_sorted(scratch.begin(), scratch.end(), Less)) {
      // The swap leaves the unsorted list in `scratch`, which is cleared before its next use;
      // `order` still describes the result and stays unchanged.
      commands.swap(scratch);
      return;
    }
  }
  // Submission places are the commands' sequence numbers; keep where each one went.
  for (size_t i = 0; i < n; ++i) commands[i].sequence = uint32_t(i);
  SortRenderCommands(commands);
  order.clear();
  for (const RenderCommand& c : commands) order.push_back(c.sequence);
}

bool CanInstance(const RenderCommand& a, const RenderCommand& b) {
  // The cheap fields first; then what CompareInstanceGroups would find equal, each read once.
  if (a.mesh != b.mesh || a.submesh != b.submesh || a.texture != b.texture || a.bucket != b.bucket || a.queue != b.queue ||
      a.scissor != b.scissor || (a.shader == nullptr) != (b.shader == nullptr))
    return false;
  // Compares the shader actually drawn, so a pre-pass command joins only others using the same
  // override.
  if (!a.instanced() || !b.instanced() || a.drawShader() != b.drawShader()) return false;
  return a.material == b.material || a.material->instanceKey() == b.material->instanceKey();
}

bool CanBatch(const RenderCommand& a, const RenderCommand& b) {
  // Commands with a shader override or instancing never merge here; instanced ones are left to
  // CanInstance.
  if (a.shader || b.shader || a.instanced() || b.instanced()) return false;
  if (a.texture != b.texture || a.scissor != b.scissor || a.bucket != b.bucket) return false;
  if (a.material != b.material && !(a.material && b.material && a.material->SameContent(*b.material))) return false;
  if (!a.mesh && !b.mesh) return true;
  // A quad and a mesh never merge, as their vertices come from different buffers.
  if (!a.mesh || !b.mesh) return false;
  const Shader* s = a.material->shader();
  return s && s->desc().allowBatching && a.mesh->vertexCount() <= kMaxBatchedMeshVertices &&
         b.mesh->vertexCount() <= kMaxBatchedMeshVertices;
}

}  // namespace engine
