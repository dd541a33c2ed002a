#pragma once
// The drawn form of one goods: an instance of the entity's template (its root and its child
// "center") and the state that shows it bright or dark, outlined, gold-coated and hidden, with the
// overlays of the hidden mark, the lock chain and the ladybug. Views are plain pooled objects that a
// goods borrows while it is drawn.
//
// Every material of the template is the view's own instance (instancing enabled), with an outline
// copy per material; the outline is switched by swapping whole material arrays.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

class GoodsLadyBug;
namespace engine {
class Material;
class Renderer;
class Shader;
}  // namespace engine

class GoodsView {
 public:
  static constexpr int TransparentQueueBase = 2552;
  static constexpr int OpaqueQueueBase = 2452;
  static constexpr float HideSymbolDepth = -0.4f;
  static inline const glm::vec3 LadyBugRestPosition{0.f, 0.f, -0.4f};

  int RenderOrder = 0;
  engine::Ref<engine::GameObject> HideSymbol;
  engine::Ref<engine::GameObject> LockChainOverlay;
  engine::Ref<GoodsLadyBug> LadyBug;
  engine::Ref<engine::GameObject> Root;
  engine::Ref<engine::GameObject> Center;
  std::string EntityName;
  glm::vec2 HideSymbolOffset{0.f};
  float HideSymbolScale = 0.f;
  static constexpr float OutlineWidth = 0.02f;
  using MaterialArray = std::vector<std::shared_ptr<engine::Material>>;

  // Shown state, as the shaders will be given it.
  bool Outline = false;
  float Brightness = 1.f;
  int GoldLevel = 0;
  bool Hidden = false;
  bool LockChainShown = false;
  bool LadyBugShown = false;

  void Bind(engine::GameObject* root, const std::string& entityName);
  engine::Transform* RootTransform() const;
  // The root's child "center", else the root itself.
  engine::Transform* CenterTransform() const;

  // The renderers of the active objects under Root at the first call (cached).
  const std::vector<engine::Ref<engine::Renderer>>& GetRenderers();
  // Per renderer, its own material instances (cached).
  const std::vector<MaterialArray>& GetMaterials();
  // Per renderer, the outline copies parallel to GetMaterials (cached).
  const std::vector<MaterialArray>& GetOutlineMaterials();
  // A copy of the material with the outline shader of its band and the outline width.
  static std::shared_ptr<engine::Material> CreateOutlineMaterial(const engine::Material& source);
  // The queue band of a goods material: 2552 for the transparent goods shaders, else 2452.
  static int QueueBase(const engine::Material& material);
  // Desktop builds: the material's main texture becomes the catalogue texture of the same name,
  // when the catalogue has one (applied to the view's own instances).
  static void UseCatalogueTexture(engine::Material& material);

  // Runs the action on every normal and outline material, and the overlay materials when asked.
  void ForEachMaterial(const std::function<void(engine::Material&)>& action, bool withOverlays);
  void SetFloat(std::string_view name, float v, bool withOverlays = false);
  void SetVector(std::string_view name, glm::vec4 v, bool withOverlays = false);
  void SetKeyword(std::string_view keyword, bool on, bool withOverlays = false);

  void SetOutline(bool on);
  void SetBrightness(float b);
  void SetGoldLevel(int level);
  void SetHideSymbol(bool on);
  void SetHideSymbolOffset(float x, float y);
  void SetHideSymbolScale(float s);
  void RefreshHideSymbol();
  void ShowLockChain(bool on);
  void ShowLadyBug(bool on);
  void AttachLadyBug(GoodsLadyBug* ladyBug);
  GoodsLadyBug* DetachLadyBug();
  // Moves the ladybug to its rest place in 0.5 s ("fly" at the start, "idle" and the callback at
  // the end); none without a ladybug.
  engine::SequencePtr PlayLadyBugLanding(std::function<void()> callback);
  void SetRenderOrder(int offset);
  // The queue a goods material of this view gets (opaque band).
  int RenderQueue() const { return OpaqueQueueBase + RenderOrder; }
  engine::Renderer* HideSymbolRenderer() const;
  void Dispose();

 private:
  void PlaceHideSymbol();
  void ApplyHideSymbolScale();
  void ApplyRenderOrder();
  void ApplyGoldBounds();
  void ClearCaches();

  engine::Ref<engine::Renderer> hideSymbolRenderer_;
  std::shared_ptr<engine::Material> hideSymbolMaterial_;
  std::shared_ptr<engine::Material> hideSymbolOutlineMaterial_;
  engine::Ref<engine::Renderer> lockChainRenderer_;
  std::shared_ptr<engine::Material> lockChainMaterial_;
  std::vector<engine::Ref<engine::Renderer>> renderers_;
  bool renderersCached_ = false;
  std::vector<MaterialArray> materials_;
  bool materialsCached_ = false;
  std::vector<MaterialArray> outlineMaterials_;
  bool outlineCached_ = false;
};

// The idle views a board host keeps by entity name, and the steps every host's pool takes.
using GoodsViewPoolMap = std::map<std::string, std::deque<GoodsView*>, std::less<>>;

namespace goodsviews {
// An idle view of the entity, shown again; none when the pool holds no living one. A view whose
// object went (with a scene or an engine) is freed on the way.
GoodsView* TakeIdle(GoodsViewPoolMap& pool, const std::string& entityName);
// A new view over `root`, from the object pool.
GoodsView* Make(engine::GameObject* root, const std::string& entityName);
// Hides the view under `parent` and keeps it for its entity; a view already kept stays once.
void KeepIdle(GoodsViewPoolMap& pool, GoodsView* view, engine::Transform* parent);
// Disposes the view and gives its holder back to the object pool.
void Free(GoodsView* view);
}  // namespace goodsviews
