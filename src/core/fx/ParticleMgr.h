#pragma once
// Visual effects from the catalogue's templates, pooled per template. Every template gets its own
// band of 20 sorting orders (0, -20, -40, ... in the order templates are first built), its renderers
// ranked by their authored orders. An effect started with a duration parks itself when the duration
// is over.
//
//   ParticleObject* fx = ParticleMgr::Instance().PlayAtPos(pos, PrefabNames::EFFECT_XIAOCHU, 0.f);
//   ParticleObject* ui = ParticleMgr::Instance().Spawn(id, pos, 0.f, false, viewNode);
//   ui->SetSortingLayer(layer); ui->SetSortingOrder(canvasOrder + 1); ... ParticleMgr::Instance().Release(ui);
//
// Board effects played with PlayAtPos and duration 0 are parked as soon as all their particle
// systems have finished (looping systems never finish), and an object whose instance was destroyed
// with its scene is parked by its next per-frame check, so no registration outlives its effect.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "src/core/IUpdatable.h"
#include "src/core/Pools.h"
#include "src/core/Port.h"
#include "src/core/Singleton.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResNameFwd.h"

class ParticleObject : public PoolItem, public IUpdatable {
 public:
  ParticleObject() = default;
  ~ParticleObject() override;

  PrefabName resName = kNoResName<PrefabName>;
  // Root of the built instance; reads empty once the engine destroyed it (for example with its parent).
  engine::Ref<engine::GameObject> effectRoot;
  std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
  std::vector<engine::Ref<engine::TrailRenderer>> trails;
  std::vector<engine::Ref<engine::Renderer>> renderers;
  float duration = 0.f;
  float startTime = 0.f;
  // Set by PlayAtPos for duration 0: park once every particle system has finished.
  bool releaseWhenFinished = false;

  bool Init(PrefabName id, glm::vec3 position, float duration, bool underParticleRoot, engine::GameObject* parent);
  void AssignSortingOrders(PrefabName id);
  void SetSortingLayer(int sortingLayerId);
  // Shifts every renderer so that the lowest order becomes `order`; the others keep their distance.
  void SetSortingOrder(int order);
  void SetAllSortingOrders(int order);
  void ClearParticles();
  engine::GameObject* EffectRoot() const { return effectRoot.Get(); }
  // Registered with the update manager (playing, out of the pool).
  bool registered() const { return registered_; }
  // True when every particle system has stopped and holds no particle (false without systems).
  bool AllParticlesFinished() const;

  void OnRelease() override;
  void OnUpdate() override;

  // Tables shared per template, kept in the current GameContext.
  static uint64_t RankOrderOf(PrefabName id);
  static int BaseOrderOf(PrefabName id);  // INT32_MIN when none yet

 private:
  void Register();
  void Unregister();
  bool registered_ = false;
};

// Where board effects spawn: the board installs its level's particle root (the inert default: none).
class ParticleRootSource {
 public:
  virtual ~ParticleRootSource() = default;
  virtual engine::GameObject* Root() { return nullptr; }
};

class ParticleMgr : public Singleton<ParticleMgr> {
 public:
  ParticleMgr() = default;
  // Frees every object it made, parked or not (the manager itself lives as long as the app).
  ~ParticleMgr() override;

  ParticleObject* Spawn(PrefabName id, glm::vec3 position, float duration, bool underParticleRoot,
                        engine::GameObject* parent);
  ParticleObject* PlayAtPos(glm::vec3 position, PrefabName id, float duration);
  void Release(ParticleObject* obj);
  void Prewarm(PrefabName id, int count);

  // The game controller's particle root (none while the board's scene does not exist).
  static engine::GameObject* ParticleRoot();
  // Where templates come from (empty: ResMgr::GetPrefab); kept in the current GameContext.
  using PrefabSource = std::function<std::shared_ptr<PrefabTemplate>(PrefabName)>;
  static PrefabSource& prefabSource();

  // Inspection.
  const ObjectPool<ParticleObject>* PoolOf(PrefabName id) const;

 private:
  std::map<PrefabName, std::unique_ptr<ObjectPool<ParticleObject>>> pools_;
  std::vector<ParticleObject*> scratch_;
  // Every object the pools made; the pools never free them themselves.
  std::vector<std::unique_ptr<ParticleObject>> made_;
};

// The catalogue name of a template ("None" for -1), used in log lines.
std::string PrefabIdName(PrefabName id);
