#pragma once
// Box colliders and the nearest-hit ray query.
//
//   auto* c = slot->AddComponent<engine::BoxCollider>();
//   c->center = {0, 0.5f, 0}; c->size = {0.5f, 1.f, 0.001f};
//   engine::RaycastHit hit;
//   if (engine::Physics::Raycast(camera->ScreenPointToRay(p), hit, 100.f, 1 << 0))
//     hit.collider->GetComponent<Slot>();
//
// A collider is an oriented box in its object's local space (centre and size, scaled, rotated and
// placed by the object's world matrix). Only enabled colliders on objects active in the hierarchy
// take part; the layer mask selects by the object's layer. The query walks the current engine's
// colliders and returns the one hit first along the ray.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Geometry.h"

namespace engine {

class Engine;

class BoxCollider : public Component {
 public:
  BoxCollider();
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};

  // Distance along the ray (world units) to the first point of the box, when the ray meets it
  // within maxDistance; a ray starting inside the box hits at distance 0.
  bool IntersectRay(const Ray& ray, float maxDistance, float& distance) const;

  void OnEnable() override;
  void OnDisable() override;
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  glm::vec3 point{0.f};
  float distance = 0.f;
};

// Per-engine list of the colliders that take part in queries (Engine::Service<PhysicsWorld>()).
class PhysicsWorld {
 public:
  void Add(BoxCollider* c);
  void Remove(BoxCollider* c);
  size_t count() const { return colliders_.size(); }
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) const;

 private:
  std::vector<Ref<BoxCollider>> colliders_;
};

struct Physics {
  static constexpr uint32_t AllLayers = 0xffffffffu;
  // The nearest collider along the ray whose object's layer is in layerMask; false when none.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f, uint32_t layerMask = AllLayers);
};

}  // namespace engine
