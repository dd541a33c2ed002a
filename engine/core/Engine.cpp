/*
 * Drives the engine's life on one thread: it sets up the clock, scenes and window, runs frames,
 * and tears everything down. RunFrame takes control through the phases in order, and RunPhase
 * calls the systems registered for each one; component Start, Update and LateUpdate are themselves
 * systems, added by the constructor. Systems, component updates and destruction share one pattern:
 * a change asked for while a list is being walked is queued or marked dead, then applied once the
 * walk is over. Objects are freed only by FlushDestroyed, which empties the queue that
 * QueueDestroy fills, at the end of a frame or during shutdown.
 */
#include "engine/core/Engine.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Internal.h"
#include "engine/core/Logger.h"
#include "engine/core/Paths.h"

namespace engine {
namespace detail {
extern thread_local ObjectRegistry* g_currentRegistry;
}

namespace {
thread_local Engine* g_current = nullptr;

// The names are indexed by the enum's value, so this array has to keep the same order and length
// as FramePhase.
const char* PhaseName(FramePhase p) {
  static const char* names[] = {"Input", "Update", "LateUpdate", "Routines", "Tweens", "BeforeRender", "Render", "EndOfFrame"};
  return names[static_cast<int>(p)];
}
}  // namespace

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no Engine on this thread");
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

// Works with no engine on the thread too: the version kept by GameObject is still noted, and only
// the tracked lists are skipped.
void detail::NoteHierarchyChange() {
  GameObject::NoteStructureChange();
  if (g_current) g_current->tracked().NoteHierarchyChange();
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  // The engine and registry that were current are remembered and put back by the destructor, so
  // engines can nest on a thread. That holds only if they are destroyed on the same thread, in
  // reverse order of construction. Both pointers are set first so that code run by the rest of the
  // constructor already finds this engine.
  previous_ = g_current;
  g_current = this;
  previousRegistry_ = detail::g_currentRegistry;
  detail::g_currentRegistry = &registry_;

  // The first non-empty choice wins: the engine option, then the launch option, then the platform
  // default.
  dataDir_ = !options_.dataDir.empty() ? options_.dataDir
             : !options_.launch.dataDir.empty() ? options_.launch.dataDir
                                                : Paths::DefaultDataDir();
  for (auto& err : options_.launch.errors) Logger::Write(LogLevel::Warning, "Launch option: " + err);
  if (options_.manualClock) {
    auto m = std::make_unique<ManualClock>();
    manual_ = m.get();
    clock_ = std::move(m);
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  random_.seed(std::random_device{}());
  timers_.SetEnabled(options_.frameTimers);
  scenes_ = std::make_unique<SceneManager>();
  if (options_.graphics) {
    WindowOptions wo;
    wo.width = options_.launch.width;
    wo.height = options_.launch.height;
    wo.headless = options_.launch.headless || NoDisplayAvailable();
    wo.title = options_.windowTitle;
    window_ = Window::Create(wo);
    if (!window_) Logger::Write(LogLevel::Error, "Engine: no window; running without graphics");
  }
  // Decided only after the window attempt, because whether the run is headless is not known before
  // it. The wall clock made above is then replaced; a manual clock never is.
  if (!manual_ && options_.headlessFrameStep > 0 && (!window_ || window_->headless())) {
    auto s = std::make_unique<SteppedClock>(options_.headlessFrameStep);
    stepped_ = s.get();
    clock_ = std::move(s);
  }
  // Being registered first, these come before other systems of order 0. A system that must run
  // before component updates needs a negative order, and one of order 0 or more runs after them.
  AddSystem(FramePhase::Update, [this] { ComponentStartAndUpdate(); }, 0);
  AddSystem(FramePhase::LateUpdate, [this] { ComponentLateUpdate(); }, 0);
}

Engine::~Engine() {
  tearingDown_ = true;
  // Objects go before the services, so their OnDestroy can still reach the services they use.
  DestroyAllObjects();
  // Services go in reverse order of creation, while the registry is still in place.
  while (!services_.empty()) {
    // The entry is moved out and popped before the service is released, so a destructor that looks
    // up services does not find the one being destroyed and walks an intact vector.
    auto last = std::move(services_.back());
    services_.pop_back();
    last.ptr.reset();
  }
  // A second pass, for objects that the service destructors created or left behind.
  DestroyAllObjects();
  scenes_.reset();
  // Deleting fences needs the GL context, so this has to come before the window is released.
  ReleaseFrameFences();
  window_.reset();
  g_current = previous_;
  detail::g_currentRegistry = previousRegistry_;
}

void Engine::DestroyAllObjects() {
  // OnDestroy callbacks may create new objects, so the sweep repeats until every scene, the
  // persistent one included, has no roots. The limit of 8 rounds ends a shutdown in which each
  // round spawns more.
  for (int round = 0; round < 8; ++round) {
    scenes_->DestroyEverything();
    FlushDestroyed();
    scenes_->ReleaseRetired();
    bool any = false;
    for (int i = 0; i < scenes_->sceneCount(); ++i)
      if (scenes_->GetSceneAt(i)->rootCount() > 0) any = true;
    if (scenes_->dontDestroyOnLoadScene()->rootCount() > 0) any = true;
    if (!any) return;
  }
  Logger::Write(LogLevel::Error, "Engine: objects keep being created while the engine shuts down");
}

int Engine::AddSystem(FramePhase phase, std::function<void()> fn, int order) {
  PhaseList& pl = phases_[static_cast<int>(phase)];
  System s{++nextSystemId_, order, ++systemSeq_, std::move(fn)};
  int id = s.id;
  // Inserting now could reallocate the vector that RunPhase is walking, along with the function it
  // is executing. The id is valid at once, and RemoveSystem also looks among the pending entries.
  if (pl.running > 0) {
    pl.pending.push_back(std::move(s));
  } else {
    // upper_bound places the new system after those of equal order, which keeps registration
    // order. With orders 0, 0, 10, another 0 goes in at index 2.
    auto it = std::upper_bound(pl.systems.begin(), pl.systems.end(), s,
                               [](const System& a, const System& b) { return a.order < b.order; });
    pl.systems.insert(it, std::move(s));
  }
  return id;
}

void Engine::RemoveSystem(int id) {
  for (auto& pl : phases_) {
    for (size_t i = 0; i < pl.systems.size(); ++i) {
      if (pl.systems[i].id == id) {
        // Erasing during a run would shift the indexes RunPhase is using and could destroy the
        // function being executed, so the entry is only marked and RunPhase sweeps it later.
        if (pl.running > 0) pl.systems[i].dead = true;
        else pl.systems.erase(pl.systems.begin() + static_cast<long>(i));
        return;
      }
    }
    for (size_t i = 0; i < pl.pending.size(); ++i) {
      if (pl.pending[i].id == id) {
        pl.pending.erase(pl.pending.begin() + static_cast<long>(i));
        return;
      }
    }
  }
}

bool Engine::HasSystems(FramePhase phase) const {
  const PhaseList& pl = phases_[static_cast<int>(phase)];
  for (auto& s : pl.systems)
    if (!s.dead) return true;
  // Pending systems count as well, although they first run the next time the phase does.
  return !pl.pending.empty();
}

void Engine::RunPhase(FramePhase phase) {
  phase_ = phase;
  PhaseList& pl = phases_[static_cast<int>(phase)];
  // A counter rather than a flag: if a system runs the same phase again, only the outermost run
  // may change the list.
  ++pl.running;
  size_t n = pl.systems.size();
  for (size_t i = 0; i < n; ++i) {
    if (pl.systems[i].dead) continue;
    // Each system is guarded separately, so one that throws is logged and the rest of the phase
    // still runs.
    try {
      pl.systems[i].fn();
    } catch (const std::exception& e) {
      Logger::Write(LogLevel::Error, std::string("Engine: a ") + PhaseName(phase) + " system failed: " + e.what());
    } catch (...) {
      Logger::Write(LogLevel::Error, std::string("Engine: a ") + PhaseName(phase) + " system failed");
    }
  }
  if (--pl.running == 0) {
    pl.systems.erase(std::remove_if(pl.systems.begin(), pl.systems.end(), [](const System& s) { return s.dead; }),
                     pl.systems.end());
    if (!pl.pending.empty()) {
      auto pending = std::move(pl.pending);
      pl.pending.clear();
      // Taken in the order they were added, so that upper_bound again leaves equal orders in
      // registration order.
      for (auto& s : pending) {
        auto it = std::upper_bound(pl.systems.begin(), pl.systems.end(), s,
                                   [](const System& a, const System& b) { return a.order < b.order; });
        pl.systems.insert(it, std::move(s));
      }
    }
  }
}

void Engine::RunFrame() {
  // A nested call would restart the clock and timers and flush destroyed objects while outer code
  // may still hold pointers to them.
  if (inFrame_) {
    Logger::Write(LogLevel::Error, "Engine: RunFrame called from inside a frame");
    return;
  }
  inFrame_ = true;
  timers_.BeginFrame();
  clock_->BeginFrame();
  phase_ = FramePhase::Input;
  PollEvents();
  RunPhase(FramePhase::Input);
  // Scene changes are applied here, between phases, so Update already sees the new scenes in the
  // same frame.
  scenes_->ProcessPending();
  timers_.Switch(TimedPhase::Update);
  RunPhase(FramePhase::Update);
  RunPhase(FramePhase::LateUpdate);
  timers_.Switch(TimedPhase::Routines);
  RunPhase(FramePhase::Routines);
  timers_.Switch(TimedPhase::Tweens);
  RunPhase(FramePhase::Tweens);
  timers_.Switch(TimedPhase::BeforeRender);
  RunPhase(FramePhase::BeforeRender);
  timers_.Switch(TimedPhase::Submit);
  if (window_ && !HasSystems(FramePhase::Render)) {
    FrameTimers::GlCalls gl;
    window_->MakeCurrent();
    // Earlier phases may have left another framebuffer bound; the clear has to reach the window's
    // own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_->width(), window_->height());
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  RunPhase(FramePhase::Render);
  timers_.Switch(TimedPhase::EndOfFrame);
  RunPhase(FramePhase::EndOfFrame);
  EndOfFrameCaptures();
  // Objects are freed before the retired scenes are released, since FreeObject still edits the
  // root list of the scene an object belongs to.
  FlushDestroyed();
  scenes_->ReleaseRetired();
  timers_.EndFrame();
  phase_ = FramePhase::Input;
  inFrame_ = false;
}

void Engine::EndOfFrameCaptures() {
  if (!window_) {
    for (auto& path : captureRequests_)
      Logger::Write(LogLevel::Error, "Engine: cannot capture " + path + " without graphics");
    captureRequests_.clear();
    return;
  }
  // The pixels are read before the swap, because the contents of the back buffer are undefined
  // after it. One read serves every request of the frame and lastFrame_.
  if (!captureRequests_.empty() || options_.keepLastFrame) {
    Image img;
    {
      FrameTimers::Scope wait(&timers_, TimedPhase::Driver);
      img = window_->ReadPixels();
    }
    for (auto& path : captureRequests_) {
      if (img.SavePng(path)) Logger::Write(LogLevel::Info, "Engine: captured " + path);
      else captureFailures_++;
    }
    captureRequests_.clear();
    if (options_.keepLastFrame) lastFrame_ = std::move(img);
  }
  FrameTimers::Scope driver(&timers_, TimedPhase::Driver);
  window_->SwapBuffers();
  if (options_.finishGpuEachFrame) glFinish();
  else if (options_.throttleFrames) ThrottleFrames();
}

void Engine::ThrottleFrames() {
  // The two slots alternate. Frame 1 fills slot 0 and frame 2 slot 1, neither having anything to
  // wait for; frame 3 finds frame 1's fence in slot 0, waits for it, then stores its own there.
  auto& slot = frameFences_[nextFence_];
  if (slot) {
    GLsync fence = static_cast<GLsync>(slot);
    // A second at most: a lost context or a stuck driver must not hang the game.
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ull);
    glDeleteSync(fence);
  }
  slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  nextFence_ = 1 - nextFence_;
}

void Engine::ReleaseFrameFences() {
  for (auto& slot : frameFences_) {
    if (slot && window_) glDeleteSync(static_cast<GLsync>(slot));
    slot = nullptr;
  }
}

void Engine::PollEvents() {
  if (!window_) return;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        Quit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SetApplicationPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetApplicationPaused(false);
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetApplicationFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            SetApplicationFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            // A headless window may be hidden for its whole life, and that must not pause the run.
            if (!window_->headless()) SetApplicationPaused(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            SetApplicationPaused(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            window_->RefreshSize();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
    // Raised after the engine's own handling, so listeners already see the new window size, pause
    // and focus state.
    onSdlEvent.Invoke(ev);
  }
}

void Engine::SetApplicationPaused(bool paused) {
  // Several SDL events can report the same change, such as a restore followed by a show; listeners
  // hear only real transitions. The field is set before the event, so a listener that reads it
  // gets the new value.
  if (paused_ == paused) return;
  paused_ = paused;
  onApplicationPause.Invoke(paused);
}

void Engine::SetApplicationFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  onApplicationFocus.Invoke(focused);
}

void Engine::Quit() {
  // captured_ latches the launch capture so that Quit and Run cannot both request it, and a
  // repeated Quit asks for nothing more.
  if (!quit_ && !options_.launch.capture.empty() && !captured_) {
    // The frame that asks to quit is the last one: it is the one captured.
    captured_ = true;
    if (inFrame_) RequestCapture(options_.launch.capture);
  }
  quit_ = true;
}

void Engine::NotifyQuit() {
  if (quitNotified_) return;
  quitNotified_ = true;
  onApplicationQuit.Invoke();
}

int Engine::Run() {
  const LaunchOptions& lo = options_.launch;
  if (options_.graphics && !window_) {
    Logger::Write(LogLevel::Error, "Engine: graphics were asked for but no window could be opened");
    NotifyQuit();
    return 1;
  }
  int frames = 0;
  if (lo.frames == 0) Logger::Write(LogLevel::Warning, "Engine: --frames 0: no frame was drawn");
  while (!quit_) {
    // A negative frame count means no limit, and 0 leaves before the first frame.
    if (lo.frames >= 0 && frames >= lo.frames) break;
    // Requested just before the last frame runs. With 3 frames, this is true when 2 have finished,
    // so the third is the one written.
    if (lo.frames > 0 && frames == lo.frames - 1 && !lo.capture.empty() && !captured_) {
      captured_ = true;
      RequestCapture(lo.capture);
    }
    RunFrame();
    ++frames;
  }
  NotifyQuit();
  if (!lo.capture.empty() && (!captured_ || captureFailures_ > 0)) {
    Logger::Write(LogLevel::Error, "Engine: no capture was written to " + lo.capture);
    return 1;
  }
  return 0;
}

// The queue holds Refs rather than raw pointers: an object queued twice, or freed along with its
// parent, reads empty when its turn comes and is skipped.
void Engine::QueueDestroy(Object* o) { destroyQueue_.emplace_back(o); }

namespace {
// Orders update entries by sequence number; the overload for a bare number lets lower_bound search
// the entries for a sequence directly.
struct BySeq {
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return SeqOf(a) < SeqOf(b);
  }
  template <class E>
  static uint64_t SeqOf(const E& e) {
    return e.seq;
  }
  static uint64_t SeqOf(uint64_t s) { return s; }
};
}  // namespace

void Engine::JoinUpdates(Component* c) {
  if (c->inUpdates_) return;
  c->inUpdates_ = true;
  if (c->wantsUpdate_) ListForUpdates(c);
  // Start is queued even when the component does not want updates. Leaving does not remove this
  // entry; the Start pass checks inUpdates_ and started_ instead.
  if (!c->started_) startPending_.push_back({c->instanceSlot(), c->instanceGeneration(), c->updateSeq_});
}

void Engine::LeaveUpdates(Component* c) {
  if (!c->inUpdates_) return;
  c->inUpdates_ = false;
  UnlistFromUpdates(c);
}

void Engine::ListForUpdates(Component* c) {
  // A component whose class was seen to do nothing in either pass needs only its Start.
  if (c->passes_) updatePending_.push_back({c->instanceSlot(), c->instanceGeneration(), c->updateSeq_});
}

void Engine::UnlistFromUpdates(Component* c) {
  const uint64_t seq = c->updateSeq_;
  // Marking an entry dead replaces its slot but keeps its seq, so the list stays sorted and the
  // binary search remains valid among dead entries.
  auto it = std::lower_bound(updateList_.begin(), updateList_.end(), seq, BySeq{});
  for (; it != updateList_.end() && it->seq == seq; ++it) {
    if (!it->dead()) {
      it->slot = kDeadSlot;
      updateDead_ = true;
      return;
    }
  }
  // Pending entries are in join order, not sorted, hence the linear scan.
  for (auto& p : updatePending_) {
    if (p.seq == seq && !p.dead()) {
      p.slot = kDeadSlot;
      return;
    }
  }
}

// Gives null for an entry marked dead or whose object is gone, so the passes need no separate
// check for components freed since they were listed.
Component* Engine::ResolveEntry(const UpdateEntry& e) const {
  if (e.dead()) return nullptr;
  return static_cast<Component*>(registry_.Resolve(e.slot, e.generation));
}

void Engine::ApplyUpdateChanges() {
  if (updateDead_) {
    updateDead_ = false;
    updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(),
                                     [this](const UpdateEntry& e) { return !ResolveEntry(e); }),
                      updateList_.end());
  }
  if (updatePending_.empty()) return;
  // Stable: a component that left and joined again in one frame keeps one live entry.
  updatePending_.erase(std::remove_if(updatePending_.begin(), updatePending_.end(),
                                      [this](const UpdateEntry& e) { return !ResolveEntry(e); }),
                       updatePending_.end());
  std::sort(updatePending_.begin(), updatePending_.end(), BySeq{});
  // Newly added components usually have the highest numbers, so a plain append is enough: 1, 4, 7
  // with 8, 9 pending. A re-enabled component may belong further in: a pending 5 is merged to give
  // 1, 4, 5, 7.
  if (!updatePending_.empty() && (updateList_.empty() || updateList_.back().seq < updatePending_.front().seq)) {
    updateList_.insert(updateList_.end(), updatePending_.begin(), updatePending_.end());
  } else {
    updateMerge_.clear();
    std::merge(updateList_.begin(), updateList_.end(), updatePending_.begin(), updatePending_.end(),
               std::back_inserter(updateMerge_), BySeq{});
    // Swapping keeps the old storage in updateMerge_, to be reused by the next merge.
    updateList_.swap(updateMerge_);
  }
  updatePending_.clear();
}

size_t Engine::updateListSize() const {
  size_t n = 0;
  for (const auto& e : updateList_)
    if (ResolveEntry(e)) ++n;
  for (const auto& e : updatePending_)
    if (ResolveEntry(e)) ++n;
  return n;
}

std::vector<Component*> Engine::UpdateListForTest() const {
  std::vector<Component*> out;
  for (const auto& e : updateList_)
    if (Component* c = ResolveEntry(e)) out.push_back(c);
  std::vector<UpdateEntry> pending = updatePending_;
  std::stable_sort(pending.begin(), pending.end(), BySeq{});
  for (const auto& e : pending)
    if (Component* c = ResolveEntry(e)) out.push_back(c);
  return out;
}

void Engine::ComponentStartAndUpdate() {
  ApplyUpdateChanges();
  if (!startPending_.empty()) {
    // Start in update order, before the first Update; a component joined by a Start starts next frame.
    starting_.swap(startPending_);
    std::sort(starting_.begin(), starting_.end(), BySeq{});
    for (const UpdateEntry& e : starting_) {
      Component* c = ResolveEntry(e);
      // A component disabled since it joined is skipped and queued again when it rejoins. One that
      // left and rejoined before this pass has two entries; the first sets started_, so the second
      // does nothing.
      if (c && c->inUpdates_ && !c->started_) {
        c->started_ = true;
        detail::CallSafely(c, "Start", &Component::Start);
      }
    }
    starting_.clear();
  }
  // The list's length is fixed during the pass: joins wait in updatePending_, and leaves only mark
  // entries, which then resolve to null.
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = ResolveEntry(updateList_[i]);
    if (c && c->started_ && (c->passes_ & Component::kHasUpdate)) detail::CallSafely(c, "Update", &Component::Update);
  }
  ApplyUpdateChanges();
}

void Engine::ComponentLateUpdate() {
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = ResolveEntry(updateList_[i]);
    // Components joined during the Update pass are already in the list by now, but their Start
    // comes next frame, so LateUpdate has to wait as well.
    if (!c || !c->started_) continue;
    if (c->passes_ & Component::kHasLateUpdate) detail::CallSafely(c, "LateUpdate", &Component::LateUpdate);
    // Both passes ran the base versions: nothing to call from now on, also after a new enable.
    if (c->passes_ == 0) {
      updateList_[i].slot = kDeadSlot;
      updateDead_ = true;
    }
  }
  ApplyUpdateChanges();
}

void Engine::FlushDestroyed() {
  // Destruction can queue more destruction. Each round swaps the queue out and walks its own copy,
  // so callbacks append to a fresh one; after 64 rounds the remainder stays queued for the next
  // flush.
  for (int guard = 0; guard < 64 && !destroyQueue_.empty(); ++guard) {
    std::vector<Ref<Object>> queue;
    queue.swap(destroyQueue_);
    for (auto& r : queue) {
      if (Object* o = r.Get()) FreeObject(o);
    }
  }
}

namespace {
// Collects parents before their children: a root A with children B and C, where B has child D,
// gives A, B, D, C.
void Subtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform().children()) Subtree(c->gameObject(), out);
}
}  // namespace

void Engine::FreeObject(Object* o) {
  GameObject::NoteStructureChange();
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    std::vector<GameObject*> nodes;
    Subtree(go, nodes);
    // OnDestroy top-down, through handles: a callback may free nothing, but may queue more.
    std::vector<Ref<Component>> comps;
    for (GameObject* n : nodes)
      for (auto& c : n->components_) comps.emplace_back(c.get());
    for (auto& cr : comps) {
      Component* c = cr.Get();
      // OnDestroy goes only to components that were awoken, so it never arrives without the setup
      // before it.
      if (c && c->awoken_) detail::CallSafely(c, "OnDestroy", &Component::OnDestroy);
    }
    // Re-collect: callbacks may have added children (destroyed with the rest).
    nodes.clear();
    Subtree(go, nodes);
    Transform& t = go->transform();
    // Only the top of the subtree is unlinked, from its parent or from the scene's roots; the
    // nodes below it are all deleted here.
    if (Transform* p = t.parent()) {
      auto& sib = p->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
      // A parent that is itself being destroyed is not told about losing a child.
      if (!p->IsDestroyed()) p->OnTransformChildrenChanged();
    } else if (go->scene_) {
      auto& roots = go->scene_->roots_;
      roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    }
    // Walking the list backwards frees children before their parents, and each object's components
    // go last-added first.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
      GameObject* n = *it;
      while (!n->components_.empty()) n->components_.pop_back();
      delete n;
    }
    return;
  }
  if (auto* c = dynamic_cast<Component*>(o)) {
    if (c->awoken_) detail::CallSafely(c, "OnDestroy", &Component::OnDestroy);
    GameObject* go = c->gameObject_;
    if (!go) return;
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == c) {
        // Ownership is taken out and the slot erased before the component is deleted, so its
        // destructor runs with the object's component list already consistent.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        owned.reset();
        break;
      }
    }
  }
}

}  // namespace engine
