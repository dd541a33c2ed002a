/*
 * Enabled colliders enlist in the current engine's PhysicsWorld and leave it when disabled, so a
 * query walks one list. Physics::Raycast looks up that world, PhysicsWorld::Raycast skips
 * colliders by state and layer and keeps the smallest distance, and IntersectRay clips the ray
 * against one box.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

BoxCollider::BoxCollider() { SetReceivesUpdates(false); }

void BoxCollider::OnEnable() {
  if (Engine* e = Engine::CurrentOrNull()) e->Service<PhysicsWorld>().Add(this);
}

void BoxCollider::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull())
    if (PhysicsWorld* w = e->FindService<PhysicsWorld>()) w->Remove(this);
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance) const {
  const Transform& t = transform();
  // Into the box's local space; distances stay in world units because the direction is mapped
  // without normalising (a local parameter s is the same point as world parameter s).
  const glm::mat4 inv = t.worldToLocalMatrix();
  const glm::vec3 o = glm::vec3(inv * glm::vec4(ray.origin, 1.f)) - center;
  const float len = glm::length(ray.direction);
  if (len <= 0.f) return false;
  // With w = 0 the translation drops out. For a box scaled by 2 along x, a unit x direction
  // becomes 0.5: from world x = -5, local -2.5, the near face is at (-0.5 + 2.5) / 0.5 = 4 world
  // units.
  const glm::vec3 d = glm::vec3(inv * glm::vec4(ray.direction / len, 0.f));
  const glm::vec3 half = glm::abs(size) * 0.5f;
  // Starting at 0 rejects boxes behind the origin, whose exit distance is negative.
  float tMin = 0.f;
  float tMax = maxDistance;
  for (int i = 0; i < 3; ++i) {
    // Parallel to these two faces, the ray can only pass if its origin already lies between them;
    // dividing would give infinity or NaN.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i];
    float t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  distance = tMin;
  return true;
}

void PhysicsWorld::Add(BoxCollider* c) {
  Ref<BoxCollider> r(c);
  if (std::find(colliders_.begin(), colliders_.end(), r) == colliders_.end()) colliders_.push_back(r);
}

void PhysicsWorld::Remove(BoxCollider* c) {
  Ref<BoxCollider> r(c);
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), r), colliders_.end());
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) const {
  bool found = false;
  float best = std::numeric_limits<float>::max();
  const float len = glm::length(ray.direction);
  if (len <= 0.f) return false;
  for (const Ref<BoxCollider>& r : colliders_) {
    BoxCollider* c = r.GetAlive();
    if (!c || !c->isActiveAndEnabled()) continue;
    const int layer = c->gameObject()->layer;
    // The range test comes first because shifting a 32-bit value by a negative count or by 32 or
    // more is undefined.
    if (layer < 0 || layer > 31 || ((layerMask >> layer) & 1u) == 0) continue;
    float dist = 0.f;
    // On equal distances the collider added earlier wins. Without any hit, the caller's hit is
    // left untouched.
    if (!c->IntersectRay(ray, maxDistance, dist) || dist >= best) continue;
    best = dist;
    found = true;
    hit.collider = c;
    hit.distance = dist;
    hit.point = ray.origin + ray.direction / len * dist;
  }
  return found;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return false;
  PhysicsWorld* w = e->FindService<PhysicsWorld>();
  return w && w->Raycast(ray, hit, maxDistance, layerMask);
}

}  // namespace engine
