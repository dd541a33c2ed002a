// The game controller's play loop: the frame step with its timers and the dead-end check, and what
// follows an elimination on the rest of the board.
#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "src/board/BoxKinds.h"
#include "src/board/GameController.h"
#include "src/board/GoodsBox.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnGameComboChange.h"
#include "src/core/ids/event/OnGuideUseShuffle.h"
#include "src/core/ids/view/NoMove.h"
#include "src/core/ids/view/TimeUp.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"

// Each frame moves the board first, then answers an owed dead-end check, and only after that lets
// the clocks run. Motion and the check therefore go on outside play, while the freeze, countdown,
// combo and hint timers stand still there. A dead end is simply a board with goods left and no
// free slot as CountFreeSlots sees it. The lock-chain calls at the end go to BoardDrag with this
// controller's list, target and on-screen test.
void GameController::Tick() {
  if (ScreenUtil::IsDesktop()) DebugCameraKeys();
  // Drop columns, every box's own tick, the row steps and the ladybug moves.
  Motion.Tick(Boxes);
  // Requests add up but are answered together: three pending ones cost one check. It waits for
  // idle boxes because the slots are counted as they stand at that moment.
  if (DeadEndChecksPending > 0 && AreAllBoxesIdle()) {
    DeadEndChecksPending = 0;
    if (CheckDeadEnd()) {
      Log::Error("死局！！！！！！！！！！！！！！");
      if (PlayerDataStore::GetInt(PlayerDataKey::CurLevel) < levels::GameConst::PropUnlockLevel(ItemId::Prop3))
        OpenNoMove();
      else ZEventSystem::DispatchEvent(GameEventIds::OnGuideUseShuffle);
    }
  }
  if (State != GameState::Play || PauseCount > 0 || GuideActive) return;
  // The frame that brings FreezeTime to zero still costs no level time; TimeLeft falls again from
  // the next frame on.
  if (FreezeTime > 0.f) TickFreeze();
  else TickCountdown();
  TickComboTimer();
  if (HintEnabled) TickHint();
}

bool GameController::CheckDeadEnd() const {
  // A cleared board may have no active box and so no free slot, yet it must not pass for a dead
  // end.
  if (GoodsLeft == 0) return false;
  const int free = CountFreeSlots();
  Log::InfoFormat("检查死局，空格数:{0}", free);
  return free == 0;
}

int GameController::CountFreeSlots() const {
  int free = 0;
  for (const GoodsBox* box : Boxes) {
    if (!box) continue;
    // A lock box opens by itself as the play goes on: its free slots count.
    if (box->IsBlocked() && box->GetBoxType() != BoxType::LockBox) continue;
    if (!box->IsActive || box->GetFixedGoodsCount() > 0) continue;
    const GoodsLayer* front = box->GetLayer(0);
    // Without a front layer every slot is open: a box of three slots adds 3, one whose front layer
    // holds a single goods adds 2. Deeper layers never count.
    if (!front) {
      free += box->GetSlotCount();
      continue;
    }
    for (int s = 0; s < box->GetSlotCount(); ++s)
      if (!box->GetGoods(0, s)) ++free;
  }
  return free;
}

void GameController::OpenNoMove() {
  LoseLevel();
  UIMgr::Instance().OpenView<UIViews::NoMove>();
}

void GameController::TickFreeze() {
  // Tick comes here only while FreezeTime is above zero, so the clamp makes the end signal go out
  // once per freeze.
  FreezeTime = std::max(0.f, FreezeTime - engine::Time::deltaTime());
  if (FreezeTime <= 0.f) GameEvents::Send(GameEvents::OnShowFreezeTime{false});
}

void GameController::TickCountdown() {
  const float left = std::max(0.f, TimeLeft - engine::Time::deltaTime());
  // Only the time really taken is booked: with 0.01 s left and a frame of 0.016 s, TimeUsed grows
  // by 0.01.
  TimeUsed += TimeLeft - left;
  TimeLeft = left;
  if (TimeLeft <= 0.f) {
    LoseLevel();
    UIMgr::Instance().OpenView<UIViews::TimeUp>();
  }
}

void GameController::TickComboTimer() {
  if (Combo <= 0) return;
  ComboTimer.x = std::max(0.f, ComboTimer.x - engine::Time::deltaTime());
  if (ComboTimer.x > 0.f) return;
  // The combo falls to zero at once, not step by step, and before the event, so listeners already
  // read 0.
  Combo = 0;
  Log::Info("连击中断");
  ZEventSystem::DispatchEvent(GameEventIds::OnGameComboChange);
}

void GameController::TickHint() {
  // These cases hold HintIdleTime where it is; this method does not set it back.
  if (!HintedGoods.empty() || IsDragging() || Combo > 0 || PropInUseCount > 0) return;
  HintIdleTime += engine::Time::deltaTime();
  if (HintDelay <= HintIdleTime) ShowHint(true);
}

void GameController::DebugCameraKeys() {
  const engine::Input& in = engine::Input::Current();
  const bool once = in.GetKey(engine::KeyCode::LeftControl);
  const bool held = in.GetKey(engine::KeyCode::LeftAlt);
  if (!once && !held) return;
  // Control gives one step per key press, Alt one step per frame; with both held, Control decides.
  auto pressed = [&](engine::KeyCode k) { return once ? in.GetKeyDown(k) : in.GetKey(k); };
  if (engine::Transform* t = CameraTransform.GetAlive()) {
    if (pressed(engine::KeyCode::UpArrow)) t->SetPosition(t->position() + t->TransformDirection({0.f, 1.f, 0.f}) * 0.1f);
    else if (pressed(engine::KeyCode::DownArrow)) t->SetPosition(t->position() - t->TransformDirection({0.f, 1.f, 0.f}) * 0.1f);
  }
  if (engine::Camera* cam = GameCamera.GetAlive()) {
    if (pressed(engine::KeyCode::PageUp)) cam->fieldOfView += 0.1f;
    else if (pressed(engine::KeyCode::PageDown)) cam->fieldOfView -= 0.1f;
  }
}

// Tick zeroed the pending count when it ran the last check, so a board still stuck after the
// refusal needs a new request.
void GameController::ShuffleRefused() { RequestDeadEndCheck(); }

void GameController::NotifyBoxesOfElimination(const GoodsList* goods, bool byProp) {
  BoardHost::NotifyBoxesOfElimination(goods, byProp);
  ConsumeLockChainLink();
}

void GameController::ConsumeLockChainLink() {
  BoardDrag::ConsumeLockChainLink(LockChainBoxes, LockChainTarget, [this](const GoodsBox* b) { return IsBoxOnScreen(b); });
}

void GameController::ChooseLockChainTarget() {
  BoardDrag::ChooseLockChainTarget(LockChainBoxes, LockChainTarget, [this](const GoodsBox* b) { return IsBoxOnScreen(b); });
}
