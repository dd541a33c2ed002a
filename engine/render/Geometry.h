#pragma once
// Small geometric value types used by the renderer: rectangles, axis-aligned boxes and rays.
#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>
#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/mat4x4.hpp>

namespace engine {

// A rectangle by its minimum corner and size (y grows upwards, as in screen and texture space).
struct Rect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr glm::vec2 position() const { return {x, y}; }
  constexpr glm::vec2 size() const { return {width, height}; }
  constexpr glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

// Axis-aligned bounding box by centre and half size.
struct Bounds {
  glm::vec3 center{0.f};
  glm::vec3 extents{0.f};

  constexpr Bounds() = default;
  Bounds(glm::vec3 c, glm::vec3 size) : center(c), extents(size * 0.5f) {}
  glm::vec3 size() const { return extents * 2.f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  void SetMinMax(glm::vec3 mn, glm::vec3 mx) {
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
  }
  void Encapsulate(glm::vec3 p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
  bool Contains(glm::vec3 p) const {
    glm::vec3 mn = min(), mx = max();
    return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
  }
};

// World bounds of local bounds under a transform (the box around the transformed box).
inline Bounds TransformBounds(const Bounds& local, const glm::mat4& m) {
  glm::vec3 c = glm::vec3(m * glm::vec4(local.center, 1.f));
  glm::vec3 e(0.f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * local.extents[j];
  Bounds b;
  b.center = c;
  b.extents = e;
  return b;
}

struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
