/*
 * Holds triangle geometry in main memory and brings it to OpenGL on demand. The setters for
 * vertices and triangles keep every index within the vertex array, so code that later walks the
 * triangles indexes without tests; vertices therefore have to be set before the triangles that use
 * them. Bind uploads dirty data, laying the submeshes one after another in a single index buffer,
 * and SubmeshRange then tells where each one lies. SubmeshSurface works out from the triangles
 * whether a submesh is closed and which way it faces, and keeps the answer per version.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include <epoxy/gl.h>

#include <glm/geometric.hpp>

#include "engine/core/FrameTimers.h"
#include "engine/core/Logger.h"

namespace engine {

uint64_t Mesh::NextVersion() {
  static std::atomic<uint64_t> next{1};
  // One counter serves all meshes, so no two calls get the same number. Relaxed order is enough
  // because nothing but the number itself is shared.
  return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {
struct PositionHash {
  size_t operator()(const std::array<uint32_t, 3>& p) const {
    // Only spreads the keys over the buckets; the map still compares all three words, so a
    // collision can't weld two positions.
    return size_t((uint64_t(p[0]) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(p[1]) * 0xC2B2AE3D27D4EB4Full) ^ p[2]);
  }
};
}  // namespace

// The caller must have bound the vertex array and the vertex buffer: the pointers are recorded in
// the former and refer to the latter.
void SetupGpuVertexLayout() {
  using V = Mesh::GpuVertex;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
  glEnableVertexAttribArray(3);
  // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(offsetof(V, color)));
}

void Mesh::SetVertices(std::vector<glm::vec3> v) {
  vertices_ = std::move(v);
  for (auto& sm : submeshes_) {
    bool bad = false;
    for (uint32_t i : sm) bad |= i >= vertices_.size();
    // The whole submesh goes, not just the bad triangles. Shrinking from 4 vertices to 3 empties a
    // submesh that uses index 3 and keeps one that uses only 0, 1 and 2.
    if (bad) sm.clear();
  }
  RecalculateBounds();
  Touch();
}
void Mesh::SetNormals(std::vector<glm::vec3> n) { normals_ = std::move(n); Touch(); }
void Mesh::SetUVs(std::vector<glm::vec2> uv) { uv_ = std::move(uv); Touch(); }
void Mesh::SetColors(std::span<const Color> c) {
  colors_.assign(c.begin(), c.end());
  Touch();
}
void Mesh::SetColors32(std::vector<Color32> c) { colors_ = std::move(c); Touch(); }

void Mesh::SetSubMeshCount(int count) {
  // At least one submesh remains, even for a count of 0 or less. Shrinking drops the triangles of
  // the removed ones; added ones start empty.
  submeshes_.resize(size_t(std::max(1, count)));
  Touch();
}

// All checks come before the assignment, so a rejected list leaves the submesh as it was. An empty
// list passes and clears it.
bool Mesh::SetTriangles(std::vector<uint32_t> tris, int submesh) {
  if (submesh < 0 || submesh >= subMeshCount()) {
    Logger::Write(LogLevel::Error, "[Render] SetTriangles: submesh " + std::to_string(submesh) + " out of range");
    return false;
  }
  if (tris.size() % 3 != 0) {
    Logger::Write(LogLevel::Error, "[Render] SetTriangles: index count is not a multiple of 3");
    return false;
  }
  for (uint32_t i : tris) {
    if (i >= vertices_.size()) {
      Logger::Write(LogLevel::Error, "[Render] SetTriangles: index " + std::to_string(i) + " past " +
                                         std::to_string(vertices_.size()) + " vertices");
      return false;
    }
  }
  submeshes_[size_t(submesh)] = std::move(tris);
  Touch();
  return true;
}

bool Mesh::SetTriangles(std::span<const int> tris, int submesh) {
  std::vector<uint32_t> v;
  v.reserve(tris.size());
  for (int i : tris) {
    // Must be caught before the cast, which would turn -1 into 4294967295.
    if (i < 0) {
      Logger::Write(LogLevel::Error, "[Render] SetTriangles: negative index");
      return false;
    }
    v.push_back(uint32_t(i));
  }
  return SetTriangles(std::move(v), submesh);
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
  static const std::vector<uint32_t> empty;
  if (submesh < 0 || submesh >= subMeshCount()) return empty;
  return submeshes_[size_t(submesh)];
}

Mesh::Surface Mesh::SubmeshSurface(int submesh) const {
  if (submesh < 0 || size_t(submesh) >= submeshes_.size()) return Surface::Open;
  // One pass classifies all submeshes; later calls read the stored answers until the version or
  // the submesh count changes.
  if (surfacesVersion_ != version_ || surfaces_.size() != submeshes_.size()) {
    surfaces_.assign(submeshes_.size(), Surface::Open);
    surfacesVersion_ = version_;
    // One id per distinct position (bitwise: the corners a builder wrote twice are the same floats).
    std::unordered_map<std::array<uint32_t, 3>, uint32_t, PositionHash> ids;
    std::vector<uint32_t> welded(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
      const glm::vec3 p = vertices_[i] + glm::vec3(0.f);  // -0 and 0 are one place
      std::array<uint32_t, 3> key;
      std::memcpy(key.data(), &p, sizeof key);
      // ids.size() is read before the insertion, so a new position gets the next free id, while a
      // repeated one gets the id of its first appearance.
      welded[i] = ids.emplace(key, uint32_t(ids.size())).first->second;
    }
    for (size_t s = 0; s < submeshes_.size(); ++s) {
      const std::vector<uint32_t>& t = submeshes_[s];
      if (t.empty()) continue;
      // Each directed edge once; its reverse exactly once.
      std::unordered_map<uint64_t, int> edges;
      edges.reserve(t.size());
      bool ok = true;
      double volume = 0.0;
      for (size_t k = 0; ok && k + 2 < t.size(); k += 3) {
        const uint32_t c[3] = {welded[t[k]], welded[t[k + 1]], welded[t[k + 2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) {
          ok = false;  // a degenerate triangle: no sure facing
          break;
        }
        // The key holds the start in the high half and the end in the low half. A second use of
        // the same directed edge makes the count 2 and ends the test.
        for (int e = 0; e < 3; ++e) ok = ok && ++edges[(uint64_t(c[e]) << 32) | c[(e + 1) % 3]] == 1;
        const glm::dvec3 a(vertices_[t[k]]), b(vertices_[t[k + 1]]), d(vertices_[t[k + 2]]);
        // Adds six times the signed volume of the tetrahedron between the origin and this
        // triangle. Over a closed surface the sum doesn't depend on where the origin lies, and is
        // positive when the fronts face outward.
        volume += glm::dot(a, glm::cross(b, d));
      }
      for (const auto& [edge, count] : edges) {
        if (!ok) break;
        // Swapping the halves reverses the edge: 2 to 5 becomes 5 to 2. An edge without its
        // reverse is a border, so the surface is open.
        auto back = edges.find((edge << 32) | (edge >> 32));
        ok = back != edges.end() && back->second == 1;
      }
      // A triangle (a, b, d) with its reverse (a, d, b) passes the edge test but encloses nothing;
      // its sum is 0 and it stays Open.
      if (ok && volume != 0.0) surfaces_[s] = volume > 0.0 ? Surface::ClosedOutward : Surface::ClosedInward;
    }
  }
  return surfaces_[size_t(submesh)];
}

std::vector<uint32_t> Mesh::triangles() const {
  std::vector<uint32_t> all;
  for (const auto& sm : submeshes_) all.insert(all.end(), sm.begin(), sm.end());
  return all;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  submeshes_.assign(1, {});
  bounds_ = Bounds();
  Touch();
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0.f));
  for (const auto& sm : submeshes_) {
    for (size_t t = 0; t + 2 < sm.size(); t += 3) {
      const glm::vec3& a = vertices_[sm[t]];
      const glm::vec3& b = vertices_[sm[t + 1]];
      const glm::vec3& c = vertices_[sm[t + 2]];
      // Front faces are clockwise as seen from the front; (b - a) x (c - a) points at the viewer.
      glm::vec3 f = glm::cross(b - a, c - a);
      // The cross product is left unnormalised, so larger triangles weigh more: one of area 2 adds
      // a vector of length 4. Vertices are not welded, so corners duplicated for a hard edge keep
      // separate normals.
      n[sm[t]] += f;
      n[sm[t + 1]] += f;
      n[sm[t + 2]] += f;
    }
  }
  for (auto& v : n) {
    float len = glm::length(v);
    // Vertices used by no triangle, or whose sums cancel out, would divide by zero; they get -z
    // instead.
    v = len > 1e-12f ? v / len : glm::vec3(0.f, 0.f, -1.f);
  }
  normals_ = std::move(n);
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a vertex rather than from zero keeps the origin out of the box when the mesh
  // lies away from it.
  glm::vec3 mn = vertices_[0], mx = vertices_[0];
  for (const auto& v : vertices_) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

void Mesh::BuildVertices(std::vector<GpuVertex>& out) const {
  out.resize(vertices_.size());
  // An attribute array counts only if it has one entry per vertex. With 4 vertices and 3 uvs, all
  // four get (0, 0).
  bool hasN = normals_.size() == vertices_.size();
  bool hasUV = uv_.size() == vertices_.size();
  bool hasC = colors_.size() == vertices_.size();
  for (size_t i = 0; i < vertices_.size(); ++i) {
    out[i].position = vertices_[i];
    out[i].normal = hasN ? normals_[i] : glm::vec3(0.f, 0.f, -1.f);
    out[i].uv = hasUV ? uv_[i] : glm::vec2(0.f);
    out[i].color = hasC ? colors_[i] : Color32(255, 255, 255, 255);
  }
}

uint32_t Mesh::Bind() {
  if (!gl::HasContext()) return 0;
  // A draw's run of GL calls holds this call (nested, it costs nothing); alone it is a run of its own.
  FrameTimers::GlCalls gl;
  if (!vao_.valid()) {
    vao_ = gl::MakeVertexArray();
    vbo_ = gl::MakeBuffer();
    ibo_ = gl::MakeBuffer();
    // The new buffers are empty, so the upload below has to run whatever the flag said before.
    gpuDirty_ = true;
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    // The vertex array records this binding, so later draws need only bind the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.get());
    SetupGpuVertexLayout();
  } else {
    glBindVertexArray(vao_.get());
  }
  if (gpuDirty_) {
    std::vector<GpuVertex> verts;
    BuildVertices(verts);
    std::vector<uint32_t> idx;
    ranges_.clear();
    for (const auto& sm : submeshes_) {
      // The start is taken before appending: submeshes of 6 and 3 indices give {0, 6} and {6, 3}.
      // Indices need no shift, as all submeshes share the vertices.
      ranges_.push_back({uint32_t(idx.size()), uint32_t(sm.size())});
      idx.insert(idx.end(), sm.begin(), sm.end());
    }
    GLenum usage = dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // The array buffer binding is not part of the vertex array's state, so it has to be set again
    // before the upload.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), usage);
    gpuDirty_ = false;
  }
  return vao_.get();
}

// Ranges come from the last upload in Bind: before the first one the result is empty, and after a
// change they stay old until Bind runs again.
Mesh::Range Mesh::SubmeshRange(int submesh) const {
  if (submesh < 0 || size_t(submesh) >= ranges_.size()) return {};
  return ranges_[size_t(submesh)];
}

std::shared_ptr<Mesh> Mesh::Quad(float w, float h) {
  auto m = Create();
  m->name = "Quad";
  float x = w * 0.5f, y = h * 0.5f;
  m->SetVertices({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
  m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  // Both triangles face -z, matching the normals: for 0, 1, 3 the edges go up and right, and up x
  // right is -z.
  m->SetTriangles(std::vector<uint32_t>{0, 1, 3, 3, 1, 2});
  return m;
}

std::shared_ptr<Mesh> Mesh::Cube(float size) {
  auto m = Create();
  m->name = "Cube";
  float s = size * 0.5f;
  std::vector<glm::vec3> v, n;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> t;
  // One face per axis direction; corners go bottom-left, top-left, top-right, bottom-right as seen
  // from outside, so the triangles are clockwise from the front.
  auto face = [&](glm::vec3 normal, glm::vec3 right, glm::vec3 up) {
    uint32_t base = uint32_t(v.size());
    glm::vec3 c = normal * s;
    v.push_back(c - right * s - up * s);
    v.push_back(c - right * s + up * s);
    v.push_back(c + right * s + up * s);
    v.push_back(c + right * s - up * s);
    for (int i = 0; i < 4; ++i) n.push_back(normal);
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    t.insert(t.end(), {base, base + 1, base + 3, base + 3, base + 1, base + 2});
  };
  face({0, 0, -1}, {1, 0, 0}, {0, 1, 0});
  face({0, 0, 1}, {-1, 0, 0}, {0, 1, 0});
  face({1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  face({-1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  face({0, 1, 0}, {1, 0, 0}, {0, 0, 1});
  face({0, -1, 0}, {1, 0, 0}, {0, 0, -1});
  m->SetVertices(std::move(v));
  m->SetNormals(std::move(n));
  m->SetUVs(std::move(uv));
  m->SetTriangles(std::move(t));
  return m;
}

}  // namespace engine
