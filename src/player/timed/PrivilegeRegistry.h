#pragma once
// The two timed privileges bound to their player data keys, in registration order.
//
//   PrivilegeRegistry::Instance().Init();          // boot, once
//   if (PrivilegeRegistry::LifePrivilege().IsActive()) ...
#include <vector>

#include "src/core/Singleton.h"
#include "src/player/timed/TimedPrivilege.h"

class PrivilegeRegistry : public Singleton<PrivilegeRegistry> {
 public:
  PrivilegeRegistry();

  // Binds LifePrivilege (LifePrivilegeEndTime, LifePrivilegeState) and GoldPortraitPrivilege
  // (GoldProtraitPrivilegeEndTime, GoldProtraitPrivilegeState); a second call changes nothing.
  void Init();
  const std::vector<TimedPrivilege*>& GetAll() const { return list_; }

  // The registry's two privileges; bound to their keys from the start, so they answer before Init too.
  static TimedPrivilege& LifePrivilege() { return Instance().life_; }
  static ::GoldPortraitPrivilege& GoldPortraitPrivilege() { return Instance().goldPortrait_; }
  // Both privileges to end at `end` (the season pass and its restore): life first, then gold.
  static void SetAllEndTime(engine::DateTime end);

 private:
  TimedPrivilege life_;
  ::GoldPortraitPrivilege goldPortrait_;
  std::vector<TimedPrivilege*> list_;
};
