// Rows of scroll and move boxes, drop columns and ladybug hops under a manual clock.
#include "tests/src/board/BoardTestSupport.h"

#include "src/board/BoardMotion.h"

namespace {

class MotionTest : public BoardTest {
 protected:
  template <class T>
  T* Place(std::vector<int> params, int column, int row) {
    T* box = board.Add<T>(std::move(params), column, row);
    glm::vec3 p = BoardMotion::GetBoxCenter(column, row, 6, box->SitsOnRowBase(), glm::vec3(0.f));
    box->SetLocalPosition(p.x, p.y, p.z);
    return box;
  }
  // Frames of 1/60 s, ticking the motion as the controller does.
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds * 60.f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      motion.Tick(board.boxes);
      Step(1);
    }
  }
  void TearDown() override {
    motion.Reset();
    BoardTest::TearDown();
  }
  static float ColumnX(int column) { return BoardMotion::GetBoxCenter(column, 0, 6, false, glm::vec3(0.f)).x; }
  BoardMotion motion;
};

}  // namespace

TEST_F(MotionTest, AScrollRowStepsOneBoxWidthAndWrapsOntoItsCopies) {
  ScrollBox* left = Place<ScrollBox>({0, 1}, 0, 2);
  ScrollBox* right = Place<ScrollBox>({0, 1}, 6, 2);
  BoardMotion::RegisterRowBox(motion.ScrollRows, left);
  BoardMotion::RegisterRowBox(motion.ScrollRows, right);
  ASSERT_EQ(motion.ScrollRows.size(), 1u);
  EXPECT_TRUE(motion.ScrollRows[0].MovesRight);
  EXPECT_EQ(motion.ScrollRows[0].Copies, 2);
  int serial = 100;
  std::vector<int> copyColumns;
  BoardMotion::AddRowCopies(motion.ScrollRows, serial, [&](const BoxPlacement& p) {
    copyColumns.push_back(p.Column);
    ScrollBox* copy = Place<ScrollBox>(p.Params, p.Column, p.Row);
    copy->Placement.Serial = p.Serial;
    copy->AddedInPlay = true;
    BoardMotion::RegisterRowBox(motion.ScrollRows, copy);
  });
  EXPECT_EQ(copyColumns, (std::vector<int>{-6, -12}));
  EXPECT_EQ(serial, 102);
  EXPECT_EQ(motion.ScrollRows[0].MinColumn, -12);
  EXPECT_EQ(motion.ScrollRows[0].MaxColumn, 6);

  Run(1.f);  // mid-step: sliding right; the columns change as the step starts
  engine::SequencePtr first = motion.ScrollRowTween;
  ASSERT_TRUE(first);
  EXPECT_GT(right->GetRoot()->localPosition().x, ColumnX(6));
  EXPECT_EQ(right->Column, -12);
  EXPECT_EQ(left->Column, 6);
  for (int i = 0; i < 400 && first->IsActive(); ++i) {
    motion.Tick(board.boxes);
    Step(1);
  }
  EXPECT_FALSE(motion.ScrollRowTween);
  // The box past the end slid one step and jumped to the far end; the others moved one width.
  EXPECT_NEAR(right->GetRoot()->localPosition().x, ColumnX(-12) + BoardMotion::StepScale, 1e-4f);
  EXPECT_NEAR(left->GetRoot()->localPosition().x, ColumnX(6) + BoardMotion::StepScale, 1e-4f);
  motion.Tick(board.boxes);
  EXPECT_TRUE(motion.ScrollRowTween);  // the next step follows without a pause
  EXPECT_EQ(right->Column, -6);
}

TEST_F(MotionTest, MoveRowsStepOncePerMoveOneAfterAnother) {
  MoveBox* box = Place<MoveBox>({0, 0}, 6, 1);
  BoardMotion::RegisterRowBox(motion.MoveRows, box);
  MoveBox* other = Place<MoveBox>({0, 0}, 12, 1);
  BoardMotion::RegisterRowBox(motion.MoveRows, other);
  Run(2.f);
  EXPECT_EQ(box->Column, 6);  // no move, no step
  motion.OnMove();
  Run(0.5f);
  motion.OnMove();
  motion.OnMove();
  motion.OnMove();
  Run(0.6f);
  EXPECT_EQ(motion.MoveStepsPending, 3);
  // Moving left: 6 -> (past MinColumn) 12, 12 -> 6, ...
  Run(3.1f);
  EXPECT_EQ(motion.MoveStepsPending, 0);
  EXPECT_FALSE(motion.MoveRowTween);
  EXPECT_EQ(box->Column, 6);   // four steps of a two-box row bring it back
  EXPECT_EQ(other->Column, 12);
}

TEST_F(MotionTest, DropBoxesCloseAGapFromTheBottomUp) {
  DropBox* bottom = Place<DropBox>({}, 0, 0);
  DropBox* middle = Place<DropBox>({}, 0, 4);
  DropBox* top = Place<DropBox>({}, 0, 8);
  for (DropBox* d : {top, bottom, middle}) motion.AddDropBox(d);
  ASSERT_EQ(motion.DropColumns.size(), 1u);
  EXPECT_EQ(motion.DropColumns[0].Boxes[0], bottom);
  Run(0.5f);
  EXPECT_FALSE(middle->Falling);
  bottom->SetActive(false);  // emptied
  motion.Tick(board.boxes);
  EXPECT_EQ(middle->Row, 0);
  EXPECT_EQ(top->Row, 4);
  EXPECT_TRUE(middle->Falling);
  EXPECT_NEAR(top->FallStartTime - middle->FallStartTime, 0.05f, 1e-4f);
  Step(1);
  motion.Tick(board.boxes);
  EXPECT_LT(middle->GetRoot()->localPosition().y, 4 * BoardMotion::RowHeight);
  Step(1);
  const float topBefore = top->GetRoot()->localPosition().y;
  EXPECT_FLOAT_EQ(topBefore, 8 * BoardMotion::RowHeight);  // still waiting out its delay
  Run(1.f);
  EXPECT_FALSE(middle->Falling);
  EXPECT_FALSE(top->Falling);
  EXPECT_FLOAT_EQ(middle->GetRoot()->localPosition().y, 0.f);
  EXPECT_FLOAT_EQ(top->GetRoot()->localPosition().y, 4 * BoardMotion::RowHeight);
}

TEST_F(MotionTest, LadyBugsHopToOtherUncoveredGoodsAfterAMoveAndStayWithoutTargets) {
  NormalBox* a = Place<NormalBox>({}, 0, 0);
  NormalBox* b = Place<NormalBox>({}, 6, 0);
  LockBox* locked = Place<LockBox>({0, 2}, 12, 0);
  Fill(a, {{"x", "y", ""}});
  Fill(b, {{"z", "", ""}});
  Fill(locked, {{"w", "", ""}});
  for (GoodsBox* box : board.boxes) box->OnFilled();
  ASSERT_TRUE(Settle());
  Goods* bugged = a->GetGoods(0, 0);
  bugged->SetLadyBug(true);
  b->GetGoods(0, 0)->SetLockChain(true);  // covered: not a target
  motion.OnMove();
  motion.Tick(board.boxes);
  EXPECT_TRUE(motion.IsLadyBugMoving());
  Run(1.f);
  EXPECT_FALSE(motion.IsLadyBugMoving());
  EXPECT_EQ(motion.LadyBugMovesPending, 0);
  // The only uncovered goods of an open front layer is y.
  EXPECT_FALSE(bugged->HasLadyBug);
  Goods* y = a->GetGoods(0, 1);
  EXPECT_TRUE(y->HasLadyBug);
  EXPECT_EQ(y->View->LadyBug->transform().parent(), y->View->CenterTransform());
  EXPECT_FALSE(locked->GetGoods(0, 0)->HasLadyBug);

  // No target left (x is covered by nothing but is now the only other goods; cover it too).
  bugged->SetLockChain(true);
  motion.OnMove();
  Run(1.f);
  EXPECT_TRUE(y->HasLadyBug);
}
