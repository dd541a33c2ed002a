/*
 * Hands out render-layer and sorting-layer ids by name and keeps each answer in a cache held by
 * the current GameContext. Both lookups run InstallProjectLayers before they ask the engine,
 * because a render layer looked up before it is defined would be cached as -1 and stay so. The
 * sorting-layer list for views is built through the same cached lookup.
 */
#include "src/core/ui/Layers.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/render/SortingLayer.h"
#include "src/core/GameContext.h"

Layers::Cache& Layers::State() { return GameContext::Current().Get<Cache>(); }

void Layers::InstallProjectLayers() {
  Cache& cache = State();
  if (cache.installed) return;
  cache.installed = true;
  const std::pair<int, const char*> kLayers[] = {{8, "MiddleUI"}, {9, "BackUI"}, {10, "Wall"}};
  // A slot is named only when the name is unknown and the slot is free. If slot 8 already has
  // another name, it keeps it and "MiddleUI" is not defined here.
  for (auto& [id, name] : kLayers)
    if (engine::LayerMask::NameToLayer(name) < 0 && engine::LayerMask::LayerToName(id).empty())
      engine::LayerMask::SetLayerName(id, name);
  std::vector<std::string> want{"Default", "ParticleBack", "Particle"};
  for (int i = 1; i <= 10; ++i) want.push_back(engine::FormatComposite("UI{0}", engine::Args{i}));
  want.push_back("Overlay");
  std::vector<std::string> have = engine::SortingLayer::layers();
  bool missing = false;
  for (auto& w : want)
    if (std::find(have.begin(), have.end(), w) == have.end()) {
      // Missing names go to the end in the order of `want`; existing entries keep their positions.
      have.push_back(w);
      missing = true;
    }
  if (missing) engine::SortingLayer::SetLayers(have);
}

int Layers::GetLayer(const std::string& name) {
  InstallProjectLayers();
  auto& m = State().ids;
  auto it = m.find(name);
  if (it != m.end()) return it->second;
  int id = engine::LayerMask::NameToLayer(name);
  m.emplace(name, id);
  return id;
}

SortingLayers::Cache& SortingLayers::State() { return GameContext::Current().Get<Cache>(); }

int SortingLayers::GetId(const std::string& name) {
  Layers::InstallProjectLayers();
  auto& m = State().ids;
  auto it = m.find(name);
  if (it != m.end()) return it->second;
  int id = engine::SortingLayer::NameToID(name);
  m.emplace(name, id);
  return id;
}

const std::vector<int>& SortingLayers::GetUILayerIds() {
  auto& t = State().uiLayerIds;
  if (t.empty()) {
    for (int i = 1; i <= 10; ++i) t.push_back(GetId(engine::FormatComposite("UI{0}", engine::Args{i})));
    t.push_back(GetId("Overlay"));
  }
  return t;
}
