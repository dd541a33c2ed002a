/*
 * Splits a thread's frame time over phases, in nanoseconds of wall and CPU time. BeginFrame sets a
 * mark on both clocks, each Switch charges the time since the mark to the running phase, and
 * EndFrame stores the finished frame in the ring and adds it to the totals. Summarise reads the
 * ring, while the per-frame means read the totals, so the two can cover different numbers of
 * frames. Values become milliseconds only when they are read.
 */
#include "engine/core/FrameTimers.h"

#include <time.h>

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Logger.h"

namespace engine {

const char* TimedPhaseName(TimedPhase p) {
  // The order must match TimedPhase, since the enum value is the index. A new phase needs its name
  // at the same position.
  static const char* names[] = {"input",   "update", "routines",     "tweens", "before-render",
                                "collect", "submit", "end-of-frame", "driver", "idle"};
  const int i = static_cast<int>(p);
  return i >= 0 && i < kTimedPhaseCount ? names[i] : "?";
}

int64_t FrameTimers::SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// A failed clock read gives 0 instead of an error.
int64_t FrameTimers::ThreadCpuNow() {
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0;
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Null restores the default clock. The frame under way is dropped, because its mark came from the
// old clock and cannot be subtracted from a reading of the new one; recording resumes at the next
// BeginFrame.
void FrameTimers::SetTimeSource(TimeSource source) {
  now_ = source ? source : &SteadyNow;
  inFrame_ = false;
}

void FrameTimers::SetCpuTimeSource(TimeSource source) {
  cpuNow_ = source ? source : &ThreadCpuNow;
  inFrame_ = false;
}

FrameTimers::~FrameTimers() {
  // Keeps a later GlCalls scope on this thread from reaching a destroyed object.
  if (active_ == this) active_ = nullptr;
}

// A change in mid-frame abandons that frame: EndFrame sees inFrame_ cleared and records nothing.
void FrameTimers::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  inFrame_ = false;
  if (active_ == this) active_ = nullptr;
  current_.fill(0);
}

void FrameTimers::BeginFrame() {
  if (!enabled_) return;
  current_.fill(0);
  cpuCurrent_.fill(0);
  running_ = TimedPhase::Input;
  mark_ = now_();
  cpuMark_ = cpuNow_();
  inFrame_ = true;
  active_ = this;
}

// Consecutive intervals share their boundary reading, so no time is lost or counted twice. With
// the mark at 100 and Update running, a switch at 250 charges 150 to Update and moves the mark to
// 250. While disabled, even the running phase stays as it was.
TimedPhase FrameTimers::Switch(TimedPhase phase) {
  const TimedPhase previous = running_;
  if (!enabled_) return previous;
  if (inFrame_) {
    ++switches_;
    // The CPU clock first: it is a system call, and the scheduler hands the core to another thread
    // on its way back (the rasteriser's threads that the last GL calls woke). Read before the wall
    // clock, that lost time is the ending phase's, not the next one's.
    const int64_t cpu = cpuNow_();
    const int64_t now = now_();
    current_[static_cast<int>(running_)] += now - mark_;
    cpuCurrent_[static_cast<int>(running_)] += cpu - cpuMark_;
    mark_ = now;
    cpuMark_ = cpu;
  }
  running_ = phase;
  return previous;
}

void FrameTimers::EndFrame() {
  if (!enabled_ || !inFrame_) return;
  // Charges the tail of the frame to the phase still running. This has to come before inFrame_ is
  // cleared, or Switch would charge nothing.
  Switch(TimedPhase::Input);
  inFrame_ = false;
  if (active_ == this) active_ = nullptr;
  // Once the ring is full, this overwrites the oldest frame.
  ring_[ringNext_] = current_;
  cpuRing_[ringNext_] = cpuCurrent_;
  ringNext_ = (ringNext_ + 1) % kRingSize;
  ringCount_ = std::min(ringCount_ + 1, kRingSize);
  for (int i = 0; i < kTimedPhaseCount; ++i) {
    totals_[i] += current_[i];
    cpuTotals_[i] += cpuCurrent_[i];
  }
  ++totalFrames_;
  // The first frame to get here only starts the interval and writes no line. The frame is already
  // closed, so formatting and logging are not charged to a phase.
  if (logIntervalSeconds > 0) {
    const int64_t now = now_();
    if (!logged_) {
      logged_ = true;
      lastLog_ = now;
    } else if (double(now - lastLog_) / 1e9 >= logIntervalSeconds) {
      lastLog_ = now;
      Logger::Write(LogLevel::Info, FormatSummary(Summarise()));
    }
  }
}

namespace {
constexpr double kNsPerMs = 1e6;

// min starts at the largest value so that the first sample replaces it. Stat returns zeros when
// there are no samples, which keeps that starting value out of the results.
struct Accumulator {
  int64_t min = std::numeric_limits<int64_t>::max(), max = 0, sum = 0;
  void Add(int64_t v) {
    min = std::min(min, v);
    max = std::max(max, v);
    sum += v;
  }
  FrameTimers::Stat Stat(int n) const {
    if (n <= 0) return {};
    return {double(min) / kNsPerMs, double(sum) / n / kNsPerMs, double(max) / kNsPerMs};
  }
};
}  // namespace

// Slots are read from 0 rather than by age, since min, mean and max don't depend on order. Before
// the ring fills, the recorded frames are exactly the first ringCount_ slots.
FrameTimers::Summary FrameTimers::Summarise() const {
  Summary s;
  s.frames = ringCount_;
  std::array<Accumulator, kTimedPhaseCount> phases{};
  Accumulator ours, driver, frame, oursCpu;
  std::array<int64_t, kTimedPhaseCount> cpuSums{};
  for (int f = 0; f < ringCount_; ++f) {
    const auto& rec = ring_[f];
    const auto& cpu = cpuRing_[f];
    // The groups are summed within each frame before they are accumulated, so ourCode.maxMs is one
    // real frame's total. If two frames spend 4+1 and 1+4 ms in two phases, the maximum is 5, not
    // the 8 that the phase maxima add up to.
    int64_t our = 0, all = 0, ourCpu = 0;
    for (int i = 0; i < kTimedPhaseCount; ++i) {
      phases[i].Add(rec[i]);
      cpuSums[i] += cpu[i];
      if (IsOurs(i)) our += rec[i], ourCpu += cpu[i];
      // The frame figure includes the driver but not the idle wait.
      if (i != static_cast<int>(TimedPhase::Idle)) all += rec[i];
    }
    ours.Add(our);
    oursCpu.Add(ourCpu);
    driver.Add(rec[static_cast<int>(TimedPhase::Driver)]);
    frame.Add(all);
  }
  for (int i = 0; i < kTimedPhaseCount; ++i) s.phases[i] = phases[i].Stat(ringCount_);
  s.ourCode = ours.Stat(ringCount_);
  s.ourCodeCpu = oursCpu.Stat(ringCount_);
  if (ringCount_ > 0)
    for (int i = 0; i < kTimedPhaseCount; ++i) s.cpuMeanMs[i] = double(cpuSums[i]) / ringCount_ / kNsPerMs;
  s.driver = driver.Stat(ringCount_);
  s.frame = frame.Stat(ringCount_);
  return s;
}

double FrameTimers::TotalMs(TimedPhase p) const { return double(totals_[static_cast<int>(p)]) / kNsPerMs; }

double FrameTimers::ourCodeTotalMs() const {
  int64_t sum = 0;
  for (int i = 0; i < kTimedPhaseCount; ++i)
    if (IsOurs(i)) sum += totals_[i];
  return double(sum) / kNsPerMs;
}

double FrameTimers::OurCodePerFrameMs() const { return totalFrames_ > 0 ? ourCodeTotalMs() / double(totalFrames_) : 0.0; }

double FrameTimers::TotalCpuMs(TimedPhase p) const { return double(cpuTotals_[static_cast<int>(p)]) / kNsPerMs; }

double FrameTimers::OurCodeCpuPerFrameMs() const {
  if (totalFrames_ <= 0) return 0.0;
  int64_t sum = 0;
  for (int i = 0; i < kTimedPhaseCount; ++i)
    if (IsOurs(i)) sum += cpuTotals_[i];
  return double(sum) / kNsPerMs / double(totalFrames_);
}

double FrameTimers::DriverCpuPerFrameMs() const {
  return totalFrames_ > 0 ? TotalCpuMs(TimedPhase::Driver) / double(totalFrames_) : 0.0;
}

// The closing switch in EndFrame counts too, so a frame with no other switch still adds one.
double FrameTimers::SwitchesPerFrame() const { return totalFrames_ > 0 ? double(switches_) / double(totalFrames_) : 0.0; }

double FrameTimers::DriverPerFrameMs() const { return totalFrames_ > 0 ? driverTotalMs() / double(totalFrames_) : 0.0; }

double FrameTimers::LastFrameMs(TimedPhase p) const {
  if (ringCount_ == 0) return 0.0;
  // ringNext_ is the slot to be written next, so the last frame is one behind it. Adding kRingSize
  // avoids a negative index: 0 gives 255.
  const int last = (ringNext_ + kRingSize - 1) % kRingSize;
  return double(ring_[last][static_cast<int>(p)]) / kNsPerMs;
}

// Old ring contents stay in place but are hidden by the zero count. A frame under way is not cut
// short: EndFrame still records all of it.
void FrameTimers::Reset() {
  ringNext_ = 0;
  ringCount_ = 0;
  totals_.fill(0);
  cpuTotals_.fill(0);
  switches_ = 0;
  totalFrames_ = 0;
}

std::string FrameTimers::FormatSummary(const Summary& s) {
  std::string line = fmt::format("[Frame] {} frames, ms wall mean/max (cpu mean):", s.frames);
  for (int i = 0; i < kTimedPhaseCount; ++i) {
    // These two are left out of the list because the end of the line reports them separately.
    if (i == static_cast<int>(TimedPhase::Driver) || i == static_cast<int>(TimedPhase::Idle)) continue;
    line += fmt::format(" {} {:.2f}/{:.2f} ({:.2f})", TimedPhaseName(static_cast<TimedPhase>(i)), s.phases[i].meanMs,
                        s.phases[i].maxMs, s.cpuMeanMs[i]);
  }
  line += fmt::format(" | our code {:.2f}/{:.2f}, cpu {:.2f} | driver {:.2f}/{:.2f}, cpu {:.2f} | idle {:.2f}", s.ourCode.meanMs,
                      s.ourCode.maxMs, s.ourCodeCpu.meanMs, s.driver.meanMs, s.driver.maxMs,
                      s.cpuMeanMs[static_cast<int>(TimedPhase::Driver)], s.phases[static_cast<int>(TimedPhase::Idle)].meanMs);
  return line;
}

}  // namespace engine
