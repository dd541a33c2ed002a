#pragma once
// The controller of the level being played: the board scene (root, camera, light, background), the
// level's record, its boxes and goods, and every counter of one play. Views never hold the board;
// they call the controller and listen to its game events. It is the board's host: boxes and goods
// report to it and borrow their views through it.
//
//   GameController& gc = GameController::Instance();
//   gc.Enter(LevelStart::Normal(-1), false);                    // takes a life, switches to the game scene
//   gc.CreateScene();                                           // when the game view opens
//   gc.SetBoardViewport({0.f, 0.15f, 1.f, 0.7f});
//   gc.StartLevel();                                            // builds, fills, frames the board
//
// The board's drag is the controller's: BoardTouchInput feeds it while the board scene exists. The
// per-frame play (Tick) runs while the scene is registered with the update manager.
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "src/board/BoardDrag.h"
#include "src/board/BoardHost.h"
#include "src/board/BoardMotion.h"
#include "src/board/CollectShowData.h"
#include "src/board/PropRecords.h"
#include "src/core/FrameTask.h"
#include "src/core/GameEvents.h"
#include "src/core/IUpdatable.h"
#include "src/core/Singleton.h"
#include "src/levels/LevelPlay.h"
#include "src/levels/LevelRecords.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/LevelKind.h"
#include "src/player/records/LevelStart.h"
#include "src/player/events/LevelResultBook.h"
#include "src/player/strategy/StrategyTables.h"

class FillBoxModel;
class ParticleObject;
class TaProperties;
class FillResult;

enum class GuideKind {
  None = 0,
  BaseGuide = 1,
  GuideTime = 2,
  GuideProp1 = 3,
  GuideProp2 = 4,
  GuideProp3 = 5,
  GuideProp4 = 6,
  GuidePreProp1 = 7,
  GuidePreProp2 = 8,
};

class GameController : public Singleton<GameController>, public IUpdatable, public BoardHost, public DragHost {
 public:
  // ---- constants (GameRoot's local units) ----
  static constexpr float CellWidth = BoardMotion::CellWidth;
  static constexpr float RowHeight = BoardMotion::RowHeight;
  static constexpr float RowLift = BoardMotion::RowLift;
  static constexpr float StepScale = BoardMotion::StepScale;
  static constexpr float BoxFrontDepth = 0.75f;
  static constexpr float CameraFieldOfView = 10.f;
  static constexpr float CameraPitch = 10.f;
  static constexpr float BackgroundDepthOffset = 1.5f;
  static constexpr float BackgroundTextureWidth = 1440.f;
  static constexpr float BackgroundTextureHeight = 1920.f;
  static constexpr float BackgroundAspect = 1920.f / 1440.f;
  // Where "GameRoot" stands in the world: away from the interface's canvases.
  static constexpr glm::vec3 GameRootPosition{100.f, 0.f, 0.f};
  static constexpr int PrePropDefaultSeconds = 60;

  // ---- the board ----
  std::vector<GoodsBox*> Boxes;
  std::map<std::string, std::deque<GoodsView*>, std::less<>> GoodsViewPool;
  engine::Ref<engine::GameObject> GameRoot;
  engine::Ref<engine::Transform> CameraTransform;
  engine::Ref<engine::Camera> GameCamera;
  engine::Ref<engine::Light> SceneLight;
  // Normalized part of the screen the board may use (the HUD sets it before StartLevel).
  engine::Rect BoardViewport{0.f, 0.f, 1.f, 1.f};
  engine::Ref<engine::GameObject> Background;
  std::shared_ptr<engine::Mesh> BackgroundMesh;
  engine::Ref<engine::GameObject> ParticleRoot;

  // ---- the level ----
  std::optional<levels::LevelData> Level;
  int LevelId = 0;
  float TimeLeft = 0.f;
  float TimeUsed = 0.f;
  float ExtraTime = 0.f;
  float FreezeTime = 0.f;
  GameState State = GameState::Prepare;
  int Stars = 0;
  // Set by a won level's booking: stars still flying to the HUD are booked as they land, to the star
  // box too when the booking put the level's stars there.
  bool BookLandingStars = false;
  bool LandingStarsToStarBox = false;
  int Combo = 0;
  glm::vec2 ComboTimer{0.f};
  int MaxCombo = 0;
  int ComboSteps = 0;
  int ComboRuns = 0;
  int GoodsLeft = 0;
  int GoodsTotal = 0;
  bool GuideActive = false;
  bool PrePropShowActive = false;
  Goods* GuideGoods = nullptr;
  LevelKind Kind = LevelKind::Normal;
  int ChallengeKey1 = 0, ChallengeKey2 = 0, ChallengeKey3 = 0;
  std::optional<std::vector<PropRecord>> StartProps;
  std::optional<std::vector<ItemId>> VideoPreProps;
  GuideKind Guide = GuideKind::None;
  bool DoubleStar = false;
  levels::LevelDifficulty Difficulty = levels::LevelDifficulty::Normal;
  int AssistLevel = 0;
  bool PrePropUsed1 = false, PrePropUsed2 = false, PrePropUsed3 = false;
  int PropUses1 = 0, PropUses2 = 0, PropUses3 = 0, PropUses4 = 0;
  int VideoRevives = 0, CoinRevives = 0;
  int ReviveOffers = 0;
  int Revives = 0;
  int TimeRevives = 0;
  bool FreeRevive = false;
  bool AssistEntry = false;
  bool VariantExhausted = false;
  bool VideoPrePropTaken = false;
  int Moves = 0;
  bool HasDropBoxes = false;
  std::vector<ItemId> InfiniteProps;
  int CollectItems = 0;
  bool LifeTaken = false;
  int LivesAtEntry = 0;
  std::vector<GoodsBox*> LockChainBoxes;
  int LockChainTarget = -1;
  // Rows of scroll and move boxes, drop columns, pending row steps and ladybug moves.
  BoardMotion Motion;
  int PauseCount = 0, PropInUseCount = 0;
  int DeadEndChecksPending = 0;
  std::array<int, 3> FpsStats{0, 0, 0};
  float HintIdleTime = 0.f;
  bool HintEnabled = false;
  float HintDelay = 0.f;

  // Set while a level tutorial step waits for the player's action; the back key then opens nothing.
  bool IsInTutorial = false;
  // The goods being dragged between boxes (fed by BoardTouchInput while the board scene exists).
  BoardDrag Drag{*this};
  // Every CancelDrag that reached the controller (pause, focus loss, back key, lost level).
  int CancelDragRequests = 0;

  // ---- the board scene ----
  void CreateScene();
  void DestroyScene();
  // Called after every change of the interface root's size. Nothing to do.
  void Initialize() {}

  // ---- entries ----
  bool HasLife() const;
  bool CanEnterLevel(int level = -1) const;
  bool CanEnterRoundLevel(int index = -1) const;
  bool EnterLevel(bool openGameView, int level, const std::vector<ItemId>* chosenPreProps,
                  const std::vector<ItemId>* videoPreProps, ItemId exemptItem);
  bool EnterChallengeLevel(bool openGameView, int year, int month, int day, const std::vector<ItemId>* chosenPreProps,
                           const std::vector<ItemId>* videoPreProps);
  bool EnterRoundLevel(bool openGameView, int index, const std::vector<ItemId>* chosenPreProps,
                       const std::vector<ItemId>* videoPreProps);
  void EnterTryLevel(const levels::LevelData& level, int variant, bool assist);
  // A level that cannot be built into a board (no record, a missing map, counts or boxes outside
  // the board: levels::LevelBounds) is refused before anything is charged or started: the error
  // is logged, the player is told, and a player inside the game scene goes back home. True when
  // it refused.
  bool RefuseUnbuildable(const std::optional<levels::LevelData>& record, int levelId);
  // The entry of the start's kind with its pre-props (a trial level: the one just played, with the
  // stored trial variant and the last entry's assist flag); false when it could not enter.
  bool Enter(const LevelStart& start, bool openGameView);
  // The life and the pre-props of an entry; false (and nothing spent) without a life.
  bool TakeEntryCost(LevelKind kind, const std::vector<ItemId>* chosen, const std::vector<ItemId>* video,
                     ItemId exempt, bool& lifeTaken);

  // ---- the play ----
  void StartLevel();
  engine::Routine CreateStartRoutine();
  void AddTime(float seconds);
  void Revive();
  void LoseLevel();
  void BeginDrag(glm::vec3 screenPoint) { Drag.BeginDrag(screenPoint); }
  void MoveDrag(glm::vec3 screenPoint) { Drag.MoveDrag(screenPoint); }
  void EndDrag(glm::vec3 screenPoint, bool cancel) { Drag.EndDrag(screenPoint, cancel); }
  // Sends a dragged goods back to its slot; nothing without a drag.
  void CancelDrag();
  bool IsDragging() const { return Drag.IsDragging(); }
  void SetBoardViewport(const engine::Rect& rect) { BoardViewport = rect; }
  bool IsPaused() const { return PauseCount > 0; }
  bool IsPropInUse() const { return PropInUseCount > 0; }
  bool IsLadyBugMoving() const { return Motion.IsLadyBugMoving(); }
  bool HasPendingPreProp(ItemId item) const;
  void AddPendingPreProp(ItemId item) { InfiniteProps.push_back(item); }
  void RemovePendingPreProp(ItemId item);
  bool AreAllBoxesIdle() const;
  // Asks for a dead-end check on a later frame.
  void RequestDeadEndCheck() override;
  float GetAverageCombo() const { return ComboRuns < 1 ? 0.f : float(ComboSteps) / float(ComboRuns); }
  // Starts a routine bound to this board: it is stopped by ResetBoard and DestroyScene, so nothing
  // of one level runs on into the next.
  FrameTaskRef StartBoardRoutine(engine::Routine routine);

  // ---- the board's objects ----
  engine::Camera* GetCamera() const { return GameCamera.GetAlive(); }
  const std::vector<GoodsBox*>* GetBoxes() const override { return &Boxes; }
  GoodsBox* FindBox(int serial) const override;
  void ForEachBox(const std::function<void(GoodsBox*)>& action) const;
  GoodsBox* FindFirstBox(const std::function<bool(GoodsBox*)>& predicate) const;
  void ResetBoard();
  // Destroys every pooled view (the board's reset).
  void ClearViewPool();
  std::vector<GoodsLayer*>* GetFrontLayers();
  // Every goods of the layers back to the pool, then FinishPropRemoval.
  void ReleaseGoodsLists(std::vector<GoodsLayer*>& layers);
  static const std::vector<int>& GetStarEventLevels();
  void CheckThreeDayEvent(int day, int wins);

  // ---- board build, goods fill, camera fit ----
  void BuildAndFill(std::vector<int> chainLinks, int targetIndex, const std::function<void()>& fill);
  void BuildBoxes(bool& hasDropBoxes);
  GoodsBox* BuildBox(const levels::BoxPlacement& placement, const std::vector<levels::BoxParamOverride>* overrides,
                     bool& hasDropBoxes, int& maxSerial, bool addedInPlay);
  void BuildExtraBox(const levels::BoxPlacement& placement);
  void StartBoxes();
  GoodsBox* PlaceLockChains(std::vector<int>& chainLinks, int targetIndex);
  // The goods of the level being started: its record, its id (which names a custom layout) and its
  // kind (whose stored variant names the fill log), as the level start hands them over.
  void FillGoods(const levels::LevelData& level, int levelId, LevelKind kind);
  // The same for the controller's Level, LevelId and Kind.
  void FillGoods();
  int GetGoldCount() const;
  bool IsSingleResortDue() const;
  // Layers of the plan's models past their depth become further drop boxes stacked on the column.
  void SplitDropBoxes(FillResult& plan, const std::vector<levels::GoodsDropBoxLayerWeight>* weights, int defaultDepth);
  // The depth of each model's serial: the weight rows' counts of randomly chosen models get their
  // layer, the others defaultDepth.
  static void AssignDropLayers(std::unordered_map<int, int>& depths, const std::vector<FillBoxModel*>& models,
                               const std::vector<levels::GoodsDropBoxLayerWeight>* weights, int defaultDepth);
  int CountGoods() const;
  bool GetBoardBounds(std::optional<glm::ivec2> fixedGrid, engine::Rect& bounds) const;
  void FitCamera(float fieldOfView, float pitch, engine::Rect bounds, bool bottomAligned);
  void FitBackground();
  // The room's wall: a quad (its mesh set by FitBackground) with the room's picture, unlit.
  engine::GameObject* CreateRoomWall(engine::Transform* root);
  void SetBackgroundQuad(glm::vec3 bottomLeft, glm::vec3 bottomRight, glm::vec3 topLeft, glm::vec3 topRight);
  void DestroyBackground();
  // ---- goods-view pool and board geometry ----
  GoodsView* GetGoodsView(const std::string& entityName) override;
  void ReleaseGoodsView(GoodsView* view) override;
  // The world point where the camera ray through the screen point meets the plane z = depth
  // (default -3); (0, 0, 0) without a camera or for a ray along the plane.
  glm::vec3 ScreenToBoardPoint(std::optional<float> depth, glm::vec3 screenPoint) const;
  // Ray-plane intersection; none for a ray parallel to the plane.
  static std::optional<glm::vec3> IntersectPlane(glm::vec3 origin, glm::vec3 direction, glm::vec3 planeNormal,
                                                 glm::vec3 planePoint);
  glm::vec3 WorldToBoardPoint(std::optional<float> depth, glm::vec3 worldPoint) const override;
  bool HasGameCamera() const override { return GameCamera.GetAlive() != nullptr; }
  // True when the box's front lies inside the screen; touching an edge counts as off screen.
  bool IsBoxOnScreen(const GoodsBox* box) const;
  static glm::vec3 GetBoxCenter(int column, int row, int width, bool sitsOnRowBase, glm::vec3 origin);
  static glm::vec2 GetCellSize(int columns, int rows);
  // Removes every entry of the box from LockChainBoxes, keeping LockChainTarget on the same box.
  void RemoveLockChainBox(GoodsBox* box) override;
  // The screen size FitCamera and the screen tests use: the engine's screen, unless set (tests). The
  // override lives in the current GameContext: `GameController::screenSizeOverride() = size;`.
  static std::optional<glm::ivec2>& screenSizeOverride();
  static glm::ivec2 ScreenSize();

  // ---- props in play (BoardProps.cpp) ----
  // Work lists of the props, reused by every call.
  std::vector<SameGoodsGroup*> Groups;
  std::vector<std::string> WandNames;
  std::vector<Goods*> ShufflePool;
  std::unordered_map<int, int> ShuffleCounts;
  // The best `count` full groups (gifts never; covered goods and locked boxes too). The caller owns
  // them and gives them back with ReleaseGroups.
  std::vector<SameGoodsGroup*> TakeFullGroups(int count);
  // The magnifier's one group, taken only once every other test has passed (state Play, no prop in
  // use, every box idle); empty, with nothing taken, when refused.
  std::vector<SameGoodsGroup*> TryTakeMagnifierGroup();
  static void ReleaseGroups(std::vector<SameGoodsGroup*>& groups);
  // The goods of up to three groups of different names (gifts, covered goods and locked boxes too).
  std::vector<MagicWandEntry> FindMagicWandGroups();
  // Every goods of the board in random order, cut to `count` when count > 0. From ListPool.
  std::vector<ShuffleEntry>* PickRandomGoods(int count);
  void RemoveGoodsFromLayer(const SameGoodsGroup::Entry& entry);
  // Settles the board after a prop took goods: layers advance, the progress and the win test.
  void FinishPropRemoval();
  void CheckAllMatches();
  bool UseShuffle();
  // Takes the goods off the boxes and lays them out anew (with drop boxes the board is rebuilt).
  void Shuffle();
  bool UseFreeze();
  void SetFreezeShown(bool on);
  void StopFreeze();
  // The magic wand's ray from one world point to another; the tween grows it at RaySpeed.
  ParticleObject* CreateRayEffect(glm::vec3 from, glm::vec3 to, engine::TweenPtr& tween);
  void ReleaseEffect(ParticleObject* effect);
  static constexpr float FreezeSeconds = 15.f;
  static constexpr float RaySpeed = 12.f;

  // ---- level end and booking (LevelEnd.cpp) ----
  void UpdateGoodsLeft() override;
  void CheckWin() override;
  // true won, false lost (given up), none: the player quit (a loss that counts no failure).
  void EndLevel(std::optional<bool> won);
  // The level as its result tells the running events (src/player/events/LevelResultBook.h).
  GameEvents::LevelResult DescribeResult(bool won, bool quit) const;
  // What a win of the level as it stands would earn the running events.
  std::vector<LevelStake> GetStakes() const;

  // ---- revive and extra time (LevelRevive.cpp) ----
  static constexpr int BaseReviveSeconds = 120;
  int GetPaidReviveCount() const { return TimeRevives - (FreeRevive ? 1 : 0); }
  int GetRevivePrice() const;
  int GetReviveTime(int& extra) const;
  // Adds the seconds one at a time, 20 ms apart.
  engine::Routine AddTimeRoutine(int seconds);
  void OnRewardVideoFinished(const std::string& placement);
  // The hint row's "time", range-checked.
  static float ReadHintDelay(const MiscStrategyRow* row);

  // ---- level analytics and the collect display (LevelAnalytics.cpp) ----
  std::vector<CollectShowData> GetCollectShowList(bool noCrown) const;
  void FillLevelEnterParams(TaProperties& p) const;
  void FillLevelSuccessParams(TaProperties& p) const;
  void FillLevelFailParams(TaProperties& p) const;
  // "level_exit": the quit level's payload (the assist level, no combo keys).
  void FillLevelExitParams(TaProperties& p) const;

  // ---- level routines and play-blocking counters (LevelRoutines.cpp) ----
  void SetPaused(bool on);
  void SetPropInUse(bool on);
  engine::Routine CreatePrePropShow(std::optional<std::vector<PropRecord>> props);
  engine::Routine CreateGuideRoutine();
  engine::Routine CreateGuideShow();
  engine::Routine CreateUnlockPropShow(ItemId item);
  void CaptureLevelScreenshot();
  // Changes at every level start, when the hold counters are zeroed (LevelHold).
  uint32_t HoldEpoch() const { return holdEpoch_; }
  // Folder of the level screenshots (under the working folder).
  static constexpr const char* LevelCaptureFolder = "LevelCapture";  // under the data folder

  // ---- what the drag asks of the level ----
  bool IsPlaying() const override { return State == GameState::Play; }
  int GetPauseCount() const override { return PauseCount; }
  int GetPropInUseCount() const override { return PropInUseCount; }
  Goods* GetGuideGoods() const override { return GuideGoods; }
  engine::Camera* GetDragCamera() const override { return GameCamera.GetAlive(); }
  engine::Transform* GetDragCameraTransform() const override { return CameraTransform.GetAlive(); }
  void CountMove() override;

  // ---- the play loop (BoardPlay.cpp) ----
  // The frame: camera keys (desktop), the board's motion, the dead-end check, and while the level
  // is played and not paused, the countdown or freeze, the combo window and the idle hint.
  void Tick();
  // True when no front slot is free for a drop (a dead end); false without goods left.
  bool CheckDeadEnd() const;
  // The free front slots a goods can be dragged to, counted as the dead-end check counts them.
  int CountFreeSlots() const;
  // The level is lost for want of a move: the no-move popup opens.
  void OpenNoMove();
  void TickFreeze();
  void TickCountdown();
  void TickComboTimer();
  void TickHint();
  void UpdateDropColumns(bool immediate) { Motion.UpdateDropColumns(immediate); }
  // Desktop: with left Ctrl (once per press) or left Alt (while held), the arrows raise or lower
  // the camera and Page Up / Page Down widen or narrow its field of view.
  void DebugCameraKeys();
  // The guided shuffle offered at a dead end could not start (state, a prop, a ladybug or a box
  // still moving): the dead end is looked for again, so the player is not left waiting in it.
  void ShuffleRefused();
  // Every box's notice of the elimination, then one lock-chain link breaks.
  void NotifyBoxesOfElimination(const GoodsList* goods, bool byProp) override;
  void ConsumeLockChainLink();
  void ChooseLockChainTarget();

  // ---- combo and stars (BoardCombo.cpp) ----
  int GetCombo() const override { return Combo; }
  // The stars of one elimination fly from the point to the HUD.
  void FlyStar(glm::vec3 position) override;
  // One step of the combo: the count, its window, the level's combo counters.
  void AddCombo() override;
  void PlayComboSound() override;
  // Asks the HUD to show the combo count (2 and more) at the point.
  void ShowCombo(glm::vec3 position, int count) override;
  // Stars that arrived at the HUD are counted.
  void AddStars(int count);
  void AddCollectPickup(glm::vec3 screenPoint) override;

  // ---- the hint (BoardHint.cpp) ----
  // One goods a hint may show: its box, layer and slot, and how many of its kind share that layer.
  struct HintCandidate {
    int BoxSerial = 0;
    int Layer = 0;
    int Slot = 0;
    int RunLength = 0;
  };
  // The goods of one kind (every gift is one kind) found by a hint search.
  struct HintGroup {
    std::string EntityName;
    bool Gift = false;
    std::vector<HintCandidate>* Candidates = nullptr;
  };
  std::vector<HintGroup> HintGroups;
  std::vector<HintCandidate> HintCandidates;
  std::vector<Goods*> HintedGoods;
  // Switches the highlighted goods off; with on, highlights up to three goods of the best kind.
  void ShowHint(bool on) override;
  // The candidates of the best kind in the layers 0..maxLayer (empty when no kind has three).
  std::vector<HintCandidate>& FindHintCandidates(std::vector<HintCandidate>& result, int maxLayer);
  Goods* GetGoodsAt(int boxSerial, int slot, int layer) const;

  // ---- per frame ----
  void OnUpdate() override;

  engine::Transform* GetGameRoot() const override {
    engine::GameObject* root = GameRoot.GetAlive();
    return root ? &root->transform() : nullptr;
  }
  glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const override;

  // Installs the hooks the UI manager and the view root use (GameControllerLink), the level port the
  // interface around a level uses (LevelPlay) and the controller's stand-in of the HUD's level start.
  static void InstallLinks(GameContext& game = GameContext::Current());

 private:
  friend class Singleton<GameController>;
  GameController();
  void EnterBoard(bool openGameView, bool assist);
  // OnStartGame when no level view drives the level start (the board alone, as its tests run it).
  void OnStartGameWithoutLevelView();
  void StopBoardRoutines();
  static MiscStrategy::RowPtr FindMiscRow(std::string_view name);

  std::vector<std::unique_ptr<GoodsBox>> ownedBoxes_;
  std::vector<FrameTaskRef> boardRoutines_;
  FrameTaskRef startTask_;
  std::vector<GoodsLayer*> frontLayers_;
  uint32_t holdEpoch_ = 0;
  // The level-won and level-lost routines.
  engine::Routine LevelWonRoutine(GameEvents::LevelResultReply reply);
  engine::Routine LevelLostRoutine(GameEvents::LevelResultReply reply);
  void BookWin(GameEvents::LevelResultReply& reply);
  // Adds n stars to the star box (when the booking put them there) and the total, and saves both.
  void BookStars(int n);
  void BookLoss(bool quit, GameEvents::LevelResultReply& reply);
  std::vector<SameGoodsGroup*>& CollectSameGoodsGroups(bool includeLocked, bool includeGifts);
  // The level's payload keys shared by the three events, in their order.
  void FillLevelHead(TaProperties& p) const;
  void FillLevelEndParams(TaProperties& p, bool withGold) const;
  // The last camera placement that fit a real viewport (kept when the viewport has no area).
  bool cameraFitted_ = false;
};
