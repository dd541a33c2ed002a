/*
 * Builds an overlay from a template file and makes its canvas draw on top. The file is loaded
 * directly from the assets folder, instantiated under the view root if one is alive or with no
 * parent otherwise, and then given its sorting, scaling, tap handling and layer. Callers get null
 * on failure and must check for it.
 */
#include "src/monetisation/TopOverlay.h"

#include <filesystem>

#include "engine/core/Paths.h"
#include "engine/ui/Canvas.h"
#include "src/core/Log.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIViewRoot.h"

engine::GameObject* InstantiateTopOverlay(const char* templatePath, int sortingOrder) {
  const std::filesystem::path path = std::filesystem::path(engine::Paths::AssetsDir()) / "templates" / templatePath;
  std::shared_ptr<PrefabTemplate> prefab = std::filesystem::exists(path) ? PrefabTemplate::LoadFile(path) : nullptr;
  if (!prefab) {
    Log::Error("No template " + path.string());
    return nullptr;
  }
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  engine::RectTransform* top = root ? root->RootTransform.GetAlive() : nullptr;
  engine::GameObject* go = prefab->Instantiate(top ? top->gameObject() : nullptr, &ComponentRegistry::Instance());
  if (!go) return nullptr;
  if (auto* canvas = go->GetComponent<engine::Canvas>()) {
    // Without the override a canvas nested under the view root would sort with its parent, and
    // sortingOrder would have no effect.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(sortingOrder);
    const std::vector<int>& ids = SortingLayers::GetUILayerIds();
    if (top && !ids.empty()) canvas->SetSortingLayerID(ids.back());
    // A scaler is added just for the parentless case; under the view root the overlay takes its
    // size from the canvas above it.
    if (!top && !go->GetComponent<engine::CanvasScaler>())
      go->AddComponent<engine::CanvasScaler>()->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    if (!go->GetComponent<engine::GraphicRaycaster>()) go->AddComponent<engine::GraphicRaycaster>();
  }
  if (top && Layers::UILayer() >= 0) UIUtil::SetLayerRecursive(&go->transform(), Layers::UILayer());
  return go;
}
