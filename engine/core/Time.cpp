/*
 * Advances the frame counters and supplies the clocks behind them. BeginFrame asks the concrete
 * clock for one unscaled delta through TakeFrameDelta, which also uses that delta up, then derives
 * the scaled and unscaled times from it; the static Time functions forward to the current engine's
 * clock.
 */
#include "engine/core/Time.h"

#include <ctime>

#include "engine/core/Engine.h"

namespace engine {

void Clock::BeginFrame() {
  double d = TakeFrameDelta();
  // Written this way round so that NaN becomes 0 as well as negatives.
  if (!(d >= 0)) d = 0;
  unscaledDeltaTime_ = static_cast<float>(d);
  deltaTime_ = static_cast<float>(d * timeScale_);
  unscaledTime_ += d;
  // Adds the double product, not the float deltaTime_, so float rounding does not build up. At
  // scale 0 this time stands still while unscaledTime_ and frameCount_ go on.
  time_ += d * timeScale_;
  ++frameCount_;
}

RealClock::RealClock() : start_(std::chrono::steady_clock::now()), last_(start_) {}

DateTime RealClock::UtcNow() const { return std::chrono::system_clock::now(); }

std::chrono::seconds RealClock::LocalOffset() const {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return std::chrono::seconds(local.tm_gmtoff);
}

double RealClock::realtimeSinceStartup() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double RealClock::TakeFrameDelta() {
  auto now = std::chrono::steady_clock::now();
  double d = first_ ? 0.0 : std::chrono::duration<double>(now - last_).count();
  first_ = false;
  // Taken before the cut, so the excess is dropped, not carried over: with a limit of 0.5, a 2 s
  // stall gives 0.5 s and the rest never appears.
  last_ = now;
  if (maximumDeltaTime > 0 && d > maximumDeltaTime) d = maximumDeltaTime;
  return d;
}

ManualClock::ManualClock()
    : utc_(std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now())) {}

void ManualClock::Advance(double seconds) {
  if (!(seconds > 0)) return;
  pending_ += seconds;
  real_ += seconds;
  utc_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

double ManualClock::TakeFrameDelta() {
  double d = pending_;
  pending_ = 0;
  return d;
}

SteppedClock::SteppedClock(double step)
    : step_(step > 0 ? step : 1.0 / 60.0), start_(std::chrono::system_clock::now()), offset_(RealClock().LocalOffset()) {}

DateTime SteppedClock::UtcNow() const {
  return start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(elapsed_));
}

double SteppedClock::TakeFrameDelta() {
  // The first frame gets 0, so with a step of 0.5 the third frame reads 1.0 elapsed.
  if (first_) {
    first_ = false;
    return 0.0;
  }
  elapsed_ += step_;
  return step_;
}

namespace {
RealClock& FallbackClock() {
  // Made on first use, so without an engine real time counts from that call.
  static RealClock c;
  return c;
}
}  // namespace

Clock& Time::clock() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->clock() : FallbackClock();
}
float Time::time() { return static_cast<float>(clock().time()); }
float Time::unscaledTime() { return static_cast<float>(clock().unscaledTime()); }
double Time::timeAsDouble() { return clock().time(); }
double Time::unscaledTimeAsDouble() { return clock().unscaledTime(); }
float Time::deltaTime() { return clock().deltaTime(); }
float Time::unscaledDeltaTime() { return clock().unscaledDeltaTime(); }
int Time::frameCount() { return clock().frameCount(); }
float Time::timeScale() { return clock().timeScale(); }
void Time::SetTimeScale(float scale) { clock().SetTimeScale(scale); }
float Time::realtimeSinceStartup() { return static_cast<float>(clock().realtimeSinceStartup()); }
DateTime Time::UtcNow() { return clock().UtcNow(); }
DateTime Time::Now() { return clock().Now(); }

}  // namespace engine
