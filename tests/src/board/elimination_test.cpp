// Elimination of a completed front layer, gifts, the layer advance, gold, resets during routines
// and the pools after a level played out.
#include "tests/src/board/BoardTestSupport.h"

#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/RequestGameBusyCount.h"

namespace {

// What the controller does with a drop: the move, both boxes told, the glide, the match test on
// the target and the advance of the source.
bool DropGoods(GoodsBox* from, int fromSlot, GoodsBox* to, int toSlot) {
  if (!from->MoveFrontGoods(fromSlot, to, toSlot)) return false;
  if (from != to) {
    from->OnLayersChanged();
    to->OnLayersChanged();
  }
  to->GetGoods(0, toSlot)->ReturnToAnchor();
  to->TryEliminate(from);
  from->StartLayerAdvance();
  return true;
}

}  // namespace

TEST_F(BoardTest, ACompletedFrontLayerIsEliminatedAfterTheGlideAndTheNextLayerComesForward) {
  NormalBox* target = board.Add({}, 0, 0);
  NormalBox* source = board.Add({}, 6, 0);
  Fill(target, {{"a", "a", ""}, {"b", "c", "d"}, {"e", "f", "g"}});
  Fill(source, {{"a", "x", "y"}});
  for (GoodsBox* b : board.boxes) b->OnFilled();
  EXPECT_EQ(target->GetGoods(2, 0)->View, nullptr);  // not drawn
  EXPECT_FLOAT_EQ(target->GetGoods(1, 0)->Brightness, 0.f);
  ASSERT_TRUE(Settle());
  board.combo = 3;

  ASSERT_TRUE(DropGoods(source, 0, target, 2));
  Goods* dropped = target->GetGoods(0, 2);
  EXPECT_TRUE(target->IsBusy());
  EXPECT_EQ(board.winChecks, 1);
  // The squash waits for the glide (0.15 s): the front goods are not squashed yet.
  Step(3);
  EXPECT_TRUE(dropped->IsAnimating());
  EXPECT_FLOAT_EQ(target->GetGoods(0, 0)->View->RootTransform()->localScale().y, 1.f);
  ASSERT_TRUE(Settle());

  EXPECT_EQ(board.stars, 1);
  EXPECT_EQ(board.combos, 1);
  EXPECT_EQ(board.comboSounds, 1);
  ASSERT_EQ(board.shownComboCounts.size(), 1u);
  EXPECT_EQ(board.shownComboCounts[0], 3);  // read when the elimination started
  EXPECT_EQ(board.notices, 1);
  ASSERT_EQ(target->GetLayerCount(), 2);
  EXPECT_EQ(Names(target, 0), "b,c,d");
  EXPECT_EQ(Names(target, 1), "e,f,g");
  for (int slot = 0; slot < 3; ++slot) {
    Goods* front = target->GetGoods(0, slot);
    EXPECT_EQ(front->Layer, 0);
    EXPECT_FLOAT_EQ(front->Brightness, 1.f);
    EXPECT_EQ(front->GetViewParent(), target->GetSlotAnchor(0, slot));
    EXPECT_EQ(front->View->RenderOrder, 100);
    Goods* back = target->GetGoods(1, slot);
    ASSERT_TRUE(back->HasView());  // came into view
    EXPECT_EQ(back->View->RenderOrder, 90);
    EXPECT_FLOAT_EQ(back->View->RootTransform()->localScale().x, 1.f);
  }
  EXPECT_EQ(Names(source, 0), "-,x,y");
  EXPECT_TRUE(Logged("Check Box Empty 1 cur lock 0"));
}

TEST_F(BoardTest, AnEmptiedBoxRunsItsEmptiedHookAndADropBoxHides) {
  DropBox* drop = board.Add<DropBox>({}, 0, 4);
  NormalBox* source = board.Add({}, 6, 0);
  Fill(drop, {{"a", "a", ""}});
  Fill(source, {{"a", "", ""}});
  for (GoodsBox* b : board.boxes) b->OnFilled();
  ASSERT_TRUE(Settle());
  const int requestsBefore = board.deadEndRequests;
  ASSERT_TRUE(DropGoods(source, 0, drop, 2));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(drop->GetLayerCount(), 0);
  EXPECT_FALSE(drop->IsActive);
  EXPECT_FALSE(drop->GetRoot()->gameObject()->activeSelf());
  ASSERT_EQ(board.removedChainBoxes.size(), 1u);
  EXPECT_EQ(board.removedChainBoxes[0], drop);
  // The drop box: once for its removed layer, once at the end of its routine; the source: its
  // emptied layer.
  EXPECT_EQ(board.deadEndRequests - requestsBefore, 3);
  EXPECT_EQ(source->GetLayerCount(), 0);
}

TEST_F(BoardTest, ADropIntoABoxWithoutLayersMakesAFrontLayer) {
  NormalBox* empty = board.Add({}, 0, 0);
  NormalBox* source = board.Add({}, 6, 0);
  Fill(source, {{"a", "b", "c"}, {"d", "", ""}});
  for (GoodsBox* b : board.boxes) b->OnFilled();
  ASSERT_TRUE(DropGoods(source, 1, empty, 2));
  EXPECT_EQ(Names(empty, 0), "-,-,b");
  EXPECT_EQ(empty->GetGoods(0, 2)->Layer, 0);
  EXPECT_FALSE(source->MoveFrontGoods(1, empty, 0));
  EXPECT_TRUE(Logged("找不到fromGoods, index:1"));
  EXPECT_FALSE(source->MoveFrontGoods(0, nullptr, 0));
  EXPECT_TRUE(Logged("toBox为空"));
  EXPECT_FALSE(source->MoveFrontGoods(0, empty, 2));
  EXPECT_TRUE(Logged("toBox位置有商品, index 2"));
  EXPECT_EQ(Names(source, 0), "a,-,c");
  ASSERT_TRUE(Settle());
}

TEST_F(BoardTest, GiftsUnwrapInPlaceAndTheLayerIsTestedAgain) {
  NormalBox* box = board.Add();
  for (int i = 0; i < 3; ++i) {
    Goods* g = MakeGoods("kiwi", true);
    g->SetGoldCoat(1);
    g->SetHidden(true);
    box->AppendGoods(g);
  }
  Fill(box, {{"p", "q", "r"}});
  box->OnFilled();  // a match right after the fill
  EXPECT_EQ(box->GetGoods(0, 0)->View->EntityName, "gift_red");
  Step(30);
  // Unwrapped in place, with their own view and no marks; then eliminated a second time.
  bool sawUnwrapped = false;
  harness->StepUntil(
      [&] {
        Goods* g = box->GetGoods(0, 0);
        if (g && !g->IsGift && g->EntityName == "kiwi") {
          sawUnwrapped = g->View && g->View->EntityName == "kiwi" && g->GoldCoat == 0 && !g->IsHidden;
          return true;
        }
        return false;
      },
      120);
  EXPECT_TRUE(sawUnwrapped);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(board.stars, 2);
  EXPECT_EQ(board.collectPickups, 3);  // gold left on the wrapped goods, counted once each
  EXPECT_EQ(Names(box, 0), "p,q,r");
}

TEST_F(BoardTest, GoldPeelsPerEliminationElsewhereButNotForPropsBlockedBoxesOrGuardedGoods) {
  NormalBox* gold = board.Add({}, 0, 0);
  NormalBox* source = board.Add({}, 6, 0);
  NormalBox* blocked = board.Add({}, 12, 0);
  NormalBox* target = board.Add({}, 18, 0);
  Fill(gold, {{"g", "h", ""}});
  gold->GetGoods(0, 0)->SetGoldCoat(2);
  Fill(blocked, {{"k", "", ""}});
  blocked->GetGoods(0, 0)->SetGoldCoat(2);
  blocked->AddLock(true);
  // The source's next layer comes forward during the elimination its drop causes.
  Fill(source, {{"a", "", ""}, {"m", "", ""}});
  source->GetGoods(1, 0)->SetGoldCoat(2);
  Fill(target, {{"a", "a", ""}, {"b", "b", ""}});
  for (GoodsBox* b : board.boxes) b->OnFilled();
  ASSERT_TRUE(Settle());

  ASSERT_TRUE(DropGoods(source, 0, target, 2));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(gold->GetGoods(0, 0)->GoldCoat, 1);
  EXPECT_EQ(blocked->GetGoods(0, 0)->GoldCoat, 2);
  Goods* cameForward = source->GetGoods(0, 0);
  ASSERT_NE(cameForward, nullptr);
  EXPECT_EQ(cameForward->EntityName, "m");
  EXPECT_EQ(cameForward->GoldCoat, 2);  // guarded for that one elimination
  EXPECT_EQ(cameForward->GoldGuard, nullptr);

  board.NotifyBoxesOfElimination(nullptr, true);
  EXPECT_EQ(gold->GetGoods(0, 0)->GoldCoat, 1);

  // A second elimination elsewhere peels the gold box and now the goods that came forward.
  target->PutGoodsAt(MakeGoods("b"), 0, 2);
  ASSERT_TRUE(target->TryEliminate(nullptr));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(gold->GetGoods(0, 0)->GoldCoat, 0);
  EXPECT_EQ(cameForward->GoldCoat, 1);
  EXPECT_EQ(blocked->GetGoods(0, 0)->GoldCoat, 2);
}

TEST_F(BoardTest, AResetDuringAnEliminationEndsItsRoutinesBeforeTheyTouchReleasedGoods) {
  NormalBox* box = board.Add({}, 0, 0);
  NormalBox* other = board.Add({}, 6, 0);
  Fill(box, {{"a", "a", "a"}, {"b", "c", "d"}});
  Fill(other, {{"x", "y", "z"}});
  box->RefreshViews(true);
  other->RefreshViews(true);
  int busy = 0;
  ZEventSystem::Register(GameEventIds::RequestGameBusyCount, this,
                         ZeventHandler(this, [&](const engine::Args& a) { busy += engine::ArgAt<bool>(a, 0) ? 1 : -1; }));
  ASSERT_TRUE(box->TryEliminate(nullptr));
  Step(5);  // mid-squash
  EXPECT_EQ(busy, 1);
  box->Clear();
  EXPECT_EQ(box->RunningRoutines(), 0);
  // The released goods are reused at once by another box.
  Fill(other, {{"n", "n", "n"}});
  Step(60);
  EXPECT_EQ(board.stars, 0);
  EXPECT_EQ(Names(other, 1), "n,n,n");
  EXPECT_EQ(busy, 0);
  ZEventSystem::Unregister(GameEventIds::RequestGameBusyCount, this);
}

TEST_F(BoardTest, PooledObjectsAreAllBackAfterALevelIsPlayedOutAndTheBoardReset) {
  board.ClearAll();
  // Counts before this level (earlier tests of the process may have filled the pools).
  const size_t goodsOut = TypePool::CreatedCount<Goods>() - TypePool::IdleCount<Goods>();
  const size_t listsOut = ListPool<Goods*>::CreatedCount() - ListPool<Goods*>::IdleCount();
  const size_t tokensOut = TypePool::CreatedCount<GoldGuardToken>() - TypePool::IdleCount<GoldGuardToken>();
  NormalBox* a = board.Add({}, 0, 0);
  NormalBox* b = board.Add({}, 6, 0);
  Fill(a, {{"x", "x", ""}, {"y", "y", ""}});
  Fill(b, {{"x", "y", ""}});
  a->GetGoods(1, 0)->SetGoldCoat(1);
  for (GoodsBox* box : board.boxes) box->OnFilled();
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(DropGoods(b, 0, a, 2));  // x,x,x goes; y,y comes forward
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Names(a, 0), "y,y,-");
  ASSERT_TRUE(DropGoods(b, 1, a, 2));  // y,y,y goes; both boxes are empty
  ASSERT_TRUE(Settle());
  EXPECT_EQ(a->GetLayerCount(), 0);
  EXPECT_EQ(b->GetLayerCount(), 0);
  EXPECT_EQ(board.stars, 2);
  board.ClearAll();
  EXPECT_EQ(TypePool::CreatedCount<Goods>() - TypePool::IdleCount<Goods>(), goodsOut);
  EXPECT_EQ(ListPool<Goods*>::CreatedCount() - ListPool<Goods*>::IdleCount(), listsOut);
  EXPECT_EQ(TypePool::CreatedCount<GoldGuardToken>() - TypePool::IdleCount<GoldGuardToken>(), tokensOut);
  EXPECT_EQ(ListPool<GoldGuardToken*>::CreatedCount(), ListPool<GoldGuardToken*>::IdleCount());
}

TEST_F(BoardTest, AGoodsWithoutAnEntityNameIsRefusedBeforeItReachesAView) {
  NormalBox* box = board.Add();
  Fill(box, {{"a", "b", "c"}});
  Goods* nameless = box->GetGoods(0, 1);
  nameless->EntityName.clear();
  box->RefreshViews(false);
  EXPECT_FALSE(nameless->HasView());
  EXPECT_TRUE(box->GetGoods(0, 0)->HasView());
  EXPECT_TRUE(Logged("goods without an entity name at layer 0 slot 1"));
  ASSERT_TRUE(Settle());
}
