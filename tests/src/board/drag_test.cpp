// Dragging goods through the real input path: mouse and touch events injected into the engine's
// input reach the board at the next frame's snapshot, through BoardTouchInput to the drag.
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "src/board/BoardDrag.h"
#include "src/board/BoardTouchInput.h"
#include "src/board/BoxComponents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnGuideGoodsEliminateOver.h"
#include "src/core/view/UIViewRoot.h"
#include "tests/src/board/BoardTestSupport.h"

namespace {

// The DragHost that the tests hand to BoardDrag. Its fields decide whether a goods may be lifted
// or dropped, and its counters record the calls the drag makes back, so a test can set one
// condition and read the outcome without a running game.
class TestDragHost : public DragHost {
 public:
  TestBoard* board = nullptr;
  // Empty until AddCamera runs. DropRules tests GetAlive for null to build the camera once and
  // share it among its cases.
  engine::Ref<engine::Camera> camera;
  bool playing = true;
  int pauseCount = 0, propInUse = 0, moves = 0, hintsOff = 0;
  // Null lets any goods be lifted; when set, a press on another goods picks up nothing.
  Goods* guide = nullptr;
  bool IsPlaying() const override { return playing; }
  int GetPauseCount() const override { return pauseCount; }
  int GetPropInUseCount() const override { return propInUse; }
  Goods* GetGuideGoods() const override { return guide; }
  engine::Camera* GetDragCamera() const override { return camera.GetAlive(); }
  // Searches by serial number rather than list position, and returns null when no box on the board
  // carries it.
  GoodsBox* FindBox(int serial) const override {
    for (GoodsBox* b : board->boxes)
      if (b->Placement.Serial == serial) return b;
    return nullptr;
  }
  void ShowHint(bool on) override {
    if (!on) ++hintsOff;
  }
  void CountMove() override { ++moves; }
};

class DragTest : public BoardTest {
 protected:
  // The drag keeps working against host, so the board is put into host first. BoardTouchInput is
  // one shared instance that outlives a test, which is why it is given this test's drag here and
  // has it taken away in TearDown.
  void SetUp() override {
    BoardTest::SetUp();
    host.board = &board;
    drag = std::make_unique<BoardDrag>(host);
    BoardTouchInput::Instance().Init();
    BoardTouchInput::Instance().SetDrag(drag.get());
    Step();  // registered managers tick from the frame after
  }
  // Undoes SetUp in reverse: the shared touch input stops and drops its pointer before the drag is
  // destroyed, otherwise it would be left pointing at freed memory. The board of the base class
  // goes last.
  void TearDown() override {
    BoardTouchInput::Instance().Stop();
    BoardTouchInput::Instance().SetDrag(nullptr);
    drag.reset();
    BoardTest::TearDown();
  }
  // A perspective camera in front of the built boxes, looking at them.
  void AddCamera() {
    // Must run before SlotPoint, which projects through host.camera. At z -12 the camera sits 10
    // units from the drag plane, which the tests below expect at z -2.
    engine::GameObject* go = engine::GameObject::Create("GameCamera");
    go->transform().SetPosition({1.9f, 0.9f, -12.f});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->fieldOfView = 20.f;
    host.camera = cam;
  }
  // The screen point of a front slot's collider.
  glm::vec2 SlotPoint(GoodsBox* box, int slot) {
    for (GoodsSlotCollider* c : box->GetRoot()->gameObject()->GetComponentsInChildren<GoodsSlotCollider>())
      if (c->Index == slot) {
        // The collider's centre is an offset in its own space, so it is turned into a world point
        // before the camera projects it. The conversion to vec2 then drops the depth.
        glm::vec3 centre = c->transform().TransformPoint(c->GetComponent<engine::BoxCollider>()->center);
        return glm::vec2(host.camera.GetAlive()->WorldToScreenPoint(centre));
      }
    // Fails the test without stopping it; the zero point only gives the caller something to go on
    // with.
    ADD_FAILURE() << "no collider for slot " << slot;
    return glm::vec2(0.f);
  }
  // Press, move and release the left mouse button, one frame each.
  void MouseDrag(glm::vec2 from, glm::vec2 to) {
    engine::Input& in = engine::Input::Current();
    in.InjectMouseMove(from);
    in.InjectMouseButton(0, true);
    Step();
    // Passes through the halfway point so that the drag sees two separate moves: from (100, 100)
    // to (300, 200) it goes by way of (200, 150).
    in.InjectMouseMove((from + to) * 0.5f);
    Step();
    in.InjectMouseMove(to);
    Step();
    in.InjectMouseButton(0, false);
    Step();
  }
  TestDragHost host;
  std::unique_ptr<BoardDrag> drag;
};

}  // namespace

TEST_F(DragTest, DropRules) {
  // One drop and its expected result. In fromAfter and targetAfter a "-" is a free slot. An empty
  // targetAfter means the target is not compared, as for the single box and for a drop into the
  // source itself.
  struct Case {
    const char* name;
    std::vector<std::string> target;  // the target box's front layer ("" = free)
    int targetKind;                   // 0 normal, 1 single box, 2 no layers
    int dropSlot;
    bool locked, playing, ownBox;
    std::string fromAfter, targetAfter;
    int moves;
  } cases[] = {
      {"free slot", {"a", "", ""}, 0, 1, false, true, false, "-,b,c", "a,x,-", 1},
      {"taken slot goes to the highest free slot", {"", "a", ""}, 0, 1, false, true, false, "-,b,c", "-,a,x", 1},
      {"full box sends it back", {"a", "b", "c"}, 0, 1, false, true, false, "x,b,c", "a,b,c", 0},
      {"locked box sends it back", {"a", "", ""}, 0, 1, true, true, false, "x,b,c", "a,-,-", 0},
      {"not in play sends it back", {"a", "", ""}, 0, 1, false, false, false, "x,b,c", "a,-,-", 0},
      {"box without layers takes it", {}, 2, 0, false, true, false, "-,b,c", "x,-,-", 1},
      {"single box sends it back", {}, 1, 0, false, true, false, "x,b,c", "", 0},
      {"own slot goes to its box's highest free slot", {}, 0, 0, false, true, true, "-,b,x", "", 1},
  };
  // All cases share one board and host, so the board, the move count and the playing flag are
  // reset first; a case that ended out of play would otherwise keep the next one from lifting its
  // goods.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board.ClearAll();
    host.moves = 0;
    host.playing = true;
    GoodsBox* from = board.Add({}, 0, 0);
    // Slot 2 stays free for the own-box case: x released over its own slot 0 lands in slot 2,
    // giving "-,b,x" and one counted move.
    Fill(from, {{"x", "b", ""}});
    GoodsBox* target = nullptr;
    if (!c.ownBox) {
      // Slot 2 of the source is filled so that only "x" can move.
      from->PutGoodsAt(MakeGoods("c"), 0, 2);
      if (c.targetKind == 1) {
        target = board.Add<SingleBox>({3}, 7, 0);
        Fill(target, {{"s"}});
      } else {
        target = board.Add({}, 7, 0);
        // Kind 2 skips this and leaves the box without any layer, so the drop itself has to make
        // the front layer, "x,-,-".
        if (c.targetKind == 0) Fill(target, {c.target});
      }
      target->RefreshViews(true);
    } else {
      target = from;
    }
    from->RefreshViews(true);
    if (!host.camera.GetAlive()) AddCamera();
    if (c.locked) target->AddLock(true);
    glm::vec2 start = SlotPoint(from, 0);
    glm::vec2 end = SlotPoint(target, c.dropSlot);
    engine::Input& in = engine::Input::Current();
    in.InjectMouseMove(start);
    in.InjectMouseButton(0, true);
    Step();
    ASSERT_TRUE(drag->IsDragging());
    // Changed only after the lift. Set earlier, it would stop the pick-up, and the rule for the
    // drop would never be reached.
    host.playing = c.playing;
    in.InjectMouseMove(end);
    Step();
    in.InjectMouseButton(0, false);
    Step();
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_EQ(host.moves, c.moves);
    EXPECT_EQ(Names(from, 0), c.fromAfter);
    if (!c.ownBox && c.targetKind != 1) {
      EXPECT_EQ(Names(target, 0), c.targetAfter);
    }
    if (c.locked) target->RemoveLock(true);
    // Lets glides and other running animations finish before the next case clears the board.
    Settle();
  }
}

TEST_F(DragTest, ATapBeginsAndMovesInOneFrameAndEndsInTheNext) {
  // A full box: the tap's release on its own slot finds no free slot and sends the goods back.
  GoodsBox* box = board.Add({}, 0, 0);
  Fill(box, {{"x", "b", "c"}});
  box->RefreshViews(true);
  AddCamera();
  Goods* x = box->GetGoods(0, 0);
  engine::Transform* view = x->View->Root.GetAlive() ? &x->View->Root.GetAlive()->transform() : nullptr;
  ASSERT_NE(view, nullptr);
  // The view's parent shows whether the goods is being carried: it leaves the slot anchor on the
  // press and is back under it in the release frame.
  engine::Transform* anchor = view->parent();
  engine::Input& in = engine::Input::Current();
  in.InjectMouseMove(SlotPoint(box, 0));
  in.InjectMouseButton(0, true);
  Step();
  // Picked up and already on the drag plane in the same frame.
  ASSERT_EQ(drag->DragGoods, x);
  EXPECT_NE(view->parent(), anchor);
  in.InjectMouseButton(0, false);
  Step();
  EXPECT_EQ(drag->DragGoods, nullptr);
  EXPECT_EQ(view->parent(), anchor);
  EXPECT_EQ(host.moves, 0);
  EXPECT_EQ(Names(box, 0), "x,b,c");
}

TEST_F(DragTest, ADropThatCompletesATripleClearsItAndTellsTheGuide) {
  GoodsBox* from = board.Add({}, 0, 0);
  Fill(from, {{"x", "b", ""}});
  GoodsBox* target = board.Add({}, 7, 0);
  Fill(target, {{"x", "x", ""}, {"c", "d", "e"}});
  from->RefreshViews(true);
  target->RefreshViews(true);
  AddCamera();
  std::vector<bool> told;
  // Only its address is used, as the key that ties the registration to the later Unregister.
  int owner = 0;
  ZEventSystem::Register(GameEventIds::OnGuideGoodsEliminateOver, &owner,
                         ZeventHandler(&owner, [&](const engine::Args& a) { told.push_back(engine::ArgAt<bool>(a, 0)); }));
  engine::Input& in = engine::Input::Current();
  in.InjectMouseMove(SlotPoint(from, 0));
  in.InjectMouseButton(0, true);
  Step();
  in.InjectMouseMove(SlotPoint(target, 2));
  Step();
  in.InjectMouseButton(0, false);
  Step();
  // Unregistered right after the release frame and before Settle, so the event has to be sent in
  // the frame of the drop, not when the elimination has played out.
  ZEventSystem::Unregister(GameEventIds::OnGuideGoodsEliminateOver, &owner);
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_EQ(host.moves, 1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(board.combos, 1);
  // The dropped x completed x,x,x in the front layer; once that is cleared, the layer behind it
  // has come forward.
  EXPECT_EQ(Names(target, 0), "c,d,e");
}

// A frame that took long (a slow machine, a frame that builds a program) holds a whole quick drag:
// the press is seen where it happened, the moves and the release in the frames after it.
TEST_F(DragTest, AQuickDragWithinOneLongFrameLiftsThePressedGoodsAndDropsItWhereReleased) {
  GoodsBox* from = board.Add({}, 0, 0);
  Fill(from, {{"x", "b", ""}});
  GoodsBox* target = board.Add({}, 7, 0);
  Fill(target, {{"c", "d", ""}});
  from->RefreshViews(true);
  target->RefreshViews(true);
  AddCamera();
  Goods* x = from->GetGoods(0, 0);
  engine::Input& in = engine::Input::Current();
  const glm::vec2 a = SlotPoint(from, 0), b = SlotPoint(target, 2);
  in.InjectMouseMove(a);
  in.InjectMouseButton(0, true);
  // Eight even steps, the last exactly on b: from (0, 0) to (80, 40) the first is (10, 5). All of
  // them and the release are queued before a single frame runs.
  for (int i = 1; i <= 8; ++i) in.InjectMouseMove(a + (b - a) * (float(i) / 8.f));
  in.InjectMouseButton(0, false);
  Step();
  EXPECT_EQ(drag->DragGoods, x) << "lifted where the press was";
  // Gives the queued moves and the release frames of their own after the one that handled the
  // press.
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(drag->DragGoods, nullptr);
  EXPECT_EQ(host.moves, 1);
  EXPECT_EQ(Names(from, 0), "-,b,-");
  EXPECT_EQ(Names(target, 0), "c,d,x");
}

TEST_F(DragTest, AReleaseOutsideAnyBoxGlidesBack) {
  GoodsBox* box = board.Add({}, 0, 0);
  Fill(box, {{"x", "b", ""}});
  box->RefreshViews(true);
  AddCamera();
  Goods* x = box->GetGoods(0, 0);
  engine::Transform* view = &x->View->Root.GetAlive()->transform();
  engine::Transform* anchor = view->parent();
  glm::ivec2 screen = engine::RenderSystem::ScreenSize();
  // Screen points count from the bottom left, so this is two pixels inside the top left corner,
  // away from the box.
  MouseDrag(SlotPoint(box, 0), glm::vec2(2.f, float(screen.y) - 2.f));
  EXPECT_EQ(host.moves, 0);
  EXPECT_EQ(Names(box, 0), "x,b,-");
  // The goods belongs to its slot again at once, while its view still has an offset from the
  // anchor. The glide brings that local offset to zero, which is checked after Settle.
  EXPECT_EQ(view->parent(), anchor);
  ASSERT_TRUE(Settle());
  EXPECT_NEAR(glm::length(view->localPosition()), 0.f, 1e-4f);
}

TEST_F(DragTest, WhileDraggedTheGoodsFollowsThePointerOnTheDragPlane) {
  GoodsBox* box = board.Add({}, 0, 0);
  Fill(box, {{"x", "", ""}});
  box->RefreshViews(true);
  AddCamera();
  engine::Input& in = engine::Input::Current();
  in.InjectMouseMove(SlotPoint(box, 0));
  in.InjectMouseButton(0, true);
  Step();
  in.InjectMouseMove(SlotPoint(box, 0) + glm::vec2(30.f, 20.f));
  Step();
  Goods* x = drag->DragGoods;
  ASSERT_NE(x, nullptr);
  EXPECT_NEAR(x->GetCenterPosition().z, -2.f, 1e-3f);
  // Asks for a point unrelated to the pointer, to show that the plane's depth does not depend on
  // where the drag is.
  EXPECT_NEAR(drag->ScreenToDragPoint(10.f, 10.f).z, -2.f, 1e-4f);
  in.InjectMouseButton(0, false);
  Step();
}

TEST_F(DragTest, ASecondFingerNeitherTakesOverNorEndsTheDrag) {
  GoodsBox* box = board.Add({}, 0, 0);
  Fill(box, {{"x", "y", ""}});
  GoodsBox* other = board.Add({}, 7, 0);
  box->RefreshViews(true);
  other->RefreshViews(true);
  AddCamera();
  engine::Input& in = engine::Input::Current();
  in.multiTouchEnabled = true;
  Goods* x = box->GetGoods(0, 0);
  in.InjectTouch(0, SlotPoint(box, 0), engine::TouchPhase::Began);
  Step();
  // Lands on y, which could be lifted by itself, so a takeover would show as y in DragGoods.
  in.InjectTouch(1, SlotPoint(box, 1), engine::TouchPhase::Began);
  Step();
  EXPECT_EQ(drag->DragGoods, x);
  // Ends over a box that would accept the goods. If the second finger could end the drag, x would
  // already be dropped here.
  in.InjectTouch(1, SlotPoint(other, 0), engine::TouchPhase::Ended);
  Step();
  EXPECT_EQ(drag->DragGoods, x);
  // The first finger never sent a move; the position carried by its end event alone decides that x
  // lands in slot 0 of the other box.
  in.InjectTouch(0, SlotPoint(other, 0), engine::TouchPhase::Ended);
  Step();
  EXPECT_EQ(drag->DragGoods, nullptr);
  EXPECT_EQ(Names(other, 0), "x,-,-");
  EXPECT_EQ(Names(box, 0), "-,y,-");
  EXPECT_EQ(host.moves, 1);
}

TEST_F(DragTest, ACanceledTouchAndARaisedInputBlockSendTheGoodsBack) {
  GoodsBox* box = board.Add({}, 0, 0);
  Fill(box, {{"x", "", ""}});
  GoodsBox* other = board.Add({}, 7, 0);
  box->RefreshViews(true);
  other->RefreshViews(true);
  AddCamera();
  engine::Input& in = engine::Input::Current();
  in.InjectTouch(0, SlotPoint(box, 0), engine::TouchPhase::Began);
  Step();
  ASSERT_TRUE(drag->IsDragging());
  // Canceled over a box with room, so x staying in its own box proves that a cancel is not treated
  // as a drop.
  in.InjectTouch(0, SlotPoint(other, 0), engine::TouchPhase::Canceled);
  Step();
  EXPECT_FALSE(drag->IsDragging());
  EXPECT_EQ(Names(box, 0), "x,-,-");

  UIViewRoot* root = UIViewRoot::Build();
  ASSERT_NE(root, nullptr);
  in.InjectMouseMove(SlotPoint(box, 0));
  in.InjectMouseButton(0, true);
  Step();
  ASSERT_TRUE(drag->IsDragging());
  // The button is still down here; the block alone must end the drag by the next frame.
  root->BlockInput();
  Step();
  EXPECT_FALSE(drag->IsDragging());
  // The release under the block and the touches while it lasts reach nothing.
  in.InjectMouseMove(SlotPoint(other, 0));
  in.InjectMouseButton(0, false);
  Step();
  in.InjectMouseMove(SlotPoint(box, 0));
  in.InjectMouseButton(0, true);
  Step();
  EXPECT_FALSE(drag->IsDragging());
  EXPECT_EQ(Names(box, 0), "x,-,-");
  EXPECT_EQ(host.moves, 0);
  root->UnblockInput();
  in.InjectMouseButton(0, false);
  Step();
}

TEST_F(DragTest, NoPickUpOutOfPlayWhilePausedDuringAPropOnCoveredOrOtherThanTheGuideGoods) {
  GoodsBox* box = board.Add({}, 0, 0);
  Fill(box, {{"x", "y", ""}});
  box->RefreshViews(true);
  AddCamera();
  // Reports whether a press lifts the goods, read before the release because the release ends the
  // drag. With slot 2 free, a successful pick may move its goods, as the own-slot case of
  // DropRules shows, so the later checks use slot 0.
  auto tryPick = [&](int slot) {
    engine::Input& in = engine::Input::Current();
    in.InjectMouseMove(SlotPoint(box, slot));
    in.InjectMouseButton(0, true);
    Step();
    bool picked = drag->IsDragging();
    in.InjectMouseButton(0, false);
    Step();
    return picked;
  };
  host.playing = false;
  EXPECT_FALSE(tryPick(0));
  host.playing = true;
  // Each condition is put back before the next is set, so a refused pick has exactly one cause.
  host.pauseCount = 1;
  EXPECT_FALSE(tryPick(0));
  host.pauseCount = 0;
  host.propInUse = 1;
  EXPECT_FALSE(tryPick(0));
  host.propInUse = 0;
  host.guide = box->GetGoods(0, 1);
  EXPECT_FALSE(tryPick(0));
  // The one pick that must succeed; it shows that the refusals around it do not come from presses
  // missing the slot.
  EXPECT_TRUE(tryPick(1));
  host.guide = nullptr;
  box->GetGoods(0, 0)->CoverCount = 1;
  EXPECT_FALSE(tryPick(0));
  box->GetGoods(0, 0)->CoverCount = 0;
}

TEST_F(DragTest, OneLockChainLinkPerEliminationOnScreenTargetsOnly) {
  GoodsBox* a = board.Add({}, 0, 0);
  GoodsBox* b = board.Add({}, 7, 0);
  GoodsBox* hidden = board.Add({}, 14, 0);
  a->AttachLockChain(1);
  b->AttachLockChain(2);
  hidden->AttachLockChain(1);
  auto onScreen = [&](const GoodsBox* box) { return box != hidden; };
  std::vector<GoodsBox*> chained{a, b, hidden};
  // -1 means no target chosen yet. The call takes the index by reference and keeps it between
  // eliminations.
  int target = -1;
  // One link plus two makes three, so the three steps bring the sum to 2, 1 and 0. Only the sum is
  // checked, which leaves open which box is hit first.
  int links = a->GetChainLinks() + b->GetChainLinks();
  // Every elimination breaks exactly one link of an on-screen box; the hidden one is never the target.
  for (int step = 0; step < 3; ++step) {
    BoardDrag::ConsumeLockChainLink(chained, target, onScreen);
    EXPECT_EQ(a->GetChainLinks() + b->GetChainLinks(), links - step - 1);
    EXPECT_EQ(hidden->GetChainLinks(), 1);
  }
  // Nothing left on screen: the next elimination drops the spent target and breaks nothing.
  BoardDrag::ConsumeLockChainLink(chained, target, onScreen);
  EXPECT_EQ(target, -1);
  // The boxes whose chains are used up have left the list; the hidden one stays with its link
  // intact.
  EXPECT_EQ(chained, std::vector<GoodsBox*>{hidden});
  EXPECT_EQ(hidden->GetChainLinks(), 1);
  // A target index beyond the list is dropped instead of read.
  target = 5;
  BoardDrag::ConsumeLockChainLink(chained, target, [](const GoodsBox*) { return false; });
  EXPECT_EQ(target, -1);
}

TEST_F(DragTest, TouchingAChainedBoxAsksForItsVideoAndPicksNothing) {
  GoodsBox* box = board.Add({}, 0, 0);
  Fill(box, {{"x", "", ""}});
  box->RefreshViews(true);
  box->AttachLockChain(1);
  AddCamera();
  engine::Input& in = engine::Input::Current();
  in.InjectMouseMove(SlotPoint(box, 0));
  in.InjectMouseButton(0, true);
  Step();
  EXPECT_FALSE(drag->IsDragging());
  // The request comes with the press itself, before the button is released.
  EXPECT_EQ(board.videosPlayed, 1);
  in.InjectMouseButton(0, false);
  Step();
}
