#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameTimers.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "tests/support/LogCapture.h"

using engine::FrameTimers;
using engine::TimedPhase;
using engine::testing::Harness;

namespace {

void BusyWait(std::chrono::microseconds d) {
  const auto until = std::chrono::steady_clock::now() + d;
  while (std::chrono::steady_clock::now() < until) {}
}

class BusyUpdate : public engine::Component {
 public:
  std::chrono::microseconds wait{0};
  // Time spent inside a nested collection section, charged to Collect instead of Update.
  std::chrono::microseconds nested{0};

 protected:
  void Update() override {
    BusyWait(wait);
    if (nested.count() > 0) {
      FrameTimers::Scope collect(engine::Engine::CurrentTimers(), TimedPhase::Collect);
      BusyWait(nested);
    }
  }
};

constexpr auto kWait = std::chrono::milliseconds(4);
constexpr double kWaitMs = 4.0;
// What the other phases of an empty headless frame take at most, sanitizers included. The machine
// may be busy: a phase is judged by its quickest frame, so one preempted frame does not count.
constexpr double kQuietMs = 1.5;

}  // namespace

TEST(FrameTimers, BusyUpdateShowsInTheUpdatePhaseOnly) {
  Harness h;
  h.engine().timers().SetEnabled(true);
  auto* busy = engine::GameObject::Create("Busy")->AddComponent<BusyUpdate>();
  busy->wait = kWait;
  h.Step(2);
  h.engine().timers().Reset();
  h.Step(8);

  const FrameTimers& t = h.engine().timers();
  const FrameTimers::Summary s = t.Summarise();
  ASSERT_EQ(s.frames, 8);
  EXPECT_GE(s.phases[static_cast<int>(TimedPhase::Update)].minMs, kWaitMs);
  for (int i = 0; i < engine::kTimedPhaseCount; ++i) {
    if (i == static_cast<int>(TimedPhase::Update)) continue;
    SCOPED_TRACE(engine::TimedPhaseName(static_cast<TimedPhase>(i)));
    EXPECT_LT(s.phases[i].minMs, kQuietMs);
  }
  // Our code is every phase but the driver's; there is no driver without graphics.
  EXPECT_GE(s.ourCode.minMs, kWaitMs);
  EXPECT_DOUBLE_EQ(s.driver.maxMs, 0.0);
  EXPECT_EQ(t.totalFrames(), 8);
  EXPECT_GE(t.OurCodePerFrameMs(), kWaitMs);
  EXPECT_GE(t.LastFrameMs(TimedPhase::Update), kWaitMs);
}

// A hand-moved clock: each Update takes 3 ms of its own around a 2 ms collection section.
namespace {
int64_t g_fakeNs = 0;
int64_t FakeNow() { return g_fakeNs; }

class SteppedUpdate : public engine::Component {
 protected:
  void Update() override {
    g_fakeNs += 1'000'000;
    {
      FrameTimers::Scope collect(engine::Engine::CurrentTimers(), TimedPhase::Collect);
      g_fakeNs += 2'000'000;
    }
    g_fakeNs += 2'000'000;
  }
};
}  // namespace

TEST(FrameTimers, NestedSectionIsTakenOutOfTheEnclosingPhase) {
  Harness h;
  FrameTimers& t = h.engine().timers();
  t.SetTimeSource(&FakeNow);
  t.SetEnabled(true);
  engine::GameObject::Create("Stepped")->AddComponent<SteppedUpdate>();
  h.Step(5);
  const FrameTimers::Summary s = t.Summarise();
  for (const auto& [phase, ms] : {std::pair{TimedPhase::Update, 3.0}, {TimedPhase::Collect, 2.0}}) {
    SCOPED_TRACE(engine::TimedPhaseName(phase));
    EXPECT_DOUBLE_EQ(s.phases[static_cast<int>(phase)].minMs, ms);
    EXPECT_DOUBLE_EQ(s.phases[static_cast<int>(phase)].maxMs, ms);
  }
  EXPECT_DOUBLE_EQ(s.ourCode.meanMs, 5.0);
  EXPECT_DOUBLE_EQ(s.frame.meanMs, 5.0);
  EXPECT_DOUBLE_EQ(t.OurCodePerFrameMs(), 5.0);
}

// A phase that waits (wall time passes, this thread's CPU time does not) is shown as wall time
// without CPU time: the Collect section of the stepped component stands for a wait inside GL.
namespace {
int64_t g_fakeCpuNs = 0;
int64_t FakeCpu() { return g_fakeCpuNs; }
class WaitingUpdate : public engine::Component {
 public:
  void Update() override {
    g_fakeNs += 1'000'000;
    g_fakeCpuNs += 1'000'000;  // 1 ms of work
    engine::FrameTimers::Scope wait(&engine::Engine::Current().timers(), TimedPhase::Collect);
    g_fakeNs += 4'000'000;  // 4 ms blocked
  }
};
}  // namespace

TEST(FrameTimers, WaitsShowAsWallTimeWithoutCpuTime) {
  Harness h;
  FrameTimers& t = h.engine().timers();
  t.SetTimeSource(&FakeNow);
  t.SetCpuTimeSource(&FakeCpu);
  t.SetEnabled(true);
  engine::GameObject::Create("Waiting")->AddComponent<WaitingUpdate>();
  h.Step(4);
  const FrameTimers::Summary s = t.Summarise();
  EXPECT_DOUBLE_EQ(s.ourCode.meanMs, 5.0);
  EXPECT_DOUBLE_EQ(s.ourCodeCpu.meanMs, 1.0);
  EXPECT_DOUBLE_EQ(s.cpuMeanMs[static_cast<int>(TimedPhase::Update)], 1.0);
  EXPECT_DOUBLE_EQ(s.cpuMeanMs[static_cast<int>(TimedPhase::Collect)], 0.0);
  EXPECT_DOUBLE_EQ(t.OurCodeCpuPerFrameMs(), 1.0);
  EXPECT_NE(FrameTimers::FormatSummary(s).find("cpu 1.00"), std::string::npos) << FrameTimers::FormatSummary(s);
  t.SetCpuTimeSource(nullptr);
}

// A run of GL calls inside a phase is the driver's, wall and CPU; a run nested in it reads no clock;
// outside a frame, or with the timers off, there are no timers to charge.
namespace {
int g_reads = 0;
int64_t CountedNow() { return ++g_reads, g_fakeNs; }
class GlRunUpdate : public engine::Component {
 public:
  bool sawTimers = false;
  int nestedReads = -1;
  void Update() override {
    sawTimers = FrameTimers::Active() != nullptr;
    g_fakeNs += 1'000'000;
    g_fakeCpuNs += 1'000'000;
    FrameTimers::GlCalls gl;
    g_fakeNs += 3'000'000;  // 1 ms of the driver's work, 2 ms waiting
    g_fakeCpuNs += 1'000'000;
    const int before = g_reads;
    { FrameTimers::GlCalls nested; }
    nestedReads = g_reads - before;
  }
};
}  // namespace

TEST(FrameTimers, GlCallsAreTheDriversTimeAndNestedRunsReadNoClock) {
  Harness h;
  FrameTimers& t = h.engine().timers();
  auto* run = engine::GameObject::Create("GL")->AddComponent<GlRunUpdate>();
  h.Step(1);
  EXPECT_FALSE(run->sawTimers) << "timers off";
  t.SetTimeSource(&CountedNow);
  t.SetCpuTimeSource(&FakeCpu);
  t.SetEnabled(true);
  h.Step(3);
  EXPECT_TRUE(run->sawTimers);
  EXPECT_EQ(run->nestedReads, 0);
  EXPECT_EQ(FrameTimers::Active(), nullptr) << "between frames";
  const FrameTimers::Summary s = t.Summarise();
  const auto driver = static_cast<int>(TimedPhase::Driver), update = static_cast<int>(TimedPhase::Update);
  EXPECT_DOUBLE_EQ(s.phases[driver].meanMs, 3.0);
  EXPECT_DOUBLE_EQ(s.cpuMeanMs[driver], 1.0);
  EXPECT_DOUBLE_EQ(s.phases[update].meanMs, 1.0);
  EXPECT_DOUBLE_EQ(s.cpuMeanMs[update], 1.0);
  EXPECT_DOUBLE_EQ(s.ourCodeCpu.meanMs, 1.0);
  EXPECT_DOUBLE_EQ(t.DriverCpuPerFrameMs(), 1.0);
  EXPECT_NE(FrameTimers::FormatSummary(s).find("| driver 3.00/3.00, cpu 1.00 |"), std::string::npos)
      << FrameTimers::FormatSummary(s);
  t.SetTimeSource(nullptr);
  t.SetCpuTimeSource(nullptr);
}

TEST(FrameTimers, RingKeepsRecentFramesAndTotalsKeepAll) {
  Harness h;
  FrameTimers& t = h.engine().timers();
  h.Step(3);  // off by default: nothing recorded
  EXPECT_EQ(t.totalFrames(), 0);
  EXPECT_EQ(t.Summarise().frames, 0);
  EXPECT_DOUBLE_EQ(t.OurCodePerFrameMs(), 0.0);

  t.SetEnabled(true);
  h.Step(FrameTimers::kRingSize + 10);
  EXPECT_EQ(t.Summarise().frames, FrameTimers::kRingSize);
  EXPECT_EQ(t.totalFrames(), FrameTimers::kRingSize + 10);
  const auto s = t.Summarise();
  EXPECT_LE(s.ourCode.minMs, s.ourCode.meanMs);
  EXPECT_LE(s.ourCode.meanMs, s.ourCode.maxMs);
}

TEST(FrameTimers, PeriodicSummaryLine) {
  LogCapture log;
  Harness h;
  FrameTimers& t = h.engine().timers();
  t.SetEnabled(true);
  t.logIntervalSeconds = 0.005;
  auto* busy = engine::GameObject::Create("Busy")->AddComponent<BusyUpdate>();
  busy->wait = std::chrono::milliseconds(2);
  h.Step(6);
  ASSERT_TRUE(log.Contains("[Frame] "));
  EXPECT_TRUE(log.Contains(" update "));
  EXPECT_TRUE(log.Contains("| our code "));
  EXPECT_TRUE(log.Contains("| driver "));
}
