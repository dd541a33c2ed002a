/*
 * Plays particle effects from three small templates built as JSON text and checks how they are
 * ordered, timed, pooled and given up. A play goes through ParticleMgr, which gets the template
 * from the fixture's prefab source, hangs the instance under the fixture's root and returns a
 * ParticleObject. A running effect stays registered, and stepping the harness moves its time on.
 * Once its time is up, its particles are done or it is released, it is parked in its template's
 * pool, and the next play of that template takes it from there.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/SortingLayer.h"
#include "engine/testing/Harness.h"
#include "src/core/UpdateMgr.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/res/names/PrefabName/EFFECT_BOX_POSUI.h"
#include "src/core/res/names/PrefabName/EFFECT_JINSE_POSUI.h"
#include "src/core/res/names/PrefabName/EFFECT_XIAOCHU.h"
#include "tests/support/LogCapture.h"

namespace {

// The first order belongs to the root and the others to one child each, so {5, 1, 3} gives a root
// with 5 and children c1 and c3. The list must hold at least one order, since the first is read up
// front. Looping, duration, lifetime and rate are set on the root alone.
std::string Template(const std::string& cls, bool looping, std::initializer_list<int> orders, float duration = 0.2f) {
  std::string children;
  auto it = orders.begin();
  const int rootOrder = *it++;
  for (; it != orders.end(); ++it) {
    if (!children.empty()) children += ",";
    children += R"({"name": "c)" + std::to_string(*it) + R"(", "components": [{"class": "ParticleSystem", "fields": {"sortingOrder": )" +
                std::to_string(*it) + R"(}}]})";
  }
  return R"({"format": 1, "class": ")" + cls + R"(", "root": {"name": "fx", "components": [
      {"class": "ParticleSystem", "fields": {"sortingOrder": )" +
         std::to_string(rootOrder) + R"(, "looping": )" + (looping ? "true" : "false") + R"(, "duration": )" +
         std::to_string(duration) + R"(, "startLifetime": 0.2, "emissionRate": 20}}],
      "children": [)" + children + "]}}";
}

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFxComponents(ComponentRegistry::Instance());
    engine::SortingLayer::SetLayers({"Default", "Particle", "UI"});
    templates[PrefabNames::EFFECT_XIAOCHU] = PrefabTemplate::Parse("EFFECT_XIAOCHU", Template("ParticleSystem", false, {0}));
    templates[PrefabNames::EFFECT_BOX_POSUI] =
        PrefabTemplate::Parse("EFFECT_BOX_POSUI", Template("ParticleSystem", true, {5, 1, 3}));
    templates[PrefabNames::EFFECT_JINSE_POSUI] =
        PrefabTemplate::Parse("EFFECT_JINSE_POSUI", Template("ParticleSystem", true, {2, 2}));
    // Takes the place of asset loading: an id without a template here gives null.
    ParticleMgr::prefabSource() = [this](PrefabName id) -> std::shared_ptr<PrefabTemplate> {
      auto it = templates.find(id);
      return it == templates.end() ? nullptr : it->second;
    };
    root = engine::GameObject::Create("particle_root");
    rootSource.root = &root;
    Port<ParticleRootSource>::Install(&rootSource);
  }
  struct FixedRoot : ParticleRootSource {
    engine::Ref<engine::GameObject>* root = nullptr;  // read live: none once destroyed
    engine::GameObject* Root() override { return root ? root->Get() : nullptr; }
  } rootSource;
  // Keeps the order of the renderers, root first, so a result lines up with the orders given to
  // Template.
  static std::vector<int> Orders(ParticleObject* o) {
    std::vector<int> v;
    for (auto& r : o->renderers) v.push_back(r.Get()->sortingOrder());
    return v;
  }
  ParticleMgr& mgr() { return ParticleMgr::Instance(); }

  engine::testing::Harness h;
  std::map<PrefabName, std::shared_ptr<PrefabTemplate>> templates;
  engine::Ref<engine::GameObject> root;
};

TEST_F(ParticleTest, EveryTemplateGetsItsOwnBandOfSortingOrders) {
  ASSERT_TRUE(templates[PrefabNames::EFFECT_BOX_POSUI]);
  // Bands follow the order in which the templates are first played, each 20 below the one before:
  // 0, -20, -40. Swapping these plays would change the numbers below.
  ParticleObject* a = mgr().PlayAtPos({0, 0, 0}, PrefabNames::EFFECT_XIAOCHU, 1.f);
  ParticleObject* b = mgr().PlayAtPos({1, 2, 0}, PrefabNames::EFFECT_BOX_POSUI, 1.f);
  ParticleObject* c = mgr().PlayAtPos({0, 0, 0}, PrefabNames::EFFECT_JINSE_POSUI, 1.f);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(ParticleObject::BaseOrderOf(PrefabNames::EFFECT_XIAOCHU), 0);
  EXPECT_EQ(ParticleObject::BaseOrderOf(PrefabNames::EFFECT_BOX_POSUI), -20);
  EXPECT_EQ(ParticleObject::BaseOrderOf(PrefabNames::EFFECT_JINSE_POSUI), -40);
  // Authored 5, 1, 3 -> ranks 2, 0, 1.
  EXPECT_EQ(Orders(b), (std::vector<int>{-18, -20, -19}));
  // Each hex digit is a renderer's index, with the lowest digit for the lowest authored order:
  // renderer 1 (order 1), then 2 (order 3), then 0 (order 5).
  EXPECT_EQ(ParticleObject::RankOrderOf(PrefabNames::EFFECT_BOX_POSUI), 0x021u);
  EXPECT_EQ(b->EffectRoot()->transform().parent(), &root.Get()->transform());
  EXPECT_EQ(b->EffectRoot()->transform().position(), glm::vec3(1, 2, 0));
  for (auto& r : b->renderers) EXPECT_EQ(r.Get()->sortingLayerID(), engine::SortingLayer::NameToID("Particle"));

  // Moves the base and keeps the ranks 2, 0, 1, whereas SetAllSortingOrders gives up the ranks and
  // puts one number on all three.
  b->SetSortingOrder(101);
  EXPECT_EQ(Orders(b), (std::vector<int>{103, 101, 102}));
  b->SetAllSortingOrders(7);
  EXPECT_EQ(Orders(b), (std::vector<int>{7, 7, 7}));
  b->SetSortingLayer(engine::SortingLayer::NameToID("UI"));
  EXPECT_EQ(b->renderers[0].Get()->sortingLayerID(), engine::SortingLayer::NameToID("UI"));
}

TEST_F(ParticleTest, ATimedEffectParksItselfAndIsReused) {
  ParticleObject* o = mgr().PlayAtPos({0, 0, 0}, PrefabNames::EFFECT_BOX_POSUI, 1.5f);
  ASSERT_TRUE(o);
  engine::GameObject* inst = o->EffectRoot();
  // The 1.5 s are 90 frames at 60 a second: 89 fall short and 91 are past it, which leaves a frame
  // on either side for rounding in the summed time. The template loops, so it is the time that
  // ends it.
  h.Step(89, 1.f / 60.f);
  EXPECT_FALSE(o->inPool);
  h.Step(2, 1.f / 60.f);
  EXPECT_TRUE(o->inPool);
  EXPECT_FALSE(inst->activeSelf());
  EXPECT_FALSE(o->registered());
  EXPECT_EQ(mgr().PoolOf(PrefabNames::EFFECT_BOX_POSUI)->IdleCount(), 1u);

  ParticleObject* again = mgr().PlayAtPos({3, 0, 0}, PrefabNames::EFFECT_BOX_POSUI, 0.f);
  EXPECT_EQ(again, o);
  EXPECT_EQ(again->EffectRoot(), inst);  // no new instance
  EXPECT_TRUE(inst->activeSelf());
  mgr().Release(again);
  // Were the object parked twice, two later plays could be handed the same one.
  mgr().Release(again);  // parks once
  EXPECT_EQ(mgr().PoolOf(PrefabNames::EFFECT_BOX_POSUI)->IdleCount(), 1u);
  mgr().Release(nullptr);
}

TEST_F(ParticleTest, FailuresAreLoggedAndGiveNone) {
  LogCapture log;
  Port<ParticleRootSource>::Install(nullptr);
  EXPECT_EQ(mgr().PlayAtPos({0, 0, 0}, PrefabNames::EFFECT_XIAOCHU, 0.f), nullptr);
  // Without a catalogue the id is named by its number.
  const std::string id = std::to_string(static_cast<int>(PrefabNames::EFFECT_XIAOCHU));
  EXPECT_TRUE(log.Contains("ParticleObject.Init failed resName " + id + ", particle_root is null"));
  // Counted here, before the next failing play logs this message again.
  EXPECT_EQ(log.Count("ParticleMgr.PlayAtPos, invalid resName"), 1);
  // The root is still missing, yet the log complains of the id, so None is turned away before the
  // root is looked at.
  EXPECT_EQ(mgr().PlayAtPos({0, 0, 0}, PrefabNames::None, 0.f), nullptr);
  EXPECT_TRUE(log.Contains("ParticleObject.Init failed , resName None"));
  EXPECT_TRUE(log.Contains("ParticleMgr.PlayAtPos, invalid resName None"));
}

TEST_F(ParticleTest, OneShotBoardEffectsAndDeadInstancesDoNotStayRegistered) {
  // A non-looping board effect with duration 0 is parked once its particles are done.
  ParticleObject* o = mgr().PlayAtPos({0, 0, 0}, PrefabNames::EFFECT_XIAOCHU, 0.f);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->registered());
  // 10 frames are 0.17 s, inside the 0.2 s of emission. After 40 more, at 0.83 s, both the
  // emission and the last particle's 0.2 s of life are over.
  h.Step(10, 1.f / 60.f);
  EXPECT_TRUE(o->registered());
  h.Step(40, 1.f / 60.f);
  EXPECT_FALSE(o->registered());
  EXPECT_TRUE(o->inPool);

  // A view's effect (Spawn, duration 0) stays until its caller releases it...
  ParticleObject* v = mgr().Spawn(PrefabNames::EFFECT_XIAOCHU, {0, 0, 0}, 0.f, false, nullptr);
  ASSERT_TRUE(v);
  // A full second is well past the 0.4 s the particles need, so their end alone does not park a
  // spawned effect.
  h.Step(60, 1.f / 60.f);
  EXPECT_TRUE(v->registered());
  // ...or until its instance dies with its scene: then the registration is dropped.
  engine::GameObject* inst = v->EffectRoot();
  engine::GameObject::Destroy(inst);
  h.Step(2);
  EXPECT_FALSE(v->registered());
  EXPECT_TRUE(v->inPool);
  ParticleObject* w = mgr().Spawn(PrefabNames::EFFECT_XIAOCHU, {0, 0, 0}, 0.f, false, nullptr);
  // The pool gives back the very object whose instance was destroyed, so reuse must not rely on
  // the old instance still being there.
  ASSERT_EQ(w, v);
  EXPECT_NE(w->EffectRoot(), nullptr);  // a new instance was built
  EXPECT_TRUE(w->registered());

  // Looping board effects never finish by themselves.
  ParticleObject* loop = mgr().PlayAtPos({0, 0, 0}, PrefabNames::EFFECT_JINSE_POSUI, 0.f);
  h.Step(120);
  EXPECT_TRUE(loop->registered());
  loop->ClearParticles();
  EXPECT_EQ(loop->particleSystems[0].Get()->particleCount(), 0);
}

TEST_F(ParticleTest, PrewarmFillsThePool) {
  // The three are built and parked without being played, which is why they count as idle.
  mgr().Prewarm(PrefabNames::EFFECT_BOX_POSUI, 3);
  EXPECT_EQ(mgr().PoolOf(PrefabNames::EFFECT_BOX_POSUI)->IdleCount(), 3u);
}

}  // namespace
