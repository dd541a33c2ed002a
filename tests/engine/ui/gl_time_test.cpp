// The frame timers charge the time this thread spends inside GL calls to the driver, wherever the
// frame makes them: the 3D passes (shadow map, instanced, merged and single meshes, sprites), the
// canvases (uploads, glyph pages, draws), the screen read-back and the frame fence. The GL entry
// points below are swapped for ones that move a hand-driven clock: a call takes 1 ms of wall time and
// 0.25 ms of CPU time (the rest waiting), and nothing else moves the clock. So every other phase
// must show no time at all, and the driver all of it.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/FrameTimers.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

int64_t g_wallNs = 0, g_cpuNs = 0, g_calls = 0;
int64_t FakeWall() { return g_wallNs; }
int64_t FakeCpu() { return g_cpuNs; }

// One of libepoxy's function pointers, swapped for a call that moves the clock first and then calls
// the driver's own entry point (looked up by name: the pointer may still hold libepoxy's resolver,
// which would call through the swapped pointer again).
template <auto& Slot, typename Fn = std::remove_reference_t<decltype(Slot)>>
struct SlowGl;
template <auto& Slot, typename R, typename... A>
struct SlowGl<Slot, R (*)(A...)> {
  static inline R (*real)(A...) = nullptr;
  static inline R (*saved)(A...) = nullptr;
  static R Call(A... a) {
    g_wallNs += 1'000'000;
    g_cpuNs += 250'000;
    ++g_calls;
    return real(a...);
  }
  static bool Install(const char* name) {
    real = reinterpret_cast<R (*)(A...)>(SDL_GL_GetProcAddress(name));
    if (!real) return false;
    saved = Slot;
    Slot = &Call;
    return true;
  }
  static void Remove() {
    if (saved) Slot = saved;
    saved = nullptr;
  }
};

// Draws, uploads, program and state changes, read-backs and the frame fence.
// clang-format off
#define SLOW_GL_CALLS(X) \
  X(glDrawElements) X(glDrawElementsInstanced) X(glDrawArrays) X(glBufferData) X(glBufferSubData) \
  X(glTexImage2D) X(glBindTexture) X(glUseProgram) X(glBindVertexArray) X(glBindFramebuffer) \
  X(glViewport) X(glEnable) X(glDisable) X(glClear) X(glUniformMatrix4fv) \
  X(glUniform4fv) X(glReadPixels) X(glFenceSync) X(glClientWaitSync)
// clang-format on

struct SlowGlCalls {
  bool installed = true;
  SlowGlCalls() {
#define SLOW_GL_INSTALL(f) installed = SlowGl<epoxy_##f>::Install(#f) && installed;
    SLOW_GL_CALLS(SLOW_GL_INSTALL)
  }
  ~SlowGlCalls() {
#define SLOW_GL_REMOVE(f) SlowGl<epoxy_##f>::Remove();
    SLOW_GL_CALLS(SLOW_GL_REMOVE)
  }
};

}  // namespace

TEST(FrameTimers, TimeInsideGlCallsIsTheDriversWhereverTheFrameMakesThem) {
  engine::testing::Harness h{engine::testing::HarnessOptions{.graphics = true, .width = 270, .height = 480}};
  ASSERT_TRUE(h.hasGraphics()) << "offscreen GL did not start";
  auto* camGo = GameObject::Create("Camera");
  camGo->transform().SetPosition({0.f, 0.f, -10.f});
  camGo->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
  auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
  sun->transform().SetRotation(glm::angleAxis(glm::radians(30.f), glm::vec3(0, 1, 0)));
  sun->shadows = LightShadows::Hard;
  auto mesh = Mesh::Quad(1.f, 1.f);
  auto addMesh = [&](const char* name, glm::vec3 at, const std::shared_ptr<Material>& m) {
    auto* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    go->AddComponent<MeshFilter>()->SetMesh(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    return go;
  };
  auto goods = Material::Create(BuiltinShaders::GoodsNormal);
  goods->enableInstancing = true;
  GameObject* mover = addMesh("Goods 1", {-1.f, 0.f, 0.f}, goods);
  addMesh("Goods 2", {1.f, 0.f, 0.f}, goods);
  auto wall = Material::Create(BuiltinShaders::Diffuse);  // merged into one draw
  addMesh("Wall 1", {-2.f, 0.f, 2.f}, wall);
  addMesh("Wall 2", {2.f, 0.f, 2.f}, wall);
  auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
  sprite->SetSprite(Sprite::Create(Texture2D::Create(8, 8, Color32(255, 255, 255, 255)), 100.f));

  GameObject* canvas = UISystem::CreateRootCanvas("Canvas");
  UISystem::CreateUIObject("Panel", canvas)->AddComponent<UIImage>()->SetColor(Color::blue());
  auto* label = UISystem::CreateUIObject("Label", canvas)->AddComponent<Text>();
  label->rectTransform()->SetSizeDelta({600.f, 120.f});
  label->SetFontSize(60.f);
  h.Step(2);  // programs built, buffers made

  FrameTimers& t = h.engine().timers();
  t.SetTimeSource(&FakeWall);
  t.SetCpuTimeSource(&FakeCpu);
  t.SetEnabled(true);
  {
    SlowGlCalls hooked;
    ASSERT_TRUE(hooked.installed) << "a GL entry point was not found by name";
    for (int frame = 0; frame < 3; ++frame) {
      // A caster moves (the shadow map is drawn again), the label shows new glyphs (the canvas and
      // the glyph page go up again), and the screen is read back at the end of the frame.
      mover->transform().SetPosition({-1.f, 0.1f * float(frame + 1), 0.f});
      label->SetText("Frame " + std::to_string(frame) + " \xe6\x97\xb6\xe9\x97\xb4");
      ScreenCapture::CaptureAtEndOfFrame([](std::shared_ptr<Texture2D>) {});
      h.Step();
    }
  }
  const FrameTimers::Summary s = t.Summarise();
  t.SetEnabled(false);
  t.SetTimeSource(nullptr);
  t.SetCpuTimeSource(nullptr);

  ASSERT_EQ(s.frames, 3);
  EXPECT_GT(RenderSystem::Get().lastFrameStats().shadowMapsDrawn, 0);
  EXPECT_GT(RenderSystem::Get().lastFrameStats().instancedDraws, 0);
  ASSERT_GT(g_calls, 3 * 20) << "the hooked calls were not made";
  for (int i = 0; i < kTimedPhaseCount; ++i) {
    if (i == static_cast<int>(TimedPhase::Driver)) continue;
    SCOPED_TRACE(TimedPhaseName(static_cast<TimedPhase>(i)));
    EXPECT_DOUBLE_EQ(s.phases[size_t(i)].maxMs, 0.0);
    EXPECT_DOUBLE_EQ(s.cpuMeanMs[size_t(i)], 0.0);
  }
  EXPECT_DOUBLE_EQ(s.ourCode.maxMs, 0.0);
  EXPECT_DOUBLE_EQ(s.ourCodeCpu.maxMs, 0.0);
  EXPECT_DOUBLE_EQ(s.driver.meanMs * 3, double(g_calls));
  EXPECT_DOUBLE_EQ(s.cpuMeanMs[static_cast<int>(TimedPhase::Driver)] * 3, 0.25 * double(g_calls));
}
