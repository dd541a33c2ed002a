#pragma once
// Tweens and sequences.
//
// Core: a tween has a duration, an optional delay, an ease, loops (restart or yoyo) and callbacks.
// It is advanced by the TweenManager once per frame (scaled or unscaled time). Time always moves
// forward through every step: a frame that crosses several loops or sequence steps finishes each in
// order and carries the leftover into the next.
//
// Kill versus Complete:
// - Kill() stops the tween where it is. No completion callback runs; OnKill runs.
// - Complete() jumps to the end: every remaining step gets its end value in order, the callbacks of a
//   sequence that were not reached yet fire in time order, then the tween's own OnComplete runs once,
//   then it is killed (OnKill).
// A tween whose link (target liveness check) reports the target dead stops silently: no callbacks.
// A zero-length tween completes on its first update.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenPool.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;
  virtual ~Tween() = default;

  // Settings; each returns this tween for chaining.
  Tween* SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  Tween* SetDelay(float seconds);
  Tween* SetLoops(int loops, LoopType type = LoopType::Restart);  // -1 = infinite
  Tween* SetUpdate(bool ignoreTimeScale);
  Tween* SetTarget(uint64_t targetId);  // used by KillByTarget; never dereferenced
  Tween* SetLink(std::function<bool()> alive);  // the tween stops silently once this reports false
  Tween* SetAutoKill(bool autoKill);
  Tween* SetId(int id);
  Tween* OnStart(Callback cb);
  Tween* OnUpdate(Callback cb);
  Tween* OnStepComplete(Callback cb);
  Tween* OnComplete(Callback cb);
  Tween* OnKill(Callback cb);

  // Control.
  void Kill(bool complete = false);
  void Complete();
  void Pause();
  void Play();
  void TogglePause();
  // Moves to `time` (seconds from the start, delay excluded, loops unfolded) going forward through every
  // step on the way; a time before the current one rewinds first.
  void Goto(float time, bool andPlay = false);

  bool IsActive() const { return active_; }
  bool IsPlaying() const { return active_ && playing_; }
  bool IsComplete() const { return complete_; }
  bool IsInSequence() const { return parent_ != nullptr; }
  float Duration(bool includeLoops = true) const;
  float Elapsed(bool includeLoops = true) const;
  float ElapsedPercentage() const;
  int CompletedLoops() const { return completedLoops_; }
  float Delay() const { return delay_; }
  uint64_t Target() const { return target_; }
  int Id() const { return id_; }
  bool IgnoresTimeScale() const { return ignoreTimeScale_; }

  // Advances by dt seconds (the manager calls this). Returns false once the tween is no longer active.
  bool Advance(float dt);

 protected:
  friend class Sequence;
  friend class TweenManager;
  Tween() = default;

  // Length of one loop.
  virtual float LoopDuration() const = 0;
  // Captures start values when the tween first starts.
  virtual void Startup() {}
  // Applies the state at `local` seconds into the current loop (0..LoopDuration), already mirrored for
  // yoyo; `forward` tells the direction of travel; `fromLocal` is where the previous apply left off.
  virtual void ApplyLocal(float local, float fromLocal, bool forward) = 0;
  // Called when a new loop begins (restart rewinds sequences).
  virtual void OnLoopBegin(bool forward) {}
  // Puts the tween back at its start without callbacks (used by rewinds).
  virtual void RewindState() {}

  float EasedProgress(float local) const;
  bool LinkAlive() const;

  // Moves the unfolded position (delay excluded) to `t`, forward only.
  void AdvanceTo(float t);
  void FinishComplete();
  void DoKill(bool runOnKill);
  void EnsureStarted();

  Ease ease_ = Ease::Unset;
  float overshoot_ = kDefaultOvershoot;
  float delay_ = 0.f;
  float delayElapsed_ = 0.f;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool ignoreTimeScale_ = false;
  bool autoKill_ = true;
  uint64_t target_ = 0;
  int id_ = 0;
  std::function<bool()> link_;
  Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;

  bool active_ = true;
  bool playing_ = true;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  int completedLoops_ = 0;
  float position_ = 0.f;      // unfolded position, delay excluded
  float loopLocal_ = 0.f;     // last applied local time in the current loop
  bool loopApplied_ = false;  // whether the current loop was applied at least once
  Sequence* parent_ = nullptr;
};

// A value tween over a getter and a setter.
template <typename T>
class Tweener : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;
  using Lerp = std::function<T(const T& a, const T& b, float t)>;

  static std::shared_ptr<Tweener<T>> Create(Getter get, Setter set, T end, float duration, Lerp lerp = nullptr);

  // Starts from `from` and goes to the value the getter had (like a "from" tween).
  Tweener<T>* From(T from) { hasFrom_ = true; from_ = from; return this; }
  Tweener<T>* SetRelative(bool relative = true) { relative_ = relative; return this; }
  const T& StartValue() const { return start_; }
  const T& EndValue() const { return end_; }

 protected:
  float LoopDuration() const override { return duration_; }
  void Startup() override {
    start_ = get_ ? get_() : T{};
    if (relative_) end_ = Add(start_, end_);
    if (hasFrom_) {
      end_ = start_;
      start_ = from_;
    }
  }
  void ApplyLocal(float local, float, bool) override {
    float p = EasedProgress(local);
    if (set_) set_(lerp_ ? lerp_(start_, end_, p) : DefaultLerp(start_, end_, p));
  }
  void RewindState() override {
    if (started_ && set_) set_(start_);
  }

 private:
  static T DefaultLerp(const T& a, const T& b, float t) {
    if constexpr (std::is_integral_v<T>) {
      return static_cast<T>(static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t + (b >= a ? 0.5 : -0.5));
    } else {
      return a + (b - a) * t;
    }
  }
  static T Add(const T& a, const T& b) { return a + b; }

  Getter get_;
  Setter set_;
  Lerp lerp_;
  T start_{};
  T end_{};
  T from_{};
  bool hasFrom_ = false;
  bool relative_ = false;
  float duration_ = 0.f;
};

template <typename T>
std::shared_ptr<Tweener<T>> Tweener<T>::Create(Getter get, Setter set, T end, float duration, Lerp lerp) {
  std::shared_ptr<Tweener<T>> t = std::allocate_shared<Tweener<T>>(tweenpool::Allocator<Tweener<T>>());
  t->get_ = std::move(get);
  t->set_ = std::move(set);
  t->lerp_ = std::move(lerp);
  t->end_ = end;
  t->duration_ = duration > 0.f ? duration : 0.f;
  return t;
}

// A timeline of tweens, intervals and callbacks. Its own ease (Linear unless set) maps its time.
class Sequence : public Tween {
 public:
  static SequencePtr Create();

  Sequence* Append(TweenPtr t);
  Sequence* Join(TweenPtr t);  // starts with the last appended (or joined/inserted) item
  Sequence* Insert(float atTime, TweenPtr t);
  Sequence* Prepend(TweenPtr t);
  Sequence* AppendInterval(float seconds);
  Sequence* PrependInterval(float seconds);
  Sequence* AppendCallback(Callback cb);
  Sequence* InsertCallback(float atTime, Callback cb);

  size_t ItemCount() const { return items_.size(); }

 protected:
  float LoopDuration() const override { return duration_; }
  void ApplyLocal(float local, float fromLocal, bool forward) override;
  void OnLoopBegin(bool forward) override;
  void RewindState() override;

 private:
  struct Item {
    float start = 0.f;
    TweenPtr tween;  // or a callback
    Callback callback;
    size_t order = 0;
  };
  void Adopt(const TweenPtr& t);
  float ItemLength(const Item& item) const;
  void AddItem(Item item);

  std::vector<Item, tweenpool::Allocator<Item>> items_;
  float duration_ = 0.f;
  float lastStart_ = 0.f;
  size_t nextOrder_ = 0;
  bool sequenceEaseSet_ = false;
  friend class Tween;
};

// Advances every live tween once per frame. One per engine.
class TweenManager {
 public:
  // Adds a top-level tween (tweens created through the helpers are added for you). A tween added during
  // a pass starts advancing with the next pass.
  void Add(const TweenPtr& t);
  // One pass: dt is the scaled frame delta, unscaledDt the real one.
  void Update(float dt, float unscaledDt);
  int KillByTarget(uint64_t targetId, bool complete = false);
  int KillById(int id, bool complete = false);
  int KillAll(bool complete = false);
  int CompleteAll();
  size_t ActiveCount() const;
  std::vector<TweenPtr> PlayingByTarget(uint64_t targetId) const;

  // The manager the helper functions add to (the current engine's). Tests may swap it.
  static TweenManager& Default();
  static void SetDefault(TweenManager* manager);

 private:
  void Compact();
  std::vector<TweenPtr> tweens_;
  std::vector<TweenPtr> pending_;
  bool updating_ = false;
};

// Helpers that create and register a tween with the default manager.
template <typename T>
std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter get, typename Tweener<T>::Setter set, T end, float duration) {
  auto t = Tweener<T>::Create(std::move(get), std::move(set), end, duration);
  TweenManager::Default().Add(t);
  return t;
}
SequencePtr MakeSequence();
// A tween that only waits (useful as a timer).
TweenPtr DelayedCall(float delay, std::function<void()> cb, bool ignoreTimeScale = false);

}  // namespace engine
