// Box colliders and the nearest-hit ray query, cast through a camera as the board's drag does.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

struct PhysicsFixture : ::testing::Test {
  PhysicsFixture() : engine(Options()) {
    auto* go = GameObject::Create("Camera");
    go->transform().SetPosition({0, 0, -10});
    camera = go->AddComponent<Camera>();
    camera->fieldOfView = 60.f;
  }
  static EngineOptions Options() {
    EngineOptions o;
    o.launch.width = 540;
    o.launch.height = 960;
    o.manualClock = true;
    o.storeFile = "";
    return o;
  }
  BoxCollider* MakeBox(const char* name, glm::vec3 pos, glm::vec3 size, int layer = 0, GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->layer = layer;
    go->transform().SetLocalPosition(pos);
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    return c;
  }
  bool CastAt(glm::vec3 world, RaycastHit& hit, uint32_t mask = Physics::AllLayers) {
    glm::vec3 s = camera->WorldToScreenPoint(world);
    lastRay = camera->ScreenPointToRay({s.x, s.y});
    return Physics::Raycast(lastRay, hit, 1000.f, mask);
  }
  Ray lastRay;
  Engine engine;
  Camera* camera = nullptr;
};

}  // namespace

TEST_F(PhysicsFixture, NearestHitAlongTheCameraRayWins) {
  BoxCollider* far = MakeBox("far", {0, 0, 5}, {1, 1, 0.001f});
  BoxCollider* near = MakeBox("near", {0, 0, 2}, {1, 1, 0.001f});
  RaycastHit hit;
  ASSERT_TRUE(CastAt({0.2f, 0.1f, 2}, hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_NEAR(hit.point.z, 2.f, 1e-3f);
  EXPECT_NEAR(hit.distance, glm::length(hit.point - lastRay.origin), 1e-3f);
  // Beside the near box but inside the far one (the far box is larger on screen at x 0.55).
  far->size = {3, 3, 0.001f};
  ASSERT_TRUE(CastAt({1.2f, 0, 5}, hit));
  EXPECT_EQ(hit.collider, far);
  // Nothing there.
  EXPECT_FALSE(CastAt({4, 4, 5}, hit));
}

TEST_F(PhysicsFixture, LayerMaskInactiveAndDisabledCollidersAreSkipped) {
  BoxCollider* ui = MakeBox("ui", {0, 0, 1}, {1, 1, 0.001f}, 5);
  BoxCollider* board = MakeBox("board", {0, 0, 3}, {1, 1, 0.001f}, 0);
  RaycastHit hit;
  ASSERT_TRUE(CastAt({0, 0, 3}, hit));
  EXPECT_EQ(hit.collider, ui);
  ASSERT_TRUE(CastAt({0, 0, 3}, hit, 1u << 0));
  EXPECT_EQ(hit.collider, board);
  board->SetEnabled(false);
  EXPECT_FALSE(CastAt({0, 0, 3}, hit, 1u << 0));
  board->SetEnabled(true);
  board->gameObject()->SetActive(false);
  EXPECT_FALSE(CastAt({0, 0, 3}, hit, 1u << 0));
  board->gameObject()->SetActive(true);
  GameObject::Destroy(board->gameObject());
  EXPECT_FALSE(CastAt({0, 0, 3}, hit, 1u << 0));
}

TEST_F(PhysicsFixture, ChildCollidersFollowParentPlacementAndCentre) {
  auto* root = GameObject::Create("root");
  root->transform().SetPosition({2, 1, 4});
  root->transform().SetLocalScale({2, 2, 2});
  root->transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 0, 90))));
  BoxCollider* slot = MakeBox("slot", {0, 0, 0}, {0.5f, 1.f, 0.001f}, 0, root);
  slot->center = {0, 0.5f, 0};
  // Local (0, 0.5) is rotated 90 degrees about z and scaled by 2: world offset (-1, 0).
  RaycastHit hit;
  ASSERT_TRUE(CastAt({1.0f, 1.0f, 4}, hit));
  EXPECT_EQ(hit.collider, slot);
  // The box is 1 high locally, 2 across in world x after the rotation and scale: x 0 .. 2 misses at 2.3.
  EXPECT_FALSE(CastAt({2.3f, 1.0f, 4}, hit));
  EXPECT_TRUE(CastAt({0.1f, 1.0f, 4}, hit));
}

TEST_F(PhysicsFixture, RayStartingInsideHitsAtZeroAndMaxDistanceLimits) {
  BoxCollider* c = MakeBox("box", {0, 0, 0}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider, c);
  EXPECT_FLOAT_EQ(hit.distance, 0.f);
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -10}, {0, 0, 1}}, hit, 5.f));
  EXPECT_TRUE(Physics::Raycast(Ray{{0, 0, -10}, {0, 0, 1}}, hit, 9.5f));
  EXPECT_NEAR(hit.distance, 9.f, 1e-4f);
  // A ray pointing away misses.
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -10}, {0, 0, -1}}, hit));
}
