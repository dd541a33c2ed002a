/*
 * Pins down how two texture scrollers move a material's offset and how a quad mesh follows its
 * sprite. EffectUVMove takes its offset from the engine's frame number, so effects with equal
 * settings can share a material, while UVMove adds a step per frame to a material of its own. Each
 * test opens a Harness first; a scroller's material is read after a step, whereas SpriteMesh has
 * its mesh ready as soon as it is added.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/LineRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "src/core/fx/UVMove.h"

namespace {

engine::GameObject* WithMaterial(const char* name, const std::shared_ptr<engine::Material>& m) {
  auto* go = engine::GameObject::Create(name);
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
  return go;
}

TEST(UVScrollers, AlikeEffectsShareOneMaterialAndScrollInStep) {
  engine::testing::Harness h;
  auto source = engine::Material::Create(engine::BuiltinShaders::UnlitTransparent);
  source->name = "flow_light_test";
  auto* a = WithMaterial("A", source)->AddComponent<EffectUVMove>();
  auto* b = WithMaterial("B", source)->AddComponent<EffectUVMove>();
  auto* c = WithMaterial("C", source)->AddComponent<EffectUVMove>();
  // Set after AddComponent but before the first frame, which is still early enough to give c a
  // material apart from a's.
  c->horizontalSpeed = 0.02f;
  auto* d = WithMaterial("D", source)->AddComponent<EffectUVMove>();
  d->horizontal = false;
  d->vertical = false;  // still scrolls along y
  d->verticalSpeed = 0.25f;
  h.Step(3);
  ASSERT_TRUE(a->material);
  EXPECT_EQ(a->material, b->material);
  EXPECT_NE(a->material, c->material);
  EXPECT_NE(a->material, source);
  // The offset hangs on the global frame number, so the test reads it instead of assuming 3; with
  // n = 3, a stands at 0.03 and c at 0.06.
  const int n = engine::Time::frameCount();
  EXPECT_NEAR(a->material->mainTextureOffset().x, std::fmod(0.01f * n, 1.f), 1e-5f);
  EXPECT_NEAR(c->material->mainTextureOffset().x, std::fmod(0.02f * n, 1.f), 1e-5f);
  EXPECT_FLOAT_EQ(d->material->mainTextureOffset().x, 0.f);
  EXPECT_NEAR(d->material->mainTextureOffset().y, std::fmod(0.25f * n, 1.f), 1e-5f);
  // The remainder keeps the sign of the product.
  UVScrollerBase probe;
  probe.horizontalSpeed = -0.3f;
  // -0.3 * 5 is -1.5, and the remainder by 1 is -0.5, not 0.5.
  EXPECT_NEAR(probe.FrameOffset(5).x, -0.5f, 1e-5f);
}

TEST(UVScrollers, UVMoveStepsItsOwnMaterialAndResetsOnlyPastTwo) {
  engine::testing::Harness h;
  auto shared = engine::Material::Create(engine::BuiltinShaders::UnlitTransparent);
  auto* go = WithMaterial("Belt", shared);
  auto* mv = go->AddComponent<UVMove>();
  mv->vertical = false;
  h.Step(1);
  ASSERT_TRUE(mv->material);
  EXPECT_NE(mv->material, shared);
  // 2.005 is past two, so the next frame puts x at exactly 1, with no step added on top.
  mv->material->SetMainTextureOffset({2.005f, 0.f});
  h.Step(1);
  EXPECT_FLOAT_EQ(mv->material->mainTextureOffset().x, 1.f);
  // The limit is strict and tested on the offset before the step: 2 is not past it, so x goes on
  // to 2.01.
  mv->material->SetMainTextureOffset({2.f, 0.f});
  h.Step(1);
  EXPECT_NEAR(mv->material->mainTextureOffset().x, 2.01f, 1e-6f);
  EXPECT_FLOAT_EQ(mv->material->mainTextureOffset().y, 0.f);

  // Enabling a scroller clears its object's trail.
  auto* trail = go->AddComponent<engine::TrailRenderer>();
  trail->AddPosition({1, 1, 0});
  mv->SetEnabled(false);
  mv->SetEnabled(true);
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST(SpriteMeshTest, QuadFromTheSpriteAndAtlasSpan) {
  engine::testing::Harness h;
  auto* go = engine::GameObject::Create("Mesh");
  auto* sm = go->AddComponent<SpriteMesh>();
  ASSERT_TRUE(sm->Mesh());
  // Without sprite: a point at the origin, no texture.
  for (const auto& v : sm->Mesh()->vertices()) EXPECT_EQ(v, glm::vec3(0.f));
  EXPECT_EQ(sm->Material()->GetTexture(SpriteMesh::MainTexId()), nullptr);
  EXPECT_EQ(sm->Mesh()->GetTriangles(), (std::vector<uint32_t>{0, 1, 3, 3, 1, 2}));

  // A 64x32 sprite at (128, 64) in a 256x128 atlas, 32 pixels per unit, pivot at its centre.
  auto tex = std::make_shared<engine::Texture2D>(256, 128, engine::Color32(255, 255, 255, 255));
  auto sprite = engine::Sprite::Create(tex, engine::Rect(128, 64, 64, 32), {0.5f, 0.5f}, 32.f);
  sm->SetSprite(sprite);
  const auto& v = sm->Mesh()->vertices();
  // 64 / 32 gives 2 units of width and 32 / 32 gives 1 of height; the centred pivot puts half of
  // both on each side of the origin.
  EXPECT_EQ(v[0], glm::vec3(-1.f, -0.5f, 0.f));
  EXPECT_EQ(v[2], glm::vec3(1.f, 0.5f, 0.f));
  const auto& uv = sm->Mesh()->uv();
  EXPECT_EQ(uv[0], glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(uv[2], glm::vec2(0.75f, 0.75f));  // span 64/256 and 32/128, not (w - x) / tw
  EXPECT_EQ(sm->Material()->GetTexture(SpriteMesh::MainTexId()), tex);
  EXPECT_EQ(go->GetComponent<engine::MeshRenderer>()->sharedMaterial(), sm->Material());

  const int before = sm->rebuildCount();
  sm->SetSprite(sprite);  // unchanged: no rebuild
  EXPECT_EQ(sm->rebuildCount(), before);
  sm->SetShader(engine::Shader::Find(engine::BuiltinShaders::SpritesDefault));
  EXPECT_EQ(sm->rebuildCount(), before + 1);
  EXPECT_EQ(sm->Material()->shader(), engine::Shader::Find(engine::BuiltinShaders::SpritesDefault));
}

}  // namespace
