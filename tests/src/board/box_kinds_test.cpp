// The box kinds under a manual clock: lock, round, switch, drop, move and single boxes.
#include "tests/src/board/BoardTestSupport.h"

#include "src/board/BoxComponents.h"

namespace {

std::string TextOf(const engine::Ref<WorldText>& t) { return t.GetAlive() ? t->text() : "<none>"; }

}  // namespace

TEST_F(BoardTest, ALockBoxIsBlockedUntilItsLastLinkBreaks) {
  // The second number becomes ChainLinks, so this box starts with 3 links, which are drawn by just
  // two chain objects. The label carries the real count.
  LockBox* box = board.Add<LockBox>({0, 3});
  ASSERT_TRUE(box->ChainView.GetAlive());
  EXPECT_EQ(box->ChainLinks, 3);
  EXPECT_TRUE(box->IsBlocked());
  EXPECT_FALSE(box->IsOpen());
  EXPECT_EQ(TextOf(box->ChainView->CountTmp), "3");
  EXPECT_EQ(box->ChainView->Chains.size(), 2u);
  EXPECT_TRUE(box->TryBreakChainLink());
  // Breaking a link while others remain plays the shake state: 3 to 2 here. The break state is
  // expected once the third call brings the count to 0 and the block is lifted.
  EXPECT_EQ(box->ChainView->Chains[0]->currentState(), LockBoxChain::ShakeState);
  EXPECT_TRUE(box->TryBreakChainLink());
  EXPECT_TRUE(box->IsBlocked());
  EXPECT_TRUE(box->TryBreakChainLink());
  EXPECT_FALSE(box->IsBlocked());
  EXPECT_TRUE(box->IsOpen());
  EXPECT_EQ(box->ChainView->Chains[0]->currentState(), LockBoxChain::BreakState);
  EXPECT_FALSE(box->ChainView->ContentGo->activeSelf());
  EXPECT_FALSE(box->TryBreakChainLink());

  // A second unblock lowers nothing: a video finishing for a box already at 0 keeps the other
  // blocks (here a closed switch's) in place.
  box->AddLock(true);
  // Naming this box as the one waiting for a video lets the callback past the serial check, so it
  // really reaches a chain with 0 links. The block added above must then still count 1.
  board.PendingLockBoxSerial = box->Placement.Serial;
  box->OnRewardedVideoFinished(GoodsBox::LockBoxPlacement);
  EXPECT_EQ(box->BlockCount, 1);
  box->RemoveLock(true);
  box->AttachLockChain(0);
  box->AttachLockChain(0);
  EXPECT_EQ(box->BlockCount, 0);

  // With 0 links no chain view is made and the box starts unblocked, so ChainView has to be tested
  // before it is used.
  LockBox* plain = board.Add<LockBox>({0, 0});
  EXPECT_FALSE(plain->ChainView.GetAlive());
  EXPECT_FALSE(plain->IsBlocked());
}

TEST_F(BoardTest, TheLockBoxVideoUnlocksOnlyTheBoxThatAskedForIt) {
  board.videoReady = true;
  LockBox* asking = board.Add<LockBox>({0, 2});
  LockBox* other = board.Add<LockBox>({0, 2});
  EXPECT_TRUE(asking->TryRequestVideoUnlock());
  EXPECT_EQ(board.videosPlayed, 1);
  EXPECT_EQ(board.PendingLockBoxSerial, asking->Placement.Serial);
  // The callback must match both the pending serial and the placement name. This call has the
  // right placement on the wrong box; the next has the right box with another placement. Neither
  // may unlock anything.
  other->OnRewardedVideoFinished(GoodsBox::LockBoxPlacement);
  asking->OnRewardedVideoFinished("v_other");
  EXPECT_TRUE(asking->IsBlocked());
  EXPECT_TRUE(other->IsBlocked());
  asking->OnRewardedVideoFinished(GoodsBox::LockBoxPlacement);
  EXPECT_FALSE(asking->IsBlocked());
  // One finished video removes both remaining links at once, unlike TryBreakChainLink, which takes
  // one. With none left, a further request is refused.
  EXPECT_EQ(asking->ChainLinks, 0);
  EXPECT_FALSE(asking->TryRequestVideoUnlock());
  EXPECT_TRUE(other->IsBlocked());
}

TEST_F(BoardTest, ARoundBoxCountsEliminationsThenHandsItsLayersToOtherBoxes) {
  RoundBox* round = board.Add<RoundBox>({0, 3}, 0, 0);
  NormalBox* a = board.Add({}, 6, 0);
  NormalBox* b = board.Add({}, 12, 0);
  SingleBox* single = board.Add<SingleBox>({1}, 18, 0);
  Fill(round, {{"p", "q", "r"}, {"s", "t", "u"}});
  Fill(a, {{"m", "m", "m"}, {"n", "", ""}});
  Fill(b, {{"k", "", ""}});
  Fill(single, {{"w"}});
  ASSERT_TRUE(round->RoundView.GetAlive());
  EXPECT_EQ(TextOf(round->RoundView->RoundBoxCountTmp), "Last:3");
  board.NotifyBoxesOfElimination(nullptr, true);  // a prop removal does not count
  EXPECT_EQ(round->RoundsLeft, 3);
  // Two counted eliminations take the rounds from 3 to 1, and the box stays open with its counter
  // shown. The third one below closes it.
  board.NotifyBoxesOfElimination(nullptr, false);
  board.NotifyBoxesOfElimination(nullptr, false);
  EXPECT_EQ(TextOf(round->RoundView->RoundBoxCountTmp), "Last:1");
  EXPECT_TRUE(round->RoundView->RoundBoxCountGo->activeSelf());
  EXPECT_TRUE(round->IsOpen());
  board.NotifyBoxesOfElimination(nullptr, false);
  EXPECT_FALSE(round->IsOpen());
  EXPECT_TRUE(round->IsBlocked());
  EXPECT_FALSE(round->RoundView->RoundBoxCountGo->activeSelf());
  EXPECT_TRUE(round->RoundView->RoundBoxCloseGo->activeSelf());
  EXPECT_EQ(round->GetLayerCount(), 0);
  // One layer per receiver, behind their own, never into the single box; a (with a back layer)
  // comes first.
  EXPECT_EQ(Names(a, 2), "p,q,r");
  // A handed layer sits at the index equal to the receiver's own layer count: a held two, so it is
  // found at 2, and b held one, so it is found at 1.
  EXPECT_EQ(Names(b, 1), "s,t,u");
  EXPECT_EQ(single->GetLayerCount(), 1);
  EXPECT_TRUE(Logged("_distributeRecords ["));
  // An elimination after the close must not block the box a second time, so the count stays 1.
  board.NotifyBoxesOfElimination(nullptr, false);
  EXPECT_EQ(round->BlockCount, 1);
}

TEST_F(BoardTest, ARoundBoxWithTooFewReceiversKeepsItsLayersAndStaysBlocked) {
  RoundBox* round = board.Add<RoundBox>({0, 1}, 0, 0);
  NormalBox* a = board.Add({}, 6, 0);
  Fill(round, {{"p", "q", "r"}, {"s", "t", "u"}});
  Fill(a, {{"m", "", ""}});
  // The single round ends here with two layers to place and one receiver. The handover is all or
  // nothing: a does not get even the one layer it could take, yet the box is blocked all the same.
  board.NotifyBoxesOfElimination(nullptr, false);
  EXPECT_TRUE(round->IsBlocked());
  EXPECT_EQ(round->GetLayerCount(), 2);
  EXPECT_EQ(a->GetLayerCount(), 1);
  EXPECT_TRUE(Logged("当前商品层数2，柜子数1不足"));
}

TEST_F(BoardTest, ARoundBoxWhoseOwnEliminationEndsItsRoundsClearsThatLayerInsteadOfHandingItOver) {
  RoundBox* round = board.Add<RoundBox>({0, 1}, 0, 0);
  NormalBox* a = board.Add({}, 6, 0);
  Fill(round, {{"p", "p", "p"}, {"s", "t", "u"}});
  Fill(a, {{"m", "", ""}});
  // OnFilled sets off the elimination of the p triple that round already holds, which uses up its
  // only round. The s,t,u layer behind it is then the one left to hand over, and it lands behind
  // a's own layer at index 1.
  for (GoodsBox* b : board.boxes) b->OnFilled();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(board.stars, 1);
  EXPECT_EQ(round->GetLayerCount(), 0);
  EXPECT_EQ(Names(a, 1), "s,t,u");
  EXPECT_TRUE(round->IsBlocked());
}

TEST_F(BoardTest, ASwitchBoxOpensAndClosesOnItsPeriod) {
  SwitchBox* box = board.Add<SwitchBox>({0, 5});
  ASSERT_TRUE(box->SwitchView.GetAlive());
  EXPECT_TRUE(box->IsOpen());
  EXPECT_EQ(TextOf(box->SwitchView->TimeTmp), "00:05");
  // Stepping the engine does not tick the box here, so both are advanced together. Seconds become
  // frames at 60 per second, rounded to the nearest: 4.9 gives 294 and 0.2 gives 12, which puts
  // the clock at 5.1 seconds, just past the period.
  auto runFor = [&](float seconds) {
    int frames = static_cast<int>(seconds * 60.f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      Step(1);
      box->Tick();
    }
  };
  runFor(4.9f);
  EXPECT_TRUE(box->IsOpen());
  // About 0.1 seconds remain, and the label drops the fraction, so it reads zero while the box is
  // still open.
  EXPECT_EQ(TextOf(box->SwitchView->TimeTmp), "00:00");
  runFor(0.2f);
  EXPECT_FALSE(box->IsOpen());
  EXPECT_TRUE(box->IsBlocked());
  EXPECT_TRUE(box->SwitchView->CloseGo->activeSelf());
  runFor(5.f);
  EXPECT_TRUE(box->IsOpen());
  EXPECT_FALSE(box->IsBlocked());

  // Without a second number the box starts closed and its period comes out as 1 second. The 63
  // frames below last 1.05 seconds, enough for one toggle and too short for two.
  SwitchBox* toggling = board.Add<SwitchBox>({0});
  EXPECT_FALSE(toggling->IsOpen());
  EXPECT_EQ(toggling->Period, 1.f);
  for (int i = 0; i < 63; ++i) {
    Step(1);
    toggling->Tick();
  }
  EXPECT_TRUE(toggling->IsOpen());
}

TEST_F(BoardTest, ADropBoxAcceleratesTowardsItsTarget) {
  DropBox* box = board.Add<DropBox>({}, 0, 10);
  box->SetLocalPosition(0.f, 3.f, 0.75f);
  box->StartFall(0.f, 0.f, false);
  auto y = [&] { return box->GetRoot()->localPosition().y; };
  Step(1);
  box->Tick();
  // The first tick falls 10/60 + 1/60, about 0.183, and the second 11/60 + 1/60 = 0.2, so the
  // speed grows by 1 from one tick to the next.
  EXPECT_NEAR(y(), 3.f - (10.f / 60.f + 1.f / 60.f), 1e-4f);
  Step(1);
  box->Tick();
  EXPECT_NEAR(y(), 3.f - (10.f / 60.f + 1.f / 60.f) - (11.f / 60.f + 1.f / 60.f), 1e-4f);
  // The cap of 120 ticks ends the loop even if the box never lands. The exact 0 checked afterwards
  // shows that the last step stops on the target instead of passing it.
  for (int i = 0; i < 120 && box->Falling; ++i) {
    Step(1);
    box->Tick();
  }
  EXPECT_FALSE(box->Falling);
  EXPECT_FLOAT_EQ(y(), 0.f);
  // A delayed fall starts late; an immediate one jumps.
  box->SetLocalPosition(0.f, 2.f, 0.75f);
  box->StartFall(1.f, 0.5f, false);
  // Twenty frames are a third of a second, less than the 0.5 second delay, so the tick must leave
  // the box at 2.
  Step(20);
  box->Tick();
  EXPECT_FLOAT_EQ(y(), 2.f);
  box->StartFall(0.5f, 0.f, true);
  EXPECT_FLOAT_EQ(y(), 0.5f);
}

TEST_F(BoardTest, MoveBoxLightsRunAlongTheBox) {
  MoveBox* forward = board.Add<MoveBox>({0, 1});
  MoveBox* backward = board.Add<MoveBox>({0, 0});
  ASSERT_EQ(forward->LightsOn.size(), 13u);
  auto lit = [](MoveBox* b) {
    std::string s;
    for (size_t i = 0; i < b->LightsOn.size(); ++i)
      if (b->LightsOn[i]->activeSelf()) s += std::to_string(i) + " ";
    return s;
  };
  // A single long frame of 0.35 seconds. The expected lights fit a band of five moving one light
  // per 0.1 seconds: its head is at 3 here, with the part before light 0 cut off, and at 10 after
  // 1.05 seconds.
  harness->Step(1, 0.35f);
  forward->Tick();
  backward->Tick();
  EXPECT_EQ(lit(forward), "0 1 2 3 ");
  EXPECT_EQ(lit(backward), "");
  harness->Step(1, 0.7f);
  forward->Tick();
  backward->Tick();
  EXPECT_EQ(lit(forward), "6 7 8 9 10 ");
  EXPECT_EQ(lit(backward), "6 7 8 9 10 ");
  // The unlit picture is the inverse of the lit one: light 6 is on, so its off object is hidden,
  // while light 0 is off and shows it.
  EXPECT_FALSE(forward->LightsOff[6]->activeSelf());
  EXPECT_TRUE(forward->LightsOff[0]->activeSelf());
  EXPECT_FALSE(forward->SitsOnRowBase());
}

TEST_F(BoardTest, ASingleBoxIsEmptiedByDraggingItsGoodsAway) {
  SingleBox* single = board.Add<SingleBox>({3}, 0, 0);
  NormalBox* other = board.Add({}, 6, 0);
  Fill(single, {{"a"}, {"b"}, {"c"}});
  EXPECT_EQ(single->GetFixedGoodsCount(), 3);
  for (GoodsBox* b : board.boxes) b->OnFilled();
  ASSERT_TRUE(single->ProgressView.GetAlive());
  EXPECT_EQ(TextOf(single->ProgressView->CountTmp), "3");
  EXPECT_EQ(single->Anchors.size(), 1u);
  EXPECT_EQ(single->GetGoods(1, 0)->View, nullptr);  // one drawn layer
  for (int slot = 0; slot < 3; ++slot) {
    // Each pass follows the order of a real drop: move the goods, tell the source its layers
    // changed, let the target look for a triple, then bring the next layer forward. Settling
    // before the next pass matters, because MoveFrontGoods takes from layer 0.
    ASSERT_TRUE(single->MoveFrontGoods(0, other, slot));
    single->OnLayersChanged();
    other->TryEliminate(single);
    single->StartLayerAdvance();
    ASSERT_TRUE(Settle());
  }
  EXPECT_EQ(single->GetLayerCount(), 0);
  EXPECT_EQ(TextOf(single->ProgressView->CountTmp), "0");
  EXPECT_EQ(Names(other, 0), "a,b,c");
  SingleBox2* two = board.Add<SingleBox2>({2});
  EXPECT_EQ(two->Anchors.size(), 2u);
  EXPECT_EQ(two->GetShownLayerCount(), 1);
}
