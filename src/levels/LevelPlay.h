#pragma once
// The level being played, as the HUD around it sees it, the board as the tutorial guide sees it,
// and the level HUD, as the game controller sees it. The board and the in-level interface sit side by side, so each reaches the
// other only through these ports (src/core/Port.h) and the game events:
//
//   LevelPlay& play = Port<LevelPlay>::Get();       // installed by the board (GameController)
//   play.SetBoardViewport(viewport); play.StartLevel();
//   if (Port<LevelHudGate>::Get().IsBusy()) ...      // installed by the in-level interface
//
// Until installed, LevelPlay and LevelGuideBoard read "no level" (zeros, nothing running) and do
// nothing, and
// LevelHud and LevelHudGate are "no HUD" (the controller starts levels itself, nothing keeps it
// busy).
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Geometry.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "src/core/Port.h"
#include "src/levels/LevelRecords.h"
#include "src/levels/PropRecord.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/LevelKind.h"

enum class GameState { Prepare, Play, Lose, End };


class LevelPlay {
 public:
  virtual ~LevelPlay() = default;

  // ---- the level and its counters ----
  virtual bool HasLevel() const { return false; }
  virtual int LevelId() const { return 0; }
  virtual LevelKind Kind() const { return LevelKind::Normal; }
  // A challenge level's month and day.
  virtual int ChallengeKey2() const { return 0; }
  virtual int ChallengeKey3() const { return 0; }
  virtual levels::LevelDifficulty Difficulty() const { return levels::LevelDifficulty::Normal; }
  // The level's counters as they stand now.
  struct Counters {
    GameState state = GameState::Prepare;
    float timeLeft = 0.f;
    int stars = 0;
    int combo = 0;
    glm::vec2 comboTimer{0.f};  // x: the combo time left, y: the length of the current combo window
    int goodsLeft = 0;
    int goodsTotal = 0;
    int collectItems = 0;
    bool doubleStar = false;
    bool guideActive = false;
    bool paused = false;
    bool propInUse = false;
  };
  virtual Counters Now() const { return {}; }
  virtual void SetDoubleStar(bool on) {}
  // The level holds a free use of the prop (an infinite prop's timer ran at the start).
  virtual bool HasPendingPreProp(ItemId item) const { return false; }

  // ---- the board's camera ----
  virtual bool HasGameCamera() const { return false; }
  // The screen point (pixels, y up) of a world point of the board; the point itself without a camera.
  virtual glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const { return worldPoint; }

  // ---- what the HUD drives ----
  virtual void CreateScene() {}
  virtual void DestroyScene() {}
  // Normalised part of the screen the board may use; set before StartLevel.
  virtual void SetBoardViewport(const engine::Rect& viewport) {}
  // Fits the board's camera again to the viewport (after a window resize); nothing without a board.
  virtual void RefitBoard() {}
  virtual void StartLevel() {}
  // Stars that arrived at the HUD's counter.
  virtual void AddStars(int count) {}
  virtual void OnRewardVideoFinished(const std::string& placement) {}
  virtual void CaptureLevelScreenshot() {}

  // ---- the props (the board's half of the HUD's prop routines) ----
  virtual bool AreAllBoxesIdle() const { return true; }
  virtual bool IsLadyBugMoving() const { return false; }
  virtual float FreezeTime() const { return 0.f; }
  // The board's move hint on or off.
  virtual void ShowBoardHint(bool on) {}
  virtual void SetPropInUse(bool on) {}
  virtual void SetPaused(bool on) {}
  // One more use of the prop in this level (the level analytics read it).
  virtual void CountPropUse(ItemId prop) {}
  virtual void RemovePendingPreProp(ItemId item) {}
  // The board point where the camera ray through the screen point meets the plane z = depth (-3).
  virtual glm::vec3 ScreenToBoardPoint(std::optional<float> depth, glm::vec3 screenPoint) const { return glm::vec3(0.f); }
  virtual glm::quat GameCameraLocalRotation() const { return glm::quat(1.f, 0.f, 0.f, 0.f); }
  // Magnifier: takes its one full group (false, nothing taken, when refused); the routine flies the
  // taken group side by side to `centre` and clears it; FinishPropRemoval settles the board after.
  virtual bool TakeMagnifierGroup() { return false; }
  virtual engine::Routine MagnifierRoutine(glm::vec3 centre) { co_return; }
  virtual void FinishPropRemoval() {}
  // Magic wand: finds its goods (false when none); the routine sends the rays from `origin`, turns
  // the goods into the first one's entity and lets the boxes match.
  virtual bool FindMagicWandGoods() { return false; }
  virtual engine::Routine MagicWandRoutine(glm::vec3 origin) { co_return; }
  // Shuffle: the routine flies every goods to `centre` and hides it; UseShuffle lays them out anew.
  virtual engine::Routine ShuffleGatherRoutine(glm::vec3 centre) { co_return; }
  virtual bool UseShuffle() { return false; }
  virtual void CheckAllMatches() {}
  // Freeze: 15 s of frozen countdown.
  virtual bool UseFreeze() { return false; }

  // ---- the pre-props' start show and the dead end ----
  // While set, the controller's start routine waits for the HUD's pre-prop show.
  virtual void SetPrePropShowActive(bool on) {}
  // Magnet: takes up to three full groups and inserts their flights to `target` into `sequence` from
  // `start` (0.2 s apart, each group cleared 1 s after its last flight starts); the routine waits for
  // the sequence, then settles the board.
  virtual engine::Routine MagnetRoutine(glm::vec3 target, engine::SequencePtr sequence, float start) { co_return; }
  // Adds the seconds to the countdown one at a time.
  virtual engine::Routine AddTimeRoutine(int seconds) { co_return; }
  // The shuffle the dead-end guide offered could not start: the dead end is looked for again.
  virtual void ShuffleRefused() {}
  // The level is lost for want of a move: the no-move popup opens.
  virtual void OpenNoMove() {}
  // Enters a level as GameController::EnterLevel does (openGameView: stay in the game scene; level
  // -1: the stored current level); false when it could not start.
  virtual bool EnterLevel(bool openGameView, int level, const std::vector<ItemId>* chosenPreProps,
                          const std::vector<ItemId>* videoPreProps, ItemId exemptItem) {
    return false;
  }
};

// The board as the tutorial guide of the first level sees it: the goods the guide's hand points at.
class LevelGuideBoard {
 public:
  virtual ~LevelGuideBoard() = default;
  // A front slot of a box (the controller's boxes in build order): whether the box and slot exist,
  // the goods in it (world position of its view, when it has one) and the slot's anchor.
  struct FrontSlot {
    bool hasGoods = false;
    bool goodsHasView = false;
    glm::vec3 goodsPoint{0.f};
    bool hasAnchor = false;
    glm::vec3 anchorPoint{0.f};
  };
  virtual FrontSlot GetFrontSlot(int box, int slot) const { return {}; }
  // While set, only the goods in that front slot can be picked up; false (nothing set) when the
  // slot holds no goods.
  virtual bool SetGuideGoods(int box, int slot) { return false; }
  virtual void ClearGuideGoods() {}
  // The world position of the guided goods' view wherever it is now; false without one.
  virtual bool GetGuideGoodsPoint(glm::vec3& point) const { return false; }
};

// The level HUD.
class LevelHud {
 public:
  virtual ~LevelHud() = default;
  // The HUD makes and destroys the board scene and starts the level itself. While no HUD does, the
  // controller stands in: on OnStartGame it makes the board scene when there is none, keeps the
  // whole screen as the board's viewport and starts the level.
  virtual bool DrivesLevelStart() const { return false; }
};

// The HUD's busy gate: the level-won routine waits while it holds (board animations hold it
// through RequestGameBusyTime and RequestGameBusyCount).
class LevelHudGate {
 public:
  virtual ~LevelHudGate() = default;
  virtual bool IsBusy() const { return false; }
};
