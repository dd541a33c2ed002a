#pragma once
// The backend groups as the rank races use them: one slot per race (0 graduate rounds, 1 cup race,
// 2 sky race, 3 space mission), its group id, the join and member query as routines, and the
// member rows the service layer keeps. The game's one comes from the online services; tests put a
// scripted one in the context.
//
//   co_yield RaceGroups::Current().Join(2, start, end, true, 0, false, fields);
//   if (RaceGroups::Current().GroupId(2).empty()) co_return;   // the join failed
//   RaceGroups::Use(std::make_unique<ScriptedGroups>());       // tests
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/player/backend/PlayerBackend.h"

class RaceGroups {
 public:
  using RankField = VelmoraDefine::RankField;
  virtual ~RaceGroups() = default;

  // The slot's group id; empty when the player is in no group of it.
  virtual std::string GroupId(int slot) const;
  virtual void ClearGroupId(int slot);
  virtual engine::Routine Join(int slot, engine::DateTime start, engine::DateTime end, bool validateTime, int level,
                               bool showWaiting, VelmoraDataFields fields);
  virtual engine::Routine Query(int slot);
  // Checks the device clock against the backend's, without a waiting mark; `done` gets the answer.
  virtual engine::Routine ValidateTime(std::function<void(bool)> done);
  // The slot's member rows as the service layer keeps them (the player's own row refreshed from the
  // local values); empty when none were loaded.
  virtual std::vector<RankField> Rows(int slot);
  // Forgets the slot's rows (a new race must not rank the player by an earlier one).
  virtual void DropRows(int slot);
  virtual void Save(int slot, const VelmoraDataFields& fields);

  // The current context's groups (the online services' unless a test put others in place).
  static RaceGroups& Current();
  static void Use(std::unique_ptr<RaceGroups> groups);
};
