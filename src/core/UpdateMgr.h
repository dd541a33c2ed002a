#pragma once
// The heartbeat: ticks registered IUpdatable objects once per frame in five priority buckets,
// lowest first; within a bucket in the order they were added.
//
//   UpdateMgr::Instance().Add(this, 2);    // ticked from the next frame on
//   UpdateMgr::Instance().Remove(this);    // not ticked again, not even later in this pass
//
// Add and Remove only touch pending lists, so they are safe at any time on the main thread,
// including from inside an OnUpdate. A removal also cancels an addition still pending. An
// exception from one object is logged and the others still run; the pass allocates nothing
// unless it logs.
#include <array>
#include <cstddef>
#include <vector>

#include "src/core/IUpdatable.h"
#include "src/core/Singleton.h"

class UpdateMgr : public ComponentSingleton<UpdateMgr> {
 public:
  static constexpr int kBucketCount = 5;

  UpdateMgr();
  ~UpdateMgr() override;

  // A null item is ignored; the priority is clamped to 0..4.
  void Add(IUpdatable* item, int priority);
  // A null item is ignored.
  void Remove(IUpdatable* item);

  // One pass: tick, apply removals, apply additions. Runs from Update once per frame.
  void RunPass();

  // The scene object's per-frame call.
  void Update() override { RunPass(); }

  // Inspection (tests, debug panel).
  const std::vector<IUpdatable*>& ActiveBucket(int priority) const { return active[Clamp(priority)]; }
  const std::vector<IUpdatable*>& PendingAddBucket(int priority) const { return pendingAdd[Clamp(priority)]; }
  const std::vector<IUpdatable*>& PendingRemove() const { return pendingRemove; }
  // Whether the item sits in any active bucket.
  bool IsActive(const IUpdatable* item) const;

  // Called by ~IUpdatable: drops every reference to the item at once.
  static void Forget(IUpdatable* item);

 private:
  static int Clamp(int priority) { return priority < 0 ? 0 : (priority >= kBucketCount ? kBucketCount - 1 : priority); }
  static bool Contains(const std::vector<IUpdatable*>& list, const IUpdatable* item);
  void TickOne(IUpdatable* item);
  void ForgetHere(IUpdatable* item);

  std::array<std::vector<IUpdatable*>, kBucketCount> active;
  std::array<std::vector<IUpdatable*>, kBucketCount> pendingAdd;
  std::vector<IUpdatable*> pendingRemove;
  bool hasHoles_ = false;  // an active bucket holds null slots left by Forget

  // Every UpdateMgr alive, so that Forget reaches each one. Kept for the process, not in the
  // GameContext: a manager is a scene object and may outlive the context it was made under (one
  // cleared while the engine still runs), and it must still hear of every item that goes. Each
  // manager adds itself when made and takes itself off when destroyed.
  static std::vector<UpdateMgr*>& Live();
};
