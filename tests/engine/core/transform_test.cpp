#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"

using engine::GameObject;
using engine::Transform;
using engine::testing::Harness;

namespace {
bool Near(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

struct FancyTransform : Transform {
  int parentChanges = 0;
  void OnTransformParentChanged() override { ++parentChanges; }
};
struct Marker : engine::Component {};
}  // namespace

TEST(Transform, WorldValuesFollowParent) {
  Harness h;
  GameObject* p = GameObject::Create("P");
  GameObject* c = GameObject::Create("C", p);
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalScale({2, 2, 2});
  c->transform().SetLocalPosition({1, 2, 3});
  EXPECT_TRUE(Near(c->transform().position(), {12, 4, 6}));
  p->transform().SetLocalEulerAngles({0, 0, 90});
  EXPECT_TRUE(Near(c->transform().position(), {10 - 4, 2, 6}));  // cached matrix refreshed
  EXPECT_TRUE(Near(c->transform().InverseTransformPoint(c->transform().position()), {0, 0, 0}));
  EXPECT_NEAR(p->transform().localEulerAngles().z, 90.f, 1e-3f);
  EXPECT_TRUE(Near(c->transform().lossyScale(), {2, 2, 2}));

  // Values set again unchanged keep the cached matrices; a real change still reaches the children,
  // whether or not they were read in between.
  GameObject* g = GameObject::Create("G", c);
  EXPECT_TRUE(Near(g->transform().position(), {10 - 4, 2, 6}));
  p->transform().SetLocalScale({2, 2, 2});
  p->transform().SetLocalPosition({10, 0, 0});
  c->transform().SetLocalPosition({1, 2, 3});
  EXPECT_TRUE(Near(g->transform().position(), {10 - 4, 2, 6}));
  p->transform().SetLocalPosition({20, 0, 0});
  c->transform().SetLocalPosition({1, 2, 3});
  EXPECT_TRUE(Near(g->transform().position(), {20 - 4, 2, 6}));
  p->transform().SetLocalScale({1, 1, 1});
  EXPECT_TRUE(Near(c->transform().position(), {20 - 2, 1, 3}));
  EXPECT_TRUE(Near(g->transform().position(), {20 - 2, 1, 3}));
}

TEST(Transform, SetParentKeepsWorldPositionWhenAsked) {
  Harness h;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->transform().SetLocalPosition({5, 5, 0});
  b->transform().SetLocalPosition({1, 0, 0});
  b->transform().SetParent(&a->transform(), true);
  EXPECT_TRUE(Near(b->transform().position(), {1, 0, 0}));
  EXPECT_TRUE(Near(b->transform().localPosition(), {-4, -5, 0}));
  b->transform().SetParent(nullptr, false);
  EXPECT_TRUE(Near(b->transform().position(), {-4, -5, 0}));
  // A cycle is refused.
  b->transform().SetParent(&a->transform());
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST(Transform, FindSiblingOrderAndActivation) {
  Harness h;
  GameObject* root = GameObject::Create("Root");
  GameObject* panel = GameObject::Create("Panel ", root);  // trailing blank is part of the name
  GameObject* title = GameObject::Create("Title Text", panel);
  GameObject* other = GameObject::Create("Other", root);
  EXPECT_EQ(root->Find("Panel /Title Text"), title);
  EXPECT_EQ(root->Find("Panel/Title Text"), nullptr);
  EXPECT_EQ(root->Find("Panel /Missing"), nullptr);
  EXPECT_EQ(other->transform().GetSiblingIndex(), 1);
  other->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0), &other->transform());
  EXPECT_EQ(panel->transform().GetSiblingIndex(), 1);
  other->transform().SetSiblingIndex(99);
  EXPECT_EQ(other->transform().GetSiblingIndex(), 1);
  // Moving under an inactive parent deactivates in the hierarchy.
  panel->SetActive(false);
  other->transform().SetParent(&panel->transform());
  EXPECT_FALSE(other->activeInHierarchy());
  EXPECT_TRUE(other->activeSelf());
}

TEST(Transform, ReplacementTransformKeepsLinksAndHandle) {
  Harness h;
  GameObject* root = GameObject::Create("Root");
  GameObject* go = GameObject::Create("Node", root);
  GameObject* kid = GameObject::Create("Kid", go);
  go->transform().SetLocalPosition({3, 0, 0});
  engine::Ref<Transform> handle = &go->transform();
  auto* earlier = go->AddComponent<Marker>();
  auto* fancy = go->AddComponent<FancyTransform>();
  EXPECT_EQ(&go->transform(), fancy);
  EXPECT_EQ(&earlier->transform(), fancy) << "a component added before sees the replacement";
  EXPECT_EQ(&fancy->transform(), fancy);
  EXPECT_EQ(&go->AddComponent<Marker>()->transform(), fancy);
  EXPECT_EQ(go->AddComponent<FancyTransform>(), fancy);
  EXPECT_EQ(handle.Get(), fancy);
  EXPECT_EQ(fancy->parent(), &root->transform());
  EXPECT_EQ(root->transform().GetChild(0), fancy);
  EXPECT_EQ(kid->transform().parent(), fancy);
  EXPECT_TRUE(Near(fancy->localPosition(), {3, 0, 0}));
  EXPECT_TRUE(Near(kid->transform().position(), {3, 0, 0}));
  EXPECT_EQ(go->components().size(), 3u);
  GameObject* made = GameObject::CreateWithTransform<FancyTransform>("Made", root);
  EXPECT_NE(dynamic_cast<FancyTransform*>(&made->transform()), nullptr);
  EXPECT_EQ(&made->transform().transform(), &made->transform());
  made->transform().SetParent(nullptr);
  EXPECT_EQ(static_cast<FancyTransform&>(made->transform()).parentChanges, 1);
}
