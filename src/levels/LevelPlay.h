#pragma once
// The level being played, as the interface around it sees it, and the level HUD, as the game
// controller sees it. The board and the in-level interface sit side by side, so each reaches the
// other only through these ports (src/core/Port.h) and the game events:
//
//   LevelPlay& play = Port<LevelPlay>::Get();       // installed by the board (GameController)
//   play.SetBoardViewport(viewport); play.StartLevel();
//   if (Port<LevelHudGate>::Get().IsBusy()) ...      // installed by the in-level interface
//
// Until installed, LevelPlay reads "no level" (zeros, nothing running) and does nothing, and
// LevelHud and LevelHudGate are "no HUD" (the controller starts levels itself, nothing keeps it
// busy).
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Geometry.h"
#include "src/core/Port.h"
#include "src/levels/LevelRecords.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/LevelKind.h"

enum class GameState { Prepare, Play, Lose, End };

// One pre-prop to present at the level's start.
struct PropRecord {
  ItemId Item = ItemId::None;
  int Count = 0;  // 0: the default amount; for PreProp2 the seconds it adds (60 when 0)
  bool Granted = false;
};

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
  virtual GameState State() const { return GameState::Prepare; }
  virtual float TimeLeft() const { return 0.f; }
  virtual int Stars() const { return 0; }
  virtual int Combo() const { return 0; }
  // x: the combo time left, y: the length of the current combo window.
  virtual glm::vec2 ComboTimer() const { return glm::vec2(0.f); }
  virtual int GoodsLeft() const { return 0; }
  virtual int GoodsTotal() const { return 0; }
  virtual int CollectItems() const { return 0; }
  virtual bool DoubleStar() const { return false; }
  virtual void SetDoubleStar(bool on) {}
  virtual bool GuideActive() const { return false; }
  virtual bool IsPaused() const { return false; }
  virtual bool IsPropInUse() const { return false; }
  // The level holds a free use of the prop (an infinite prop's timer ran at the start).
  virtual bool HasPendingPreProp(ItemId item) const { return false; }
  // The collect activity runs (its pickups fly to the HUD's counter).
  virtual bool IsCollectActivityRunning() const { return false; }

  // ---- the board's camera ----
  virtual bool HasGameCamera() const { return false; }
  // The screen point (pixels, y up) of a world point of the board; the point itself without a camera.
  virtual glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const { return worldPoint; }

  // ---- what the HUD drives ----
  virtual void CreateScene() {}
  virtual void DestroyScene() {}
  // Normalised part of the screen the board may use; set before StartLevel.
  virtual void SetBoardViewport(const engine::Rect& viewport) {}
  virtual void StartLevel() {}
  // Stars that arrived at the HUD's counter.
  virtual void AddStars(int count) {}
  virtual void OnRewardVideoFinished(const std::string& placement) {}
  virtual void CaptureLevelScreenshot() {}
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
