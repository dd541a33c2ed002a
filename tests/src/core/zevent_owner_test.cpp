#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnLevelChange.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/event/OnStartGame.h"

namespace {
struct ListeningView : engine::Component {
  int* calls = nullptr;
  void OnEvent(const engine::Args&) { ++*calls; }
};
}  // namespace

TEST(ZEventOwners, AComponentDestroyedWithoutUnregisteringIsSkipped) {
  engine::testing::Harness h;
  int keptCalls = 0, goneCalls = 0;
  auto* kept = engine::GameObject::Create("Kept")->AddComponent<ListeningView>();
  auto* gone = engine::GameObject::Create("Gone")->AddComponent<ListeningView>();
  kept->calls = &keptCalls;
  gone->calls = &goneCalls;
  const auto id = GameEventIds::OnRefreshMain;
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
}

namespace {
struct PlainOwner {
  int calls = 0;
  void OnEvent(const engine::Args&) { ++calls; }
};
}  // namespace

// An owner that goes away with handlers on several events takes all of them; inside a dispatch of
// one of those events the entries are only marked and the walk goes on over the others.
TEST(ZEventOwners, UnregisterOwnerTakesEveryEventOfThatOwnerOnly) {
  PlainOwner gone, kept;
  const auto a = GameEventIds::OnRefreshMain, b = GameEventIds::OnStartGame;
  for (auto id : {a, b}) {
    ZEventSystem::Register(id, &gone, ZeventHandler(&gone, &PlainOwner::OnEvent));
    ZEventSystem::Register(id, &kept, ZeventHandler(&kept, &PlainOwner::OnEvent));
  }
  ZEventSystem::UnregisterOwner(&gone);
  ZEventSystem::UnregisterOwner(nullptr);
  ZEventSystem::DispatchEvent(a);
  ZEventSystem::DispatchEvent(b);
  EXPECT_EQ(gone.calls, 0);
  EXPECT_EQ(kept.calls, 2);
  EXPECT_EQ(ZEventSystem::EntryCount(a), 1u) << "a list no dispatch walks drops the entries at once";

  // The first handler of `c` removes the owner registered after it, during the walk.
  const auto c = GameEventIds::OnLevelChange;
  PlainOwner later;
  struct Remover {
    PlainOwner* victim;
    void OnEvent(const engine::Args&) { ZEventSystem::UnregisterOwner(victim); }
  } remover{&later};
  ZEventSystem::Register(c, &remover, ZeventHandler(&remover, &Remover::OnEvent));
  ZEventSystem::Register(c, &later, ZeventHandler(&later, &PlainOwner::OnEvent));
  ZEventSystem::Register(c, &kept, ZeventHandler(&kept, &PlainOwner::OnEvent));
  ZEventSystem::DispatchEvent(c);
  EXPECT_EQ(later.calls, 0);
  EXPECT_EQ(kept.calls, 3);
  EXPECT_EQ(ZEventSystem::EntryCount(c), 2u);
}
