#include <gtest/gtest.h>

#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Particles and lines are drawn by the renderer: sorting orders decide which is on top.
TEST(AnimRender, ParticlesAndLinesAreDrawnInSortingOrder) {
  engine::testing::Harness h({.graphics = true, .width = 200, .height = 200});
  ASSERT_TRUE(h.hasGraphics()) << "offscreen GL did not start";
  auto* camGo = GameObject::Create("Camera");
  camGo->transform().SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 1.f;
  cam->backgroundColor = Color::black();

  auto* psGo = GameObject::Create("Burst");
  auto* ps = psGo->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->startSpeed = 0.f;
  ps->startSize = 1.f;
  ps->startLifetime = 10.f;
  ps->startColor = ps->endColor = Color::red();
  ps->Play();
  ps->Emit(1);

  auto* lineGo = GameObject::Create("Line");
  auto* line = lineGo->AddComponent<LineRenderer>();
  line->SetPositions({{-1, 0, 0}, {1, 0, 0}});
  line->startWidth = line->endWidth = 0.2f;
  line->startColor = line->endColor = Color::green();

  line->SetSortingOrder(1);
  ps->SetSortingOrder(0);
  h.Step();
  auto centre = h.ReadPixel(100, 100);
  EXPECT_GT(centre.g, 200);  // the line is above the particle
  auto above = h.ReadPixel(100, 70);
  EXPECT_GT(above.r, 200);   // the particle square (1 x 1 units = 100 px) around the centre
  EXPECT_LT(above.g, 50);
  EXPECT_LT(h.ReadPixel(100, 10).r, 50);  // outside: background

  ps->SetSortingOrder(2);
  h.Step();
  EXPECT_GT(h.ReadPixel(100, 100).r, 200);
  ps->Clear();
  h.Step();
  EXPECT_GT(h.ReadPixel(100, 100).g, 200);
}

}  // namespace
