// Goods: covers, gold, views borrowed from the pool, animations and the ladybug.
#include "tests/src/board/BoardTestSupport.h"

#include <stdexcept>

#include "src/board/BoxComponents.h"

// CoverCount counts distinct marks, not calls. The count goes chain 1, chain again 1, clearing a
// ladybug that was never set 1, ladybug set 2, chain off 1, ladybug off 0, so IsCovered holds
// until the last mark is gone.
TEST_F(BoardTest, CoversCountEachMarkOnce) {
  Goods* g = MakeGoods("apple");
  g->SetLockChain(true);
  g->SetLockChain(true);
  EXPECT_EQ(g->CoverCount, 1);
  g->SetLadyBug(false);
  EXPECT_EQ(g->CoverCount, 1);
  g->SetLadyBug(true);
  EXPECT_EQ(g->CoverCount, 2);
  g->SetLockChain(false);
  EXPECT_TRUE(g->IsCovered());
  g->SetLadyBug(false);
  EXPECT_FALSE(g->IsCovered());
  Pool<Goods>::Release(g);
}

TEST_F(BoardTest, GoldPeelsOneLevelAtATimeAndNotWhenGuardedCoveredOrByProp) {
  Goods* g = MakeGoods("apple");
  g->CreateView(0, board.GetGameRoot());
  g->SetGoldCoat(4);
  EXPECT_EQ(g->View->GoldLevel, 4);
  g->PeelGold(nullptr, true);
  EXPECT_EQ(g->GoldCoat, 4);
  // The layer passed here holds the goods itself, and that alone is enough to keep all four
  // levels.
  GoodsLayer eliminated{g};
  g->PeelGold(&eliminated, false);
  EXPECT_EQ(g->GoldCoat, 4);
  GoldGuardToken* token = g->AcquireGoldGuard();
  ASSERT_NE(token, nullptr);
  // One guard at a time: a second request while the first token is out gets null.
  EXPECT_EQ(g->AcquireGoldGuard(), nullptr);
  g->PeelGold(nullptr, false);
  EXPECT_EQ(g->GoldCoat, 4);
  g->ReleaseGoldGuard(token);
  // ReleaseGoldGuard ends the guard, but the token is still the caller's to hand back to its pool.
  Pool<GoldGuardToken>::Release(token);
  g->SetLockChain(true);
  g->PeelGold(nullptr, false);
  EXPECT_EQ(g->GoldCoat, 4);
  g->SetLockChain(false);
  // Five calls against four levels: with no guard, cover or prop in the way the coat reaches 0,
  // and the extra call must not take it below.
  for (int i = 0; i < 5; ++i) g->PeelGold(nullptr, false);
  EXPECT_EQ(g->GoldCoat, 0);
  EXPECT_EQ(g->View->GoldLevel, 0);
  Pool<Goods>::Release(g);
}

TEST_F(BoardTest, DisposeCancelsTheGuardAndGivesTheViewBackWithOrder110) {
  Goods* g = MakeGoods("apple");
  g->SetLayer(2);
  g->CreateView(2, board.GetGameRoot());
  // Kept aside because the release clears g->View. The order is 100 minus 10 per layer: layer 2
  // gives 80, and the reset layer of -1 gives 110.
  GoodsView* view = g->View;
  EXPECT_EQ(view->RenderOrder, 80);
  GoldGuardToken* token = g->AcquireGoldGuard();
  Pool<Goods>::Release(g);
  EXPECT_TRUE(token->Cancelled);
  EXPECT_EQ(token->Owner, nullptr);
  EXPECT_EQ(view->RenderOrder, 110);
  EXPECT_FALSE(view->Root->activeSelf());
  EXPECT_EQ(g->View, nullptr);
  EXPECT_EQ(g->Layer, -1);
  EXPECT_TRUE(g->EntityName.empty());
  // The token outlives its goods: the release cancels it and clears its Owner, and the holder
  // still has to return it.
  Pool<GoldGuardToken>::Release(token);
  // The next goods of that name reuses the view.
  Goods* again = MakeGoods("apple");
  again->CreateView(0, board.GetGameRoot());
  EXPECT_EQ(again->View, view);
  EXPECT_TRUE(view->Root->activeSelf());
  Pool<Goods>::Release(again);
}

TEST_F(BoardTest, GiftsShowTheWrappingAndKeepItWhenRenamed) {
  Goods* gift = MakeGoods("apple", true);
  gift->CreateView(0, board.GetGameRoot());
  EXPECT_EQ(gift->View->EntityName, "gift_red");
  GoodsView* wrapping = gift->View;
  gift->SetEntityName("pear");
  EXPECT_EQ(gift->View, wrapping);
  Goods* plain = MakeGoods("apple");
  plain->CreateView(0, board.GetGameRoot());
  plain->SetEntityName("pear");
  EXPECT_EQ(plain->View->EntityName, "pear");
  EXPECT_TRUE(plain->IsAnimating());  // the pop of the new view
  // An empty name fails at CreateView, and the goods can still be released afterwards.
  Goods* nameless = MakeGoods("");
  EXPECT_THROW(nameless->CreateView(0, board.GetGameRoot()), std::invalid_argument);
  for (Goods* g : {gift, plain, nameless}) Pool<Goods>::Release(g);
}

TEST_F(BoardTest, AnimationsNeedAViewAndClearThemselvesWhenDone) {
  Goods* g = MakeGoods("apple");
  bool called = false;
  // Without a view the squash is dropped whole: the callback runs neither at once nor during the
  // thirty steps that follow.
  g->PlaySquash([&] { called = true; });
  EXPECT_FALSE(g->IsAnimating());
  Step(30);
  EXPECT_FALSE(called);

  g->CreateView(0, board.GetGameRoot());
  engine::Transform* root = g->View->RootTransform();
  g->PlaySquash([&] { called = true; });
  EXPECT_TRUE(g->IsAnimating());
  Step(6);
  EXPECT_LT(root->localScale().y, 1.f);
  harness->StepUntil([&] { return !g->IsAnimating(); }, 60);
  EXPECT_TRUE(called);
  EXPECT_FLOAT_EQ(root->localScale().y, 1.f);

  // A pop entered at 0.15 s starts in its third step (rising from 0.95 towards 1.1).
  g->PlayPop(0.15f);
  Step(1);
  float y = root->localScale().y;
  EXPECT_GT(y, 0.95f);
  EXPECT_LT(y, 1.1f);
  Step(3);
  EXPECT_GT(root->localScale().y, y);
  Pool<Goods>::Release(g);
}

TEST_F(BoardTest, DragLiftsTheViewAndReturnsItToItsAnchor) {
  NormalBox* box = board.Add();
  Fill(box, {{"a", "b", "c"}});
  box->RefreshViews(true);
  Goods* g = box->GetGoods(0, 1);
  engine::Transform* anchor = box->GetSlotAnchor(0, 1);
  g->Lift();
  EXPECT_TRUE(g->View->Outline);
  EXPECT_EQ(g->GetViewParent(), nullptr);
  g->DragTo({3, 2, -1});
  EXPECT_NEAR(g->GetCenterPosition().x, 3.f, 1e-4f);
  EXPECT_NEAR(g->GetCenterPosition().y, 2.f, 1e-4f);
  g->Drop();
  EXPECT_FALSE(g->View->Outline);
  EXPECT_EQ(g->GetViewParent(), anchor);
  // Drop has already restored the parent and the outline; this call animates the offset that is
  // left down to a zero local position, within ten steps.
  g->ReturnToAnchor();
  EXPECT_TRUE(g->IsAnimating());
  Step(10);
  EXPECT_FALSE(g->IsAnimating());
  EXPECT_NEAR(glm::length(g->View->RootTransform()->localPosition()), 0.f, 1e-5f);
}

TEST_F(BoardTest, LadyBugAttachRefusesBadCasesAndDetachGivesItBack) {
  Goods* a = MakeGoods("apple");
  Goods* b = MakeGoods("pear");
  a->AttachLadyBug(nullptr, {});
  EXPECT_TRUE(Logged("瓢虫为空"));
  a->CreateView(0, board.GetGameRoot());
  b->CreateView(0, board.GetGameRoot());
  a->SetLadyBug(true);
  ASSERT_TRUE(a->View->LadyBug.GetAlive());
  EXPECT_TRUE(a->View->LadyBug->Anim.GetAlive());
  // Detaching takes the cover off this goods and hands the ladybug itself to the caller. The same
  // object is offered to other goods below, so a refused attach must leave it usable.
  GoodsLadyBug* bug = a->DetachLadyBug();
  ASSERT_NE(bug, nullptr);
  EXPECT_FALSE(a->HasLadyBug);
  EXPECT_EQ(a->CoverCount, 0);
  Goods* viewless = MakeGoods("kiwi");
  viewless->AttachLadyBug(bug, {});
  EXPECT_TRUE(Logged("商品没有实体，不能放入瓢虫"));
  int landed = 0;
  // The flag and the parent change at once, but the callback waits for the landing, so HasLadyBug
  // does not mean that the ladybug has arrived.
  b->AttachLadyBug(bug, [&] { ++landed; });
  EXPECT_TRUE(b->HasLadyBug);
  EXPECT_EQ(bug->transform().parent(), b->View->CenterTransform());
  // This refusal must not disturb the flight in progress: the first callback still runs, exactly
  // once.
  b->AttachLadyBug(bug, {});
  EXPECT_TRUE(Logged("已经有瓢虫，不能重复放入"));
  harness->StepUntil([&] { return landed > 0; }, 60);
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(b->LadyBugTween, nullptr);
  EXPECT_EQ(bug->Anim->currentState(), "idle");
  EXPECT_EQ(a->DetachLadyBug(), nullptr);
  for (Goods* g : {a, b, viewless}) Pool<Goods>::Release(g);
}
