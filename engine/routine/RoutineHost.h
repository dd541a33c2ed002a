#pragma once
// A component that runs routines. Hosts are resumed in the Routines phase of each frame (and the
// EndOfFrame phase for WaitEndOfFrame). A routine ends when it returns, throws (logged), is stopped,
// or when its host is destroyed or its object deactivated.
//
//   auto* host = go->AddComponent<engine::RoutineHost>();
//   engine::RoutineHandle h = host->StartRoutine(MyRoutine(go->ref()));  // first step runs here
//   host->StopRoutine(h);   // a stale handle (routine already over) does nothing
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/routine/Routine.h"

namespace engine {

class RoutineHost;

struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0 = empty handle
  explicit operator bool() const { return generation != 0; }
  bool operator==(const RoutineHandle& o) const { return slot == o.slot && generation == o.generation; }
};

// Per-engine scheduler of every host's routines (Engine::Service<RoutineScheduler>()).
class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts a routine owned by `host` (any live component); its first step runs inside this call.
  RoutineHandle Start(Component* host, Routine routine);
  void Stop(RoutineHandle h);
  void StopAll(const Component* host);
  bool IsRunning(RoutineHandle h) const;
  int RunningCount(const Component* host) const;
  int runningCount() const;

  // Drives every routine whose wait is over (the engine calls these in its phases).
  void RunPass(FramePhase phase);

 private:
  struct Entry {
    Routine routine;
    Ref<Component> host;
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool dead = false;
  };
  void Settle(Routine& r);
  bool Drive(Routine& r, FramePhase phase);
  bool WaitReady(Routine& r, FramePhase phase);
  void Arm(Routine& r);
  bool HostAlive(const Entry& e) const;
  void Kill(Entry& e);
  void Compact();
  void ReportError(const Entry& e, std::exception_ptr error);

  Engine& engine_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Entry>> added_;  // started during a pass
  struct Slot {
    Entry* entry = nullptr;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  int depth_ = 0;  // > 0 while routines run: removals only mark
  Entry* current_ = nullptr;  // the entry whose routine is running
  bool needsCompact_ = false;
  int routinesSystem_ = 0;
  int endOfFrameSystem_ = 0;
};

class RoutineHost : public Component {
 public:
  RoutineHost() = default;
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle handle) const;
  int runningCount() const;

  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace engine
