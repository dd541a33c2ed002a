/*
 * Moves tweens along an absolute position and fires their callbacks. TweenManager::Update gives
 * each top-level tween its time through Advance, which uses up the delay and passes the rest to
 * AdvanceTo; that walks loop by loop and hands each loop's local time to ApplyLocal. A Sequence
 * answers ApplyLocal by placing its children on its own timeline, so the manager skips tweens that
 * have a parent. Callbacks can kill a tween at nearly any step, which is why active_ is checked
 * again and again.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Logger.h"

namespace engine {

// ---- settings ----
Tween* Tween::SetEase(Ease ease, float overshoot) {
  ease_ = ease;
  overshoot_ = overshoot;
  // A sequence warps its time only for an ease chosen on purpose. Without this flag an Unset ease
  // would evaluate as OutQuad and bend the timing of its children.
  if (auto* s = dynamic_cast<Sequence*>(this)) s->sequenceEaseSet_ = ease != Ease::Unset && ease != Ease::Linear;
  return this;
}
Tween* Tween::SetDelay(float seconds) { delay_ = seconds > 0.f ? seconds : 0.f; return this; }
Tween* Tween::SetLoops(int loops, LoopType type) {
  // Any negative count becomes -1 for endless, and 0 becomes a single run.
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return this;
}
Tween* Tween::SetUpdate(bool ignoreTimeScale) { ignoreTimeScale_ = ignoreTimeScale; return this; }
Tween* Tween::SetTarget(uint64_t targetId) { target_ = targetId; return this; }
Tween* Tween::SetLink(std::function<bool()> alive) { link_ = std::move(alive); return this; }
Tween* Tween::SetAutoKill(bool autoKill) { autoKill_ = autoKill; return this; }
Tween* Tween::SetId(int id) { id_ = id; return this; }
Tween* Tween::OnStart(Callback cb) { onStart_ = std::move(cb); return this; }
Tween* Tween::OnUpdate(Callback cb) { onUpdate_ = std::move(cb); return this; }
Tween* Tween::OnStepComplete(Callback cb) { onStepComplete_ = std::move(cb); return this; }
Tween* Tween::OnComplete(Callback cb) { onComplete_ = std::move(cb); return this; }
Tween* Tween::OnKill(Callback cb) { onKill_ = std::move(cb); return this; }

// ---- queries ----
float Tween::Duration(bool includeLoops) const {
  float d = LoopDuration();
  if (!includeLoops) return d;
  // The delay is not part of the duration; callers that need it add delay_ themselves.
  if (loops_ < 0) return INFINITY;
  return d * static_cast<float>(loops_);
}
float Tween::Elapsed(bool includeLoops) const {
  if (includeLoops) return position_;
  float d = LoopDuration();
  return d > 0.f ? position_ - d * static_cast<float>(completedLoops_) : 0.f;
}
float Tween::ElapsedPercentage() const {
  float d = LoopDuration();
  if (d <= 0.f) return complete_ ? 1.f : 0.f;
  return std::clamp(Elapsed(false) / d, 0.f, 1.f);
}

float Tween::EasedProgress(float local) const {
  float d = LoopDuration();
  // Zero length counts as the end of the curve, which also avoids dividing by zero.
  float t = d > 0.f ? local / d : 1.f;
  return EaseEvaluate(ease_, t, overshoot_);
}

bool Tween::LinkAlive() const {
  if (!link_) return true;
  // A link that throws is treated as dead, so its tween is killed instead of the exception
  // reaching the caller.
  try {
    return link_();
  } catch (...) {
    return false;
  }
}

// ---- control ----
void Tween::Pause() { playing_ = false; }
void Tween::Play() { if (active_) playing_ = true; }
void Tween::TogglePause() { playing_ = !playing_; }

void Tween::EnsureStarted() {
  if (started_) return;
  // Set before the calls, so a start callback that advances this tween does not start it twice.
  started_ = true;
  Startup();
  if (onStart_) onStart_();
}

// Runs once. The flags change before OnKill, so a callback that calls Kill again returns at once.
// The manager's reference stays until Compact.
void Tween::DoKill(bool runOnKill) {
  if (killed_) return;
  killed_ = true;
  active_ = false;
  playing_ = false;
  if (runOnKill && onKill_) onKill_();
}

void Tween::Kill(bool complete) {
  if (!active_) return;
  if (complete) {
    Complete();
    // Complete may have killed the tween already, through auto-kill or a dead link; DoKill here
    // covers one that is still active.
    if (active_) DoKill(true);
    return;
  }
  DoKill(true);
}

void Tween::Complete() {
  if (!active_ || complete_) return;
  if (!LinkAlive()) {
    DoKill(false);
    return;
  }
  // Completing skips what is left of the delay.
  delayElapsed_ = delay_;
  float d = LoopDuration();
  // With three loops done, loops_ becomes 4 and the tween runs to the end of its fourth loop.
  if (loops_ < 0) loops_ = completedLoops_ + 1;  // an endless tween completes the loop it is in
  AdvanceTo(d * static_cast<float>(loops_));
  if (!complete_) FinishComplete();
}

// A top-level tween is killed or stops playing here. A child of a sequence stays active, because
// the sequence may rewind it and play it again.
void Tween::FinishComplete() {
  if (complete_) return;
  complete_ = true;
  if (onComplete_) onComplete_();
  if (parent_ == nullptr) {
    if (autoKill_) DoKill(true);
    else playing_ = false;
  }
}

void Tween::Goto(float time, bool andPlay) {
  if (!active_) return;
  if (time < 0.f) time = 0.f;
  delayElapsed_ = delay_;
  // Going back means rewinding to zero and walking forward again, so step callbacks before the
  // target time fire once more. With loops of 1 s, going from 5 s to 2 s replays two loops.
  if (time < position_ || complete_) {
    RewindState();
    position_ = 0.f;
    completedLoops_ = 0;
    complete_ = false;
    loopApplied_ = false;
    loopLocal_ = 0.f;
    OnLoopBegin(true);
  }
  AdvanceTo(time);
  if (andPlay) playing_ = true;
}

// Tells whether the tween is still active. A paused one returns true, but only after its link
// check, so a dead target ends paused tweens as well.
bool Tween::Advance(float dt) {
  if (!active_) return false;
  if (!LinkAlive()) {
    DoKill(false);
    return false;
  }
  if (!playing_) return true;
  if (dt < 0.f) dt = 0.f;
  if (delayElapsed_ < delay_) {
    delayElapsed_ += dt;
    if (delayElapsed_ < delay_) return true;
    // Time beyond the delay goes into the tween: with delay 0.5, 0.4 already waited and dt 0.3, it
    // moves by 0.2.
    dt = delayElapsed_ - delay_;
    delayElapsed_ = delay_;
  }
  AdvanceTo(position_ + dt);
  return active_;
}

// t is the absolute position over all loops, without the delay. Each loop is finished in its own
// pass, so a large step still fires the callbacks of the loops it crosses.
void Tween::AdvanceTo(float t) {
  if (!active_ || complete_) return;
  EnsureStarted();
  // OnStart may have killed the tween.
  if (!active_) return;
  const float d = LoopDuration();
  if (d <= 0.f) {
    // Zero length: apply the end state and complete.
    ApplyLocal(0.f, 0.f, true);
    loopApplied_ = true;
    completedLoops_ = loops_ < 0 ? 1 : loops_;
    position_ = 0.f;
    if (onUpdate_) onUpdate_();
    FinishComplete();
    return;
  }
  int guard = 0;
  while (active_) {
    if (++guard > 100000) {  // an absurd delta over tiny loops: jump whole loops
      // The last loop of a finite tween is left to run normally so that it ends properly. Skipped
      // loops get neither ApplyLocal nor OnStepComplete.
      int skip = static_cast<int>((t - position_) / d);
      if (loops_ >= 0) skip = std::min(skip, loops_ - completedLoops_ - 1);
      if (skip > 0) completedLoops_ += skip;
      guard = 0;
    }
    const float loopStart = d * static_cast<float>(completedLoops_);
    // In Yoyo the odd loops run backward. With d = 2 and t = 2.5, loop 1 is at local 0.5 and is
    // applied at 1.5.
    const bool forward = !(loopType_ == LoopType::Yoyo && (completedLoops_ % 2) == 1);
    float local = t - loopStart;
    // A loop ends within a hair of its length, so float deltas that add up to it are not a frame late.
    const bool finishesLoop = local >= d - d * 1e-5f;
    if (finishesLoop) local = d;
    const float mirrored = forward ? local : d - local;
    // Where the last apply in this loop left off, or the loop's starting edge. A sequence uses the
    // stretch from here to the new time to find the callbacks it passed.
    const float from = loopApplied_ ? loopLocal_ : (forward ? 0.f : d);
    ApplyLocal(mirrored, from, forward);
    loopLocal_ = mirrored;
    loopApplied_ = true;
    if (!active_) return;
    if (!finishesLoop) {
      position_ = t;
      break;
    }
    ++completedLoops_;
    // The position stops on the loop's edge; the remaining time up to t is handled in the next
    // pass.
    position_ = loopStart + d;
    if (onStepComplete_) onStepComplete_();
    if (loops_ >= 0 && completedLoops_ >= loops_) {
      if (onUpdate_) onUpdate_();
      FinishComplete();
      return;
    }
    const bool nextForward = !(loopType_ == LoopType::Yoyo && (completedLoops_ % 2) == 1);
    loopApplied_ = false;
    loopLocal_ = nextForward ? 0.f : d;
    OnLoopBegin(nextForward);
    // When t lands on the edge, the end value stays visible for this frame; going on would apply
    // the start of the next loop at once.
    if (t <= position_) break;
  }
  // Fires once per call however many loops were crossed. A tween that finishes has already had its
  // update above.
  if (onUpdate_ && active_) onUpdate_();
}

// ---- sequence ----
SequencePtr Sequence::Create() { return std::allocate_shared<Sequence>(tweenpool::Allocator<Sequence>()); }

void Sequence::Adopt(const TweenPtr& t) {
  t->parent_ = this;
  t->playing_ = true;
  if (t->loops_ < 0) t->loops_ = 1;  // an endless child would make the sequence endless
}

float Sequence::ItemLength(const Item& item) const {
  // Callback items take no time.
  if (!item.tween) return 0.f;
  return item.tween->delay_ + item.tween->Duration(true);
}

void Sequence::AddItem(Item item) {
  // The timeline stays ordered by start, then by insertion. The new item is the latest inserted, so
  // it goes after every item starting no later than it (no sort, no scratch buffer).
  auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                             [](float start, const Item& x) { return start < x.start; });
  items_.insert(at, std::move(item));
}

Sequence* Sequence::Insert(float atTime, TweenPtr t) {
  if (!t || t.get() == this) return this;
  if (atTime < 0.f) atTime = 0.f;
  // Must come before ItemLength: an endless child has infinite duration until Adopt limits it to
  // one loop.
  Adopt(t);
  Item item;
  item.start = atTime;
  item.tween = std::move(t);
  item.order = nextOrder_++;
  // Remembered for Join, which starts its tween together with the last one placed.
  lastStart_ = atTime;
  duration_ = std::max(duration_, atTime + ItemLength(item));
  AddItem(std::move(item));
  return this;
}

Sequence* Sequence::Append(TweenPtr t) {
  // The end is read before Insert extends it.
  float at = duration_;
  Insert(at, std::move(t));
  lastStart_ = at;
  return this;
}

Sequence* Sequence::Join(TweenPtr t) {
  float at = lastStart_;
  Insert(at, std::move(t));
  lastStart_ = at;
  return this;
}

Sequence* Sequence::Prepend(TweenPtr t) {
  if (!t) return this;
  float len = t->delay_ + t->Duration(true);
  // All existing items move later to make room: after a step of length 2 is prepended, an item at
  // 1 starts at 3.
  for (auto& it : items_) it.start += len;
  duration_ += len;
  Insert(0.f, std::move(t));
  lastStart_ = 0.f;
  return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
  // No item is stored. The longer duration alone moves whatever is appended next, while Join still
  // lines up with the last tween.
  if (seconds > 0.f) duration_ += seconds;
  return this;
}

Sequence* Sequence::PrependInterval(float seconds) {
  if (seconds <= 0.f) return this;
  for (auto& it : items_) it.start += seconds;
  duration_ += seconds;
  return this;
}

Sequence* Sequence::AppendCallback(Callback cb) { return InsertCallback(duration_, std::move(cb)); }

Sequence* Sequence::InsertCallback(float atTime, Callback cb) {
  if (!cb) return this;
  if (atTime < 0.f) atTime = 0.f;
  Item item;
  item.start = atTime;
  item.callback = std::move(cb);
  item.order = nextOrder_++;
  duration_ = std::max(duration_, atTime);
  AddItem(std::move(item));
  return this;
}

// Moves the children from one point of the sequence's time to another. Forward, they advance
// normally and callbacks in between fire; backward, their state is placed directly.
void Sequence::ApplyLocal(float local, float fromLocal, bool forward) {
  auto map = [this](float x) {
    if (!sequenceEaseSet_ || duration_ <= 0.f) return x;
    // The ease bends the sequence's clock: with duration 2 and OutQuad, time 1 becomes 1.5. An
    // ease that overshoots can make time run back inside a forward loop, hence the second test
    // below.
    return EaseEvaluate(ease_, x / duration_, overshoot_) * duration_;
  };
  const float to = map(local);
  const float from = map(fromLocal);
  const bool firstApply = !loopApplied_;
  if (forward && to >= from) {
    for (size_t i = 0; i < items_.size() && active_; ++i) {
      Item& it = items_[i];
      if (it.callback) {
        // The window leaves out from and includes to, so a callback at 0.6 fires on the step 0.4
        // to 0.6 and not again on 0.6 to 0.8. The first apply of a loop includes from as well, or
        // a callback at 0 would not fire.
        bool crossed = (it.start > from || (firstApply && it.start >= from)) && it.start <= to;
        if (crossed) {
          Callback cb = it.callback;  // the callback may change the sequence
          cb();
        }
        continue;
      }
      if (!it.tween || to < it.start) continue;
      Tween& child = *it.tween;
      if (child.complete_) continue;  // a finished step costs no length
      // Child time counts from its start and is capped at its length. The child's position leaves
      // out its delay, so that is subtracted: start 1, delay 0.5 and time 2 give 0.5.
      float childT = std::min(to - it.start, ItemLength(it));
      if (childT < child.delay_) continue;
      child.AdvanceTo(childT - child.delay_);
    }
  } else {
    // Moving backward (yoyo): children are placed without callbacks, last first.
    for (size_t i = items_.size(); i-- > 0;) {
      Item& it = items_[i];
      if (!it.tween) continue;
      // The sequence had not reached this child, so there is nothing to take back.
      if (from < it.start) continue;
      Tween& child = *it.tween;
      float childT = std::clamp(to - it.start, 0.f, ItemLength(it)) - child.delay_;
      if (!child.started_) continue;
      // Cleared so that a later forward pass, which skips complete children, moves this one again.
      child.complete_ = false;
      const float d = child.LoopDuration();
      if (d <= 0.f) continue;
      float t = std::max(childT, 0.f);
      // The exact end belongs to the last loop: with d = 1, two loops and t = 2, the division
      // gives 2, the limit makes it 1, and the local time is 1.
      int loop = std::min(static_cast<int>(t / d), std::max(0, (child.loops_ < 0 ? 1 : child.loops_) - 1));
      float lt = t - d * static_cast<float>(loop);
      bool fwd = !(child.loopType_ == LoopType::Yoyo && (loop % 2) == 1);
      float mirrored = fwd ? lt : d - lt;
      // Calling ApplyLocal directly bypasses AdvanceTo, and with it the child's step, update and
      // completion callbacks.
      child.ApplyLocal(mirrored, child.loopLocal_, false);
      child.loopLocal_ = mirrored;
      child.completedLoops_ = loop;
      child.position_ = t;
    }
  }
}

void Sequence::OnLoopBegin(bool forward) {
  // A backward loop starts from the end state the children are already in.
  if (!forward) return;
  // Restart: put every child back at its start, last first, so earlier steps win.
  for (size_t i = items_.size(); i-- > 0;) {
    if (!items_[i].tween) continue;
    Tween& c = *items_[i].tween;
    c.RewindState();
    c.position_ = 0.f;
    c.completedLoops_ = 0;
    c.complete_ = false;
    c.loopApplied_ = false;
    c.loopLocal_ = 0.f;
    // Passes the restart on, so a nested sequence resets its own children too.
    c.OnLoopBegin(true);
  }
}

void Sequence::RewindState() { OnLoopBegin(true); }

// ---- manager ----
namespace {
TweenManager*& DefaultSlot() {
  static TweenManager* slot = nullptr;
  return slot;
}
}  // namespace

TweenManager* CurrentEngineTweenManager();  // TweenService.cpp

// A manager set through SetDefault wins, then the engine's current one, then a static fallback, so
// there is a manager to return in each case.
TweenManager& TweenManager::Default() {
  static TweenManager fallback;
  if (TweenManager* m = DefaultSlot()) return *m;
  if (TweenManager* m = CurrentEngineTweenManager()) return *m;
  return fallback;
}

void TweenManager::SetDefault(TweenManager* manager) { DefaultSlot() = manager; }

// New tweens wait in pending_ until the next Update, so a callback that adds one does not grow the
// list being walked.
void TweenManager::Add(const TweenPtr& t) {
  if (!t) return;
  pending_.push_back(t);
}

void TweenManager::Update(float dt, float unscaledDt) {
  if (!pending_.empty()) {
    for (auto& t : pending_) tweens_.push_back(std::move(t));
    pending_.clear();
  }
  updating_ = true;
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();
    // Skips tweens killed earlier in this pass and those a sequence has taken over.
    if (!t || !t->active_ || t->parent_) continue;
    TweenPtr keep = tweens_[i];  // callbacks may drop the caller's reference
    // A throwing callback costs only its own tween, which is killed without OnKill; the others
    // still get their step.
    try {
      t->Advance(t->ignoreTimeScale_ ? unscaledDt : dt);
    } catch (const std::exception& e) {
      Logger::Write(LogLevel::Error, std::string("Tween callback failed: ") + e.what());
      t->DoKill(false);
    } catch (...) {
      Logger::Write(LogLevel::Error, "Tween callback failed");
      t->DoKill(false);
    }
  }
  updating_ = false;
  Compact();
}

// Tweens adopted by a sequence are dropped as well, since the sequence holds them from then on.
void TweenManager::Compact() {
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const TweenPtr& t) { return !t || !t->active_ || t->parent_; }),
                tweens_.end());
}

namespace {
// Matches are collected before any is killed, because Kill runs callbacks that may add tweens and
// so invalidate the list iterators. The copied pointers also keep the tweens alive meanwhile.
template <typename Pred>
int KillWhere(std::vector<TweenPtr>& a, std::vector<TweenPtr>& b, bool complete, Pred pred) {
  std::vector<TweenPtr> hit;
  for (auto* list : {&a, &b})
    for (auto& t : *list)
      if (t && t->IsActive() && !t->IsInSequence() && pred(*t)) hit.push_back(t);
  for (auto& t : hit) t->Kill(complete);
  return static_cast<int>(hit.size());
}
}  // namespace

int TweenManager::KillByTarget(uint64_t targetId, bool complete) {
  return KillWhere(tweens_, pending_, complete, [&](const Tween& t) { return t.Target() == targetId; });
}
int TweenManager::KillById(int id, bool complete) {
  return KillWhere(tweens_, pending_, complete, [&](const Tween& t) { return t.Id() == id; });
}
int TweenManager::KillAll(bool complete) {
  return KillWhere(tweens_, pending_, complete, [](const Tween&) { return true; });
}
int TweenManager::CompleteAll() {
  // Collected first for the same reason as in KillWhere: completing runs callbacks.
  std::vector<TweenPtr> hit;
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list)
      if (t && t->IsActive() && !t->IsInSequence()) hit.push_back(t);
  for (auto& t : hit) t->Complete();
  return static_cast<int>(hit.size());
}

size_t TweenManager::ActiveCount() const {
  size_t c = 0;
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list)
      if (t && t->IsActive() && !t->IsInSequence()) ++c;
  return c;
}

std::vector<TweenPtr> TweenManager::PlayingByTarget(uint64_t targetId) const {
  std::vector<TweenPtr> out;
  for (auto* list : {&tweens_, &pending_})
    for (auto& t : *list)
      if (t && t->IsPlaying() && !t->IsInSequence() && t->Target() == targetId) out.push_back(t);
  return out;
}

SequencePtr MakeSequence() {
  auto s = Sequence::Create();
  // The sequence waits as pending, so steps added before the next Update are in place when it
  // first runs.
  TweenManager::Default().Add(s);
  return s;
}

TweenPtr DelayedCall(float delay, std::function<void()> cb, bool ignoreTimeScale) {
  auto s = Sequence::Create();
  s->AppendInterval(delay);
  // Placed at the end of the interval. A delay of zero or less adds no interval, so the callback
  // sits at 0.
  if (cb) s->AppendCallback(std::move(cb));
  s->SetUpdate(ignoreTimeScale);
  TweenManager::Default().Add(s);
  return s;
}

}  // namespace engine
