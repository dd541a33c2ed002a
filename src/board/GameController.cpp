/*
 * Builds and removes the board's scene and takes a level from its session data to the first moment
 * of play. CreateScene sets up the root, camera and light and registers the controller for
 * updates; StartLevel then clears the last board, fills new boxes, sets the clock and counters,
 * and hands over to a start routine that waits for the scene switch before play opens. ResetBoard
 * is shared by StartLevel and DestroyScene, so a field that must not leak from one level into the
 * next belongs there or in StartLevel. The rest changes the state of a running level and installs
 * the ports through which views reach the controller.
 */
#include "src/board/GameController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "platform/SDKInterface.h"
#include "src/board/BoardArt.h"
#include "src/board/BoardTouchInput.h"
#include "src/board/FrameRateRecorder.h"
#include "src/board/GameControllerPlay.h"
#include "src/board/GoodsBox.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/UpdateMgr.h"
#include "src/core/ZEventSystem.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/ids/event/OnGameProChange.h"
#include "src/core/ids/event/OnRefreshDuration.h"
#include "src/core/ids/event/OnStartGame.h"
#include "src/core/res/names/AudioName/SOUND_GAME_BG.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/view/GameControllerLink.h"
#include "src/core/view/UIMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/player/timed/InfiniteItemTimer.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;

// Registers itself as the current board host on construction, because boxes and goods report to
// the controller through BoardHost and not through a pointer of their own.
GameController::GameController() { BoardHost::SetCurrent(this); }

// ---------------------------------------------------------------- the board scene

void GameController::CreateScene() {
  // A live root means the scene stands, so a second call changes nothing and callers need not
  // check first.
  if (GameRoot.GetAlive()) return;
  // A scene switch may have taken the previous board with it: forget what was left of it.
  if (!Boxes.empty() || CameraTransform || GameCamera) DestroyScene();
  engine::GameObject* root = engine::GameObject::Create("GameRoot");
  root->transform().SetPosition(GameRootPosition);
  GameRoot = root->ref();
  engine::GameObject* particles = engine::GameObject::Create("ParticleRoot", root);
  particles->transform().SetLocalPosition(glm::vec3(0.f));
  ParticleRoot = particles->ref();

  engine::GameObject* cameraObject = engine::GameObject::Create("GameCamera", root);
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->cullingMask = 1 << Layers::DefaultLayer();
  // Clearing depth alone keeps the colours that earlier cameras drew, so the picture behind the
  // board stays visible.
  camera->clearFlags = engine::CameraClearFlags::Depth;
  camera->depth = 0.f;
  camera->fieldOfView = CameraFieldOfView;
  CameraTransform = &cameraObject->transform();
  GameCamera = camera;
  // The new camera has not been framed for any board yet, so a fit remembered from the previous
  // camera must not count.
  cameraFitted_ = false;

  engine::GameObject* lightObject = engine::GameObject::Create("Light", cameraObject);
  lightObject->transform().SetLocalPosition(glm::vec3(0.f));
  // The light is a child of the camera, so these angles are relative to it and the shading stays
  // the same when the camera is pitched or moved.
  lightObject->transform().SetLocalEulerAngles({5.f, 10.f, 0.f});
  auto* light = lightObject->AddComponent<engine::Light>();
  light->type = engine::LightType::Directional;
  light->shadows = kBoardShadows;
  SceneLight = light;

  // From here on OnUpdate runs the play each frame; DestroyScene has to undo this registration.
  UpdateMgr::Instance().Add(this, 2);
  BoardTouchInput::Instance().Init();
  // Touch input keeps a pointer to this controller's Drag, which DestroyScene sets back to null.
  BoardTouchInput::Instance().SetDrag(&Drag);
}

// Works on a half-lost scene too: CreateScene calls it when the root has gone but boxes or camera
// references remain. Touch input stops first so that no drag is fed while the boxes go, and the
// board is reset before the root object is destroyed. Both singletons are asked for only if they
// exist, so teardown does not depend on which of them went first.
void GameController::DestroyScene() {
  if (BoardTouchInput::HasInstance()) {
    BoardTouchInput::Instance().Stop();
    BoardTouchInput::Instance().SetDrag(nullptr);
  }
  ResetBoard();
  if (engine::GameObject* root = GameRoot.GetAlive()) engine::GameObject::Destroy(root);
  DestroyBackground();
  GameRoot.Reset();
  CameraTransform.Reset();
  GameCamera.Reset();
  SceneLight.Reset();
  ParticleRoot.Reset();
  cameraFitted_ = false;
  if (UpdateMgr* mgr = UpdateMgr::InstanceIfAlive()) mgr->Remove(this);
}

// The start routine is held apart from the list, so it needs its own stop; left running, it would
// set State to Play on a board that is already gone.
void GameController::StopBoardRoutines() {
  for (FrameTaskRef& task : boardRoutines_) task.Stop();
  boardRoutines_.clear();
  startTask_.Stop();
  startTask_.Reset();
}

// Finished tasks are dropped on each call, which keeps the list from growing through a long level.
// A routine that ends during Start is returned but not stored.
FrameTaskRef GameController::StartBoardRoutine(engine::Routine routine) {
  std::erase_if(boardRoutines_, [](const FrameTaskRef& t) { return !t.IsRunning(); });
  FrameTaskRef task = FrameTask::Start(std::move(routine), false);
  if (task.IsRunning()) boardRoutines_.push_back(task);
  return task;
}

// The order matters: routines stop first, then the drag lets go of its goods and box, then the row
// tween is killed, and only after that are the boxes cleared. Reversed, a routine, drag or tween
// could still touch a box that no longer exists.
void GameController::ResetBoard() {
  LaidOutBounds.reset();
  ShowHint(false);
  // Routines of the last level (its start, the time it was still adding) end here.
  StopBoardRoutines();
  // The dragged goods goes with its box: the drag forgets it.
  Drag.DragGoods = nullptr;
  Drag.DragFromBox = nullptr;
  Drag.DragFromSlot = 0;
  HintIdleTime = 0.f;
  Motion.MoveStepsPending = 0;
  Motion.LadyBugMovesPending = 0;
  DeadEndChecksPending = 0;
  if (Motion.MoveRowTween) {
    Motion.MoveRowTween->Kill(false);
    Motion.MoveRowTween.reset();
  }
  // Each box clears itself while the pointers are still valid; the pointer list is emptied before
  // ownedBoxes_.
  for (GoodsBox* box : Boxes)
    if (box) box->Clear();
  Boxes.clear();
  ownedBoxes_.clear();
  ClearViewPool();
  LockChainBoxes.clear();
  LockChainTarget = -1;
  Motion.Reset();
  frontLayers_.clear();

  BookLandingStars = LandingStarsToStarBox = false;
  Stars = Combo = MaxCombo = ComboSteps = ComboRuns = CollectItems = Moves = 0;
  ComboTimer = glm::vec2(0.f);
  PropUses1 = PropUses2 = PropUses3 = PropUses4 = 0;
  VideoRevives = CoinRevives = ReviveOffers = Revives = TimeRevives = 0;
  FreeRevive = false;
  GuideGoods = nullptr;
  PrePropShowActive = false;
  DoubleStar = false;
  HasDropBoxes = false;
}


// Does nothing when the level HUD drives the start, otherwise the same level would be started
// twice.
void GameController::OnStartGameWithoutLevelView() {
  if (Port<LevelHud>::Get().DrivesLevelStart()) return;
  if (!GameRoot.GetAlive()) CreateScene();
  StartLevel();
}

// ---------------------------------------------------------------- the level start

void GameController::StartLevel() {
  // Without a session nothing is counted or reset, so a failed start leaves the board and the
  // saved counters as they were.
  if (!HasSession()) {
    Log::Error("获取关卡数据失败");
    return;
  }
  if (!SoundMgr::Instance().GetCurrentMusic()) SoundMgr::Instance().PlayMusic(AudioNames::SOUND_GAME_BG);
  UserDataMgr::CaptureShownProgress();
  UserDataMgr::LastLevelResult() = 0;
  const LevelSession& session = Session();
  if (session.Kind == LevelKind::Normal) {
    for (K key : {K::EnterLevelCountLogin, K::EnterLevelCount, K::EnterLevelCountDaily})
      PDS::SetInt(key, PDS::GetInt(key) + 1);
    // One daily counter serves all four windows: today's start is added first, so each sum
    // includes it, and days = 3 sends the three-day sum as "u_lv_times_start_d3".
    DailyCounter<int>& counter = UserSegmentCounters::IntCounter();
    counter.AddToday("u_lv_times_start_d7", 1);
    SDKInterface::SetTa([&](TaProperties& p) {
      for (int days : {1, 3, 5, 7})
        p.Add(engine::FormatComposite("u_lv_times_start_d{0}", engine::Args{days}), counter.Sum("u_lv_times_start_d7", days));
    });
  }
  // Must run before the fields below are set: placed later, it would wipe the dead-end request and
  // FreeRevive, which this method fills in further down.
  ResetBoard();
  const levels::LevelData& level = session.Level;
  // One entry per lock box, all with the same value: a count of 3 and a parameter of 5 give {5, 5,
  // 5}. A negative count is raised to 0, since as a size it would turn into a huge number.
  std::vector<int> links(static_cast<size_t>(std::max(0, level.LockBoxCount)), level.LockBoxParam);
  BuildAndFill(std::move(links), -1, [this, &session] { FillGoods(session.Level, session.LevelId, session.Kind); });
  // Counted from the boxes themselves, so this has to follow the fill; the progress event goes out
  // once both numbers are right.
  GoodsLeft = GoodsTotal = CountGoods();
  ZEventSystem::DispatchEvent(GameEventIds::OnGameProChange);
  for (GoodsBox* box : Boxes) box->OnFilled();
  RequestDeadEndCheck();

  // Stays in Prepare until the start routine switches to Play, so the clock does not run during
  // the scene switch or the start prop display.
  State = GameState::Prepare;
  TimeLeft = static_cast<float>(level.TimeLimit);
  // Read before the start routine consumes startPropsToShow_. A PreProp2 record with Count 30 adds
  // 30 seconds, one with Count 0 adds the default, and several records add up.
  ExtraTime = 0.f;
  if (startPropsToShow_)
    for (const PropRecord& r : *startPropsToShow_)
      if (r.Item == ItemId::PreProp2) ExtraTime += static_cast<float>(r.Count == 0 ? PrePropDefaultSeconds : r.Count);
  FreezeTime = TimeUsed = 0.f;
  PauseCount = PropInUseCount = 0;
  // The hold counters were just zeroed, so the new epoch lets a hold taken in the previous level
  // be recognised as stale.
  ++holdEpoch_;
  HintDelay = 0.f;

  MiscStrategy::RowPtr hint = FindMiscRow("d_game_hint");
  HintEnabled = hint != nullptr;
  HintDelay = ReadHintDelay(hint.get());
  Log::InfoFormat("_gameHintTime {0}", HintDelay);

  AssistLevel = session.VariantExhausted && session.Assist ? level.Assist : 0;
  // Granted records do not count as chosen: a PreProp1 that is present only as granted leaves
  // PrePropUsed1 false.
  auto chose = [&](ItemId item) {
    return std::any_of(session.StartProps.begin(), session.StartProps.end(),
                       [&](const PropRecord& r) { return r.Item == item && !r.Granted; });
  };
  PrePropUsed1 = chose(ItemId::PreProp1);
  PrePropUsed2 = chose(ItemId::PreProp2);
  PrePropUsed3 = chose(ItemId::PreProp3);
  // A snapshot taken at the start; a timer that runs out during the level does not change this
  // list.
  InfiniteProps.clear();
  for (ItemId prop : {ItemId::Prop1, ItemId::Prop2, ItemId::Prop3, ItemId::Prop4})
    if (InfiniteItemTimer::IsActive(prop)) InfiniteProps.push_back(prop);
  // The limit is inclusive: with a configured 10, level 10 still gets the free revive and level 11
  // does not.
  FreeRevive = session.LevelId <= GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"free_revive_lv"}).GetInt();

  SDKInterface::TrackTA("level_enter", [this](TaProperties& p) { FillLevelEnterParams(p); });
  PDS::SetBool(K::IsInGame, true);
  PDS::SetInt(K::GameType, static_cast<int>(session.Kind));

  // Started last, because the routine may set State to Play and everything above has to be in
  // place by then.
  startTask_ = FrameTask::Start(CreateStartRoutine(), false);
}

engine::Routine GameController::CreateStartRoutine() {
  while (SceneSwitcher::IsSwitching()) co_yield engine::NextFrame{};
  if (startPropsToShow_) {
    // Presented once: a start of the same session again shows them no more.
    std::optional<std::vector<PropRecord>> props = std::move(startPropsToShow_);
    // Moving out of an optional leaves it engaged with an emptied list, so without this reset a
    // restart would enter the block again.
    startPropsToShow_.reset();
    co_yield CreatePrePropShow(std::move(props));
  }
  // Play is set before the guide is awaited, so the guide runs on a level already in play; frame
  // rate recording begins only after it ends.
  State = GameState::Play;
  co_yield CreateGuideRoutine();
  Port<FrameRateRecorder>::Get().StartRecording();
  VideoPrePropTaken = false;
}

// ---------------------------------------------------------------- the play

void GameController::AddTime(float seconds) {
  TimeLeft += seconds;
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshDuration);
}

// Only reopens play and, for normal levels, counts the revive; it adds no time and leaves the
// board alone, so those belong to the caller.
void GameController::Revive() {
  State = GameState::Play;
  if (Session().Kind == LevelKind::Normal) PDS::SetInt(K::ReviveCount, PDS::GetInt(K::ReviveCount) + 1);
}

// A loss that can still be revived: nothing is booked here, as that belongs to EndLevel. A running
// freeze is ended with its event, so the display does not stay frozen.
void GameController::LoseLevel() {
  Log::Error("输掉游戏，可复活");
  if (FreezeTime > 0.f) {
    FreezeTime = 0.f;
    GameEvents::Send(GameEvents::OnShowFreezeTime{false});
  }
  CancelDrag();
  State = GameState::Lose;
}

void GameController::CancelDrag() {
  ++CancelDragRequests;
  Drag.CancelDrag();
}

// Requests are counted, not run at once, so this may be called in the middle of a board change;
// ResetBoard drops those still waiting.
void GameController::RequestDeadEndCheck() {
  Log::Info("请求检查死局");
  ++DeadEndChecksPending;
}

void GameController::OnUpdate() { Tick(); }

// ---------------------------------------------------------------- queries

const std::vector<int>& GameController::GetStarEventLevels() {
  static const std::vector<int> levels = [] {
    std::vector<int> l;
    for (int i = 1; i <= 50; ++i) l.push_back(i);
    for (int i = 55; i <= 100; i += 5) l.push_back(i);
    for (int i = 110; i <= 150; i += 10) l.push_back(i);
    return l;
  }();
  return levels;
}

// Tracks an event when the given day and the two before it each reached the number of wins. Day 5
// with 3 wins looks at days 5, 4 and 3 and sends "1_3d_playing3_act"; one day below 3 stops it.
// Days under 2 return early, since the window would reach below day 0.
void GameController::CheckThreeDayEvent(int day, int wins) {
  if (day < 2) return;
  for (int d = day; d >= day - 2; --d)
    if (UserDataMgr::GetDailyUsage(DailyUsageKind::Victory, d) < wins) return;
  ConversionEventTracker::TrackOnce(engine::FormatComposite("1_3d_playing{0}_act", engine::Args{wins}));
}


// ---------------------------------------------------------------- wiring

namespace {
// The view layer's link to the controller.
class ControllerLink : public GameControllerLink {
 public:
  bool IsTutorial() override { return GameController::HasInstance() && GameController::Instance().IsInTutorial; }
  void CancelDrag() override {
    if (GameController::HasInstance()) GameController::Instance().CancelDrag();
  }
  void Initialize() override { GameController::Instance().Initialize(); }
};

// Board effects spawn under the level's particle root.
class BoardParticleRoot : public ParticleRootSource {
 public:
  // Null when there is no controller or its scene is down, so effect code has to cope without a
  // root.
  engine::GameObject* Root() override {
    return GameController::HasInstance() ? GameController::Instance().ParticleRoot.GetAlive() : nullptr;
  }
};
}  // namespace

void GameController::InstallLinks(GameContext& game) {
  Port<GameControllerLink>::Install(&game.Get<ControllerLink>());
  Port<ParticleRootSource>::Install(&game.Get<BoardParticleRoot>());
  InstallLevelPlay(game);
  GameController& gc = GameController::Instance();
  // Removing the old handler first keeps a repeated install from starting the level twice for one
  // event.
  ZEventSystem::Unregister(GameEventIds::OnStartGame, &gc);
  GameEvents::On<GameEvents::OnStartGame>(
      &gc, [](const GameEvents::OnStartGame&) { GameController::Instance().OnStartGameWithoutLevelView(); });
}
