// Camera maths without GL: projections and the screen/world point conversions.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

struct CameraFixture : ::testing::Test {
  CameraFixture() : engine(Options()) {}
  static EngineOptions Options() {
    EngineOptions o;
    o.launch.width = 540;
    o.launch.height = 960;
    o.manualClock = true;
    o.storeFile = "";
    return o;
  }
  Camera* MakeCamera(glm::vec3 pos, glm::quat rot = glm::quat(1, 0, 0, 0)) {
    auto* go = GameObject::Create("Camera");
    go->transform().SetPosition(pos);
    go->transform().SetRotation(rot);
    return go->AddComponent<Camera>();
  }
  Engine engine;
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraFixture, PerspectiveMapsKnownPoints) {
  Camera* cam = MakeCamera({0, 0, -10});
  cam->fieldOfView = 90.f;
  EXPECT_EQ(cam->pixelWidth(), 540);
  EXPECT_EQ(cam->pixelHeight(), 960);
  // On the axis: the centre of the screen, z = distance in front.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {270, 480, 20});
  // 90 degrees vertical: at distance d the top edge is y = d.
  ExpectNear(cam->WorldToScreenPoint({0, 20, 10}), {270, 960, 20});
  // +x is to the right, +y up.
  float halfWidth = 20.f * 540.f / 960.f;
  ExpectNear(cam->WorldToScreenPoint({halfWidth, -20, 10}), {540, 0, 20});
  ExpectNear(cam->ScreenToWorldPoint({540, 0, 20}), {halfWidth, -20, 10});
  ExpectNear(cam->ScreenToWorldPoint({270, 480, 5}), {0, 0, -5});
  // A point behind the camera has a negative depth.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0.f);
}

TEST_F(CameraFixture, RoundTripsWithRotationAndViewportRect) {
  Camera* cam = MakeCamera({3, 7, -2}, glm::quat(glm::radians(glm::vec3(35.f, -20.f, 10.f))));
  cam->fieldOfView = 40.f;
  cam->rect = Rect(0.25f, 0.f, 0.5f, 1.f);
  const glm::vec3 points[] = {{0, 0, 0}, {5, -3, 9}, {-4, 12, 30}, {3.2f, 6.1f, 4}};
  for (glm::vec3 p : points) {
    glm::vec3 s = cam->WorldToScreenPoint(p);
    ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
  }
  // The viewport's centre is the screen's centre column; its distance runs along the view axis.
  glm::vec3 ahead = cam->transform().position() + cam->transform().rotation() * glm::vec3(0, 0, 8);
  ExpectNear(cam->WorldToScreenPoint(ahead), {270, 480, 8});
  Ray r = cam->ScreenPointToRay({270, 480});
  ExpectNear(r.direction, cam->transform().rotation() * glm::vec3(0, 0, 1));
}

TEST_F(CameraFixture, OrthographicIgnoresDistanceForPlacement) {
  Camera* cam = MakeCamera({1, 2, -5});
  cam->orthographic = true;
  cam->orthographicSize = 4.f;
  float halfWidth = 4.f * 540.f / 960.f;
  ExpectNear(cam->WorldToScreenPoint({1 + halfWidth, 2 + 4, 0}), {540, 960, 5});
  ExpectNear(cam->WorldToScreenPoint({1 + halfWidth, 2 + 4, 50}), {540, 960, 55});
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {1 - halfWidth, -2, 5});
  ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 1.f}), {1, 2, -4});
}

TEST_F(CameraFixture, TargetTextureSizeAndCameraOrder) {
  Camera* a = MakeCamera({0, 0, 0});
  Camera* b = MakeCamera({0, 0, 0});
  Camera* c = MakeCamera({0, 0, 0});
  a->depth = 5;
  b->depth = -1;
  c->depth = 5;
  c->targetTexture = RenderTexture::Create(64, 32);
  EXPECT_EQ(c->pixelWidth(), 64);
  EXPECT_FLOAT_EQ(c->aspect(), 2.f);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a, c}));
  EXPECT_EQ(Camera::main(), b);  // first to the screen
  a->isMain = true;
  EXPECT_EQ(Camera::main(), a);
  a->gameObject()->SetActive(false);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c}));
  EXPECT_EQ(Camera::main(), nullptr);
  // Culling masks by layer.
  c->cullingMask = (1 << 3) | (1 << 31);
  EXPECT_TRUE(c->SeesLayer(3));
  EXPECT_TRUE(c->SeesLayer(31));
  EXPECT_FALSE(c->SeesLayer(0));
  EXPECT_FALSE(c->SeesLayer(32));
}
