#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "src/core/ZEventSystem.h"

namespace {
struct ListeningView : engine::Component {
  int* calls = nullptr;
  void OnEvent(const engine::Args&) { ++*calls; }
};
}  // namespace

TEST(ZEventOwners, AComponentDestroyedWithoutUnregisteringIsSkipped) {
  ZEventSystem::ResetForTests();
  engine::testing::Harness h;
  int keptCalls = 0, goneCalls = 0;
  auto* kept = engine::GameObject::Create("Kept")->AddComponent<ListeningView>();
  auto* gone = engine::GameObject::Create("Gone")->AddComponent<ListeningView>();
  kept->calls = &keptCalls;
  gone->calls = &goneCalls;
  const auto id = GameEventId::OnRefreshMain;
  ZEventSystem::Register(id, gone, ZeventHandler(gone, &ListeningView::OnEvent));
  ZEventSystem::Register(id, kept, ZeventHandler(kept, &ListeningView::OnEvent));
  ZEventSystem::DispatchEvent(id);
  EXPECT_EQ(goneCalls, 1);

  engine::GameObject::Destroy(gone->gameObject());
  ZEventSystem::DispatchEvent(id);  // marked destroyed: skipped already
  h.Step();                         // freed
  ZEventSystem::DispatchEvent(id);
  EXPECT_EQ(goneCalls, 1);
  EXPECT_EQ(keptCalls, 3);
  EXPECT_EQ(ZEventSystem::EntryCount(id), 1u);
  ZEventSystem::ResetForTests();
}
