// Headless GL: a small scene drawn through the whole pipeline, checked at chosen pixels.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

constexpr int kW = 200, kH = 150;

class RenderScene : public ::testing::Test {
 protected:
  RenderScene() : h(engine::testing::HarnessOptions{.graphics = true, .width = kW, .height = kH}) {}

  void SetUp() override {
    ASSERT_TRUE(h.hasGraphics()) << "no offscreen GL context";
    SortingLayer::SetLayers({"Back", "Default", "Front"});
  }
  void TearDown() override {
    SortingLayer::SetLayers({"Default"});
    // No call of the frames above was rejected by GL.
    if (h.hasGraphics()) {
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
  }

  Camera* MakeCamera(glm::vec3 pos = {0, 0, -10}) {
    auto* go = GameObject::Create("Main Camera");
    go->transform().SetPosition(pos);
    auto* cam = go->AddComponent<Camera>();
    cam->backgroundColor = Color::black();
    cam->fieldOfView = 60.f;
    return cam;
  }
  MeshRenderer* MakeQuad(const char* name, glm::vec3 pos, glm::vec2 size, std::shared_ptr<Material> m, int layer = 0) {
    auto* go = GameObject::Create(name);
    go->layer = layer;
    go->transform().SetPosition(pos);
    go->AddComponent<MeshFilter>()->SetMesh(Mesh::Quad(size.x, size.y));
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(m));
    return r;
  }
  static std::shared_ptr<Material> Solid(std::string_view shader, Color c) {
    auto m = Material::Create(shader);
    m->SetColor(c);
    return m;
  }
  SpriteRenderer* MakeSprite(const char* name, glm::vec3 pos, std::shared_ptr<Sprite> s, Color c, const char* layer,
                             int order) {
    auto* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(s));
    r->color = c;
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    return r;
  }
  // A white quad before a white wall under a sun travelling along (0.5, 0, 0.87), so its hard shadow
  // lands 1.15 units to the right on the wall, 2 units behind; returns the caster.
  MeshRenderer* MakeShadowScene() {
    shadowCamera_ = MakeCamera();
    RenderSystem::Get().ambientLight = Color(0.2f, 0.2f, 0.2f, 1.f);
    auto* lightGo = GameObject::Create("Sun");
    lightGo->transform().SetRotation(glm::angleAxis(glm::radians(30.f), glm::vec3(0, 1, 0)));
    auto* light = lightGo->AddComponent<Light>();
    light->color = Color(0.8f, 0.8f, 0.8f);
    light->shadows = LightShadows::Hard;
    shadowLight_ = light;
    MeshRenderer* caster = MakeQuad("Caster", {0, 0, 0}, {1, 1}, Solid(BuiltinShaders::Diffuse, Color::white()));
    shadowWall_ = MakeQuad("Wall", {0, 0, 2}, {12, 8}, Solid(BuiltinShaders::Diffuse, Color::white()));
    return caster;
  }
  // The red of the shadow scene's wall at x.
  int WallShade(const Texture2D& shot, float x) const { return int(At(shot, shadowCamera_->WorldToScreenPoint({x, 0, 2})).r); }
  Camera* shadowCamera_ = nullptr;
  Light* shadowLight_ = nullptr;
  MeshRenderer* shadowWall_ = nullptr;

  // Frame captured at the end of the next frame (bottom-left origin).
  std::shared_ptr<Texture2D> Frame() {
    std::shared_ptr<Texture2D> shot;
    ScreenCapture::CaptureAtEndOfFrame([&](std::shared_ptr<Texture2D> t) { shot = std::move(t); });
    h.Step();
    return shot;
  }
  static Color32 At(const Texture2D& t, glm::vec3 screen) { return t.GetPixel32(int(screen.x), int(screen.y)); }
  // A picture written as a PNG file in the temporary folder (removed with the fixture); its path.
  std::filesystem::path WritePng(const std::string& name, int w, int ht, const std::vector<Color32>& pixels) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()) + ".png");
    const std::vector<uint8_t> png = EncodePng(w, ht, pixels);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f) {
      std::fwrite(png.data(), 1, png.size(), f);
      std::fclose(f);
    }
    files_.push_back(file);
    return file;
  }
  ~RenderScene() override {
    for (const auto& f : files_) std::filesystem::remove(f);
  }

  engine::testing::Harness h;
  std::vector<std::filesystem::path> files_;
};

#define EXPECT_RGB_NEAR(actual, R, G, B)             \
  do {                                               \
    Color32 px_ = (actual);                          \
    EXPECT_NEAR(px_.r, (R), 4) << "red";             \
    EXPECT_NEAR(px_.g, (G), 4) << "green";           \
    EXPECT_NEAR(px_.b, (B), 4) << "blue";            \
  } while (0)

}  // namespace

TEST_F(RenderScene, LitTexturedMeshTransparencyAndSpritesCompose) {
  Camera* cam = MakeCamera();
  RenderSystem::Get().ambientLight = Color(0.2f, 0.2f, 0.2f, 1.f);
  auto* lightGo = GameObject::Create("Sun");
  // Travels along +z turned 60 degrees about y: a quad facing the camera gets cos 60 = 0.5.
  lightGo->transform().SetRotation(glm::angleAxis(glm::radians(60.f), glm::vec3(0, 1, 0)));
  auto* light = lightGo->AddComponent<Light>();
  light->color = Color(0.8f, 0.8f, 0.8f);

  // Lit, textured: left texel red, right texel green (point sampling).
  auto tex = Texture2D::Create(2, 1);
  tex->SetPixel(0, 0, Color32(255, 0, 0, 255));
  tex->SetPixel(1, 0, Color32(0, 255, 0, 255));
  tex->SetFilterMode(FilterMode::Point);
  auto lit = Material::Create(BuiltinShaders::Diffuse);
  lit->SetMainTexture(tex);
  MakeQuad("Lit", {-3, 0, 0}, {4, 4}, lit);
  // An opaque white bar behind it, submitted later: depth must keep the lit quad in front.
  MakeQuad("Behind", {-3, 0, 2}, {10, 2}, Solid(BuiltinShaders::UnlitColor, Color::white()));

  // Two half-transparent quads, the near one submitted first: they must draw back to front.
  MakeQuad("Near blue", {4, 0, 0}, {3, 3}, Solid(BuiltinShaders::UnlitTransparent, Color(0, 0, 1, 0.5f)));
  MakeQuad("Far red", {3, 0, 1}, {3, 3}, Solid(BuiltinShaders::UnlitTransparent, Color(1, 0, 0, 0.5f)));

  // Sprites: "Front" beats "Back" whatever the order value; within a layer the higher order wins.
  auto white = Texture2D::Create(4, 4, Color32(255, 255, 255, 255));
  auto sprite = Sprite::Create(white, 4.f);  // 1 x 1 units
  MakeSprite("Yellow front 0", {0, 3, -3}, sprite, Color(1, 1, 0), "Front", 0);
  MakeSprite("Magenta back 5", {0, 3, -3}, sprite, Color(1, 0, 1), "Back", 5);
  MakeSprite("Cyan front 1", {0.5f, 3.5f, -3}, sprite, Color(0, 1, 1), "Front", 1);

  auto shot = Frame();
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), kW);
  ASSERT_EQ(shot->height(), kH);

  // Lambert: albedo x (ambient 0.2 + 0.8 x 0.5) = 0.6; left half red, right half green.
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-4.2f, 0.5f, 0})), 153, 0, 0);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-1.8f, -0.5f, 0})), 0, 153, 0);
  // The white bar shows only where the lit quad does not cover it.
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-7.5f, 0, 2})), 255, 255, 255);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-3, 3.5f, 0})), 0, 0, 0);
  // Transparent: far red alone; near blue over far red over black.
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({2, -1, 1})), 128, 0, 0);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({3.5f, 0, 0})), 64, 0, 128);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({5.2f, 0, 0})), 0, 0, 128);
  // Sprites.
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-0.3f, 2.7f, -3})), 255, 255, 0);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({0.3f, 3.3f, -3})), 0, 255, 255);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({0.8f, 3.8f, -3})), 0, 255, 255);

  // Four meshes, then the three sprites in one batch: after sorting they are consecutive with the
  // same material and texture.
  const RenderStats& st = RenderSystem::Get().lastFrameStats();
  EXPECT_EQ(st.quads, 3);
  EXPECT_EQ(st.drawCalls, 5);
  EXPECT_EQ(st.cameras, 1);

  // The harness's picture of the same frame agrees (its origin is the top-left corner).
  glm::vec3 p = cam->WorldToScreenPoint({-4.2f, 0.5f, 0});
  glm::u8vec4 hp = h.ReadPixel(int(p.x), kH - 1 - int(p.y));
  EXPECT_NEAR(hp.r, 153, 4);
}

TEST_F(RenderScene, CullingMaskRenderTextureAndDepthOnlyClear) {
  constexpr int kHidden = 8;
  Camera* main = MakeCamera();
  main->cullingMask = ~(1 << kHidden);
  main->backgroundColor = Color(0, 0, 0.2f, 1);
  MakeQuad("Green", {0, 0, 0}, {2, 2}, Solid(BuiltinShaders::UnlitColor, Color::green()));
  MakeQuad("Secret red", {0, 0, -1}, {1, 1}, Solid(BuiltinShaders::UnlitColor, Color::red()), kHidden);

  // A second camera draws only the hidden layer into a render texture.
  Camera* rtCam = MakeCamera();
  rtCam->cullingMask = 1 << kHidden;
  rtCam->targetTexture = RenderTexture::Create(32, 32);
  rtCam->backgroundColor = Color(1, 1, 1, 1);
  // A third camera, later by depth, clears depth only and draws a blue quad on top of the screen.
  Camera* overlayCam = MakeCamera();
  overlayCam->depth = 10;
  overlayCam->clearFlags = CameraClearFlags::Depth;
  overlayCam->cullingMask = 1 << 9;
  MakeQuad("Blue on top", {2, 2, 5}, {1, 1}, Solid(BuiltinShaders::UnlitColor, Color::blue()), 9);

  auto shot = Frame();
  ASSERT_TRUE(shot);
  EXPECT_RGB_NEAR(At(*shot, main->WorldToScreenPoint({0, 0, 0})), 0, 255, 0);  // red is hidden
  EXPECT_RGB_NEAR(At(*shot, main->WorldToScreenPoint({-3, -3, 0})), 0, 0, 51);  // the main camera's clear stays
  EXPECT_RGB_NEAR(At(*shot, overlayCam->WorldToScreenPoint({2, 2, 5})), 0, 0, 255);  // despite being farther

  auto rt = ScreenCapture::CaptureRenderTexture(*rtCam->targetTexture);
  ASSERT_TRUE(rt);
  EXPECT_EQ(rt->width(), 32);
  EXPECT_RGB_NEAR(rt->GetPixel32(16, 16), 255, 0, 0);
  EXPECT_RGB_NEAR(rt->GetPixel32(1, 1), 255, 255, 255);
  EXPECT_EQ(RenderSystem::Get().lastFrameStats().cameras, 3);

  // The texture a camera renders into can be drawn like any other.
  auto show = Material::Create(BuiltinShaders::UnlitTexture);
  show->SetMainTexture(rtCam->targetTexture);
  MakeQuad("Monitor", {-3, -3, 0}, {1, 1}, show);
  auto second = Frame();
  EXPECT_RGB_NEAR(At(*second, main->WorldToScreenPoint({-3, -3, 0})), 255, 0, 0);

  // A disabled camera draws only when asked (tools rendering one shot into a texture).
  rtCam->SetEnabled(false);
  rtCam->backgroundColor = Color(0, 0, 0, 1);
  h.Step();
  EXPECT_RGB_NEAR(ScreenCapture::CaptureRenderTexture(*rtCam->targetTexture)->GetPixel32(1, 1), 255, 255, 255);
  rtCam->Render();
  auto manual = ScreenCapture::CaptureRenderTexture(*rtCam->targetTexture);
  EXPECT_RGB_NEAR(manual->GetPixel32(1, 1), 0, 0, 0);
  EXPECT_RGB_NEAR(manual->GetPixel32(16, 16), 255, 0, 0);
}

TEST_F(RenderScene, OverlayPassesDrawAfterCamerasAndCanBeRemoved) {
  Camera* cam = MakeCamera();
  MakeQuad("Green", {0, 0, 0}, {20, 20}, Solid(BuiltinShaders::UnlitColor, Color::green()));
  auto uiMat = Material::Create(BuiltinShaders::SpritesDefault);
  std::vector<int> calls;
  glm::ivec2 seenSize{0};
  RenderCommandList list;
  auto& rs = RenderSystem::Get();
  int second = rs.AddOverlayPass([&](RenderContext&, glm::ivec2) { calls.push_back(2); }, 5);
  int first = rs.AddOverlayPass(
      [&](RenderContext& ctx, glm::ivec2 size) {
        calls.push_back(1);
        seenSize = size;
        // A pixel-space quad over the left half of the screen, in half-transparent red.
        RenderContext::View v;
        v.viewProjection = glm::ortho(0.f, float(size.x), 0.f, float(size.y), -1.f, 1.f);
        ctx.SetView(v);
        ctx.Clear(false, true);
        list.Clear();
        std::array<Mesh::GpuVertex, 4> q{};
        glm::vec3 corners[4] = {{0, 0, 0}, {0, float(size.y), 0}, {size.x / 2.f, float(size.y), 0}, {size.x / 2.f, 0, 0}};
        for (int i = 0; i < 4; ++i) q[i] = {corners[i], {0, 0, -1}, {0, 0}, Color32(255, 0, 0, 128)};
        list.AddQuad(q, uiMat.get(), nullptr, 0, 0);
        ctx.Draw(list, false);
      },
      0);
  auto shot = Frame();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(seenSize, glm::ivec2(kW, kH));
  EXPECT_RGB_NEAR(shot->GetPixel32(10, 10), 128, 127, 0);   // red over green
  EXPECT_RGB_NEAR(shot->GetPixel32(kW - 10, 10), 0, 255, 0);
  (void)cam;

  rs.RemoveOverlayPass(first);
  rs.RemoveOverlayPass(second);
  calls.clear();
  auto after = Frame();
  EXPECT_TRUE(calls.empty());
  EXPECT_RGB_NEAR(after->GetPixel32(10, 10), 0, 255, 0);
}

TEST_F(RenderScene, CameraEmittersSortWithSpritesBySortingLayer) {
  Camera* cam = MakeCamera();
  auto white = Texture2D::Create(4, 4, Color32(255, 255, 255, 255));
  MakeSprite("Back sprite, high order", {0, 0, 0}, Sprite::Create(white, 4.f), Color::red(), "Back", 100);
  MakeSprite("Front sprite", {1, 0, 0}, Sprite::Create(white, 4.f), Color::green(), "Front", 0);
  auto mat = RenderSystem::Get().defaultSpriteMaterial();
  int front = SortingLayer::GetLayerValueFromName("Default");
  std::vector<const Camera*> seen;
  // A quad one unit wide covering both sprites' centres, on "Default": above Back, below Front.
  int id = RenderSystem::Get().AddCameraEmitter([&](RenderCommandList& list, const Camera& c) {
    seen.push_back(&c);
    std::array<Mesh::GpuVertex, 4> q{};
    glm::vec3 corners[4] = {{-0.25f, -0.25f, 0}, {-0.25f, 0.25f, 0}, {1.25f, 0.25f, 0}, {1.25f, -0.25f, 0}};
    for (int i = 0; i < 4; ++i) q[i] = {corners[i], {0, 0, -1}, {0.5f, 0.5f}, Color32(0, 0, 255, 255)};
    list.AddQuad(q, mat.get(), white.get(), front, 0);
  });
  auto shot = Frame();
  EXPECT_EQ(seen, (std::vector<const Camera*>{cam}));
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({0, 0, 0})), 0, 0, 255);  // over the back sprite
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({1, 0, 0})), 0, 255, 0);  // under the front one
  RenderSystem::Get().RemoveCameraEmitter(id);
  EXPECT_RGB_NEAR(At(*Frame(), cam->WorldToScreenPoint({0, 0, 0})), 255, 0, 0);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(RenderScene, OrthographicCameraPlacesSpritesByPivotAndFlip) {
  Camera* cam = MakeCamera({0, 0, -10});
  cam->orthographic = true;
  cam->orthographicSize = 2.f;  // 150 px for 4 units: 37.5 px per unit
  // 2 x 1 texels: left red, right blue; pivot at the bottom-left corner.
  auto tex = Texture2D::Create(2, 1);
  tex->SetPixel(0, 0, Color32(255, 0, 0, 255));
  tex->SetPixel(1, 0, Color32(0, 0, 255, 255));
  tex->SetFilterMode(FilterMode::Point);
  auto sprite = Sprite::Create(tex, Rect(0, 0, 2, 1), {0.f, 0.f}, 1.f);  // 2 x 1 units
  auto* r = MakeSprite("Pivoted", {0, 0, 0}, sprite, Color::white(), "Default", 0);
  const int cx = kW / 2, cy = kH / 2;
  auto a = Frame();
  EXPECT_RGB_NEAR(a->GetPixel32(cx + 10, cy + 10), 255, 0, 0);  // first unit to the right: red
  EXPECT_RGB_NEAR(a->GetPixel32(cx + 60, cy + 10), 0, 0, 255);  // second unit: blue
  EXPECT_RGB_NEAR(a->GetPixel32(cx - 10, cy + 10), 0, 0, 0);    // left of the pivot: nothing
  EXPECT_RGB_NEAR(a->GetPixel32(cx + 10, cy - 10), 0, 0, 0);    // below the pivot: nothing
  EXPECT_RGB_NEAR(a->GetPixel32(cx + 10, cy + 45), 0, 0, 0);    // above its one unit of height
  r->flipX = true;
  r->color = Color(1, 1, 1, 0.5f);
  auto b = Frame();
  EXPECT_RGB_NEAR(b->GetPixel32(cx + 10, cy + 10), 0, 0, 128);
  EXPECT_RGB_NEAR(b->GetPixel32(cx + 60, cy + 10), 128, 0, 0);
}

TEST_F(RenderScene, MaterialChangesKeywordsAndTextureOffsetShowNextFrame) {
  Camera* cam = MakeCamera();
  // Texture: left texel black, right texel white; the offset scrolls it by half.
  auto tex = Texture2D::Create(2, 1);
  tex->SetPixel(0, 0, Color32(0, 0, 0, 255));
  tex->SetPixel(1, 0, Color32(255, 255, 255, 255));
  tex->SetFilterMode(FilterMode::Point);
  tex->SetWrapMode(TextureWrapMode::Repeat);
  auto m = Material::Create(BuiltinShaders::UnlitTexture);
  m->SetMainTexture(tex);
  MakeQuad("Scroller", {0, 0, 0}, {8, 8}, m);
  glm::vec3 leftSide = cam->WorldToScreenPoint({-2, 0, 0});
  auto a = Frame();
  EXPECT_RGB_NEAR(At(*a, leftSide), 0, 0, 0);
  m->SetMainTextureOffset({0.5f, 0});
  m->SetColor(Color(1, 0.5f, 1, 1));
  auto b = Frame();
  EXPECT_RGB_NEAR(At(*b, leftSide), 255, 128, 255);
  // So does another main texture.
  m->SetMainTexture(Texture2D::Create(1, 1, Color32(0, 255, 0, 255)));
  EXPECT_RGB_NEAR(At(*Frame(), leftSide), 0, 128, 0);

  // Keyword variants compile their own program.
  ShaderDesc d = Shader::Find(BuiltinShaders::UnlitColor)->desc();
  d.name = "Test/Tint";
  d.keywords = {"TINT_ON"};
  d.fragment = R"(
uniform vec4 _Color;
uniform float _Amount;
layout(location = 0) out vec4 o_Color;
void main() {
#ifdef TINT_ON
  o_Color = vec4(_Amount, 0.0, 0.0, 1.0);
#else
  o_Color = _Color;
#endif
}
)";
  const Shader* tint = Shader::Register(d);
  auto t = std::make_shared<Material>(tint);
  t->SetColor(Color::blue());
  t->SetFloat("_Amount", 0.5f);
  auto* r = MakeQuad("Tinted", {0, 0, -1}, {2, 2}, t);
  glm::vec3 centre = cam->WorldToScreenPoint({0, 0, -1});
  EXPECT_RGB_NEAR(At(*Frame(), centre), 0, 0, 255);
  t->EnableKeyword("TINT_ON");
  EXPECT_RGB_NEAR(At(*Frame(), centre), 128, 0, 0);
  // A renderer's own material copy leaves the shared one alone.
  r->material()->DisableKeyword("TINT_ON");
  EXPECT_TRUE(t->IsKeywordEnabled("TINT_ON"));
  EXPECT_RGB_NEAR(At(*Frame(), centre), 0, 0, 255);
}

TEST_F(RenderScene, SmallMeshesSharingAMaterialDrawInOneCall) {
  Camera* cam = MakeCamera();
  RenderSystem::Get().ambientLight = Color(0.2f, 0.2f, 0.2f, 1.f);
  GameObject::Create("Sun")->AddComponent<Light>()->color = Color(0.8f, 0.8f, 0.8f);  // along +z
  auto lit = Material::Create(BuiltinShaders::Diffuse);
  MeshRenderer* facing = MakeQuad("Facing", {-2, 0, 0}, {2, 2}, lit);
  // Turned 45 degrees: its normal gets cos 45 of the light, so merged normals must be transformed.
  auto* turned = MakeQuad("Turned", {2, 1, 0}, {2, 2}, lit);
  turned->transform().SetRotation(glm::angleAxis(glm::radians(45.f), glm::vec3(0, 1, 0)));
  turned->transform().SetLocalScale({1.5f, 1.f, 1.f});
  auto shot = Frame();
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-2, 0, 0})), 255, 255, 255);
  int turnedLight = int(std::lround(255 * (0.2f + 0.8f * std::cos(glm::radians(45.f)))));
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({2, 1, 0})), turnedLight, turnedLight, turnedLight);
  // Scaled 1.5 along its x: still covers 1.2 units to the right of its centre (before the turn).
  glm::vec3 edge = turned->transform().TransformPoint({0.8f, 0, 0});
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint(edge)), turnedLight, turnedLight, turnedLight);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({2, 2.5f, 0})), 0, 0, 0);
  EXPECT_EQ(RenderSystem::Get().lastFrameStats().drawCalls, 1);
  EXPECT_EQ(RenderSystem::Get().lastFrameStats().commands, 2);

  // The merged meshes are kept between frames; a mesh that moves or leaves is merged again.
  shot = Frame();
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-2, 0, 0})), 255, 255, 255);
  facing->transform().SetPosition({-2, -2, 0});
  shot = Frame();
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-2, -2.5f, 0})), 255, 255, 255);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-2, 0.5f, 0})), 0, 0, 0);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({2, 1, 0})), turnedLight, turnedLight, turnedLight);
  // Then the other one moves: the first stays where its last move put it.
  turned->transform().SetPosition({2, -2, 0});
  shot = Frame();
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-2, -2.5f, 0})), 255, 255, 255);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-2, 0.5f, 0})), 0, 0, 0);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({2, -2, 0})), turnedLight, turnedLight, turnedLight);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({2, 1, 0})), 0, 0, 0);
  EXPECT_EQ(RenderSystem::Get().lastFrameStats().drawCalls, 1);
  facing->SetEnabled(false);
  shot = Frame();
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-2, -2.5f, 0})), 0, 0, 0);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({2, -2, 0})), turnedLight, turnedLight, turnedLight);
  EXPECT_EQ(RenderSystem::Get().lastFrameStats().commands, 1);
}

TEST_F(RenderScene, DecodedImageDropsItsPixelsOnceUploadedAndReadsThemBack) {
  auto source = Texture2D::Create(4, 2, Color32(10, 20, 30, 255));
  source->SetPixel(3, 1, Color32(200, 100, 50, 255));
  auto tex = Texture2D::LoadImage(source->EncodeToPNG(), "decoded");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->cpuPixelBytes(), 8 * sizeof(Color32));
  EXPECT_NE(tex->BindableName(), 0u);
  EXPECT_EQ(tex->cpuPixelBytes(), 0u);
  EXPECT_EQ(tex->width(), 4);
  // Reading decodes the file again; writing keeps the pixels from then on, and uploads them.
  EXPECT_EQ(tex->GetPixel32(3, 1), Color32(200, 100, 50, 255));
  tex->SetPixel(0, 0, Color32(1, 2, 3, 255));
  tex->Apply();
  EXPECT_EQ(tex->cpuPixelBytes(), 8 * sizeof(Color32));
  EXPECT_EQ(tex->GetPixel32(0, 0), Color32(1, 2, 3, 255));
  EXPECT_EQ(tex->GetPixel32(3, 1), Color32(200, 100, 50, 255));
  EXPECT_EQ(tex->GetPixels32().size(), 8u);
}

// A texture loaded from a file keeps neither its pixels nor the file's bytes: a PNG is only sized
// when loaded and decoded when first drawn or read, and again after each upload; a file gone or
// spoilt by then reads as transparent, never as a crash.
TEST_F(RenderScene, FileImageKeepsOnlyItsFileAndDecodesItAgainWhenRead) {
  auto source = Texture2D::Create(4, 2, Color32(10, 20, 30, 255));
  source->SetPixel(3, 1, Color32(200, 100, 50, 255));
  const auto dir = std::filesystem::path(h.dataDir()) / "file_image";
  for (const char* file : {"a.png", "b.png", "c.png", "d.png"}) ASSERT_TRUE(source->SavePNG(dir / file));
  auto kept = Texture2D::LoadFile(dir / "a.png");
  auto lost = Texture2D::LoadFile(dir / "b.png");
  auto spoilt = Texture2D::LoadFile(dir / "c.png");
  auto unread = Texture2D::LoadFile(dir / "d.png");
  ASSERT_TRUE(kept && lost && spoilt && unread);
  for (auto* t : {kept.get(), lost.get(), spoilt.get(), unread.get()}) {
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->cpuSourceBytes(), 0u);
    EXPECT_EQ(t->cpuPixelBytes(), 0u) << t->name << " decoded before it was needed";
  }
  // The body of c.png is cut away after its header, before anything decoded it.
  std::filesystem::resize_file(dir / "c.png", 40);
  for (auto* t : {kept.get(), lost.get(), spoilt.get()}) {
    EXPECT_NE(t->BindableName(), 0u);
    EXPECT_EQ(t->cpuPixelBytes(), 0u);
  }
  std::filesystem::remove(dir / "b.png");
  EXPECT_EQ(kept->GetPixel32(3, 1), Color32(200, 100, 50, 255));
  EXPECT_EQ(unread->GetPixel32(3, 1), Color32(200, 100, 50, 255));
  EXPECT_EQ(lost->GetPixel32(3, 1), Color32(0, 0, 0, 0));
  EXPECT_EQ(spoilt->GetPixel32(3, 1), Color32(0, 0, 0, 0));
  EXPECT_EQ(lost->width(), 4);
  EXPECT_EQ(spoilt->GetPixels32().size(), 8u);
}

TEST_F(RenderScene, MeshRendererDrawsEachSubmeshWithItsMaterial) {
  Camera* cam = MakeCamera();
  // Two squares side by side, one submesh each.
  auto mesh = Mesh::Create();
  mesh->SetVertices({{-2, -1, 0}, {-2, 1, 0}, {0, 1, 0}, {0, -1, 0}, {0, -1, 0}, {0, 1, 0}, {2, 1, 0}, {2, -1, 0}});
  mesh->SetSubMeshCount(2);
  mesh->SetTriangles(std::vector<int>{0, 1, 3, 3, 1, 2}, 0);
  mesh->SetTriangles(std::vector<int>{4, 5, 7, 7, 5, 6}, 1);
  mesh->MarkDynamic();
  auto* go = GameObject::Create("Two parts");
  go->AddComponent<MeshFilter>()->SetMesh(mesh);
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterials({Solid(BuiltinShaders::UnlitColor, Color::red()), Solid(BuiltinShaders::UnlitColor, Color::green())});
  auto shot = Frame();
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-1, 0, 0})), 255, 0, 0);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({1, 0, 0})), 0, 255, 0);

  // Editing the dynamic mesh shows on the next frame: the right square moves up.
  auto v = mesh->vertices();
  for (int i = 4; i < 8; ++i) v[size_t(i)].y += 3.f;
  mesh->SetVertices(v);
  mesh->SetTriangles(std::vector<int>{0, 1, 3, 3, 1, 2}, 0);
  mesh->SetTriangles(std::vector<int>{4, 5, 7, 7, 5, 6}, 1);
  auto moved = Frame();
  EXPECT_RGB_NEAR(At(*moved, cam->WorldToScreenPoint({1, 0, 0})), 0, 0, 0);
  EXPECT_RGB_NEAR(At(*moved, cam->WorldToScreenPoint({1, 3, 0})), 0, 255, 0);
  EXPECT_TRUE(r->isVisible());
}

// The renderer keeps its filter between frames: a swapped mesh, a destroyed filter and a filter added
// later all show on the next frame.
TEST_F(RenderScene, MeshRendererFollowsItsFilterAndMesh) {
  Camera* cam = MakeCamera();
  MeshRenderer* r = MakeQuad("Quad", {0, 0, 0}, {1, 1}, Solid(BuiltinShaders::UnlitColor, Color::red()));
  const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0}), right = cam->WorldToScreenPoint({2, 0, 0}),
                  above = cam->WorldToScreenPoint({0, 1.5f, 0});
  auto shot = Frame();
  EXPECT_RGB_NEAR(At(*shot, centre), 255, 0, 0);
  EXPECT_RGB_NEAR(At(*shot, right), 0, 0, 0);

  r->GetComponent<MeshFilter>()->SetMesh(Mesh::Quad(6, 1));
  shot = Frame();
  EXPECT_RGB_NEAR(At(*shot, right), 255, 0, 0);

  GameObject::Destroy(r->GetComponent<MeshFilter>());
  shot = Frame();
  EXPECT_RGB_NEAR(At(*shot, centre), 0, 0, 0);
  EXPECT_EQ(RenderSystem::Get().lastFrameStats().commands, 0);

  r->gameObject()->AddComponent<MeshFilter>()->SetMesh(Mesh::Quad(1, 4));
  shot = Frame();
  EXPECT_RGB_NEAR(At(*shot, above), 255, 0, 0);
  EXPECT_RGB_NEAR(At(*shot, right), 0, 0, 0);
  EXPECT_NEAR(r->bounds().extents.y, 2.f, 1e-4f);
}

TEST_F(RenderScene, DestroyedTextureAndMissingPiecesDrawSafely) {
  Camera* cam = MakeCamera();
  auto tex = Texture2D::Create(2, 2, Color32(255, 0, 0, 255));
  auto m = Material::Create(BuiltinShaders::UnlitTexture);
  m->SetMainTexture(tex);
  MakeQuad("Textured", {0, 0, 0}, {4, 4}, m);
  auto* empty = GameObject::Create("No mesh");
  empty->AddComponent<MeshRenderer>()->SetSharedMaterial(m);  // no filter: nothing drawn
  auto* noSprite = GameObject::Create("No sprite");
  noSprite->AddComponent<SpriteRenderer>();
  glm::vec3 c = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_RGB_NEAR(At(*Frame(), c), 255, 0, 0);
  tex->Destroy();  // samples as white from now on
  EXPECT_RGB_NEAR(At(*Frame(), c), 255, 255, 255);
  EXPECT_EQ(RenderSystem::Get().lastFrameStats().drawCalls, 1);

  // Moving the camera away culls the quad.
  cam->transform().SetPosition({100, 0, -10});
  Frame();
  EXPECT_EQ(RenderSystem::Get().lastFrameStats().drawCalls, 0);
  EXPECT_GE(RenderSystem::Get().lastFrameStats().culled, 1);
}

TEST_F(RenderScene, ScreenshotFileAtEndOfFrame) {
  MakeCamera()->backgroundColor = Color(0, 1, 0, 0);  // a transparent clear still captures opaque
  auto path = std::filesystem::temp_directory_path() / "h3_render_shot" / "shot.png";
  std::filesystem::remove_all(path.parent_path());
  bool written = false;
  ScreenCapture::CaptureScreenshot(path, [&](bool ok) { written = ok; });
  h.Step();
  ASSERT_TRUE(written);
  auto back = Texture2D::LoadFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), kW);
  EXPECT_RGB_NEAR(back->GetPixel32(5, 5), 0, 255, 0);
  EXPECT_EQ(back->GetPixel32(5, 5).a, 255);
  std::filesystem::remove_all(path.parent_path());
}

// The one shader build path: a stage that does not compile and a program that does not link are
// logged under the shader's name and give an empty program; good sources give a usable one.
TEST_F(RenderScene, ShaderBuildFailuresAreLoggedAndGiveNoProgram) {
  const std::string vertex = "#version 330 core\nlayout(location = 0) in vec3 a_Position;\n"
                             "void main() { gl_Position = vec4(a_Position, 1.0); }\n";
  const std::string fragment = "#version 330 core\nout vec4 o_Color;\nvoid main() { o_Color = vec4(1.0); }\n";
  LogCapture logs;
  EXPECT_TRUE(engine::gl::BuildProgram("Good", vertex, fragment, {{0, "a_Position"}}).valid());
  EXPECT_TRUE(logs.Empty());
  EXPECT_FALSE(engine::gl::BuildProgram("Broken", vertex, "#version 330 core\nvoid main() { nope }\n").valid());
  EXPECT_TRUE(logs.Contains("[Render] shader Broken (fragment) does not compile: "));
  // The stages compile, but the vertex stage has no main function to link.
  const std::string noMain = "#version 330 core\nvoid Helper() {}\n";
  EXPECT_FALSE(engine::gl::BuildProgram("Unlinked", noMain, fragment).valid());
  EXPECT_TRUE(logs.Contains("[Render] shader Unlinked does not link: "));
}

// Programs prepared ahead (during loading) are not built again by the draws that use them.
TEST_F(RenderScene, PreparedProgramsAreNotBuiltAgainByTheirDraws) {
  Camera* cam = MakeCamera();
  auto* light = GameObject::Create("Sun")->AddComponent<Light>();
  light->shadows = LightShadows::Hard;
  ShaderDesc d = Shader::Find(BuiltinShaders::Diffuse)->desc();
  d.name = "Test/PreparedLit";
  d.keywords = {"UNUSED_ON", "RED_ON"};
  d.fragment = R"(
uniform vec4 _Color;
layout(location = 0) out vec4 o_Color;
void main() {
#ifdef RED_ON
  o_Color = vec4(1.0, 0.0, 0.0, 1.0);
#else
  o_Color = _Color;
#endif
}
)";
  Shader::Register(d);
  RenderContext& context = RenderSystem::Get().context();
  const int before = context.programBuilds();
  // A receiver is prepared for the filter of the light it is drawn under.
  EXPECT_TRUE(RenderSystem::Get().PrepareProgram("Test/PreparedLit", {"RED_ON"}, {}, LightShadows::Hard));
  EXPECT_TRUE(RenderSystem::Get().PrepareProgram(BuiltinShaders::ShadowDepth));
  EXPECT_TRUE(RenderSystem::Get().PrepareProgram(BuiltinShaders::ShadowDepthInstanced));
  EXPECT_TRUE(RenderSystem::Get().PrepareProgram(BuiltinShaders::GoodsOutlineTrans, {"GOLD_ON"}));
  const int prepared = context.programBuilds();
  EXPECT_EQ(prepared - before, 4);
  EXPECT_TRUE(RenderSystem::Get().PrepareProgram("Test/PreparedLit", {"RED_ON"}, {}, LightShadows::Hard));
  EXPECT_EQ(context.programBuilds(), prepared) << "a prepared variant is not built twice";
  {
    LogCapture logs;
    EXPECT_FALSE(RenderSystem::Get().PrepareProgram("Test/NoSuchShader"));
  }

  auto m = Solid("Test/PreparedLit", Color::blue());
  m->EnableKeyword("RED_ON");
  MakeQuad("Caster", {0, 0, 0}, {2, 2}, m);
  MakeQuad("Wall", {0, 0, 2}, {12, 8}, m);
  auto shot = Frame();
  ASSERT_TRUE(shot);
  EXPECT_EQ(context.programBuilds(), prepared) << "the draws and the shadow pass found their programs";
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({0, 0, 0})), 255, 0, 0);
}

// Two shaders of the same sources that differ in their defaults: one linked program, and each
// draws with its own defaults.
TEST_F(RenderScene, ShadersOfTheSameSourcesShareOneLinkedProgram) {
  Camera* cam = MakeCamera();
  ShaderDesc d = Shader::Find(BuiltinShaders::Diffuse)->desc();
  d.keywords.clear();
  d.fragment = R"(
uniform vec4 _Tint;
layout(location = 0) out vec4 o_Color;
void main() { o_Color = _Tint; }
)";
  d.name = "Test/SharedRed";
  d.defaults = {{"_Tint", glm::vec4(1.f, 0.f, 0.f, 1.f)}};
  Shader::Register(d);
  d.name = "Test/SharedGreen";
  d.defaults = {{"_Tint", glm::vec4(0.f, 1.f, 0.f, 1.f)}};
  Shader::Register(d);
  RenderContext& context = RenderSystem::Get().context();
  const int before = context.programBuilds();
  MakeQuad("Red", {-2, 0, 0}, {2, 2}, Material::Create("Test/SharedRed"));
  MakeQuad("Green", {2, 0, 0}, {2, 2}, Material::Create("Test/SharedGreen"));
  auto shot = Frame();
  ASSERT_TRUE(shot);
  EXPECT_EQ(context.programBuilds() - before, 1);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({-2, 0, 0})), 255, 0, 0);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({2, 0, 0})), 0, 255, 0);
}

// A program prepared with the pictures its draws sample: the warm-up samples stand-ins of their
// kind, so a picture loaded from a file is neither decoded nor uploaded by it, and the real draws
// that sample it build nothing and show it.
TEST_F(RenderScene, ProgramsPreparedWithTheirPicturesLeaveThePicturesUntouched) {
  Camera* cam = MakeCamera();
  // Sides that are not powers of two, like the goods' and the room's pictures.
  auto picture = Texture2D::LoadFile(WritePng("prepared", 6, 10, std::vector<Color32>(size_t(6 * 10), Color32(20, 200, 40, 255))));
  ASSERT_TRUE(picture);
  RenderContext& context = RenderSystem::Get().context();
  const int before = context.programBuilds();
  EXPECT_TRUE(RenderSystem::Get().PrepareProgram(BuiltinShaders::UnlitTexture, {}, {{"_MainTex", picture.get()}}));
  // A property the shader does not sample and a missing texture are passed over.
  EXPECT_TRUE(RenderSystem::Get().PrepareProgram(BuiltinShaders::Diffuse, {}, {{"_NoSuchTex", picture.get()}, {"_MainTex", nullptr}}));
  EXPECT_EQ(picture->cpuPixelBytes(), 0u) << "the warm-up decoded the picture";
  const int prepared = context.programBuilds();
  EXPECT_EQ(prepared - before, 2);

  auto m = Material::Create(BuiltinShaders::UnlitTexture);
  m->SetMainTexture(picture);
  MakeQuad("Picture", {0, 0, 2}, {12, 8}, m);
  auto shot = Frame();
  ASSERT_TRUE(shot);
  EXPECT_EQ(context.programBuilds(), prepared);
  EXPECT_RGB_NEAR(At(*shot, cam->WorldToScreenPoint({0, 0, 2})), 20, 200, 40);
}

// Pictures that can be decoded again let their GPU copies go once they are not drawn for a while,
// and draw the same when drawn again; the others keep theirs.
TEST_F(RenderScene, IdlePicturesLetTheirGpuCopiesGoAndDrawTheSameAgain) {
  Camera* cam = MakeCamera();
  RenderSystem& render = RenderSystem::Get();
  render.textureIdleFrames = 5;
  // Left half red, right half blue.
  std::vector<Color32> halves(size_t(8 * 4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) halves[size_t(y * 8 + x)] = x < 4 ? Color32(230, 30, 30, 255) : Color32(30, 30, 230, 255);
  struct Case {
    const char* name;
    std::shared_ptr<Texture2D> picture;
    bool drawnThroughout;
    bool released;
  };
  auto fromFile = [&](const char* name) { return Texture2D::LoadFile(WritePng(name, 8, 4, halves)); };
  auto kept = fromFile("kept");
  kept->keepResident = true;
  auto fromBytes = Texture2D::LoadImage(EncodePng(8, 4, halves), "bytes");
  auto written = Texture2D::Create(8, 4);
  written->SetPixels32(halves);
  std::vector<Case> cases = {
      {"idle, from a file", fromFile("idle"), false, true},
      {"idle, from image bytes", fromBytes, false, true},
      {"drawn in every frame", fromFile("drawn"), true, false},
      {"idle, kept resident", kept, false, false},
      {"idle, its pixels written", written, false, false},
  };
  std::vector<GameObject*> quads;
  for (size_t i = 0; i < cases.size(); ++i) {
    ASSERT_TRUE(cases[i].picture) << cases[i].name;
    auto m = Material::Create(BuiltinShaders::UnlitTexture);
    m->SetMainTexture(cases[i].picture);
    // One row of quads across the view, 1.6 units apart.
    quads.push_back(MakeQuad(cases[i].name, {-3.2f + 1.6f * float(i), 0, 0}, {1.4f, 1.4f}, m)->gameObject());
  }
  auto before = Frame();
  ASSERT_TRUE(before);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(cases[i].picture->hasGpuCopy()) << cases[i].name;
    quads[i]->SetActive(cases[i].drawnThroughout);
  }
  // Past the idle frames and a residency check.
  for (int f = 0; f < RenderSystem::kResidencyCheckFrames + render.textureIdleFrames; ++f) h.Step();
  for (const Case& c : cases) EXPECT_EQ(c.picture->hasGpuCopy(), !c.released) << c.name;

  for (GameObject* q : quads) q->SetActive(true);
  auto after = Frame();
  ASSERT_TRUE(after);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(cases[i].picture->hasGpuCopy()) << cases[i].name;
    for (float dx : {-0.35f, 0.35f}) {
      const glm::vec3 p = cam->WorldToScreenPoint({-3.2f + 1.6f * float(i) + dx, 0, 0});
      const Color32 a = At(*before, p), b = At(*after, p);
      EXPECT_EQ(a.r, b.r) << cases[i].name;
      EXPECT_EQ(a.b, b.b) << cases[i].name;
      EXPECT_GT(dx < 0 ? int(a.r) : int(a.b), 150) << cases[i].name << ": the picture's half is drawn";
    }
  }
  EXPECT_EQ(cases[0].picture->cpuPixelBytes(), 0u) << "drawn again, the decoded pixels go again";
}

TEST(RenderPrepare, WithoutGraphicsNothingIsBuilt) {
  engine::testing::Harness h;
  EXPECT_FALSE(RenderSystem::Get().PrepareProgram(BuiltinShaders::Diffuse));
  EXPECT_EQ(RenderSystem::Get().context().programBuilds(), 0);
}

// The shadow map is kept while nothing moves; a moved caster's new map is sampled from the next
// frame on, so the frame that draws it never waits for its own depth pass.
TEST_F(RenderScene, ShadowMapIsKeptUntilACasterMovesAndTrailsItByOneFrame) {
  MeshRenderer* caster = MakeShadowScene();
  auto shade = [&](const Texture2D& shot, float x) { return WallShade(shot, x); };
  const RenderStats& st = RenderSystem::Get().lastFrameStats();

  auto first = Frame();
  ASSERT_TRUE(first);
  EXPECT_EQ(st.shadowMapsDrawn, 1);
  EXPECT_GT(st.shadowTriangles, 0);
  EXPECT_LT(st.shadowTriangles, st.triangles) << "the lit pass's triangles are counted too";
  EXPECT_LT(shade(*first, 1.15f), 100) << "the shadow falls right of the caster";
  EXPECT_GT(shade(*first, -1.15f), 180);

  auto still = Frame();
  EXPECT_EQ(st.shadowMapsDrawn, 0) << "nothing moved: the map is kept";
  EXPECT_EQ(st.shadowTriangles, 0);
  EXPECT_LT(shade(*still, 1.15f), 100);

  caster->transform().SetPosition({-2, 0, 0});
  auto moved = Frame();
  EXPECT_EQ(st.shadowMapsDrawn, 1);
  EXPECT_LT(shade(*moved, 1.15f), 100) << "the moving frame samples the previous map";

  auto settled = Frame();
  EXPECT_EQ(st.shadowMapsDrawn, 0);
  EXPECT_LT(shade(*settled, -0.85f), 100) << "the new map from the next frame on";
  EXPECT_GT(shade(*settled, 1.15f), 180);

  RenderSystem::Get().shadowsEnabled = false;
  auto off = Frame();
  EXPECT_GT(shade(*off, -0.85f), 180);
  RenderSystem::Get().shadowsEnabled = true;
}

// Casters that move, go, come or change their mesh redraw only the part of the shadow map they
// covered or cover: after each change the casters shadow where they now are and no longer where
// they were, the still caster reaching into the redrawn part keeps its whole shadow, and the
// picture is the one a whole redraw of the map gives.
TEST_F(RenderScene, MovingCastersRedrawOnlyTheirPartOfTheShadowMap) {
  MeshRenderer* mover = MakeShadowScene();
  MakeQuad("Still", {0.4f, 1.f, 0}, {1, 1}, Solid(BuiltinShaders::Diffuse, Color::white()));
  MeshRenderer* newcomer = MakeQuad("Newcomer", {-1.5f, -0.9f, 0}, {0.6f, 0.6f}, Solid(BuiltinShaders::Diffuse, Color::white()));
  newcomer->gameObject()->SetActive(false);
  MeshRenderer* late = MakeQuad("Late", {-2.f, 0.8f, 0}, {0.6f, 0.6f}, Solid(BuiltinShaders::Diffuse, Color::white()));
  late->gameObject()->SetActive(false);
  // The wall where the shadow of a caster's point `at` falls.
  auto wall = [&](const Texture2D& shot, glm::vec2 at) {
    return int(At(shot, shadowCamera_->WorldToScreenPoint({at.x + 1.15f, at.y, 2})).r);
  };
  const RenderStats& st = RenderSystem::Get().lastFrameStats();
  ASSERT_TRUE(Frame());
  mover->transform().SetPosition({0.1f, 0, 0});  // both maps of the pair drawn once
  Frame();
  Mesh& moverMesh = *mover->GetComponent<MeshFilter>()->sharedMesh;
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<glm::vec2> shadowed;  // casters' points that cast a shadow now
    std::vector<glm::vec2> lit;       // points that did before and cast none now
  };
  const Step steps[] = {
      {"moved",
       [&] {
         mover->transform().SetPosition({0.3f, 0.2f, 0});
       },
       {{0.3f, 0.2f}},
       {{-0.3f, -0.4f}}},
      {"moved again",
       [&] {
         mover->transform().SetPosition({0.6f, 0.4f, 0});
       },
       {{0.6f, 0.4f}},
       {{0.f, -0.2f}}},
      {"gone", [&] { mover->gameObject()->SetActive(false); }, {}, {{0.6f, 0.2f}}},
      {"back elsewhere",
       [&] {
         mover->transform().SetPosition({0.2f, -0.3f, 0});
         mover->gameObject()->SetActive(true);
       },
       {{0.2f, -0.3f}},
       {}},
      {"its mesh rebuilt half a unit up, in place",
       [&] {
         std::vector<glm::vec3> v = moverMesh.vertices();
         for (glm::vec3& p : v) p.y += 0.5f;
         moverMesh.SetVertices(std::move(v));
         moverMesh.RecalculateBounds();
       },
       {{0.2f, 0.2f}},
       {{0.2f, -0.6f}}},
      {"another caster comes", [&] { newcomer->gameObject()->SetActive(true); }, {{0.2f, 0.2f}, {-1.5f, -0.9f}}, {}},
      {"one goes as another comes",
       [&] {
         newcomer->gameObject()->SetActive(false);
         late->gameObject()->SetActive(true);
       },
       {{0.2f, 0.2f}, {-2.f, 0.8f}},
       {{-1.5f, -0.9f}}},
      {"moved once more",
       [&] {
         mover->transform().SetPosition({0.8f, 0.f, 0});
       },
       {{0.8f, 0.5f}, {-2.f, 0.8f}},
       {{-0.2f, 0.2f}}},
  };
  std::shared_ptr<Texture2D> patched;
  for (const Step& step : steps) {
    step.change();
    Frame();
    EXPECT_EQ(st.shadowMapsDrawn, 1) << step.what;
    EXPECT_EQ(st.shadowMapsPatched, 1) << step.what;
    patched = Frame();  // samples the map the change drew
    ASSERT_TRUE(patched);
    EXPECT_EQ(st.shadowMapsDrawn, 0) << step.what;
    for (glm::vec2 at : step.shadowed) EXPECT_LT(wall(*patched, at), 100) << step.what << ": shadow of " << at.x << ", " << at.y;
    for (glm::vec2 at : step.lit) EXPECT_GT(wall(*patched, at), 180) << step.what << ": none of " << at.x << ", " << at.y;
    for (float y : {1.25f, 1.4f}) EXPECT_LT(wall(*patched, {0.4f, y}), 100) << step.what << ": the still shadow at " << y;
  }

  // The same scene from maps drawn whole (a new resolution makes new maps, then the old one again).
  shadowLight_->shadowResolution = 512;
  Frame();
  Frame();
  shadowLight_->shadowResolution = 1024;
  Frame();
  EXPECT_EQ(st.shadowMapsPatched, 0);
  Frame();
  auto whole = Frame();
  ASSERT_TRUE(whole);
  int differing = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) differing += whole->GetPixel32(x, y) != patched->GetPixel32(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0) << "pixels that differ from the whole redraw";
}

// The light's box stays put while a caster moves on: the map is patched, not moved under the
// still casters, and its box is fitted with room to spare; once nothing moves for a while it is
// fitted tight again, once.
TEST_F(RenderScene, ShadowBoxStaysWhileACasterMovesAndIsFittedTightOnceStill) {
  shadowCamera_ = MakeCamera();
  auto* light = GameObject::Create("Sun")->AddComponent<Light>();
  light->transform().SetRotation(glm::angleAxis(glm::radians(30.f), glm::vec3(0, 1, 0)));
  light->shadows = LightShadows::Soft;
  MakeQuad("Still", {-2, 0, 0}, {1, 1}, Solid(BuiltinShaders::Diffuse, Color::white()));
  MeshRenderer* mover = MakeQuad("Mover", {2, 0, 0}, {1, 1}, Solid(BuiltinShaders::Diffuse, Color::white()));
  RenderContext& context = RenderSystem::Get().context();
  const RenderStats& st = RenderSystem::Get().lastFrameStats();
  h.Step(2);
  const glm::mat4 tight = context.shadowMatrix();
  int boxes = 0, patches = 0;
  glm::mat4 last = tight;
  for (int i = 1; i <= 60; ++i) {
    mover->transform().SetPosition({2.f + 0.01f * float(i), 0, 0});  // out past the casters' bounds
    h.Step();
    patches += st.shadowMapsPatched;
    if (context.shadowMatrix() != last) ++boxes;
    last = context.shadowMatrix();
  }
  EXPECT_LE(boxes, 3) << "boxes the map took while the caster moved";
  EXPECT_GE(patches, 50);
  boxes = 0;
  for (int i = 0; i < 60; ++i) {
    h.Step();
    if (context.shadowMatrix() != last) ++boxes;
    last = context.shadowMatrix();
  }
  EXPECT_EQ(boxes, 1) << "the box fitted tight once the caster stopped";
  EXPECT_NE(last, tight);
  // Back where it started: the tight box of the first frames.
  mover->transform().SetPosition({2, 0, 0});
  h.Step(60);
  EXPECT_EQ(context.shadowMatrix(), tight);
}

// When the light's box changes (a caster leaves it, the light turns) the map is drawn whole under
// the new box, and the patches that follow work from that box: after every step the picture equals
// the one a map drawn whole under the same box gives.
// A closed caster draws only its faces towards the light into the shadow map, from about half its
// triangles; the picture is the one drawing both sides gives (the same cube with one triangle of no
// area is open and draws both), a mirrored caster's included.
TEST_F(RenderScene, ClosedCastersDrawOnlyTheirFacesTowardsTheLight) {
  MeshRenderer* caster = MakeShadowScene();
  const RenderStats& st = RenderSystem::Get().lastFrameStats();
  auto closed = Mesh::Cube(0.8f);
  auto open = Mesh::Cube(0.8f);
  std::vector<uint32_t> t = open->GetTriangles(0);
  t.insert(t.end(), {t[0], t[0], t[1]});
  open->SetTriangles(std::move(t));
  ASSERT_EQ(closed->SubmeshSurface(0), Mesh::Surface::ClosedOutward);
  ASSERT_EQ(open->SubmeshSurface(0), Mesh::Surface::Open);
  MeshFilter* filter = caster->GetComponent<MeshFilter>();
  caster->transform().SetRotation(glm::angleAxis(glm::radians(35.f), glm::vec3(0, 1, 0)) *
                                  glm::angleAxis(glm::radians(20.f), glm::vec3(1, 0, 0)));
  for (glm::vec3 scale : {glm::vec3(1.f), glm::vec3(-1.f, 1.f, 1.f)}) {
    const bool mirrored = scale.x < 0.f;
    caster->transform().SetLocalScale(scale);
    filter->SetMesh(open);
    Frame();
    EXPECT_EQ(st.shadowMapsDrawn, 1);
    EXPECT_EQ(st.shadowCulledDraws, 0) << "open casters draw both sides";
    auto both = Frame();
    filter->SetMesh(closed);
    Frame();
    EXPECT_EQ(st.shadowMapsDrawn, 1);
    EXPECT_EQ(st.shadowCulledDraws, 1) << "mirrored " << mirrored;
    auto culled = Frame();
    ASSERT_TRUE(both && culled);
    EXPECT_LT(WallShade(*culled, 1.15f), 100) << "mirrored " << mirrored << ": the cube's shadow";
    int differing = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Color32 a = both->GetPixel32(x, y), b = culled->GetPixel32(x, y);
        differing += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 2 ? 1 : 0;
      }
    EXPECT_EQ(differing, 0) << "mirrored " << mirrored << ": pixels unlike the map drawn from both sides";
  }
}

TEST_F(RenderScene, ShadowPictureAfterTheLightBoxChangesEqualsAWholeRedraw) {
  MeshRenderer* mover = MakeShadowScene();
  MakeQuad("Still", {0.4f, 1.f, 0}, {1, 1}, Solid(BuiltinShaders::Diffuse, Color::white()));
  MeshRenderer* probe = MakeQuad("Probe", {1.5f, -1.5f, 0}, {0.4f, 0.4f}, Solid(BuiltinShaders::Diffuse, Color::white()));
  RenderContext& context = RenderSystem::Get().context();
  const RenderStats& st = RenderSystem::Get().lastFrameStats();
  ASSERT_TRUE(Frame());
  mover->transform().SetPosition({0.1f, 0, 0});  // both maps of the pair drawn once
  Frame();
  Frame();
  struct Step {
    const char* what;
    std::function<void()> change;
    bool newBox;  // the change moves the light's box (the map is drawn whole), else it is patched
  };
  const Step steps[] = {
      {"a caster leaves the box, towards the light", [&] { mover->transform().SetPosition({-3.f, -1.5f, -1.f}); }, true},
      {"it moves on inside the new box", [&] { mover->transform().SetPosition({-2.9f, -1.4f, -1.f}); }, false},
      {"the light turns",
       [&] { shadowLight_->transform().SetRotation(glm::angleAxis(glm::radians(25.f), glm::vec3(0, 1, 0))); },
       true},
      {"a caster moves under the turned light", [&] { mover->transform().SetPosition({-2.7f, -1.4f, -1.f}); }, false},
  };
  float probeY = -1.5f;
  for (const Step& step : steps) {
    const glm::mat4 boxBefore = context.shadowMatrix();
    step.change();
    Frame();
    EXPECT_EQ(st.shadowMapsDrawn, 1) << step.what;
    EXPECT_EQ(st.shadowMapsPatched, step.newBox ? 0 : 1) << step.what;
    auto kept = Frame();  // samples the map the change drew
    ASSERT_TRUE(kept);
    const glm::mat4 box = context.shadowMatrix();
    EXPECT_EQ(box != boxBefore, step.newBox) << step.what;

    context.ForgetShadowMaps();
    Frame();
    auto whole = Frame();
    ASSERT_TRUE(whole);
    EXPECT_EQ(context.shadowMatrix(), box) << step.what << ": the whole redraw is under the same box";
    int differing = 0, shaded = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        differing += whole->GetPixel32(x, y) != kept->GetPixel32(x, y) ? 1 : 0;
        shaded += whole->GetPixel32(x, y).r < 100 ? 1 : 0;
      }
    EXPECT_EQ(differing, 0) << step.what << ": pixels that differ from the whole redraw";
    EXPECT_GT(shaded, 100) << step.what << ": the casters' shadows are in the picture";

    // The pair's other map holds nothing now: a small move of the probe draws it, so that the next
    // step's patch has a map to patch.
    probeY += 0.05f;
    probe->transform().SetPosition({1.5f, probeY, 0});
    Frame();
    Frame();
  }
}

// Lit draws while no shadow map is sampled use their shader's program without the shadow lookups,
// and light what they draw as the shadowed program does where no shadow falls.
TEST_F(RenderScene, LitDrawsWithoutAShadowMapUseTheProgramWithoutItsLookups) {
  MakeShadowScene();
  RenderContext& context = RenderSystem::Get().context();
  auto readsMap = [&](const char* shader) {
    return glGetUniformLocation(context.ProgramFor(Shader::Find(shader), 0), "u_ShadowMap") >= 0;
  };
  auto on = Frame();
  ASSERT_TRUE(on);
  ASSERT_TRUE(context.shadowsActive());
  for (const char* shader : {BuiltinShaders::Diffuse, BuiltinShaders::GoodsNormal}) EXPECT_TRUE(readsMap(shader)) << shader;

  RenderSystem::Get().shadowsEnabled = false;
  auto off = Frame();
  ASSERT_TRUE(off);
  ASSERT_FALSE(context.shadowsActive());
  for (const char* shader : {BuiltinShaders::Diffuse, BuiltinShaders::GoodsNormal}) EXPECT_FALSE(readsMap(shader)) << shader;
  EXPECT_EQ(WallShade(*off, -1.15f), WallShade(*on, -1.15f)) << "lit alike where no shadow falls";
  EXPECT_GT(WallShade(*off, 1.15f), 180) << "and no shadow";
  RenderSystem::Get().shadowsEnabled = true;
}

// Shadow maps no frame used for 120 frames (the board left) give their memory back; the next
// shadowed frame draws a new one at once.
TEST_F(RenderScene, IdleShadowMapsAreReleasedAndRemadeWhenShadowsReturn) {
  MakeShadowScene();
  auto shade = [&](const Texture2D& shot, float x) { return WallShade(shot, x); };
  RenderContext& context = RenderSystem::Get().context();
  ASSERT_TRUE(Frame());
  EXPECT_GE(context.shadowMapsHeld(), 1);

  RenderSystem::Get().shadowsEnabled = false;
  h.Step(60);
  EXPECT_GE(context.shadowMapsHeld(), 1) << "a short pause keeps the maps";
  h.Step(70);
  EXPECT_EQ(context.shadowMapsHeld(), 0);

  RenderSystem::Get().shadowsEnabled = true;
  auto back = Frame();
  ASSERT_TRUE(back);
  EXPECT_GE(context.shadowMapsHeld(), 1);
  EXPECT_LT(shade(*back, 1.15f), 100) << "the shadow is drawn again in the first frame";
  EXPECT_GT(shade(*back, -1.15f), 180);
}

namespace {
// Live heap bytes under AddressSanitizer (its quarantine of freed blocks would otherwise read as
// growth), resident bytes otherwise.
size_t ResidentBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#endif
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long pages = 0, resident = 0;
  int n = std::fscanf(f, "%lu %lu", &pages, &resident);
  std::fclose(f);
  return n == 2 ? resident * size_t(sysconf(_SC_PAGESIZE)) : 0;
}
}  // namespace

// Frames that nothing waits for (headless, no read-back) must not pile up in the driver: memory
// stays flat over hundreds of frames of a lit scene whose shadow is redrawn every frame.
TEST(RenderThrottle, HeadlessFramesKeepMemoryFlat) {
  engine::testing::Harness h(
      engine::testing::HarnessOptions{.graphics = true, .width = 540, .height = 960, .keepLastFrame = false});
  ASSERT_TRUE(h.hasGraphics());
  auto* camGo = GameObject::Create("Main Camera");
  camGo->transform().SetPosition({0, 0, -10});
  camGo->AddComponent<Camera>()->fieldOfView = 60.f;
  auto* lightGo = GameObject::Create("Sun");
  lightGo->transform().SetRotation(glm::angleAxis(glm::radians(30.f), glm::vec3(0, 1, 0)));
  auto* light = lightGo->AddComponent<Light>();
  light->shadows = LightShadows::Soft;
  auto lit = Material::Create(BuiltinShaders::Diffuse);
  auto quad = [&](glm::vec3 pos, glm::vec2 size) {
    auto* go = GameObject::Create("Quad");
    go->transform().SetPosition(pos);
    go->AddComponent<MeshFilter>()->SetMesh(Mesh::Quad(size.x, size.y));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(lit);
    return go;
  };
  quad({0, 0, 2}, {20, 20});
  GameObject* caster = quad({0, 0, 0}, {2, 2});
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      caster->transform().SetPosition({std::sin(float(i) * 0.05f), 0, 0});
      h.Step();
    }
  };
  run(30);
  size_t before = ResidentBytes();
  run(150);
  size_t after = ResidentBytes();
  ASSERT_GT(before, 0u);
  EXPECT_LT(double(after) - double(before), 24.0 * 1024 * 1024)
      << "resident " << before / (1 << 20) << " MB -> " << after / (1 << 20) << " MB";
}

// The lit shaders' filters against the same filters written out plainly: a soft light's four bilinear
// comparisons give the picture nine comparisons a texel apart give, and a hard light's is one bilinear
// comparison at the point. A coarse map spreads the edge over many pixels of the wall, and a wall drawn
// with the written-out filter must match it pixel for pixel across the edge; the hard edge is the
// narrower one.
TEST_F(RenderScene, ShadowEdgesMatchTheirFiltersWrittenOut) {
  const std::string vertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ShadowMatrix;
out vec3 v_Normal;
out vec4 v_Shadow;
void main() {
  v_Normal = u_NormalMatrix * a_Normal;
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_Shadow = u_ShadowMatrix * vec4(world.xyz + normalize(v_Normal) * 0.01, 1.0);
  gl_Position = u_ViewProj * world;
}
)";
  const std::string fragmentHead = R"(
in vec3 v_Normal;
in vec4 v_Shadow;
uniform vec4 _Color;
uniform vec3 u_LightDir;
uniform vec4 u_LightColor;
uniform vec4 u_Ambient;
uniform sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;
layout(location = 0) out vec4 o_Color;
void main() {
  float shadow = 1.0;
  vec3 p = v_Shadow.xyz / v_Shadow.w;
  if (u_ShadowParams.x > 0.0 && p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
    float sum = 0.0;
)";
  const std::string fragmentTail = R"(
    shadow = mix(1.0, sum / 9.0, u_ShadowParams.x);
  }
  float direct = max(dot(normalize(v_Normal), -u_LightDir), 0.0) * shadow;
  o_Color = vec4(_Color.rgb * (u_Ambient.rgb + u_LightColor.rgb * direct), 1.0);
}
)";
  struct Filter {
    LightShadows shadows;
    const char* reference;
    const char* sum;  // what the reference adds up, nine times the shadow's lit share
  };
  const Filter filters[] = {
      {LightShadows::Soft, "Test/DiffuseNineComparisons", R"(
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x)
        sum += texture(u_ShadowMap, vec3(p.xy + vec2(float(x), float(y)) * u_ShadowParams.z, p.z - u_ShadowParams.y));
)"},
      {LightShadows::Hard, "Test/DiffuseOneComparison", R"(
    sum = 9.0 * texture(u_ShadowMap, vec3(p.xy, p.z - u_ShadowParams.y));
)"},
  };
  MakeShadowScene();
  shadowLight_->shadowResolution = 64;
  int edgeSamples[2] = {0, 0};
  for (const Filter& filter : filters) {
    ShaderDesc d;
    d.name = filter.reference;
    d.lit = true;
    d.allowBatching = false;
    d.vertex = vertex;
    d.fragment = fragmentHead + filter.sum + fragmentTail;
    Shader::Register(d);
    const char* what = filter.shadows == LightShadows::Soft ? "soft" : "hard";

    shadowLight_->shadows = filter.shadows;
    shadowWall_->SetSharedMaterial(Solid(BuiltinShaders::Diffuse, Color::white()));
    Frame();
    auto lit = Frame();
    shadowWall_->SetSharedMaterial(Solid(filter.reference, Color::white()));
    Frame();
    auto reference = Frame();
    ASSERT_TRUE(lit && reference);
    EXPECT_EQ(RenderSystem::Get().lastFrameStats().shadowMapsDrawn, 0) << what << ": both pictures sample one map";

    // Across the shadow's left edge (around x = 0.65) and right edge (around 1.65), on a row and off
    // the texel rows.
    int shaded = 0, unshaded = 0;
    for (float y : {0.f, 0.23f})
      for (float x = 0.f; x <= 2.4f; x += 0.03f) {
        glm::vec3 s = shadowCamera_->WorldToScreenPoint({x, y, 2});
        const int a = int(At(*lit, s).r), b = int(At(*reference, s).r);
        EXPECT_NEAR(a, b, 2) << what << ": x " << x << " y " << y;
        shaded += b < 100 ? 1 : 0;
        unshaded += b > 180 ? 1 : 0;
        edgeSamples[&filter - filters] += b >= 60 && b <= 200 ? 1 : 0;
      }
    EXPECT_GT(shaded, 0) << what;
    EXPECT_GT(unshaded, 0) << what;
  }
  EXPECT_LT(edgeSamples[1] * 2, edgeSamples[0]) << "samples inside the edge, hard against soft";
}
