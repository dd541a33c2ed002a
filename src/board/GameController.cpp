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
#include "src/board/GoodsView.h"
#include "src/board/GraduateRoundLevels.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/UpdateMgr.h"
#include "src/core/ZEventSystem.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/ids/event/OnGameProChange.h"
#include "src/core/ids/event/OnRefreshDuration.h"
#include "src/core/ids/event/OnStartGame.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/Level.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_GAME_BG.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/GameControllerLink.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/LevelBounds.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/player/timed/InfiniteItemTimer.h"

using levels::LevelRepository;
using PDS = PlayerDataStore;
using K = PlayerDataKey;

GameController::GameController() { BoardHost::SetCurrent(this); }

MiscStrategy::RowPtr GameController::FindMiscRow(std::string_view name) {
  // A row's conditions read strategy variables; one that cannot be read means no row.
  try {
    return MiscStrategy::Instance().GetNode(name);
  } catch (const std::exception& e) {
    Log::ErrorFormat("GameController: strategy row {0} not read: {1}", std::string(name), std::string(e.what()));
    return nullptr;
  }
}

// ---------------------------------------------------------------- the board scene

void GameController::CreateScene() {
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
  camera->clearFlags = engine::CameraClearFlags::Depth;
  camera->depth = 0.f;
  camera->fieldOfView = CameraFieldOfView;
  CameraTransform = &cameraObject->transform();
  GameCamera = camera;
  cameraFitted_ = false;

  engine::GameObject* lightObject = engine::GameObject::Create("Light", cameraObject);
  lightObject->transform().SetLocalPosition(glm::vec3(0.f));
  lightObject->transform().SetLocalEulerAngles({5.f, 10.f, 0.f});
  auto* light = lightObject->AddComponent<engine::Light>();
  light->type = engine::LightType::Directional;
  light->shadows = kBoardShadows;
  SceneLight = light;

  UpdateMgr::Instance().Add(this, 2);
  BoardTouchInput::Instance().Init();
  BoardTouchInput::Instance().SetDrag(&Drag);
}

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

void GameController::StopBoardRoutines() {
  for (FrameTaskRef& task : boardRoutines_) task.Stop();
  boardRoutines_.clear();
  startTask_.Stop();
  startTask_.Reset();
}

FrameTaskRef GameController::StartBoardRoutine(engine::Routine routine) {
  std::erase_if(boardRoutines_, [](const FrameTaskRef& t) { return !t.IsRunning(); });
  FrameTaskRef task = FrameTask::Start(std::move(routine), false);
  if (task.IsRunning()) boardRoutines_.push_back(task);
  return task;
}

void GameController::ResetBoard() {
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


// ---------------------------------------------------------------- entries

bool GameController::HasLife() const {
  return InfiniteItemTimer::IsActive(ItemId::InfinityLife) || UserDataMgr::GetItemCount(ItemId::Life) > 0;
}

bool GameController::CanEnterLevel(int level) const {
  if (level < 0) level = PDS::GetInt(K::CurLevel);
  return LevelRepository::GetLevel(LevelKind::Normal, level).has_value() && HasLife();
}

bool GameController::CanEnterRoundLevel(int index) const {
  if (index < 0) index = PDS::GetInt(K::RoundCompCnt);
  return Port<GraduateMgrPort>::Get().HasRoundLevel(index) && HasLife();
}

bool GameController::TakeEntryCost(LevelKind kind, const std::vector<ItemId>* chosen, const std::vector<ItemId>* video,
                                   ItemId exempt, bool& lifeTaken) {
  VideoPreProps = video && !video->empty() ? std::optional<std::vector<ItemId>>(*video) : std::nullopt;
  lifeTaken = false;
  LivesAtEntry = UserDataMgr::GetItemCount(ItemId::Life);
  if (!InfiniteItemTimer::IsActive(ItemId::InfinityLife)) {
    if (!UserDataMgr::AddItem(ItemId::Life, -1, ItemChangeReason::EnterLv, true, false)) return false;
    lifeTaken = true;
  }
  std::vector<PropRecord> props;
  if (chosen)
    for (ItemId item : *chosen) {
      if (item != exempt && !InfiniteItemTimer::IsActive(item))
        UserDataMgr::AddItem(item, -1, ItemChangeReason::UsePreProp);
      props.push_back({item, 0, false});
    }
  if (VideoPreProps)
    for (ItemId item : *VideoPreProps) props.push_back({item, 0, true});
  const int crown = PDS::GetInt(K::CrownLv);
  if (GameUtil::IsWinStreakLevel(kind) && crown > 0) props.push_back({ItemId::PreProp2, crown * 10, true});
  StartProps = props.empty() ? std::nullopt : std::optional<std::vector<PropRecord>>(std::move(props));
  return true;
}

bool GameController::EnterLevel(bool openGameView, int level, const std::vector<ItemId>* chosenPreProps,
                                const std::vector<ItemId>* videoPreProps, ItemId exemptItem) {
  if (!CanEnterLevel(level)) {
    Log::Error("不能进关卡");
    return false;
  }
  if (level < 0) level = PDS::GetInt(K::CurLevel);
  bool exhausted = false;
  std::optional<levels::LevelData> record = LevelRepository::ResolveLevel(LevelKind::Normal, level, exhausted);
  if (RefuseUnbuildable(record, level)) return false;
  VariantExhausted = exhausted;
  TakeEntryCost(LevelKind::Normal, chosenPreProps, videoPreProps, exemptItem, LifeTaken);
  Kind = LevelKind::Normal;
  Level = std::move(record);
  LevelId = level;
  Difficulty = LevelRepository::GetDifficulty(level);
  const std::vector<int>& starLevels = GetStarEventLevels();
  if (std::find(starLevels.begin(), starLevels.end(), level) != starLevels.end())
    ConversionEventTracker::TrackOnce(engine::FormatComposite("1_star_lv{0}_act", engine::Args{level}));
  EnterBoard(openGameView, false);
  return true;
}

bool GameController::EnterChallengeLevel(bool openGameView, int year, int month, int day,
                                         const std::vector<ItemId>* chosenPreProps,
                                         const std::vector<ItemId>* videoPreProps) {
  // An existing level number keeps its id; a number past the last level wraps to 100001.
  const int id = UserDataMgr::GetChallengeBindingLevel(year, month, day);
  bool exhausted = false;
  std::optional<levels::LevelData> record = LevelRepository::ResolveLevel(LevelKind::Challenge, id, exhausted);
  if (!record || RefuseUnbuildable(record, id)) return false;
  VariantExhausted = exhausted;
  bool lifeTaken = false;
  if (!TakeEntryCost(LevelKind::Challenge, chosenPreProps, videoPreProps, ItemId::None, lifeTaken)) return false;
  LifeTaken = lifeTaken;
  Kind = LevelKind::Challenge;
  ChallengeKey1 = year;
  ChallengeKey2 = month;
  ChallengeKey3 = day;
  LevelId = record->Id;
  Difficulty = static_cast<levels::LevelDifficulty>(record->Difficulty);
  Level = std::move(record);
  EnterBoard(openGameView, false);
  return true;
}

bool GameController::EnterRoundLevel(bool openGameView, int index, const std::vector<ItemId>* chosenPreProps,
                                     const std::vector<ItemId>* videoPreProps) {
  if (!CanEnterRoundLevel(index)) return false;
  if (index < 0) index = PDS::GetInt(K::RoundCompCnt);
  bool exhausted = false;
  std::optional<levels::LevelData> record = Port<GraduateRoundLevels>::Get().GetRoundLevelWithFlag(index, exhausted);
  if (RefuseUnbuildable(record, index + 200001)) return false;
  VariantExhausted = exhausted;
  TakeEntryCost(LevelKind::Round, chosenPreProps, videoPreProps, ItemId::None, LifeTaken);
  Kind = LevelKind::Round;
  Level = std::move(record);
  LevelId = index + 200001;
  Difficulty = static_cast<levels::LevelDifficulty>(Port<GraduateMgrPort>::Get().GetRoundLevelKind(index));
  EnterBoard(openGameView, false);
  return true;
}

void GameController::EnterTryLevel(const levels::LevelData& level, int variant, bool assist) {
  if (RefuseUnbuildable(level, level.Id)) return;
  Level = level;
  Kind = LevelKind::Try;
  VariantExhausted = false;
  LevelId = level.Id;
  Difficulty = static_cast<levels::LevelDifficulty>(level.Difficulty);
  UserDataMgr::SetLevelVariant(LevelKind::Try, variant);
  EnterBoard(true, assist);
}

bool GameController::Enter(const LevelStart& start, bool openGameView) {
  const std::vector<ItemId>* chosen = start.ChosenPreProps.empty() ? nullptr : &start.ChosenPreProps;
  const std::vector<ItemId>* video = start.VideoPreProps.empty() ? nullptr : &start.VideoPreProps;
  switch (start.Kind) {
    case LevelKind::Challenge:
      return EnterChallengeLevel(openGameView, start.Year, start.Month, start.Day, chosen, video);
    case LevelKind::Round:
      return EnterRoundLevel(openGameView, start.RoundIndex, chosen, video);
    case LevelKind::Try: {
      if (!Level) return false;
      // A copy: the entry replaces the controller's record.
      const levels::LevelData record = *Level;
      EnterTryLevel(record, UserDataMgr::GetLevelVariant(LevelKind::Try), AssistEntry);
      return true;
    }
    default:
      return EnterLevel(openGameView, start.LevelId, chosen, video, start.ExemptItem);
  }
}

bool GameController::RefuseUnbuildable(const std::optional<levels::LevelData>& record, int levelId) {
  std::string why = "its record is missing";
  if (record) {
    const std::optional<levels::MapData> map = LevelRepository::LoadMap(record->MapId);
    why = levels::LevelBounds::Problem(*record, map ? &*map : nullptr);
  }
  if (why.empty()) return false;
  Log::Error(engine::FormatComposite("GameController: level {0} cannot be built: {1}; it is not started and no life is taken",
                                     {levelId, why}));
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast("LevelCannotStart", true);
  UIMgr& ui = UIMgr::Instance();
  if (ui.IsViewOpen(ViewIds::Level)) ui.CloseView(ViewIds::Level);
  if (SceneSwitcher::GetCurrentScene() == SceneId::Game) SceneSwitcher::SwitchScene(SceneId::Main, {});
  return true;
}

void GameController::EnterBoard(bool openGameView, bool assist) {
  AssistEntry = assist;
  if (openGameView) {
    if (!UIMgr::Instance().IsViewOpen(ViewIds::Game)) UIMgr::Instance().OpenView(ViewIds::Game, {});
    GameEvents::Send(GameEvents::OnStartGame{});
  } else {
    SceneSwitcher::SwitchScene(SceneId::Game, {});
  }
}

void GameController::OnStartGameWithoutLevelView() {
  if (Port<LevelHud>::Get().DrivesLevelStart()) return;
  if (!GameRoot.GetAlive()) CreateScene();
  StartLevel();
}

// ---------------------------------------------------------------- the level start

void GameController::StartLevel() {
  if (!Level) {
    Log::Error("获取关卡数据失败");
    return;
  }
  if (!SoundMgr::Instance().GetCurrentMusic()) SoundMgr::Instance().PlayMusic(AudioNames::SOUND_GAME_BG);
  UserDataMgr::CaptureShownProgress();
  UserDataMgr::LastLevelResult() = 0;
  if (Kind == LevelKind::Normal) {
    for (K key : {K::EnterLevelCountLogin, K::EnterLevelCount, K::EnterLevelCountDaily})
      PDS::SetInt(key, PDS::GetInt(key) + 1);
    DailyCounter<int>& counter = UserSegmentCounters::IntCounter();
    counter.AddToday("u_lv_times_start_d7", 1);
    SDKInterface::SetTa([&](TaProperties& p) {
      for (int days : {1, 3, 5, 7})
        p.Add(engine::FormatComposite("u_lv_times_start_d{0}", engine::Args{days}), counter.Sum("u_lv_times_start_d7", days));
    });
  }
  ResetBoard();
  const levels::LevelData& level = *Level;
  std::vector<int> links(static_cast<size_t>(std::max(0, level.LockBoxCount)), level.LockBoxParam);
  BuildAndFill(std::move(links), -1, [this, &level, id = LevelId, kind = Kind] { FillGoods(level, id, kind); });
  GoodsLeft = GoodsTotal = CountGoods();
  ZEventSystem::DispatchEvent(GameEventIds::OnGameProChange);
  for (GoodsBox* box : Boxes) box->OnFilled();
  RequestDeadEndCheck();

  State = GameState::Prepare;
  TimeLeft = static_cast<float>(Level->TimeLimit);
  ExtraTime = 0.f;
  if (StartProps)
    for (const PropRecord& r : *StartProps)
      if (r.Item == ItemId::PreProp2) ExtraTime += static_cast<float>(r.Count == 0 ? PrePropDefaultSeconds : r.Count);
  FreezeTime = TimeUsed = 0.f;
  PauseCount = PropInUseCount = 0;
  ++holdEpoch_;
  HintDelay = 0.f;

  MiscStrategy::RowPtr hint = FindMiscRow("d_game_hint");
  HintEnabled = hint != nullptr;
  HintDelay = ReadHintDelay(hint.get());
  Log::InfoFormat("_gameHintTime {0}", HintDelay);

  AssistLevel = VariantExhausted && AssistEntry ? Level->Assist : 0;
  auto chose = [&](ItemId item) {
    if (!StartProps) return false;
    return std::any_of(StartProps->begin(), StartProps->end(),
                       [&](const PropRecord& r) { return r.Item == item && !r.Granted; });
  };
  PrePropUsed1 = chose(ItemId::PreProp1);
  PrePropUsed2 = chose(ItemId::PreProp2);
  PrePropUsed3 = chose(ItemId::PreProp3);
  InfiniteProps.clear();
  for (ItemId prop : {ItemId::Prop1, ItemId::Prop2, ItemId::Prop3, ItemId::Prop4})
    if (InfiniteItemTimer::IsActive(prop)) InfiniteProps.push_back(prop);
  FreeRevive = LevelId <= GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"free_revive_lv"}).GetInt();

  SDKInterface::TrackTA("level_enter", [this](TaProperties& p) { FillLevelEnterParams(p); });
  PDS::SetBool(K::IsInGame, true);
  PDS::SetInt(K::GameType, static_cast<int>(Kind));

  const TeamEventMgrPort& battle = Port<TeamBattleManagerPort>::Get();
  const TeamEventMgrPort& treasure = Port<TeamTreasureManagerPort>::Get();
  const bool teamEvent = (battle.IsRunning() && !battle.IsExpired()) || (treasure.IsRunning() && !treasure.IsExpired());
  if (UserTeamDataPort& teams = Port<UserTeamDataPort>::Get(); teamEvent && !teams.HasUserTeamData()) teams.RefreshUserTeamData();

  startTask_ = FrameTask::Start(CreateStartRoutine(), false);
}

engine::Routine GameController::CreateStartRoutine() {
  while (SceneSwitcher::IsSwitching()) co_yield engine::NextFrame{};
  if (StartProps) {
    co_yield CreatePrePropShow(StartProps);
    StartProps.reset();
  }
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

void GameController::Revive() {
  State = GameState::Play;
  if (Kind == LevelKind::Normal) PDS::SetInt(K::ReviveCount, PDS::GetInt(K::ReviveCount) + 1);
}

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

void GameController::CountMove() {
  ++Motion.MoveStepsPending;
  ++Motion.LadyBugMovesPending;
  ++Moves;
}

void GameController::RequestDeadEndCheck() {
  Log::Info("请求检查死局");
  ++DeadEndChecksPending;
}

bool GameController::HasPendingPreProp(ItemId item) const {
  return std::find(InfiniteProps.begin(), InfiniteProps.end(), item) != InfiniteProps.end();
}

void GameController::RemovePendingPreProp(ItemId item) {
  auto it = std::find(InfiniteProps.begin(), InfiniteProps.end(), item);
  if (it != InfiniteProps.end()) InfiniteProps.erase(it);
}

bool GameController::AreAllBoxesIdle() const {
  return std::all_of(Boxes.begin(), Boxes.end(), [](const GoodsBox* b) { return !b || b->AreAllGoodsIdle(); });
}

void GameController::OnUpdate() { Tick(); }

// ---------------------------------------------------------------- queries

GoodsBox* GameController::FindBox(int serial) const {
  for (GoodsBox* b : Boxes)
    if (b && b->Placement.Serial == serial) return b;
  return nullptr;
}

void GameController::ForEachBox(const std::function<void(GoodsBox*)>& action) const {
  for (GoodsBox* b : Boxes) action(b);
}

GoodsBox* GameController::FindFirstBox(const std::function<bool(GoodsBox*)>& predicate) const {
  for (GoodsBox* b : Boxes)
    if (predicate(b)) return b;
  return nullptr;
}

std::vector<GoodsLayer*>* GameController::GetFrontLayers() {
  frontLayers_.clear();
  for (GoodsBox* b : Boxes) {
    GoodsLayer* layer = b ? b->GetLayer(0) : nullptr;
    if (layer && !GoodsBox::IsGoodsListEmpty(layer)) frontLayers_.push_back(layer);
  }
  return frontLayers_.empty() ? nullptr : &frontLayers_;
}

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

void GameController::CheckThreeDayEvent(int day, int wins) {
  if (day < 2) return;
  for (int d = day; d >= day - 2; --d)
    if (UserDataMgr::GetDailyUsage(DailyUsageKind::Victory, d) < wins) return;
  ConversionEventTracker::TrackOnce(engine::FormatComposite("1_3d_playing{0}_act", engine::Args{wins}));
}


// ---------------------------------------------------------------- goods-view pool and board geometry

GoodsView* GameController::GetGoodsView(const std::string& entityName) {
  auto& queue = GoodsViewPool[entityName];
  while (!queue.empty()) {
    GoodsView* view = queue.front();
    queue.pop_front();
    if (engine::GameObject* root = view->Root.GetAlive()) {
      root->SetActive(true);
      return view;
    }
    // Its object went with a scene: the holder goes back to the object pool.
    view->Dispose();
    Pool<GoodsView>::Release(view);
  }
  std::shared_ptr<PrefabTemplate> prefab = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetEntityPrefab(entityName) : nullptr;
  engine::GameObject* parent = GameRoot.GetAlive();
  engine::GameObject* root = prefab ? prefab->Instantiate(parent) : nullptr;
  if (!root) {
    Log::ErrorFormat("GameController: no goods template for {0}", entityName);
    return nullptr;
  }
  GoodsView* view = Pool<GoodsView>::Get();
  view->Bind(root, entityName);
  return view;
}

void GameController::ReleaseGoodsView(GoodsView* view) {
  if (!view) return;
  auto& queue = GoodsViewPool[view->EntityName];
  for (GoodsView* v : queue)
    if (v == view) return;
  if (engine::GameObject* root = view->Root.GetAlive()) {
    root->SetActive(false);
    root->transform().SetParent(GetGameRoot(), true);
  }
  queue.push_back(view);
}

void GameController::ClearViewPool() {
  for (auto& [name, queue] : GoodsViewPool) {
    for (GoodsView* view : queue) {
      if (engine::GameObject* root = view->Root.GetAlive()) engine::GameObject::Destroy(root);
      view->Dispose();
      Pool<GoodsView>::Release(view);
    }
  }
  GoodsViewPool.clear();
}

std::optional<glm::vec3> GameController::IntersectPlane(glm::vec3 o, glm::vec3 d, glm::vec3 n, glm::vec3 p) {
  float dn = glm::dot(d, n);
  // A ray along the plane never meets it (or lies in it): no single point.
  if (std::abs(dn) < 1e-8f) return std::nullopt;
  float t = glm::dot(n, p - o) / dn;
  return o + t * d;
}

glm::vec3 GameController::ScreenToBoardPoint(std::optional<float> depth, glm::vec3 screenPoint) const {
  engine::Camera* cam = GameCamera.GetAlive();
  if (!cam) return glm::vec3(0.f);
  // The camera's ray through the screen point. (Differencing a world point taken at the camera with
  // the camera's position loses the direction to rounding once the board sits far from the origin.)
  const engine::Ray ray = cam->ScreenPointToRay(glm::vec2(screenPoint));
  if (glm::dot(ray.direction, ray.direction) < 1e-12f) return glm::vec3(0.f);
  return IntersectPlane(ray.origin, glm::normalize(ray.direction), {0.f, 0.f, 1.f}, {0.f, 0.f, depth.value_or(-3.f)})
      .value_or(glm::vec3(0.f));
}

glm::vec3 GameController::WorldToBoardPoint(std::optional<float> depth, glm::vec3 worldPoint) const {
  engine::Camera* cam = GameCamera.GetAlive();
  if (!cam) return glm::vec3(0.f);
  return ScreenToBoardPoint(depth, cam->WorldToScreenPoint(worldPoint));
}

glm::vec3 GameController::WorldToScreenPoint(glm::vec3 worldPoint) const {
  engine::Camera* cam = GameCamera.GetAlive();
  return cam ? cam->WorldToScreenPoint(worldPoint) : worldPoint;
}

bool GameController::IsBoxOnScreen(const GoodsBox* box) const {
  engine::Camera* cam = GameCamera.GetAlive();
  engine::Transform* root = GetGameRoot();
  if (!cam || !box || !root) return false;
  const GoodsBoxMeta* meta = GoodsBox::GetMeta(static_cast<int>(box->GetBoxType()));
  if (!meta) return false;
  float half = float(meta->W) * CellWidth * 0.5f;
  float x = float(box->Column) * CellWidth + half;
  float y = float(box->Row) * RowHeight + (box->SitsOnRowBase() ? 0.f : RowLift);
  glm::vec3 bl = cam->WorldToScreenPoint(root->TransformPoint({x - half, y, BoxFrontDepth}));
  glm::vec3 tr = cam->WorldToScreenPoint(root->TransformPoint({x + half, y + float(meta->H) * RowHeight, BoxFrontDepth}));
  return bl.x > 0.f && bl.y > 0.f && tr.x < float(ScreenUtil::ScreenWidth()) && tr.y < float(ScreenUtil::ScreenHeight());
}

glm::vec3 GameController::GetBoxCenter(int column, int row, int width, bool sitsOnRowBase, glm::vec3 origin) {
  return {origin.x + float(column) * CellWidth + float(width) * CellWidth * 0.5f,
          origin.y + float(row) * RowHeight + (sitsOnRowBase ? 0.f : RowLift), origin.z + BoxFrontDepth};
}

glm::vec2 GameController::GetCellSize(int columns, int rows) { return {float(columns) * CellWidth, float(rows) * RowHeight}; }

void GameController::RemoveLockChainBox(GoodsBox* box) {
  if (!box) return;
  for (int i = int(LockChainBoxes.size()) - 1; i >= 0; --i) {
    if (LockChainBoxes[size_t(i)] != box) continue;
    LockChainBoxes.erase(LockChainBoxes.begin() + i);
    // The target keeps naming the same box: a removed entry below it shifts it down.
    if (i == LockChainTarget) LockChainTarget = -1;
    else if (i < LockChainTarget) --LockChainTarget;
  }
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
  ZEventSystem::Unregister(GameEventIds::OnStartGame, &gc);
  GameEvents::On<GameEvents::OnStartGame>(
      &gc, [](const GameEvents::OnStartGame&) { GameController::Instance().OnStartGameWithoutLevelView(); });
}
