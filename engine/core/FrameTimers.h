#pragma once
// Where a frame's main-thread time goes, phase by phase, on the monotonic clock.
//
// The engine switches the running phase as the frame moves on; a switch charges the time since the
// previous switch to the phase that was running, so nested sections (the scene visit inside the
// Render phase, a swap inside EndOfFrame) take their time out of the enclosing phase. The ring keeps
// the last kRingSize frames for min, mean and max; the totals count every frame since Reset. Nothing
// is allocated once the engine runs; switched off, a switch is one branch.
//
// "Our code" is every phase but Driver and Idle (frame pacing). Driver is the time this thread
// spends inside GL: draws, uploads, program and state changes, read-backs, the buffer swap and the
// frame fence's wait. Code that issues GL calls wraps each run of them in a `GlCalls` scope (one
// scope around calls that come together, not one per call: a switch reads two clocks, and this
// thread's CPU clock is a system call). Beside each phase's wall time the timers keep this thread's
// CPU time in it, so `ourCodeCpu` is the main thread's own work outside GL, and the driver's wall
// time minus its CPU time is waiting on the rasteriser.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

enum class TimedPhase : uint8_t {
  Input,   // SDL events, input snapshot, queued scene loads
  Update,  // component Start/Update/LateUpdate and the Update systems
  Routines,
  Tweens,
  BeforeRender,
  Collect,     // scene visit, render command emission and sorting, canvas walk
  Submit,      // our submission code between GL calls: batching, instance data, state caches
  EndOfFrame,  // end-of-frame systems, captures, destroyed objects freed
  Driver,      // inside GL: draws, uploads, state, read-backs, the buffer swap, the frame fence
  Idle,        // frame pacing (sleeping until the next frame is due)
  Count
};
constexpr int kTimedPhaseCount = static_cast<int>(TimedPhase::Count);
const char* TimedPhaseName(TimedPhase p);

class FrameTimers {
 public:
  static constexpr int kRingSize = 256;
  using Clock = std::chrono::steady_clock;

  struct Stat {
    double minMs = 0, meanMs = 0, maxMs = 0;
  };
  struct Summary {
    int frames = 0;  // frames in the ring
    std::array<Stat, kTimedPhaseCount> phases{};
    Stat ourCode, driver, frame;
    std::array<double, kTimedPhaseCount> cpuMeanMs{};  // this thread's CPU time per phase
    Stat ourCodeCpu;                                   // CPU time of our phases
  };

  FrameTimers() = default;
  ~FrameTimers();
  FrameTimers(const FrameTimers&) = delete;
  FrameTimers& operator=(const FrameTimers&) = delete;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // The enabled timers of the frame running on this thread (between BeginFrame and EndFrame), or
  // nullptr: what `GlCalls` charges.
  static FrameTimers* Active() { return active_; }
  // Nanoseconds of a monotonic clock; the steady clock unless a test gives its own.
  using TimeSource = int64_t (*)();
  void SetTimeSource(TimeSource source);
  // This thread's CPU time in nanoseconds; the thread CPU clock unless a test gives its own.
  void SetCpuTimeSource(TimeSource source);

  // Frame bracket (the engine calls these from RunFrame).
  void BeginFrame();
  void EndFrame();
  // Charges the time since the last switch to the running phase and runs `phase` from now; returns
  // the phase that was running. Outside a frame it only changes the running phase.
  TimedPhase Switch(TimedPhase phase);
  TimedPhase running() const { return running_; }

  // Runs a phase for the lifetime of the scope, then returns to the one that ran before. A scope of
  // the phase already running changes nothing and reads no clock.
  class Scope {
   public:
    Scope(FrameTimers* timers, TimedPhase phase)
        : timers_(timers && timers->enabled_ && timers->running_ != phase ? timers : nullptr),
          previous_(timers_ ? timers_->Switch(phase) : phase) {}
    ~Scope() {
      if (timers_) timers_->Switch(previous_);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FrameTimers* timers_;
    TimedPhase previous_;
  };
  // A run of GL calls on this thread: its time is the driver's, whichever phase issued it. Nested
  // runs (an upload inside a draw's run) cost one branch.
  class GlCalls : public Scope {
   public:
    GlCalls() : Scope(active_, TimedPhase::Driver) {}
  };

  // The ring's statistics (frames recorded since the last Reset, at most kRingSize).
  Summary Summarise() const;
  // Totals since the last Reset: every frame, not only the ring's.
  int64_t totalFrames() const { return totalFrames_; }
  double TotalMs(TimedPhase p) const;
  // This thread's CPU time in a phase since the last Reset.
  double TotalCpuMs(TimedPhase p) const;
  double ourCodeTotalMs() const;
  double driverTotalMs() const { return TotalMs(TimedPhase::Driver); }
  // Means per frame since the last Reset (0 before any frame).
  double OurCodePerFrameMs() const;
  double DriverPerFrameMs() const;
  // Mean CPU time of this thread in our phases (outside GL) per frame since the last Reset.
  double OurCodeCpuPerFrameMs() const;
  double DriverCpuPerFrameMs() const;
  // Phase switches per frame since the last Reset: each reads both clocks, the timers' own cost.
  double SwitchesPerFrame() const;
  // Milliseconds charged to each phase in the last finished frame.
  double LastFrameMs(TimedPhase p) const;
  // Forgets the ring and the totals (benchmarks call it after their warm-up).
  void Reset();

  // One line: frames, each phase's wall mean and max with its CPU mean, our code's and the driver's
  // wall and CPU time.
  static std::string FormatSummary(const Summary& s);

  // Writes FormatSummary to the engine log at the end of a frame once this many seconds of real time
  // have passed since the last line; 0 = never.
  double logIntervalSeconds = 0;

 private:
  static bool IsOurs(int phase) {
    return phase != static_cast<int>(TimedPhase::Driver) && phase != static_cast<int>(TimedPhase::Idle);
  }
  static inline thread_local FrameTimers* active_ = nullptr;
  bool enabled_ = false;
  bool inFrame_ = false;
  TimedPhase running_ = TimedPhase::Input;
  static int64_t SteadyNow();
  static int64_t ThreadCpuNow();
  TimeSource now_ = &SteadyNow;
  TimeSource cpuNow_ = &ThreadCpuNow;
  int64_t mark_ = 0;
  int64_t cpuMark_ = 0;
  std::array<int64_t, kTimedPhaseCount> current_{};
  std::array<int64_t, kTimedPhaseCount> cpuCurrent_{};
  std::array<std::array<int64_t, kTimedPhaseCount>, kRingSize> ring_{};
  std::array<std::array<int64_t, kTimedPhaseCount>, kRingSize> cpuRing_{};
  int ringNext_ = 0;
  int ringCount_ = 0;
  std::array<int64_t, kTimedPhaseCount> totals_{};
  std::array<int64_t, kTimedPhaseCount> cpuTotals_{};
  int64_t switches_ = 0;
  int64_t totalFrames_ = 0;
  int64_t lastLog_ = 0;
  bool logged_ = false;
};

}  // namespace engine
