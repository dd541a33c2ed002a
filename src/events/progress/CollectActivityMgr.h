#pragma once
// The collect activity: a window of two to three days in which the items the player picks up in won
// Normal and Round levels fill a track of 25 stages. The home page books the pending items
// (CollectEntityTmp) with its own animations and calls TryStart once per pass of its popup queue;
// nobody ticks this manager. Its state is six player-data keys, each change mirrored to the
// backend as one saved field. Times are local. Main thread only.
//
//   bool started = CollectActivityMgr::Instance().TryStart();   // needs "task_cycle_gold_collection"
//   if (CollectActivityMgr::Instance().IsRunning()) { ... GetTasks() ... }
#include <string>
#include <vector>

#include "src/core/Singleton.h"
#include "src/player/events/EventManagerPorts.h"

struct CollectActivityData {
  std::string titleKey;
  std::string descKey;
  std::string itemKey;
  std::vector<CollectActivityTaskData> tasks;
};

class CollectActivityMgr : public Singleton<CollectActivityMgr> {
 public:
  // The activity at `index`; an empty record outside the list.
  CollectActivityData GetActivityData(int index) const;
  // Ends an activity whose window passed and opens the next; true when one started.
  bool TryStart();
  bool IsEnabled() const;
  bool IsRunning() const;
  const std::vector<CollectActivityTaskData>& GetTasks() const { return GetCurrentActivity().tasks; }
  const std::string& GetTitleKey() const { return GetCurrentActivity().titleKey; }
  const std::string& GetDescKey() const { return GetCurrentActivity().descKey; }
  const std::string& GetItemKey() const { return GetCurrentActivity().itemKey; }
  void SendCollectEvent(int level) const;
  const std::vector<CollectActivityData>& Activities() const { return activities_; }

 private:
  friend class Singleton<CollectActivityMgr>;
  CollectActivityMgr();
  // The record of CollectActivityIdx, clamped into the list.
  const CollectActivityData& GetCurrentActivity() const;
  void EndAndAdvance();

  std::vector<CollectActivityData> activities_;
};

class CollectActivityMgrBinding : public CollectActivityMgrPort {
 public:
  bool TryStart() override { return M().TryStart(); }
  bool IsEnabled() const override { return M().IsEnabled(); }
  bool IsRunning() const override { return M().IsRunning(); }
  std::vector<CollectActivityTaskData> GetTasks() const override { return M().GetTasks(); }
  std::vector<CollectActivityTaskData> GetActivityTasks(int index) const override { return M().GetActivityData(index).tasks; }
  void SendCollectEvent(int stage) override { M().SendCollectEvent(stage); }

 private:
  static CollectActivityMgr& M() { return CollectActivityMgr::Instance(); }
};
