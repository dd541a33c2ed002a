#pragma once
// The one engine context: clock, objects, scenes, systems, window, store, launch options.
// Nothing of it is global: Engine::Current() is the engine of this thread, and tests make a fresh
// one per case.
//
// One frame (RunFrame) runs, in order:
//   Input        SDL events polled, then Input systems (input snapshot)
//                queued scene loads/unloads happen here
//   Update       component Start (first frame) + Update at order 0, then other Update systems
//   LateUpdate   component LateUpdate at order 0
//   Routines     routine hosts resume
//   Tweens
//   BeforeRender
//   Render       a clear to clearColor when no Render system is registered
//   EndOfFrame   end-of-frame routines, captures, then the buffer swap
//   destroy queue flushed (OnDestroy, Refs read empty)
// Within a phase systems run by `order`, then by registration. Systems added during a phase run
// from the next frame; a removed system is skipped at once.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/FrameTimers.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TrackedComponents.h"
#include "engine/core/Window.h"

union SDL_Event;

namespace engine {

class Component;
class GameObject;

enum class FramePhase { Input, Update, LateUpdate, Routines, Tweens, BeforeRender, Render, EndOfFrame };
constexpr int kFramePhaseCount = 8;

struct EngineOptions {
  LaunchOptions launch;
  // Opens the window and GL context (headless when launch.headless or no display).
  bool graphics = false;
  // Uses a ManualClock (tests).
  bool manualClock = false;
  // When the window is headless (or none opened), runs on a SteppedClock of this many seconds a
  // frame instead of the wall clock. 0 = the wall clock always.
  double headlessFrameStep = 0;
  // Overrides launch.dataDir.
  std::string dataDir;
  // Store file name inside the data folder; empty = in-memory store.
  std::string storeFile = "prefs.sqlite";
  // The key every store holds once the program's first run is done: a store without it never
  // replaces a backup that has it, and is restored from such a backup when opened (empty: any value).
  std::string storeKeptKey;
  // Keeps a copy of every frame's pixels for lastFrame() (tests).
  bool keepLastFrame = false;
  std::string windowTitle = "goods_sort";
  // Frame timers on from the start (benchmarks, developer mode); they can be switched later too.
  bool frameTimers = false;
  // Waits for the GPU to finish every frame after the swap, as part of the Driver phase
  // (benchmarks: the frame's time then includes the rasteriser's).
  bool finishGpuEachFrame = false;
  // Otherwise each frame waits for the GPU to finish the frame before the last, so the driver's
  // queue (and its memory) stays bounded when nothing else waits: headless frames, a swap that
  // does not block. Off only to measure what it prevents.
  bool throttleFrames = true;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this thread; throws std::logic_error when there is none.
  static Engine& Current();
  static Engine* CurrentOrNull();

  void RunFrame();
  // Runs frames until Quit() or launch.frames frames; writes launch.capture from the last frame;
  // fires onApplicationQuit once. Returns the process exit code: 1 when graphics were asked for and
  // no window opened, or when a capture was asked for and not written.
  int Run();

  int AddSystem(FramePhase phase, std::function<void()> fn, int order = 0);
  void RemoveSystem(int id);
  bool HasSystems(FramePhase phase) const;
  // The phase being run (Input before the first frame and between frames).
  FramePhase currentPhase() const { return phase_; }
  bool inFrame() const { return inFrame_; }

  Clock& clock() { return *clock_; }
  // The manual clock, or nullptr when the engine runs on the wall clock.
  ManualClock* manualClock() { return manual_; }
  // The stepped clock of a headless run (EngineOptions::headlessFrameStep), or nullptr.
  SteppedClock* steppedClock() { return stepped_; }
  SceneManager& scenes() { return *scenes_; }
  ObjectRegistry& objects() { return registry_; }
  // The enabled renderers, cameras and lights, and the version of the hierarchy's order.
  TrackedComponents& tracked() { return tracked_; }
  // nullptr when graphics are off.
  Window* window() { return window_.get(); }
  const LaunchOptions& args() const { return options_.launch; }
  const EngineOptions& options() const { return options_; }
  const std::string& dataDir() const { return dataDir_; }
  std::mt19937& random() { return random_; }
  // Per-phase time of recent frames (off unless options().frameTimers or switched on).
  FrameTimers& timers() { return timers_; }
  // The current engine's timers, or nullptr (for FrameTimers::Scope in lower-level code).
  static FrameTimers* CurrentTimers() {
    Engine* e = CurrentOrNull();
    return e ? &e->timers_ : nullptr;
  }

  glm::vec4 clearColor{0.12f, 0.12f, 0.16f, 1.f};

  // Quit
  // Ends Run() after this frame (the frame is captured when --capture was given).
  void Quit();
  bool quitRequested() const { return quit_; }
  // Fires onApplicationQuit once (Run does it on the way out).
  void NotifyQuit();

  // App events. Pause(true) when the app goes to the background, Focus(false) when it loses focus.
  Event<bool> onApplicationPause;
  Event<bool> onApplicationFocus;
  Event<> onApplicationQuit;
  // Every SDL event polled in the Input phase (input layers listen here).
  Event<const SDL_Event&> onSdlEvent;
  void SetApplicationPaused(bool paused);
  void SetApplicationFocus(bool focused);
  bool applicationPaused() const { return paused_; }

  // Captures
  // Writes the next frame's picture at the end of its EndOfFrame phase.
  void RequestCapture(std::string path) { captureRequests_.push_back(std::move(path)); }
  // The last frame's pixels (keepLastFrame); empty otherwise.
  const Image& lastFrame() const { return lastFrame_; }

  // Per-engine services of other layers (routine scheduler, tweens, renderer...), made on first use
  // with T(Engine&) or T(), destroyed with the engine in reverse order (after all objects).
  template <class T>
  T& Service();
  template <class T>
  T* FindService() const;

  // Engine internals used by GameObject/Component.
  void QueueDestroy(Object* o);
  // A component that receives updates joins the update lists when it becomes enabled and active
  // in the hierarchy (its OnEnable) and leaves them when it stops being so (its OnDisable).
  void JoinUpdates(Component* c);
  void LeaveUpdates(Component* c);
  // Puts a joined component's entry in the update passes or takes it out (Component::SetWantsUpdate).
  void ListForUpdates(Component* c);
  void UnlistFromUpdates(Component* c);
  // The components in the update lists now, in update order (those joined during the current pass
  // come after it). For tests and benchmarks.
  size_t updateListSize() const;
  std::vector<Component*> UpdateListForTest() const;
  // The next attachment's place in the update order (components update in the order they were added).
  uint64_t NextUpdateSeq() { return ++updateSeq_; }
  void FlushDestroyed();
  size_t pendingDestroyCount() const { return destroyQueue_.size(); }

 private:
  struct System {
    int id;
    int order;
    long seq;
    std::function<void()> fn;
    bool dead = false;
  };
  struct PhaseList {
    std::vector<System> systems;
    std::vector<System> pending;
    int running = 0;
  };
  struct ServiceEntry {
    const std::type_info* type;
    std::shared_ptr<void> ptr;
  };
  void RunPhase(FramePhase phase);
  void PollEvents();
  void ComponentStartAndUpdate();
  void ComponentLateUpdate();
  void EndOfFrameCaptures();
  void FreeObject(Object* o);
  void DestroyAllObjects();

  EngineOptions options_;
  std::string dataDir_;
  Engine* previous_ = nullptr;
  ObjectRegistry registry_;
  ObjectRegistry* previousRegistry_ = nullptr;
  // Before the scenes: components leave their lists as the scenes' objects are freed.
  TrackedComponents tracked_;
  std::unique_ptr<Clock> clock_;
  ManualClock* manual_ = nullptr;
  SteppedClock* stepped_ = nullptr;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Window> window_;
  // Frame throttle: a fence after each frame's swap; ending a frame waits for the one set two
  // frames before, so the driver never queues more than two frames (GLsync handles).
  void ThrottleFrames();
  void ReleaseFrameFences();
  void* frameFences_[2] = {nullptr, nullptr};
  int nextFence_ = 0;
  std::mt19937 random_;
  PhaseList phases_[kFramePhaseCount];
  int nextSystemId_ = 0;
  long systemSeq_ = 0;
  FramePhase phase_ = FramePhase::Input;
  bool inFrame_ = false;
  bool quit_ = false;
  bool quitNotified_ = false;
  bool paused_ = false;
  bool focused_ = true;
  bool captured_ = false;
  int captureFailures_ = 0;
  bool tearingDown_ = false;

  // The update lists: the components that receive updates and are enabled and active, sorted by
  // the order they were added to their objects. A join waits in updatePending_ and a leave marks
  // its entry dead; both are applied between passes (ApplyUpdateChanges), so a pass never sees its
  // list change under it. startPending_ holds the joined components that have not run Start yet.
  struct UpdateEntry {
    uint32_t slot, generation;
    uint64_t seq;
    bool dead() const { return slot == kDeadSlot; }
  };
  static constexpr uint32_t kDeadSlot = 0xffffffffu;
  void ApplyUpdateChanges();
  Component* ResolveEntry(const UpdateEntry& e) const;
  std::vector<UpdateEntry> updateList_;
  std::vector<UpdateEntry> updatePending_;
  std::vector<UpdateEntry> updateMerge_;
  std::vector<UpdateEntry> startPending_;
  std::vector<UpdateEntry> starting_;
  uint64_t updateSeq_ = 0;
  bool updateDead_ = false;
  std::vector<Ref<Object>> destroyQueue_;

  std::vector<std::string> captureRequests_;
  Image lastFrame_;
  std::vector<ServiceEntry> services_;
  FrameTimers timers_;
};

template <class T>
T& Engine::Service() {
  if (T* existing = FindService<T>()) return *existing;
  std::shared_ptr<T> p;
  if constexpr (std::is_constructible_v<T, Engine&>) {
    p = std::make_shared<T>(*this);
  } else {
    p = std::make_shared<T>();
  }
  T* raw = p.get();
  services_.push_back(ServiceEntry{&typeid(T), std::static_pointer_cast<void>(p)});
  return *raw;
}

template <class T>
T* Engine::FindService() const {
  // A type's description is one object in a program linked as one: addresses first, which is what
  // a lookup every frame finds; names (a string comparison per entry) only when that fails.
  const std::type_info& type = typeid(T);
  for (auto& s : services_)
    if (s.type == &type) return static_cast<T*>(s.ptr.get());
  for (auto& s : services_)
    if (*s.type == type) return static_cast<T*>(s.ptr.get());
  return nullptr;
}

}  // namespace engine
