#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"

using engine::GameObject;
using engine::LoadSceneMode;
using engine::Ref;
using engine::Scene;
using engine::testing::Harness;

namespace {
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& sm = h.scenes();
    for (int i = 0; i < 4; ++i) {
      static const char* names[] = {"Init", "Start", "Main", "Game"};
      sm.RegisterScene(i, names[i], [this, i](Scene& s) {
        built.push_back(i);
        GameObject::Create(std::string(s.name()) + "Root");
      });
    }
  }
  Harness h;
  std::vector<int> built;
};
}  // namespace

TEST_F(SceneTest, SingleLoadDestroysAllButPersistentObjects) {
  auto& sm = h.scenes();
  Scene* init = sm.LoadScene(0);
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(sm.GetActiveScene(), init);
  GameObject* keep = GameObject::Create("Keep");
  GameObject* keepChild = GameObject::Create("KeepChild", keep);
  GameObject::DontDestroyOnLoad(keep);
  GameObject* lose = GameObject::Create("Lose");
  EXPECT_EQ(lose->scene(), init);
  EXPECT_EQ(keepChild->scene(), sm.dontDestroyOnLoadScene());
  Ref<GameObject> rKeep = keep, rChild = keepChild, rLose = lose, rInitRoot = init->FindRoot("InitRoot");
  ASSERT_TRUE(rInitRoot);

  Scene* main = sm.LoadScene("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(sm.GetActiveScene(), main);
  EXPECT_EQ(sm.sceneCount(), 1);
  EXPECT_TRUE(lose->IsDestroyed());
  h.Step();
  EXPECT_TRUE(rKeep);
  EXPECT_TRUE(rChild);
  EXPECT_FALSE(rLose);
  EXPECT_FALSE(rInitRoot);
  EXPECT_NE(main->FindRoot("MainRoot"), nullptr);
  EXPECT_EQ(built, (std::vector<int>{0, 2}));
}

TEST_F(SceneTest, AdditiveLoadKeepsObjectsAndActiveScene) {
  auto& sm = h.scenes();
  Scene* mainScene = sm.LoadScene(2);
  Ref<GameObject> mainRoot = mainScene->FindRoot("MainRoot");
  Scene* game = sm.LoadScene(3, LoadSceneMode::Additive);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(sm.sceneCount(), 2);
  EXPECT_EQ(sm.GetActiveScene(), mainScene);
  EXPECT_NE(game->FindRoot("GameRoot"), nullptr);  // the builder's objects went to the new scene
  EXPECT_EQ(mainScene->FindRoot("GameRoot"), nullptr);
  h.Step();
  EXPECT_TRUE(mainRoot);

  Ref<GameObject> gameRoot = game->FindRoot("GameRoot");
  auto op = sm.UnloadSceneAsync(game);
  EXPECT_FALSE(op->isDone);
  h.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(gameRoot);
  EXPECT_TRUE(mainRoot);
  EXPECT_EQ(sm.sceneCount(), 1);
}

TEST_F(SceneTest, AsyncLoadCompletesOnNextFrame) {
  auto& sm = h.scenes();
  int loadedEvents = 0;
  sm.sceneLoaded.Add([&](Scene* s, LoadSceneMode) { loadedEvents += s->buildIndex() == 1; });
  auto op = sm.LoadSceneAsync(1);
  bool completed = false;
  op->completed.Add([&] { completed = true; });
  EXPECT_FALSE(op->isDone);
  EXPECT_TRUE(built.empty());
  h.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_EQ(sm.GetActiveScene()->name(), "Start");
}

TEST_F(SceneTest, UnknownSceneIsRefused) {
  auto& sm = h.scenes();
  Scene* before = sm.GetActiveScene();
  EXPECT_EQ(sm.LoadScene(7), nullptr);
  EXPECT_EQ(sm.LoadScene("Nope"), nullptr);
  EXPECT_EQ(sm.GetActiveScene(), before);
}

namespace {
// A component the engine lists as it lists renderers.
class Listed : public engine::Component {
 public:
  Listed() { SetTrackedKind(engine::TrackedKind::Renderer); }
};

std::vector<std::string> ListedNames(Harness& h) {
  std::vector<std::string> names;
  for (engine::Component* c : h.engine().tracked().InOrder(engine::TrackedKind::Renderer, h.scenes())) names.push_back(c->name());
  return names;
}
}  // namespace

TEST_F(SceneTest, ListedComponentsFollowEnablingAndHierarchyOrder) {
  using Names = std::vector<std::string>;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* child = GameObject::Create("Child", a);
  GameObject* keep = GameObject::Create("Keep");
  keep->AddComponent<Listed>();
  GameObject::DontDestroyOnLoad(keep);
  child->AddComponent<Listed>();
  b->AddComponent<Listed>();
  a->AddComponent<Listed>();
  // Parents before children, siblings in order, surviving objects last, whatever the order of adding.
  EXPECT_EQ(ListedNames(h), (Names{"A", "Child", "B", "Keep"}));

  b->transform().SetSiblingIndex(0);
  EXPECT_EQ(ListedNames(h), (Names{"B", "A", "Child", "Keep"}));
  child->transform().SetParent(&b->transform(), false);
  EXPECT_EQ(ListedNames(h), (Names{"B", "Child", "A", "Keep"}));

  // Inactive objects, disabled and destroyed components leave the list at once and come back in place.
  b->SetActive(false);
  EXPECT_EQ(ListedNames(h), (Names{"A", "Keep"}));
  b->SetActive(true);
  a->GetComponent<Listed>()->SetEnabled(false);
  EXPECT_EQ(ListedNames(h), (Names{"B", "Child", "Keep"}));
  a->GetComponent<Listed>()->SetEnabled(true);
  GameObject::Destroy(child);
  EXPECT_EQ(ListedNames(h), (Names{"B", "A", "Keep"}));
  h.Step();
  EXPECT_EQ(ListedNames(h), (Names{"B", "A", "Keep"}));

  // A scene load takes its objects with it; the surviving one stays.
  h.scenes().LoadScene(0);
  h.Step();
  EXPECT_EQ(ListedNames(h), (Names{"Keep"}));
}
