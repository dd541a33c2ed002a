#pragma once
// Cached ids of the render layers and sorting layers that views and effects use. The caches live
// in the current GameContext.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Layers {
 public:
  // Cached answer of the engine's lookup (-1 for a name the project does not define, cached too).
  static int GetLayer(const std::string& name);
  static int DefaultLayer() { return GetLayer("Default"); }
  static int UILayer() { return GetLayer("UI"); }
  static int MiddleUILayer() { return GetLayer("MiddleUI"); }
  static int BackUILayer() { return GetLayer("BackUI"); }
  static int WallLayer() { return GetLayer("Wall"); }

  // Defines the project's render layers ("MiddleUI" 8, "BackUI" 9, "Wall" 10) and sorting layers
  // ("ParticleBack", "Particle", "UI1".."UI10", "Overlay" after "Default") where missing. Idempotent;
  // the first lookup calls it.
  static void InstallProjectLayers();

 private:
  struct Cache {
    bool installed = false;
    std::unordered_map<std::string, int> ids;
  };
  static Cache& State();
};

class SortingLayers {
 public:
  static int GetId(const std::string& name);
  // The ids of "UI1".."UI10", then "Overlay" (11 entries); built once and kept.
  static const std::vector<int>& GetUILayerIds();
  static int ParticleId() { return GetId("Particle"); }
  static int ParticleBackId() { return GetId("ParticleBack"); }

 private:
  struct Cache {
    std::unordered_map<std::string, int> ids;
    std::vector<int> uiLayerIds;
  };
  static Cache& State();
};
