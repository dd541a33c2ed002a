#pragma once
// Line and trail renderers: strips of quads through a list of points, drawn in the XY plane with a
// width and colour, on the renderer's sorting layer and order.
//   LineRenderer: settable points (world space, or the object's local space).
//   TrailRenderer: records its object's world position as it moves; points fade out after `time`
//   seconds; Clear() forgets them (used when an effect is replayed elsewhere).
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Renderer.h"

namespace engine {

// Shared drawing of a polyline as quads (segment by segment).
void EmitPolyline(RenderCommandList& out, const std::vector<glm::vec3>& worldPoints, float startWidth,
                  float endWidth, Color startColor, Color endColor, Material* material, Texture* texture,
                  int sortingLayerValue, int sortingOrder);

class LineRenderer : public Renderer {
 public:
  LineRenderer();
  bool useWorldSpace = true;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();

  int positionCount() const { return static_cast<int>(points_.size()); }
  void SetPositionCount(int n);
  void SetPosition(int index, glm::vec3 p);
  glm::vec3 GetPosition(int index) const;
  void SetPositions(std::vector<glm::vec3> points) { points_ = std::move(points); }
  const std::vector<glm::vec3>& positions() const { return points_; }

  Bounds bounds() const override;
  void Emit(RenderCommandList& out, const Camera& camera) override;

 private:
  std::vector<glm::vec3> WorldPoints() const;
  std::vector<glm::vec3> points_;
};

class TrailRenderer : public Renderer {
 public:
  TrailRenderer();
  float time = 0.5f;              // seconds a point lives
  float minVertexDistance = 0.05f;
  float startWidth = 0.1f;
  float endWidth = 0.f;
  Color startColor = Color::white();
  Color endColor = Color(1.f, 1.f, 1.f, 0.f);
  bool emitting = true;

  void Clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  glm::vec3 GetPosition(int index) const;
  // Adds a point by hand (world space), newest last.
  void AddPosition(glm::vec3 p);
  void SetPositions(const std::vector<glm::vec3>& points);

  Bounds bounds() const override;
  void Emit(RenderCommandList& out, const Camera& camera) override;

 protected:
  void LateUpdate() override;

 private:
  struct Point {
    glm::vec3 position;
    double born;
  };
  std::vector<Point> points_;
};

}  // namespace engine
