#pragma once
// What the game controller asks of the subsystems around a level that sit beside the board (team
// events, graduate rounds, progress events, the frame-rate counter; the level HUD's port is in
// src/levels/LevelPlay.h). Each is a port
// with an inert default (not running, no round level, nothing recorded, no HUD); the subsystem, or
// the start-up wiring on its behalf, installs its implementation with Port<I>::Install.
//
//   if (Port<TeamEventsStatus>::Get().AnyTeamEventRunning()) ...
#include <array>
#include <optional>

#include "src/core/Port.h"
#include "src/levels/LevelPlay.h"
#include "src/levels/LevelRecords.h"

// The team battle and the team treasure.
class TeamEventsStatus {
 public:
  virtual ~TeamEventsStatus() = default;
  virtual bool IsTeamBattleRunning() const { return false; }
  virtual bool IsTeamBattleExpired() const { return false; }
  virtual bool IsTeamTreasureRunning() const { return false; }
  virtual bool IsTeamTreasureExpired() const { return false; }
  // The service layer holds the user's team data.
  virtual bool HasUserTeamData() const { return true; }
  // Starts the re-query of the user's team data as a task.
  virtual void RefreshUserTeamData() {}
};

// The graduate rounds of the rank races.
class GraduateRounds {
 public:
  virtual ~GraduateRounds() = default;
  // The round level at that index, or none.
  virtual std::optional<levels::LevelData> GetRoundLevel(int index) const { return std::nullopt; }
  // The round level at the index (modulo the round list), resolved through its variants.
  virtual std::optional<levels::LevelData> GetRoundLevelWithFlag(int index, bool& variantExhausted) const {
    variantExhausted = false;
    return std::nullopt;
  }
  // The difficulty (0..2) of the round level at that index.
  virtual int GetRoundLevelKind(int index) const { return 0; }
};

// The collect activity of the progress events.
class CollectActivityStatus {
 public:
  virtual ~CollectActivityStatus() = default;
  virtual bool IsRunning() const { return false; }
};

// The developer tools' frame-rate counter.
class FrameRateRecorder {
 public:
  virtual ~FrameRateRecorder() = default;
  virtual void StartRecording() {}
  // (minimum, maximum, rounded mean) frames per second of the recording; zeros without samples.
  virtual std::array<int, 3> StopRecording() { return {0, 0, 0}; }
};

// The season pass of the progress events.
class SeasonPassStatus {
 public:
  virtual ~SeasonPassStatus() = default;
  // Runs and has time left.
  virtual bool IsRunning() const { return false; }
};

// What a level's result does to the rank races (cup race, sky race, space mission, win streak).
class RankRaceEvents {
 public:
  virtual ~RankRaceEvents() = default;
  virtual bool IsCupRaceRunning() const { return false; }
  virtual bool IsCupRaceExpired() const { return false; }
  virtual bool CupRaceHasGroup() const { return false; }
  // The current entry of the cup multipliers (1, 2, 4, 6, 10).
  virtual int GetCupMultiplier() const { return 1; }
  virtual void StepCupMultiplier() {}
  virtual void ResetCupMultiplier() {}
  virtual bool IsSkyRaceRunning() const { return false; }
  virtual bool IsSkyRaceExpired() const { return false; }
  virtual bool SkyRaceHasGroup() const { return false; }
  virtual void RefreshSkyRaceRank(bool force) {}
  virtual bool IsSpaceMissionRunning() const { return false; }
  virtual bool IsSpaceMissionExpired() const { return false; }
  virtual bool SpaceMissionHasGroup() const { return false; }
  // 3, 5 or 7 by the mission's stage.
  virtual int GetSpaceMissionStageTarget() const { return 3; }
  virtual void ResetSpaceMissionCount() {}
  virtual void RefreshSpaceMissionRank(bool force) {}
  virtual bool IsWinStreakRunning() const { return false; }
  virtual void OnWinStreakLevelFail() {}
};

// The team events' part in a level's result: 0 when the player takes part in the running event.
class TeamEventsJoin {
 public:
  virtual ~TeamEventsJoin() = default;
  virtual int GetTeamBattleJoinStatus() const { return 1; }
  virtual int GetTeamTreasureJoinStatus() const { return 1; }
};

// The lava climb.
class LavaClimb {
 public:
  virtual ~LavaClimb() = default;
  virtual bool IsRunning() const { return false; }
  virtual void OnLevelWin() {}
  virtual void OnLevelFail() {}
};
