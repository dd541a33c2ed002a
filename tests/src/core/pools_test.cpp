/*
 * Checks the pools that hand out reusable lists, dictionaries and objects, mainly by comparing the
 * pointers that Get returns after a Release. The list, dictionary and type pools are reached
 * through static calls and keep their idle objects between tests, so the tests take care over what
 * they leave behind. ObjectPool is an instance with its own factory and destroyer, and it reuses
 * in the opposite order. Double and null releases are tried on several of them, since queueing one
 * object twice would give it to two users.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/core/Pools.h"
#include "tests/support/LogCapture.h"

TEST(ListPool, DoubleReleaseQueuesOnceThenAFreshList) {
  struct Elem {
    int v;
  };
  // The pools live as long as the process: a repeated run first takes the lists an earlier one left idle.
  std::vector<std::vector<Elem>*> earlier;
  while (ListPool<Elem>::IdleCount() > 0) earlier.push_back(ListPool<Elem>::Get());
  // The pool is drained at this point, so this list is a new one and the exact idle count below
  // holds.
  auto* a = ListPool<Elem>::Get();
  ListPool<Elem>::Release(a);
  ListPool<Elem>::Release(a);
  ListPool<Elem>::Release(nullptr);
  EXPECT_EQ(ListPool<Elem>::IdleCount(), 1u);
  auto* first = ListPool<Elem>::Get();
  // Had the double release queued the list twice, this call would return a again.
  auto* second = ListPool<Elem>::Get();
  EXPECT_EQ(first, a);
  EXPECT_NE(second, a);
  ListPool<Elem>::Release(first);
  ListPool<Elem>::Release(second);
  for (auto* l : earlier) ListPool<Elem>::Release(l);
}

TEST(ListPool, ReleasedListComesBackEmptyWithItsCapacityInReleaseOrder) {
  auto* a = ListPool<std::string>::Get();
  auto* b = ListPool<std::string>::Get();
  a->assign(100, "x");
  // Noted while the list holds 100 strings; the same figure after reuse shows that release empties
  // the list without giving up its storage.
  const auto cap = a->capacity();
  ListPool<std::string>::Release(a);
  ListPool<std::string>::Release(b);
  auto* again = ListPool<std::string>::Get();
  EXPECT_EQ(again, a);  // oldest idle first
  EXPECT_TRUE(again->empty());
  EXPECT_EQ(again->capacity(), cap);
  EXPECT_EQ(ListPool<std::string>::Get(), b);
  ListPool<std::string>::Release(a);
  ListPool<std::string>::Release(b);
}

TEST(ListPool, CyclingManyListsKeepsEveryOne) {
  // Ring growth with lists queued out of step with the head.
  std::vector<std::vector<int>*> taken;
  // Each round takes 20 lists and returns the 13 oldest, so 7, 14 and then 21 stay out. From an
  // empty pool that creates 34 lists, all of them idle after the final release.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20; ++i) taken.push_back(ListPool<int>::Get());
    for (int i = 0; i < 13; ++i) {
      ListPool<int>::Release(taken.front());
      taken.erase(taken.begin());
    }
  }
  for (auto* l : taken) ListPool<int>::Release(l);
  std::vector<std::vector<int>*> all;
  // Read once before the loop, because every Get lowers the count.
  const std::size_t idle = ListPool<int>::IdleCount();
  for (std::size_t i = 0; i < idle; ++i) all.push_back(ListPool<int>::Get());
  // Sorting puts equal pointers side by side, which std::unique needs to find a list queued twice.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
  for (auto* l : all) ListPool<int>::Release(l);
}

TEST(DictionaryPool, ReleasedDictionaryIsClearedAndDoubleReleaseIgnored) {
  using Dicts = DictionaryPool<int, int>;
  auto* d = Dicts::Get();
  (*d)[1] = 2;
  Dicts::Release(d);
  Dicts::Release(d);
  EXPECT_EQ(Dicts::IdleCount(), 1u);
  auto* again = Dicts::Get();
  EXPECT_EQ(again, d);
  EXPECT_TRUE(again->empty());
  // The pool is empty again, so a second dictionary is made. Neither goes back, which lets the
  // idle count of 1 hold on a repeated run too.
  EXPECT_NE(Dicts::Get(), d);
}

namespace {
struct Resettable {
  int value = 0;
  int disposals = 0;
  void Dispose() {
    value = 0;
    ++disposals;
  }
};
// Its Dispose throws for as long as fail is set, to exercise the error path of a release.
struct Faulty {
  bool fail = true;
  void Dispose() {
    if (fail) throw std::runtime_error("dispose broke");
  }
};
struct NoDispose {
  int x = 5;
};
}  // namespace

TEST(TypePool, ReleaseDisposesOnceAndGetReusesOldestFirst) {
  Resettable* a = Pool<Resettable>::Get();
  Resettable* b = Pool<Resettable>::Get();
  a->value = 9;
  Pool<Resettable>::Release(a);
  Pool<Resettable>::Release(a);  // already queued: no second disposal
  Pool<Resettable>::Release(b);
  Pool<Resettable>::Release(nullptr);
  // Read while the object is idle: release resets it in place and does not delete it.
  EXPECT_EQ(a->disposals, 1);
  EXPECT_EQ(a->value, 0);
  // Released through Pool and fetched through TypePool: both names reach the same queue.
  EXPECT_EQ(TypePool::Get<Resettable>(), a);
  EXPECT_EQ(TypePool::Get<Resettable>(), b);
  EXPECT_NE(TypePool::Get<Resettable>(), a);

  NoDispose* n = Pool<NoDispose>::Get();
  n->x = 6;
  Pool<NoDispose>::Release(n);
  EXPECT_EQ(Pool<NoDispose>::Get()->x, 6);  // nothing to reset it
}

TEST(TypePool, DisposalFaultIsLoggedAndTheObjectIsNotQueued) {
  LogCapture cap;
  Faulty* f = Pool<Faulty>::Get();
  Pool<Faulty>::Release(f);
  EXPECT_EQ(TypePool::IdleCount<Faulty>(), 0u);
  ASSERT_EQ(cap.Size(), 1u);
  EXPECT_EQ(cap.Lines()[0].level, engine::LogLevel::Error);
  // rfind from position 0 tests for a prefix only; what follows the newline is left open.
  EXPECT_EQ(cap.Lines()[0].text.rfind("对象池回收异常,Msg:dispose broke\n", 0), 0u) << cap.Lines()[0].text;
  EXPECT_NE(Pool<Faulty>::Get(), f);  // a new object
}

namespace {
struct Effect : PoolItem {
  int releases = 0;
  void OnRelease() override { ++releases; }
};
}  // namespace

TEST(ObjectPool, ReleaseTwiceRunsTheHookOnceAndGetClearsTheFlag) {
  int made = 0, destroyed = 0;
  {
    // The pool makes and deletes its objects through these two callbacks, so the counters see each
    // creation and deletion.
    ObjectPool<Effect> pool([&] { ++made; return new Effect; }, [&](Effect* e) { ++destroyed; delete e; });
    Effect* a = pool.Get();
    Effect* b = pool.Get();
    EXPECT_EQ(made, 2);
    pool.Release(a);
    pool.Release(a);
    pool.Release(nullptr);
    EXPECT_EQ(a->releases, 1);
    EXPECT_TRUE(a->inPool);
    pool.Release(b);
    EXPECT_EQ(pool.Get(), b);  // a stack: last released first
    EXPECT_FALSE(b->inPool);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(made, 2);
    // Both go back before the scope ends, since the pool destroys what is idle in it.
    pool.Release(a);
    pool.Release(b);
  }
  EXPECT_EQ(destroyed, 2);  // idle objects go with the pool
}
