/*
 * Builds and changes the tree of game objects and drives the Awake, OnEnable and OnDisable
 * callbacks of their components. A callback may itself activate, destroy or add objects, so the
 * code sets its flags before calling out, walks lists gathered beforehand, and checks handles and
 * flags again afterwards. enabledCalled_ pairs each OnDisable with an earlier OnEnable. Destroying
 * only marks and disables things at once and queues them with the engine. Changes to the structure
 * also raise structureVersion_.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Internal.h"
#include "engine/core/Logger.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Lists a parent before its children, an order both activation and destruction rely on. The
// pointers are raw, so callers turn them into handles before running callbacks.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform().children()) CollectSubtree(c->gameObject(), out);
}

// Kept lists for RefreshActiveTree, one set per nesting level (an OnEnable may activate another tree),
// so that activating a warm subtree allocates nothing.
struct ActiveScratch {
  std::vector<GameObject*> nodes;
  std::vector<Ref<GameObject>> refs;
  std::vector<Ref<Component>> comps;
};
// The sets are held by pointer so that their addresses stay put when a nested lease grows the pool
// while an outer one is in use.
std::vector<std::unique_ptr<ActiveScratch>>& ActiveScratchPool() {
  static std::vector<std::unique_ptr<ActiveScratch>> pool;
  return pool;
}
size_t activeScratchDepth = 0;

// Takes the set at the current depth and gives it back on scope exit. Leases must end in reverse
// order, so keep them as local variables. The vectors keep their capacity for the next use.
class ActiveScratchLease {
 public:
  ActiveScratchLease() {
    auto& pool = ActiveScratchPool();
    if (activeScratchDepth == pool.size()) pool.push_back(std::make_unique<ActiveScratch>());
    s_ = pool[activeScratchDepth++].get();
    s_->nodes.clear();
    s_->refs.clear();
  }
  ~ActiveScratchLease() { --activeScratchDepth; }
  ActiveScratchLease(const ActiveScratchLease&) = delete;
  ActiveScratchLease& operator=(const ActiveScratchLease&) = delete;
  ActiveScratch& operator*() const { return *s_; }

 private:
  ActiveScratch* s_;
};
}  // namespace

// Brings activeInHierarchy_ into line for the whole subtree and runs the callbacks that follow
// from it. Because parents come first, a child reads its parent's settled state. Objects whose
// state doesn't change are skipped, including those a nested call has already updated.
void GameObject::RefreshActiveTree(GameObject* root) {
  ActiveScratchLease lease;
  ActiveScratch& scratch = *lease;
  CollectSubtree(root, scratch.nodes);
  scratch.refs.assign(scratch.nodes.begin(), scratch.nodes.end());
  for (auto& r : scratch.refs) {
    GameObject* go = r.Get();
    // An earlier callback may have led to this object's removal.
    if (!go) continue;
    Transform* p = go->transform().parent();
    bool want = go->activeSelf() && !go->IsDestroyed() && (!p || p->gameObject()->activeInHierarchy());
    if (want == go->activeInHierarchy()) continue;
    // Set before the callbacks, so they see the new state and a nested refresh doesn't repeat the
    // work.
    go->activeInHierarchy_ = want;
    ++structureVersion_;
    // Components added by a callback below handle themselves; walk the ones present now.
    std::vector<Ref<Component>>& comps = scratch.comps;
    comps.clear();
    for (auto& c : go->components()) comps.emplace_back(c.get());
    for (auto& cr : comps) {
      Component* c = cr.Get();
      if (!c || c->IsDestroyed() || c->gameObject() != go) continue;
      if (want) {
        // A callback switched the object off again. The nested refresh has already disabled what
        // was enabled, so enabling the rest would leave them on in an inactive object.
        if (!go->activeInHierarchy()) break;
        if (!c->awoken_) {
          // Set before the call so that a re-entrant activation cannot run Awake twice.
          c->awoken_ = true;
          detail::CallSafely(c, "Awake", &Component::Awake);
        }
        // Awake may have disabled or destroyed the component, switched the object off or already
        // led to OnEnable, so each condition is read again here.
        if (c->enabled_ && !c->enabledCalled_ && !c->IsDestroyed() && go->activeInHierarchy()) {
          c->SetEnabledCalled(true);
          detail::CallSafely(c, "OnEnable", &Component::OnEnable);
        }
      } else if (c->enabledCalled_) {
        // Components that never got OnEnable, such as disabled ones, get no OnDisable.
        c->SetEnabledCalled(false);
        detail::CallSafely(c, "OnDisable", &Component::OnDisable);
      }
    }
  }
}

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return CreateRaw(std::move(name), parent, std::make_unique<Transform>());
}

// The caller supplies the transform, which becomes the first component and is owned by
// components_. The object is linked to its parent or scene before Awake runs, so callbacks find it
// in place.
GameObject* GameObject::CreateRaw(std::string name, GameObject* parent, std::unique_ptr<Transform> tr) {
  Engine& engine = Engine::Current();
  auto* go = new GameObject(std::move(name));
  ++structureVersion_;
  Transform* t = tr.get();
  t->gameObject_ = go;
  // The slot holds the address of transform_, not its value, so it stays right when
  // ReplaceTransform swaps the transform.
  t->transformSlot_ = &go->transform_;
  go->transform_ = t;
  go->components_.push_back(std::move(tr));
  if (parent && parent->IsDestroyed()) {
    Logger::Write(LogLevel::Warning, "GameObject '" + go->name + "' created under destroyed parent '" +
                                         parent->name + "'; it is destroyed with it");
    // The new object is linked in but marked destroyed and inactive from the start, and no
    // callback runs for it.
    go->scene_ = parent->scene_;
    t->parent_ = &parent->transform();
    parent->transform_->children_.push_back(t);
    go->activeInHierarchy_ = false;
    go->destroyed_ = true;
    t->destroyed_ = true;
    return go;
  }
  if (parent) {
    go->scene_ = parent->scene_;
    t->parent_ = parent->transform_;
    parent->transform_->children_.push_back(t);
    go->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->transform_->OnTransformChildrenChanged();
  } else {
    // An object without a parent becomes a root of the active scene.
    Scene* s = engine.scenes().GetActiveScene();
    go->scene_ = s;
    s->roots_.push_back(go);
  }
  if (go->activeInHierarchy_) {
    t->awoken_ = true;
    detail::CallSafely(t, "Awake", &Component::Awake);
    if (!t->enabledCalled_ && !t->IsDestroyed()) {
      t->SetEnabledCalled(true);
      detail::CallSafely(t, "OnEnable", &Component::OnEnable);
    }
  }
  return go;
}

// Takes ownership and, on an active object, runs Awake and then OnEnable. On an inactive one both
// wait until RefreshActiveTree activates it; on a destroyed one neither runs.
void GameObject::AttachComponent(std::unique_ptr<Component> owned) {
  Component* c = owned.get();
  c->gameObject_ = this;
  c->transformSlot_ = &transform_;
  components_.push_back(std::move(owned));
  ++structureVersion_;
  if (IsDestroyed()) {
    c->destroyed_ = true;
    return;
  }
  // The sequence number is drawn at attach time even if the object is inactive, so it follows the
  // order of attaching, not of activation.
  if (c->receivesUpdates_) c->updateSeq_ = Engine::Current().NextUpdateSeq();
  if (!activeInHierarchy_) return;
  Ref<Component> ref(c);
  c->awoken_ = true;
  detail::CallSafely(c, "Awake", &Component::Awake);
  // The handle must be tested first: Awake may have got rid of the component, and the other tests
  // read through c.
  if (!ref || c->IsDestroyed() || !c->enabled_ || !activeInHierarchy_ || c->enabledCalled_) return;
  c->SetEnabledCalled(true);
  detail::CallSafely(c, "OnEnable", &Component::OnEnable);
}

// Swaps the transform in the same component position. The old one has to live until its state and
// its entry in the engine's objects are handed over and its OnDisable has run.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
  Transform* old = transform_;
  Transform* nt = t.get();
  ++structureVersion_;
  nt->gameObject_ = this;
  nt->transformSlot_ = &transform_;
  nt->AdoptFrom(*old);
  Engine::Current().objects().Transfer(old, nt);
  for (auto& c : components_) {
    if (c.get() == old) {
      // Run the old transform's disable without its OnDestroy: it is replaced, not destroyed.
      if (old->enabledCalled_) {
        old->SetEnabledCalled(false);
        detail::CallSafely(old, "OnDisable", &Component::OnDisable);
      }
      // This assignment frees the old transform, so `old` must not be used after it.
      c = std::move(t);
      break;
    }
  }
  transform_ = nt;
  nt->MarkDirty();
  if (IsDestroyed()) {
    nt->destroyed_ = true;
    return;
  }
  if (activeInHierarchy_) {
    nt->awoken_ = true;
    detail::CallSafely(nt, "Awake", &Component::Awake);
    if (!nt->IsDestroyed() && !nt->enabledCalled_) {
      nt->SetEnabledCalled(true);
      detail::CallSafely(nt, "OnEnable", &Component::OnEnable);
    }
  }
}

// Under an inactive parent this only records the object's own flag; the refresh finds no change in
// the hierarchy and runs no callbacks. On a destroyed object the flag is stored and nothing else
// happens.
void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  if (IsDestroyed()) return;
  RefreshActiveTree(this);
}

GameObject* GameObject::Find(std::string_view slashPath) const {
  Transform* t = transform_->Find(slashPath);
  return t ? t->gameObject() : nullptr;
}

void GameObject::Destroy(GameObject* go) {
  if (!go || go->IsDestroyed()) return;
  Engine& engine = Engine::Current();
  std::vector<GameObject*> nodes;
  CollectSubtree(go, nodes);
  // The whole subtree is marked before any callback runs, so a Destroy call from an OnDisable on
  // one of these objects returns at once and queues nothing twice.
  for (GameObject* n : nodes) {
    n->destroyed_ = true;
    for (auto& c : n->components_) c->destroyed_ = true;
  }
  ++structureVersion_;
  // Only the top object is queued; its descendants are not queued one by one.
  engine.QueueDestroy(go);
  // Disable top-down; callbacks may touch other objects, so go through handles.
  std::vector<Ref<GameObject>> refs(nodes.begin(), nodes.end());
  for (auto& r : refs) {
    GameObject* n = r.Get();
    if (!n) continue;
    bool wasActive = n->activeInHierarchy_;
    // Cleared before the callbacks. Objects that were already inactive have nothing to disable.
    n->activeInHierarchy_ = false;
    if (!wasActive) continue;
    std::vector<Ref<Component>> comps;
    for (auto& c : n->components_) comps.emplace_back(c.get());
    for (auto& cr : comps) {
      Component* c = cr.Get();
      // IsDestroyed is not tested here, since every component was marked above; enabledCalled_
      // alone decides.
      if (c && c->enabledCalled_) {
        c->SetEnabledCalled(false);
        detail::CallSafely(c, "OnDisable", &Component::OnDisable);
      }
    }
  }
}

void GameObject::Destroy(Component* c) {
  if (!c || c->IsDestroyed()) return;
  // Each object needs its transform, so the request is refused with a warning.
  if (dynamic_cast<Transform*>(c)) {
    Logger::Write(LogLevel::Warning, "A Transform cannot be destroyed on its own; destroy its GameObject ('" +
                                         c->name() + "')");
    return;
  }
  // Marked first, so a repeated Destroy from OnDisable does nothing. OnDisable runs now, while
  // removal is left to the queue.
  c->destroyed_ = true;
  GameObject::NoteStructureChange();
  Engine::Current().QueueDestroy(c);
  if (c->enabledCalled_) {
    c->SetEnabledCalled(false);
    detail::CallSafely(c, "OnDisable", &Component::OnDisable);
  }
}

void GameObject::DontDestroyOnLoad(GameObject* go) {
  if (!go || go->IsDestroyed()) return;
  Engine& engine = Engine::Current();
  // Only root objects are listed in a scene, so a child is detached from its parent first.
  if (go->transform_->parent()) {
    go->transform_->SetParent(nullptr, true);
  }
  Scene* ddol = engine.scenes().dontDestroyOnLoadScene();
  if (go->scene_ == ddol) return;
  // Taken out of the old scene's roots before it joins the new one, so that it is never listed in
  // both.
  if (go->scene_) {
    auto& roots = go->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
  }
  ddol->roots_.push_back(go);
  detail::NoteHierarchyChange();
  std::vector<GameObject*> nodes;
  CollectSubtree(go, nodes);
  // Descendants are not in a roots list, but each holds its own scene pointer, which has to
  // follow.
  for (GameObject* n : nodes) n->scene_ = ddol;
}

}  // namespace engine
