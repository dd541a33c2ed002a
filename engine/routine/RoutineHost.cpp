/*
 * Keeps the routines of every host in one list and resumes those whose wait is over, in the
 * Routines and EndOfFrame phases. Start runs the first step at once; afterwards RunPass takes each
 * entry through Drive, which alternates WaitReady, StepNoThrow and Settle. While depth_ is above
 * zero, a stop only marks its entry dead and new entries collect in added_, so the list being
 * walked does not change; the outermost call merges and compacts. A handle pairs a slot with a
 * generation, so one that outlives its routine matches nothing.
 */
#include "engine/routine/RoutineHost.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Logger.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
std::string Describe(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {
  routinesSystem_ = engine_.AddSystem(FramePhase::Routines, [this] { RunPass(FramePhase::Routines); }, 0);
  endOfFrameSystem_ = engine_.AddSystem(FramePhase::EndOfFrame, [this] { RunPass(FramePhase::EndOfFrame); }, -100);
}

RoutineScheduler::~RoutineScheduler() {
  // The phase callbacks capture this, so they are removed before the entries go.
  engine_.RemoveSystem(routinesSystem_);
  engine_.RemoveSystem(endOfFrameSystem_);
  entries_.clear();
  added_.clear();
}

bool RoutineScheduler::HostAlive(const Entry& e) const {
  Component* h = e.host.Get();
  return h && !h->IsDestroyed() && h->gameObject() && h->gameObject()->activeInHierarchy();
}

void RoutineScheduler::ReportError(const Entry& e, std::exception_ptr error) {
  Component* h = e.host.Get();
  std::string where = h ? "'" + h->name() + "'" : std::string("a destroyed host");
  Logger::Write(LogLevel::Error, "Routine on " + where + " ended by an exception: " + Describe(error));
}

// Stamps the wait just yielded with the current frame and phase, and turns a duration into a
// deadline: a WaitSeconds of 0.5 yielded at time 10.0 is due at 10.5. WaitRealSeconds counts from
// the unscaled clock instead.
void RoutineScheduler::Arm(Routine& r) {
  Routine::Armed* a = r.armed();
  if (!a) return;
  const Clock& c = engine_.clock();
  a->frame = c.frameCount();
  a->duringEndOfFrame = engine_.inFrame() && engine_.currentPhase() == FramePhase::EndOfFrame;
  const Wait& w = r.CurrentWait();
  if (auto* s = std::get_if<WaitSeconds>(&w)) a->deadline = c.time() + s->seconds;
  else if (auto* s2 = std::get_if<WaitRealSeconds>(&w)) a->deadline = c.unscaledTime() + s2->seconds;
}

// After a resume: arms the new wait; a nested routine starts at once, and when it is over
// already the outer one goes on.
void RoutineScheduler::Settle(Routine& r) {
  // A routine stopped from inside its own step must not be resumed again, so a dead current entry
  // ends the loop too.
  while (!r.done() && !(current_ && current_->dead)) {
    Arm(r);
    auto* nested = std::get_if<WaitRoutine>(&r.CurrentWait());
    if (!nested) return;
    if (!nested->routine || nested->routine->done()) {
      // An empty or finished nested routine costs no frame: the outer one resumes at once.
      r.StepNoThrow();
      continue;
    }
    Routine& n = *nested->routine;
    // A nested routine can arrive already started, for example stepped by hand before it was
    // yielded; another step here would cut its present wait short.
    if (!n.started()) {
      n.StepNoThrow();
      Settle(n);
    }
    if (!n.done()) return;
    r.StepNoThrow();
  }
}

bool RoutineScheduler::WaitReady(Routine& r, FramePhase phase) {
  const Wait& w = r.CurrentWait();
  const Routine::Armed* a = r.armed();
  const Clock& c = engine_.clock();
  // A wait armed in frame 7 is ready in frame 8 at the earliest, even a WaitSeconds of 0.
  bool laterFrame = a && a->frame < c.frameCount();
  if (std::holds_alternative<WaitRoutine>(w)) {
    auto& n = std::get<WaitRoutine>(w).routine;
    return !n || Drive(*n, phase);
  }
  if (std::holds_alternative<WaitEndOfFrame>(w)) {
    // Yielded in the Routines phase of frame 7, this wait ends in the EndOfFrame phase of frame 7.
    // Yielded during EndOfFrame, it must hold until frame 8, or a routine looping on it would keep
    // Drive in this pass forever.
    return phase == FramePhase::EndOfFrame && (laterFrame || !a->duringEndOfFrame);
  }
  if (phase != FramePhase::Routines || !laterFrame) return false;
  if (std::holds_alternative<NextFrame>(w)) return true;
  if (std::holds_alternative<WaitSeconds>(w)) return c.time() >= a->deadline;
  if (std::holds_alternative<WaitRealSeconds>(w)) return c.unscaledTime() >= a->deadline;
  if (auto* u = std::get_if<WaitUntil>(&w)) return !u->predicate || u->predicate();
  return true;
}

// True means that r has ended, which lets an outer routine waiting on it go on in the same pass.
// The loop comes to rest because Settle arms the new wait after each step, and a freshly armed
// frame or timed wait is not ready in the phase that yielded it.
bool RoutineScheduler::Drive(Routine& r, FramePhase phase) {
  while (!r.done()) {
    if (current_ && current_->dead) return false;  // stopped from inside its own step
    if (!WaitReady(r, phase)) return false;
    r.StepNoThrow();
    Settle(r);
  }
  return true;
}

// Registers the entry before its first step, so that step can already stop its host's routines or
// start others. A routine that ends in that step still returns a handle, for which IsRunning
// answers false.
RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
  if (!host || host->IsDestroyed()) {
    Logger::Write(LogLevel::Warning, "StartRoutine on a destroyed host ignored");
    return {};
  }
  if (!host->gameObject() || !host->gameObject()->activeInHierarchy()) {
    Logger::Write(LogLevel::Warning, "StartRoutine: '" + host->name() + "' is inactive; the routine does not start");
    return {};
  }
  if (routine.done()) return {};
  auto e = std::make_unique<Entry>();
  e->routine = std::move(routine);
  e->host = Ref<Component>(host);
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // One counter serves all slots, so a reused slot gets a number its old handles do not carry:
  // slot 2 may go from generation 5 to 9. Zero is skipped on wraparound because it marks an empty
  // handle.
  static uint32_t nextGeneration = 0;
  uint32_t gen = ++nextGeneration;
  if (gen == 0) gen = ++nextGeneration;
  slots_[slot] = Slot{e.get(), gen};
  e->slot = slot;
  e->generation = gen;
  Entry* raw = e.get();
  added_.push_back(std::move(e));
  RoutineHandle handle{slot, gen};

  ++depth_;
  // A step may itself call Start, so the outer entry is saved here and put back afterwards.
  Entry* outer = std::exchange(current_, raw);
  try {
    raw->routine.StepNoThrow();
    if (!raw->dead) Settle(raw->routine);
  } catch (...) {
    ReportError(*raw, std::current_exception());
    Kill(*raw);
  }
  current_ = outer;
  --depth_;
  if (!raw->dead && raw->routine.done()) {
    if (std::exception_ptr err = raw->routine.TakeError()) ReportError(*raw, err);
    Kill(*raw);
  }
  // Only the outermost call moves new entries across; one started during a pass waits for the next
  // pass.
  if (depth_ == 0) {
    entries_.insert(entries_.end(), std::make_move_iterator(added_.begin()), std::make_move_iterator(added_.end()));
    added_.clear();
    Compact();
  } else {
    needsCompact_ = true;
  }
  return handle;
}

void RoutineScheduler::Kill(Entry& e) {
  if (e.dead) return;
  e.dead = true;
  needsCompact_ = true;
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (!h || h.slot >= slots_.size()) return;
  Slot& s = slots_[h.slot];
  if (s.generation != h.generation || !s.entry) return;
  Kill(*s.entry);
  if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component* host) {
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (!e->dead && e->host.Get() == host) Kill(*e);
  if (depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  if (!h || h.slot >= slots_.size()) return false;
  const Slot& s = slots_[h.slot];
  return s.generation == h.generation && s.entry && !s.entry->dead && !s.entry->routine.done();
}

int RoutineScheduler::RunningCount(const Component* host) const {
  int n = 0;
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (!e->dead && e->host.Get() == host) ++n;
  return n;
}

int RoutineScheduler::runningCount() const {
  int n = 0;
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (!e->dead) ++n;
  return n;
}

// Called only at depth 0, because destroying a coroutine frame that is still executing is
// undefined behaviour.
void RoutineScheduler::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  auto release = [this](std::unique_ptr<Entry>& e) {
    if (!e->dead) return false;
    if (e->slot < slots_.size() && slots_[e->slot].entry == e.get()) {
      slots_[e->slot] = Slot{};
      freeSlots_.push_back(e->slot);
    }
    return true;
  };
  // Frames are destroyed after they left the lists, so a routine's destructor side effects
  // (RAII in the coroutine) see a consistent scheduler.
  std::vector<std::unique_ptr<Entry>> doomed;
  for (auto& e : entries_)
    if (release(e)) doomed.push_back(std::move(e));
  entries_.erase(std::remove(entries_.begin(), entries_.end(), nullptr), entries_.end());
  doomed.clear();
}

void RoutineScheduler::RunPass(FramePhase phase) {
  ++depth_;
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry* e = entries_[i].get();
    if (e->dead) continue;
    if (!HostAlive(*e)) {
      Kill(*e);
      continue;
    }
    current_ = e;
    try {
      Drive(e->routine, phase);
    } catch (...) {
      // A wait predicate threw.
      current_ = nullptr;
      ReportError(*e, std::current_exception());
      Kill(*e);
      continue;
    }
    current_ = nullptr;
    if (!e->dead && e->routine.done()) {
      if (std::exception_ptr err = e->routine.TakeError()) ReportError(*e, err);
      Kill(*e);
    }
  }
  --depth_;
  if (depth_ == 0) {
    entries_.insert(entries_.end(), std::make_move_iterator(added_.begin()), std::make_move_iterator(added_.end()));
    added_.clear();
    needsCompact_ = true;
    Compact();
  }
}

RoutineHandle RoutineHost::StartRoutine(Routine routine) {
  return Engine::Current().Service<RoutineScheduler>().Start(this, std::move(routine));
}

// A null service means there is no scheduler holding routines, so nothing needs stopping; the
// queries below answer false and 0.
void RoutineHost::StopRoutine(RoutineHandle handle) {
  if (auto* s = Engine::Current().FindService<RoutineScheduler>()) s->Stop(handle);
}

void RoutineHost::StopAllRoutines() {
  if (auto* s = Engine::Current().FindService<RoutineScheduler>()) s->StopAll(this);
}

bool RoutineHost::IsRunning(RoutineHandle handle) const {
  auto* s = Engine::Current().FindService<RoutineScheduler>();
  return s && s->IsRunning(handle);
}

int RoutineHost::runningCount() const {
  auto* s = Engine::Current().FindService<RoutineScheduler>();
  return s ? s->RunningCount(this) : 0;
}

void RoutineHost::OnDisable() {
  // Deactivating the object ends its routines; disabling only the component does not.
  if (IsDestroyed() || !gameObject() || !gameObject()->activeInHierarchy()) StopAllRoutines();
}

void RoutineHost::OnDestroy() { StopAllRoutines(); }

}  // namespace engine
