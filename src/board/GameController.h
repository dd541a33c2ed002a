#pragma once
// The controller of the level being played. Views never hold the board; they call the controller
// and listen to its game events. It is made of parts by area, each owning its state, stacked so
// that each part stands on the ones below it:
//   BoardScene     the scene objects, the goods-view pool, geometry, camera fit, the room's wall
//   BoardBoxes     the boxes built from the map and filled with goods, lock chains, row motion
//   LevelCounters  what one play counts (state, clock, stars, combos, props and revives used, holds)
//   BoardHints     the idle hint
//   BoardProps     the props in play (groups, shuffle, freeze, the magic wand's ray)
//   LevelEntry     the entries and the LevelSession the controller keeps whole (beside the stack)
// The controller itself keeps the scene's life, the level start, the play loop, combos and stars,
// the routines, the level end, revives and the analytics payloads. Through its parts it is the
// board's host: boxes and goods report to it and borrow their views through it.
//
//   GameController& gc = GameController::Instance();
//   gc.Enter(LevelStart::CurrentNormal(), false);               // the session; a life; the game scene
//   gc.CreateScene();                                           // when the game view opens
//   gc.SetBoardViewport({0.f, 0.15f, 1.f, 0.7f});
//   gc.StartLevel();                                            // builds, fills, frames the session's board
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
#include "src/board/BoardProps.h"
#include "src/board/CollectShowData.h"
#include "src/board/ControllerDragHost.h"
#include "src/board/LevelEntry.h"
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

class GameController : public Singleton<GameController>,
                       public IUpdatable,
                       public LevelEntry,
                       public BoardProps {
 private:
  // Answers the drag (declared before it: the drag keeps a reference).
  ControllerDragHost dragHost_{*this};

 public:
  // The goods being dragged between boxes (fed by BoardTouchInput while the board scene exists).
  BoardDrag Drag{dragHost_};
  // Every CancelDrag that reached the controller (pause, focus loss, back key, lost level).
  int CancelDragRequests = 0;

  // ---- the board scene ----
  void CreateScene();
  void DestroyScene();
  // Called after every change of the interface root's size. Nothing to do.
  void Initialize() {}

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
  // Asks for a dead-end check on a later frame.
  void RequestDeadEndCheck() override;
  // Starts a routine bound to this board: it is stopped by ResetBoard and DestroyScene, so nothing
  // of one level runs on into the next.
  FrameTaskRef StartBoardRoutine(engine::Routine routine);

  // ---- the board ----
  // Every box, goods view and routine of the last level goes; the play's counters are zeroed.
  void ResetBoard();
  static const std::vector<int>& GetStarEventLevels();
  void CheckThreeDayEvent(int day, int wins);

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
  engine::Routine CreatePrePropShow(std::optional<std::vector<PropRecord>> props);
  engine::Routine CreateGuideRoutine();
  engine::Routine CreateGuideShow();
  engine::Routine CreateUnlockPropShow(ItemId item);
  void CaptureLevelScreenshot();
  // Changes at every level start, when the hold counters are zeroed (LevelHold).
  uint32_t HoldEpoch() const { return holdEpoch_; }
  // Folder of the level screenshots (under the working folder).
  static constexpr const char* LevelCaptureFolder = "LevelCapture";  // under the data folder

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

  // ---- per frame ----
  void OnUpdate() override;

  // Installs the hooks the UI manager and the view root use (GameControllerLink), the level port the
  // interface around a level uses (LevelPlay) and the controller's stand-in of the HUD's level start.
  static void InstallLinks(GameContext& game = GameContext::Current());

 private:
  friend class Singleton<GameController>;
  GameController();
  // OnStartGame when no level view drives the level start (the board alone, as its tests run it).
  void OnStartGameWithoutLevelView();
  void StopBoardRoutines();
  std::vector<FrameTaskRef> boardRoutines_;
  FrameTaskRef startTask_;
  uint32_t holdEpoch_ = 0;
  // The level-won and level-lost routines.
  engine::Routine LevelWonRoutine(GameEvents::LevelResultReply reply);
  engine::Routine LevelLostRoutine(GameEvents::LevelResultReply reply);
  void BookWin(GameEvents::LevelResultReply& reply);
  // Adds n stars to the star box (when the booking put them there) and the total, and saves both.
  void BookStars(int n);
  void BookLoss(bool quit, GameEvents::LevelResultReply& reply);
  // The level's payload keys shared by the three events, in their order.
  void FillLevelHead(TaProperties& p) const;
  void FillLevelEndParams(TaProperties& p, bool withGold) const;
};
