// The per-frame play of the controller: the combo window and the stars, the countdown and the
// freeze, the dead end and its shuffle guide, the idle hint, the move rows stepping once per move,
// the lock-chain link of an elimination and the desktop camera keys.
#include <map>

#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/FlyGameStar.h"
#include "src/core/ids/event/OnGameComboChange.h"
#include "src/core/ids/event/OnGuideUseShuffle.h"
#include "src/core/ids/event/OnShowCombo.h"
#include "src/core/ids/event/OnShowFreezeTime.h"
#include "src/levels/GameConst.h"
#include "tests/src/board/controller/ControllerFixture.h"
#include "tests/support/ScriptedPlayer.h"

using namespace controller_test;

namespace {

// Counts the game events of the play and keeps their last arguments.
struct Events {
  std::map<GameEventId, int> count;
  std::map<GameEventId, engine::Args> last;
  explicit Events(std::initializer_list<GameEventId> ids) {
    for (GameEventId id : ids)
      ZEventSystem::Register(id, this, ZeventHandler(static_cast<const void*>(this), [this, id](const engine::Args& a) {
                               ++count[id];
                               last[id] = a;
                             }));
  }
  Events(const Events&) = delete;
  ~Events() {
    for (auto& [id, n] : count) ZEventSystem::Unregister(id, this);
  }
};

class PlayLoopTest : public ControllerTest {
 protected:
  // Level 1 started and in play, its boxes past their entrance.
  void StartPlaying(int level = 1) {
    Start(Level(level));
    ASSERT_TRUE(harness->StepUntil([&] { return gc->State == GameState::Play && gc->AreAllBoxesIdle(); }, 600));
    Step(30);
  }
  // Every free front slot of every box but `except` gets a goods, no three of a name in a front.
  void FillFronts(const GoodsBox* except = nullptr) {
    const char* names[] = {"apple", "cola_can", "donut"};
    int k = 0;
    for (GoodsBox* b : gc->Boxes) {
      if (b == except || b->GetFixedGoodsCount() > 0) continue;
      for (int s = 0; s < b->GetSlotCount(); ++s)
        if (!b->GetGoods(0, s)) {
          Goods* g = MakeGoods(names[k++ % 3]);
          b->PutGoodsAt(g, 0, s);
        }
    }
  }
};

}  // namespace

TEST_F(PlayLoopTest, ComboStepsTheirWindowsStarsAndCap) {
  StartPlaying();
  Events ev{GameEventIds::FlyGameStar, GameEventIds::OnGameComboChange, GameEventIds::OnShowCombo};
  // Step n of a combo (1-based): the window it gets, the stars of the elimination that makes it.
  struct Step {
    int step;
    float window;
    int stars;
  } steps[] = {{1, 9.f, 1}, {2, 9.f, 2}, {4, 9.f, 2}, {5, 9.f, 3}, {6, 7.f, 3}, {10, 7.f, 3},
               {11, 6.f, 3}, {15, 6.f, 3}, {16, 5.f, 3}, {20, 5.f, 3}, {21, 5.f, 3}};
  int done = 0;
  for (const Step& s : steps) {
    while (done < s.step) {
      gc->FlyStar(glm::vec3(1.f));
      gc->AddCombo();
      ++done;
    }
    EXPECT_EQ(engine::ArgAt<int>(ev.last[GameEventIds::FlyGameStar], 1), s.stars) << "step " << s.step;
    EXPECT_EQ(gc->ComboTimer, glm::vec2(s.window)) << "step " << s.step;
    EXPECT_EQ(gc->Combo, std::min(s.step, 20)) << "step " << s.step;
  }
  EXPECT_EQ(gc->ComboSteps, 21);
  EXPECT_EQ(gc->ComboRuns, 1) << "the 21st step of one combo starts no run";
  EXPECT_EQ(gc->MaxCombo, 20);
  EXPECT_EQ(ev.count[GameEventIds::OnGameComboChange], 21);
  // Without a HUD the stars count as they fly: 1 + 2*3 + 3*17.
  EXPECT_EQ(gc->Stars, 1 + 2 * 3 + 3 * 17);
  EXPECT_TRUE(Logged("连击20次！"));

  // The double star doubles a flight.
  gc->DoubleStar = true;
  gc->FlyStar(glm::vec3(0.f));
  EXPECT_EQ(engine::ArgAt<int>(ev.last[GameEventIds::FlyGameStar], 1), 6);
  // The combo display needs two.
  gc->ShowCombo(glm::vec3(0.f), 1);
  EXPECT_EQ(ev.count[GameEventIds::OnShowCombo], 0);
  gc->ShowCombo(glm::vec3(0.f), 2);
  EXPECT_EQ(ev.count[GameEventIds::OnShowCombo], 1);
  EXPECT_EQ(engine::ArgAt<int>(ev.last[GameEventIds::OnShowCombo], 0), 2);

  // The window runs out in play: the combo ends, once.
  const int changes = ev.count[GameEventIds::OnGameComboChange];
  harness->Step(9, 0.5f);
  EXPECT_EQ(gc->Combo, 20) << "5 s of window are not over after 4.5 s";
  harness->Step(2, 0.5f);
  EXPECT_EQ(gc->Combo, 0);
  EXPECT_EQ(gc->ComboTimer.x, 0.f);
  EXPECT_TRUE(Logged("连击中断"));
  EXPECT_EQ(ev.count[GameEventIds::OnGameComboChange], changes + 1);
  // The next step starts a new run with the first window.
  gc->AddCombo();
  EXPECT_EQ(gc->ComboRuns, 2);
  EXPECT_EQ(gc->ComboTimer, glm::vec2(9.f));
}

TEST_F(PlayLoopTest, TheCountdownStopsAtZeroTheFreezeAndPauseHoldItAndTimeUpLoses) {
  StartPlaying();
  Events ev{GameEventIds::OnShowFreezeTime};
  // Paused or during a guide the clock stands still.
  const float left = gc->TimeLeft, used = gc->TimeUsed;
  gc->PauseCount = 1;
  harness->Step(10, 0.5f);
  gc->PauseCount = 0;
  gc->GuideActive = true;
  harness->Step(10, 0.5f);
  gc->GuideActive = false;
  EXPECT_EQ(gc->TimeLeft, left);
  EXPECT_EQ(gc->TimeUsed, used);
  // Frozen: neither changes, and the end of the freeze is announced once.
  gc->FreezeTime = 2.f;
  harness->Step(3, 0.5f);
  EXPECT_EQ(gc->TimeLeft, left);
  EXPECT_NEAR(gc->FreezeTime, 0.5f, 1e-5f);
  harness->Step(2, 0.5f);
  EXPECT_EQ(gc->FreezeTime, 0.f);
  EXPECT_EQ(ev.count[GameEventIds::OnShowFreezeTime], 1);
  EXPECT_FALSE(engine::ArgAt<bool>(ev.last[GameEventIds::OnShowFreezeTime], 0, true));
  EXPECT_NEAR(gc->TimeLeft, left - 0.5f, 1e-4f) << "the frame that ended the freeze counts down the next";

  // A frame longer than the time left ends the countdown at exactly 0.
  gc->TimeLeft = 0.25f;
  const float usedBefore = gc->TimeUsed;
  harness->Step(1, 1.f);
  EXPECT_EQ(gc->TimeLeft, 0.f);
  EXPECT_FLOAT_EQ(gc->TimeUsed, usedBefore + 0.25f);
  EXPECT_EQ(gc->State, GameState::Lose);
  EXPECT_TRUE(Logged("输掉游戏，可复活"));
  // Lost: the clock no longer runs.
  harness->Step(3, 1.f);
  EXPECT_FLOAT_EQ(gc->TimeUsed, usedBefore + 0.25f);
}

TEST_F(PlayLoopTest, ADeadEndLosesBeforeTheShuffleIsUnlockedAndGuidesToItAfter) {
  const int unlock = levels::GameConst::PropUnlockLevel(ItemId::Prop3);
  ASSERT_EQ(unlock, 7);
  struct Case {
    int curLevel;
    bool noMove;
  } cases[] = {{5, true}, {unlock, false}, {12, false}};
  for (const Case& c : cases) {
    PDS::SetInt(K::CurLevel, c.curLevel);
    StartPlaying();
    Events ev{GameEventIds::OnGuideUseShuffle};
    FillFronts();
    lines.clear();
    gc->RequestDeadEndCheck();
    Step();
    EXPECT_TRUE(Logged("请求检查死局")) << c.curLevel;
    EXPECT_TRUE(Logged("检查死局，空格数:0")) << c.curLevel;
    EXPECT_TRUE(Logged("死局！！！！！！！！！！！！！！")) << c.curLevel;
    EXPECT_EQ(gc->State, c.noMove ? GameState::Lose : GameState::Play) << c.curLevel;
    EXPECT_EQ(ev.count[GameEventIds::OnGuideUseShuffle], c.noMove ? 0 : 1) << c.curLevel;
    EXPECT_EQ(gc->DeadEndChecksPending, 0);
    if (!c.noMove) {
      // The guided shuffle could not start: the dead end is found again on the next frame.
      gc->ShuffleRefused();
      Step();
      EXPECT_EQ(ev.count[GameEventIds::OnGuideUseShuffle], 2) << c.curLevel;
    }
  }
}

TEST_F(PlayLoopTest, FreeSlotsCountUnlessTheirBoxIsChainedOrHoldsFixedGoods) {
  // Level 8: a lock box (serial 2, chained until its links break) and a chain on another box.
  struct Case {
    const char* what;
    int open;      // the serial of the one box left with a free front slot
    bool blocked;  // that box blocked as by a lock chain
    bool deadEnd;
  } cases[] = {
      {"a free slot in an open box", 1, false, false},
      {"the only free slot in a chained box", 1, true, true},
      {"the only free slot in a lock box", 2, true, false},
  };
  for (const Case& c : cases) {
    StartPlaying(8);
    ASSERT_EQ(gc->FindBox(2)->GetBoxType(), BoxType::LockBox);
    GoodsBox* open = gc->FindBox(c.open);
    ASSERT_NE(open, nullptr);
    // Room in that box, every other front filled.
    if (GoodsLayer* front = open->GetLayer(0); front && !front->empty()) (*front)[0] = nullptr;
    FillFronts(open);
    if (c.blocked && !open->IsBlocked()) open->AddLock(true);
    if (!c.blocked)
      while (open->IsBlocked()) open->RemoveLock(true);
    EXPECT_EQ(gc->CheckDeadEnd(), c.deadEnd) << c.what;
  }
  gc->GoodsLeft = 0;
  EXPECT_FALSE(gc->CheckDeadEnd()) << "no goods left is no dead end";
}

TEST_F(PlayLoopTest, TheHintPrefersAKindWithTwoInOneLayerAndShowsNothingWithoutThree) {
  Start(Level(1));
  gc->ResetBoard();
  auto boxes = [&](const std::vector<std::vector<std::vector<std::string>>>& fill) {
    gc->Boxes.clear();
    board.ClearAll();
    for (size_t i = 0; i < fill.size(); ++i) {
      GoodsBox* b = board.Add<NormalBox>({0}, int(i) * 6, 0);
      Fill(b, fill[i]);
      gc->Boxes.push_back(b);
    }
  };
  // Two A in box 1's front and one in box 3; three B in three boxes.
  boxes({{{"B", "A", "A"}}, {{"B", "", "C"}}, {{"A", "B", ""}}});
  gc->ShowHint(true);
  ASSERT_EQ(gc->HintedGoods.size(), 3u);
  // The two of the shared layer first (in either order), then the third.
  const std::vector<Goods*> pair{gc->Boxes[0]->GetGoods(0, 1), gc->Boxes[0]->GetGoods(0, 2)};
  EXPECT_TRUE((std::vector<Goods*>{gc->HintedGoods[0], gc->HintedGoods[1]} == pair) ||
              (std::vector<Goods*>{gc->HintedGoods[1], gc->HintedGoods[0]} == pair));
  EXPECT_EQ(gc->HintedGoods[2], gc->Boxes[2]->GetGoods(0, 0));
  EXPECT_EQ(gc->HintIdleTime, 0.f);
  gc->ShowHint(false);
  EXPECT_TRUE(gc->HintedGoods.empty());

  // Fewer than three of every kind in the two front layers: nothing.
  boxes({{{"A", "B", ""}, {"C", "", ""}}, {{"A", "C", "B"}}, {{"D", "", ""}, {"", "", ""}, {"A", "A", "A"}}});
  gc->ShowHint(true);
  EXPECT_TRUE(gc->HintedGoods.empty());
  // A kind reached only through the second layer: the search takes layer 1 in.
  boxes({{{"A", "B", ""}, {"C", "", ""}}, {{"A", "C", "B"}}, {{"C", "", ""}}});
  gc->ShowHint(true);
  ASSERT_EQ(gc->HintedGoods.size(), 3u);
  for (Goods* g : gc->HintedGoods) EXPECT_EQ(g->EntityName, "C");

  // Gifts are one kind whatever their entity; a locked box is not searched.
  boxes({{{"A", "", ""}}, {{"B", "", ""}}, {{"C", "", ""}}});
  for (GoodsBox* b : gc->Boxes) b->GetGoods(0, 0)->IsGift = true;
  std::vector<GameController::HintCandidate> found;
  gc->FindHintCandidates(found, 0);
  EXPECT_EQ(found.size(), 3u);
  gc->Boxes[1]->AddLock(false);
  gc->FindHintCandidates(found, 0);
  EXPECT_TRUE(found.empty());
  gc->Boxes.clear();
}

TEST_F(PlayLoopTest, TheIdleHintShowsAfterItsDelayOnlyWithItsRowAndWaitsForAQuietBoard) {
  StartPlaying();
  // As without a "d_game_hint" row.
  gc->HintEnabled = false;
  gc->ShowHint(false);
  harness->Step(40, 0.5f);
  EXPECT_TRUE(gc->HintedGoods.empty()) << "without its row the hint never shows by itself";

  gc->HintEnabled = true;
  gc->HintDelay = 3.f;
  gc->Combo = 1;
  gc->ComboTimer = glm::vec2(2.f);
  harness->Step(3, 0.5f);
  EXPECT_EQ(gc->HintIdleTime, 0.f) << "a running combo holds the idle time";
  harness->Step(5, 0.5f);  // the combo ends in the first of these frames
  EXPECT_NEAR(gc->HintIdleTime, 2.5f, 1e-5f);
  EXPECT_TRUE(gc->HintedGoods.empty());
  harness->Step(1, 0.5f);
  ASSERT_EQ(gc->HintedGoods.size(), 3u) << "level 1 has a kind of three on its fronts";
  for (Goods* g : gc->HintedGoods) EXPECT_EQ(g->EntityName, "apple");
  EXPECT_EQ(gc->HintIdleTime, 0.f);
  // While goods are highlighted the idle time stands still; a pick-up switches them off.
  harness->Step(4, 0.5f);
  EXPECT_EQ(gc->HintIdleTime, 0.f);
  testplay::ScriptedPlayer player(*harness, *gc);
  std::optional<testplay::PlannedMove> m = player.ChooseMove();
  ASSERT_TRUE(m);
  ASSERT_TRUE(player.MakeMove(*m));
  EXPECT_TRUE(gc->HintedGoods.empty());
}

TEST_F(PlayLoopTest, ThreeQuickMovesQueueThreeMoveRowSteps) {
  // Level 15: a row of move boxes above the shelves, moving left.
  StartPlaying(15);
  ASSERT_EQ(gc->Motion.MoveRows.size(), 1u);
  BoxRow& row = gc->Motion.MoveRows[0];
  ASSERT_FALSE(row.MovesRight);
  std::vector<int> start;
  for (GoodsBox* b : row.Boxes) start.push_back(b->Column);
  testplay::ScriptedPlayer player(*harness, *gc);
  player.dragFrames = 1;
  int made = 0;
  for (int tries = 0; made < 3 && tries < 12; ++tries) {
    std::optional<testplay::PlannedMove> m = player.ChooseMove();
    ASSERT_TRUE(m);
    if (player.MakeMove(*m)) ++made;
  }
  ASSERT_EQ(made, 3);
  EXPECT_GE(gc->Motion.MoveStepsPending, 2) << "moves made during a step wait their turn";
  // One step a second, one after another.
  int steps = 0;
  bool running = false;
  for (int f = 0; f < 60 * 5; ++f) {
    Step();
    const bool now = gc->Motion.MoveRowTween != nullptr;
    if (now && !running) ++steps;
    running = now;
  }
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(gc->Motion.MoveStepsPending, 0);
  // Each box went three widths left, wrapping from the row's left end to its right end.
  const int span = row.MaxColumn - row.MinColumn + row.Width;
  for (size_t i = 0; i < row.Boxes.size(); ++i) {
    int expected = start[i] - 3 * row.Width;
    while (expected < row.MinColumn) expected += span;
    EXPECT_EQ(row.Boxes[i]->Column, expected) << "box " << row.Boxes[i]->Placement.Serial;
  }
}

TEST_F(PlayLoopTest, AnEliminationBreaksOneLinkOfAChainedBoxOnScreen) {
  StartPlaying(8);
  ASSERT_FALSE(gc->LockChainBoxes.empty());
  int links = 0;
  for (GoodsBox* b : gc->LockChainBoxes) links += b->GetChainLinks();
  gc->NotifyBoxesOfElimination(nullptr, false);
  int after = 0;
  for (GoodsBox* b : gc->LockChainBoxes) after += b->GetChainLinks();
  EXPECT_EQ(after, links - 1);
  ASSERT_GE(gc->LockChainTarget, 0);
  EXPECT_TRUE(gc->IsBoxOnScreen(gc->LockChainBoxes[size_t(gc->LockChainTarget)]));
}

TEST_F(PlayLoopTest, DesktopCameraKeysMoveTheCameraWithCtrlOnceAndWithAltWhileHeld) {
  StartPlaying();
  ASSERT_TRUE(ScreenUtil::IsDesktop());
  engine::Transform* cam = gc->CameraTransform.GetAlive();
  engine::Camera* camera = gc->GetCamera();
  const glm::vec3 p0 = cam->position();
  const float fov0 = camera->fieldOfView;
  engine::Input& in = engine::Input::Current();
  // Without a modifier nothing happens.
  in.InjectKey(engine::KeyCode::UpArrow, true);
  Step(3);
  EXPECT_EQ(cam->position(), p0);
  in.InjectKey(engine::KeyCode::UpArrow, false);
  Step();
  // Left Ctrl: once per press.
  in.InjectKey(engine::KeyCode::LeftControl, true);
  in.InjectKey(engine::KeyCode::UpArrow, true);
  Step(3);
  EXPECT_NEAR(glm::distance(cam->position(), p0), 0.1f, 1e-4f);
  EXPECT_GT(cam->position().y, p0.y);
  in.InjectKey(engine::KeyCode::UpArrow, false);
  in.InjectKey(engine::KeyCode::LeftControl, false);
  Step();
  // Left Alt: every frame while held.
  in.InjectKey(engine::KeyCode::LeftAlt, true);
  in.InjectKey(engine::KeyCode::PageUp, true);
  Step(3);
  EXPECT_NEAR(camera->fieldOfView, fov0 + 0.3f, 1e-4f);
  in.InjectKey(engine::KeyCode::PageUp, false);
  in.InjectKey(engine::KeyCode::LeftAlt, false);
  Step();
}

TEST_F(PlayLoopTest, AShuffleOfTheLastFewGoodsOnADropBoardLeavesAFreeSlot) {
  // Level 45 with six goods left, two of each of three kinds: the refill can pack them into two
  // full boxes and every emptied drop box leaves the board.
  PDS::SetInt(K::CurLevel, 45);
  for (int seed : {1, 2, 3, 4, 5, 6}) {
    FillRandom::Seed(seed);
    StartPlaying(45);
    ASSERT_TRUE(gc->HasDropBoxes);
    std::vector<Goods*> taken;
    for (GoodsBox* b : gc->Boxes) b->TakeAllGoods(taken);
    for (Goods* g : taken) Pool<Goods>::Release(g);
    GoodsBox* home = nullptr;
    for (GoodsBox* b : gc->Boxes)
      if (!home && b->IsActive && !b->IsBlocked() && b->GetFixedGoodsCount() == 0 && b->GetSlotCount() == 3) home = b;
    ASSERT_NE(home, nullptr);
    Fill(home, {{"apple", "cola_can", "donut"}, {"donut", "apple", "cola_can"}});
    for (GoodsBox* b : gc->Boxes) b->OnLayersChanged();
    gc->UpdateGoodsLeft();
    ASSERT_EQ(gc->GoodsLeft, 6);
    Events ev{GameEventIds::OnGuideUseShuffle};
    lines.clear();
    gc->Shuffle();
    ASSERT_TRUE(harness->StepUntil([&] { return gc->AreAllBoxesIdle() && gc->DeadEndChecksPending == 0; }, 600)) << seed;
    gc->UpdateGoodsLeft();
    EXPECT_EQ(gc->GoodsLeft, 6) << seed;
    EXPECT_GT(gc->CountFreeSlots(), 0) << seed;
    EXPECT_TRUE(Logged("请求检查死局")) << "the shuffle asks for the dead-end check, seed " << seed;
    EXPECT_FALSE(Logged("死局！！！！！！！！！！！！！！")) << seed;
    EXPECT_EQ(ev.count[GameEventIds::OnGuideUseShuffle], 0) << seed;
    EXPECT_EQ(gc->State, GameState::Play);
  }
}
