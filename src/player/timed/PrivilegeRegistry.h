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
  // Binds LifePrivilege (LifePrivilegeEndTime, LifePrivilegeState) and GoldPortraitPrivilege
  // (GoldProtraitPrivilegeEndTime, GoldProtraitPrivilegeState); a second call changes nothing.
  void Init();
  const std::vector<TimedPrivilege*>& GetAll() const { return list_; }

  // The two instances; bound to their keys from the start, so they answer before Init too.
  static TimedPrivilege& LifePrivilege();
  static ::GoldPortraitPrivilege& GoldPortraitPrivilege();
  // Both privileges to end at `end` (the season pass and its restore): life first, then gold.
  static void SetAllEndTime(engine::DateTime end);

 private:
  std::vector<TimedPrivilege*> list_;
};
