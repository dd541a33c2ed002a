#pragma once
// Meshes: vertices with optional normals, UVs and colours, and one triangle list per submesh.
// The CPU copy is the truth; the GPU buffers are rebuilt on the next draw after a change.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Color.h"
#include "engine/render/Geometry.h"
#include "engine/render/GlObject.h"

namespace engine {

class Mesh {
 public:
  Mesh() = default;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }

  std::string name;

  // Dynamic meshes are expected to change often (stream buffers).
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }
  const std::vector<Color32>& colors() const { return colors_; }
  int vertexCount() const { return int(vertices_.size()); }

  // Setting vertices to a different count drops triangles that point past the end.
  void SetVertices(std::vector<glm::vec3> v);
  void SetNormals(std::vector<glm::vec3> n);
  void SetUVs(std::vector<glm::vec2> uv);
  void SetColors(std::span<const Color> c);
  void SetColors32(std::vector<Color32> c);

  int subMeshCount() const { return int(submeshes_.size()); }
  void SetSubMeshCount(int count);
  // Triangles of one submesh (indices into the vertices, three per triangle). Indices out of range
  // or an incomplete last triangle are rejected with a log line.
  bool SetTriangles(std::vector<uint32_t> triangles, int submesh = 0);
  bool SetTriangles(std::span<const int> triangles, int submesh = 0);
  const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;
  // All submeshes' triangles in order.
  std::vector<uint32_t> triangles() const;

  void Clear();
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // Whether a submesh's triangles bound a solid: welded by position (corners at one point are one
  // corner, so faces with their own normals or UVs still join), every edge is shared by exactly two
  // triangles that run it in opposite directions. Its surface then faces one way throughout: out of
  // the solid when its signed volume is positive (the corners of each triangle counter-clockwise
  // about its outward normal), into it when negative. Worked out once per version of the mesh.
  enum class Surface : uint8_t { Open, ClosedOutward, ClosedInward };
  Surface SubmeshSurface(int submesh) const;

  // GPU side: uploads when changed; returns the vertex array (0 without GL). The index range of each
  // submesh in the shared index buffer is given by SubmeshRange.
  uint32_t Bind();
  struct Range {
    uint32_t first = 0, count = 0;
  };
  Range SubmeshRange(int submesh) const;
  // Changes with every CPU-side edit; never the same for two meshes, so a cache keyed on it does not
  // mistake a new mesh made where a freed one lived for the old one.
  uint64_t version() const { return version_; }

  // Interleaved vertex as stored on the GPU.
  struct GpuVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    Color32 color;
  };
  static_assert(sizeof(GpuVertex) == 36);
  // Fills one GpuVertex per vertex (missing attributes get defaults: normal (0,0,-1), uv 0, white).
  void BuildVertices(std::vector<GpuVertex>& out) const;

  // Ready-made shapes.
  static std::shared_ptr<Mesh> Quad(float width = 1.f, float height = 1.f);  // facing -z, centred
  static std::shared_ptr<Mesh> Cube(float size = 1.f);

 private:
  static uint64_t NextVersion();
  void Touch() {
    version_ = NextVersion();
    gpuDirty_ = true;
  }
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uv_;
  std::vector<Color32> colors_;
  std::vector<std::vector<uint32_t>> submeshes_{1};
  Bounds bounds_;
  bool dynamic_ = false;
  bool gpuDirty_ = true;
  uint64_t version_ = NextVersion();
  std::vector<Range> ranges_;
  mutable std::vector<Surface> surfaces_;
  mutable uint64_t surfacesVersion_ = 0;
  gl::VertexArray vao_;
  gl::Buffer vbo_;
  gl::Buffer ibo_;
};

// Sets the attribute layout of GpuVertex on the bound vertex array and array buffer.
void SetupGpuVertexLayout();

}  // namespace engine
