/*
 * Plays pooled effect instances: a spawn takes an object from its template's pool, builds the
 * instance if none is alive, then resets position, timing and trails and registers for per-frame
 * updates. Each update may hand the object back once its time is up, its particles have ended or
 * its instance is gone. Releasing stops and hides the instance, moves it under the particle root
 * and unregisters it, so the next spawn can reuse it. Sorting orders come from tables in the
 * current GameContext, filled when a template is first built and shared by its later instances.
 */
#include "src/core/fx/ParticleMgr.h"

#include "src/core/Port.h"

#include <algorithm>
#include <climits>

#include "engine/core/Time.h"
#include "engine/render/SortingLayer.h"
#include "src/core/Log.h"
#include "src/core/UpdateMgr.h"
#include "src/core/res/ResMgr.h"

namespace {

// Per-template sorting data. `rank` packs the renderer index found at place j into bits 4j to
// 4j+3, `place` is the reverse lookup used to set orders, and `base` is the top of no range but
// the lowest order of the template's band.
struct SortTables {
  std::map<PrefabName, uint64_t> rank;
  std::map<PrefabName, std::vector<int>> place;  // renderer index -> place (any count of renderers)
  std::map<PrefabName, int> base;
};
SortTables& Tables() { return GameContext::Current().Get<SortTables>(); }

struct PrefabSourceHolder {
  ParticleMgr::PrefabSource source;
};

// Fifteen places of 4 bits use 60 of the 64 bits in a packed rank, and offsets 0 to 14 stay inside
// a band of 20 orders.
constexpr int kPlaces = 15;

}  // namespace

std::string PrefabIdName(PrefabName id) {
  const int i = static_cast<int>(id);
  if (i == -1) return "None";
  // The id doubles as an index into AllPrefabs. Without a live ResMgr, or with an index outside
  // the list, the bare number is returned, so log calls still work then.
  if (ResMgr::InstanceIfAlive() && i >= 0 && static_cast<size_t>(i) < ResMgr::InstanceIfAlive()->AllPrefabs.size())
    return ResMgr::InstanceIfAlive()->AllPrefabs[static_cast<size_t>(i)].Name;
  return std::to_string(i);
}

// Returns a reference into the context, so assigning to the result installs a source that Init
// prefers over ResMgr.
ParticleMgr::PrefabSource& ParticleMgr::prefabSource() { return GameContext::Current().Get<PrefabSourceHolder>().source; }

// ---- ParticleObject ----

ParticleObject::~ParticleObject() { Unregister(); }

void ParticleObject::Register() {
  // The flag keeps one registration per object, however often Init runs between releases.
  if (registered_) return;
  registered_ = true;
  UpdateMgr::Instance().Add(this, 2);
}

void ParticleObject::Unregister() {
  if (!registered_) return;
  registered_ = false;
  // Also reached from the destructor, when the update manager may already be gone; then there is
  // no list left to leave.
  if (UpdateMgr* mgr = UpdateMgr::InstanceIfAlive()) mgr->Remove(this);
}

bool ParticleObject::Init(PrefabName id, glm::vec3 position, float dur, bool underParticleRoot,
                          engine::GameObject* parent) {
  // Building happens only while there is no live instance: on first use, or after the old one was
  // destroyed. A parked object skips straight to the reset below.
  if (!effectRoot) {
    std::shared_ptr<PrefabTemplate> tpl;
    if (const ParticleMgr::PrefabSource& source = ParticleMgr::prefabSource()) tpl = source(id);
    else if (ResMgr::InstanceIfAlive()) tpl = ResMgr::InstanceIfAlive()->GetPrefab(id);
    if (!tpl) {
      Log::ErrorFormat("ParticleObject.Init failed , resName {0}", PrefabIdName(id));
      return false;
    }
    if (underParticleRoot) {
      parent = ParticleMgr::ParticleRoot();
      if (!parent) {
        Log::ErrorFormat("ParticleObject.Init failed resName {0}, particle_root is null", PrefabIdName(id));
        return false;
      }
    }
    engine::GameObject* inst = nullptr;
    // An exception while instantiating is turned into the same logged failure as a null result, so
    // callers only have to check for false.
    try {
      inst = tpl->Instantiate(parent);
    } catch (...) {
      inst = nullptr;
    }
    if (!inst) {
      Log::ErrorFormat("ParticleObject.Init failed resName {0}, inst failed", PrefabIdName(id));
      return false;
    }
    // On a rebuild these lists still hold references to the destroyed instance's components, so
    // they are emptied before being filled again.
    particleSystems.clear();
    trails.clear();
    renderers.clear();
    for (auto* ps : inst->GetComponentsInChildren<engine::ParticleSystem>(true)) particleSystems.emplace_back(ps);
    for (auto* tr : inst->GetComponentsInChildren<engine::TrailRenderer>(true)) trails.emplace_back(tr);
    const int particleLayer = engine::SortingLayer::NameToID("Particle");
    for (auto* r : inst->GetComponentsInChildren<engine::Renderer>(true)) {
      r->SetSortingLayerID(particleLayer);
      renderers.emplace_back(r);
    }
    effectRoot = inst->ref();
    AssignSortingOrders(id);
  }
  resName = id;
  duration = dur;
  startTime = engine::Time::time();
  engine::GameObject* root = effectRoot.Get();
  root->SetActive(true);
  root->transform().SetPosition(position);
  // Trails are cleared after the move; otherwise a reused effect would draw a streak from where it
  // was parked to its new position.
  for (auto& t : trails)
    if (auto* tr = t.Get()) tr->Clear();
  Register();
  return true;
}

// Sets each renderer's order to the template's base plus its rank. Authored orders {5, 0, 3} sort
// to renderers 1, 2, 0, giving place {2, 0, 1} and a packed rank of 0x021; with base -20 the
// renderers get -18, -20 and -19.
void ParticleObject::AssignSortingOrders(PrefabName id) {
  SortTables& t = Tables();
  // The ranking is taken from the first instance built, and later instances of the template reuse
  // it.
  if (!t.rank.count(id)) {
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i < renderers.size(); ++i) {
      auto* r = renderers[i].Get();
      pairs.emplace_back(static_cast<int>(i), r ? r->sortingOrder() : 0);
    }
    // The sort is stable, so renderers with equal authored orders keep the order in which they
    // were collected.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    uint64_t packed = 0;
    std::vector<int> place(renderers.size(), kPlaces - 1);
    for (size_t j = 0; j < pairs.size(); ++j) {
      if (j < static_cast<size_t>(kPlaces)) packed |= (static_cast<uint64_t>(pairs[j].first) & 0xF) << (4 * j);
      // Renderers ranked past the 15 places share the band's top order.
      place[static_cast<size_t>(pairs[j].first)] = std::min(static_cast<int>(j), kPlaces - 1);
    }
    if (pairs.size() > static_cast<size_t>(kPlaces))
      Log::WarningFormat("ParticleObject.AssignSortingOrders, resName {0} has more than 15 renderers", PrefabIdName(id));
    t.rank[id] = packed;
    t.place[id] = std::move(place);
  }
  // The right side is evaluated before the new entry is inserted, so the size counts earlier
  // templates only: the first gets 0, the second -20, the third -40.
  if (!t.base.count(id)) t.base[id] = static_cast<int>(t.base.size()) * -20;
  const int base = t.base[id];
  const auto& place = t.place[id];
  for (size_t i = 0; i < renderers.size() && i < place.size(); ++i)
    if (auto* r = renderers[i].Get()) r->SetSortingOrder(base + place[i]);
}

// Zero is returned for an unknown template, but also for one with a single renderer, whose packed
// index is 0.
uint64_t ParticleObject::RankOrderOf(PrefabName id) {
  auto it = Tables().rank.find(id);
  return it == Tables().rank.end() ? 0 : it->second;
}

// INT_MIN marks a missing entry because 0 is a real base, that of the first template.
int ParticleObject::BaseOrderOf(PrefabName id) {
  auto it = Tables().base.find(id);
  return it == Tables().base.end() ? INT_MIN : it->second;
}

void ParticleObject::SetSortingLayer(int sortingLayerId) {
  for (auto& r : renderers)
    if (auto* x = r.Get()) x->SetSortingLayerID(sortingLayerId);
}

// Works in two passes, since the lowest order must be known before any renderer changes. Orders
// {-20, -18} with `order` 101 become {101, 103}.
void ParticleObject::SetSortingOrder(int order) {
  bool any = false;
  int lowest = INT_MAX;
  for (auto& r : renderers)
    if (auto* x = r.Get()) {
      any = true;
      lowest = std::min(lowest, x->sortingOrder());
    }
  if (!any) return;
  for (auto& r : renderers)
    if (auto* x = r.Get()) x->SetSortingOrder(order + x->sortingOrder() - lowest);
}

// Flattens the ranking. A later SetSortingOrder keeps the distances it finds, so it can't bring
// the old spacing back.
void ParticleObject::SetAllSortingOrders(int order) {
  for (auto& r : renderers)
    if (auto* x = r.Get()) x->SetSortingOrder(order);
}

void ParticleObject::ClearParticles() {
  for (auto& p : particleSystems)
    if (auto* x = p.Get()) x->Clear();
}

// A system that stopped emitting still counts as running while particles remain. Destroyed systems
// are skipped, and if none is left the answer is false, so the effect isn't parked on this ground.
bool ParticleObject::AllParticlesFinished() const {
  bool any = false;
  for (const auto& p : particleSystems) {
    auto* x = p.Get();
    if (!x) continue;
    any = true;
    if (x->isPlaying() || x->particleCount() > 0) return false;
  }
  return any;
}

void ParticleObject::OnRelease() {
  for (auto& p : particleSystems)
    if (auto* x = p.Get()) x->Stop(true);
  if (engine::GameObject* root = effectRoot.Get()) {
    root->SetActive(false);
    // Moving the instance away from its last parent keeps it from being destroyed along with that
    // parent. Without a particle root it is left with no parent.
    engine::GameObject* parkRoot = ParticleMgr::ParticleRoot();
    root->transform().SetParent(parkRoot ? &parkRoot->transform() : nullptr);
  }
  // `resName` is left as it is, while the timing and the finish flag return to their defaults for
  // the next spawn.
  duration = 0.f;
  startTime = 0.f;
  releaseWhenFinished = false;
  Unregister();
}

void ParticleObject::OnUpdate() {
  engine::GameObject* root = effectRoot.Get();
  if (!root || root->IsDestroyed()) {
    // The instance went with its scene: park the object; its next start builds a new instance.
    ParticleMgr::Instance().Release(this);
    return;
  }
  // A positive duration alone decides the end, even if the particles finish sooner. With no
  // duration and no finish flag, as after a plain Spawn, the object plays until someone calls
  // Release.
  if (duration > 0.f) {
    if (engine::Time::time() - startTime >= duration) ParticleMgr::Instance().Release(this);
    return;
  }
  if (releaseWhenFinished && AllParticlesFinished()) ParticleMgr::Instance().Release(this);
}

// ---- ParticleMgr ----

ParticleMgr::~ParticleMgr() {
  // The pools were given raw pointers to objects owned by `made_`, so they go first. Destroying
  // the objects then unregisters those still playing.
  pools_.clear();
  made_.clear();
}

ParticleObject* ParticleMgr::Spawn(PrefabName id, glm::vec3 position, float duration, bool underParticleRoot,
                                   engine::GameObject* parent) {
  auto& pool = pools_[id];
  if (!pool)
    pool = std::make_unique<ObjectPool<ParticleObject>>(
        [this] {
          // Each object has its own allocation, so the pointer given to the pool stays valid when
          // the vector grows.
          made_.push_back(std::make_unique<ParticleObject>());
          return made_.back().get();
        },
        [](ParticleObject*) {});
  ParticleObject* obj = pool->Get();
  if (!obj) return nullptr;
  if (obj->Init(id, position, duration, underParticleRoot, parent)) return obj;
  // Dropped: an object that never built an instance holds nothing worth keeping.
  if (!obj->effectRoot) {
    // Erasing the owner destroys the object, so `obj` must not be used after this.
    auto it = std::find_if(made_.begin(), made_.end(), [obj](const auto& p) { return p.get() == obj; });
    if (it != made_.end()) made_.erase(it);
  } else {
    pool->Release(obj);
  }
  return nullptr;
}

ParticleObject* ParticleMgr::PlayAtPos(glm::vec3 position, PrefabName id, float duration) {
  ParticleObject* obj = Spawn(id, position, duration, true, nullptr);
  if (!obj) {
    Log::ErrorFormat("ParticleMgr.PlayAtPos, invalid resName {0}", PrefabIdName(id));
    return nullptr;
  }
  if (auto* root = obj->EffectRoot()) root->transform().SetPosition(position);
  // Set after each spawn because OnRelease clears it. Negative durations count as 0 here, matching
  // the test in OnUpdate.
  obj->releaseWhenFinished = duration <= 0.f;
  return obj;
}

// The pool is found through `resName`, which Init sets on success, so it must not be changed while
// the object is in use.
void ParticleMgr::Release(ParticleObject* obj) {
  if (!obj) return;
  auto it = pools_.find(obj->resName);
  if (it != pools_.end() && it->second) {
    it->second->Release(obj);
    return;
  }
  // An object without a pool is parked by hand; `inPool` makes a second release do nothing.
  if (obj->inPool) return;
  obj->inPool = true;
  obj->OnRelease();
}

// All objects are spawned before any is released; releasing each at once would let the next spawn
// pick up the same one. The particle root must exist, or each Init fails and nothing is kept.
void ParticleMgr::Prewarm(PrefabName id, int count) {
  scratch_.clear();
  for (int i = 0; i < count; ++i)
    if (ParticleObject* o = Spawn(id, glm::vec3(0.f), 0.f, true, nullptr)) scratch_.push_back(o);
  for (ParticleObject* o : scratch_) Release(o);
  scratch_.clear();
}

const ObjectPool<ParticleObject>* ParticleMgr::PoolOf(PrefabName id) const {
  auto it = pools_.find(id);
  return it == pools_.end() ? nullptr : it->second.get();
}

// May be null, so Init and OnRelease both check the result.
engine::GameObject* ParticleMgr::ParticleRoot() { return Port<ParticleRootSource>::Get().Root(); }
