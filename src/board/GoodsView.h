#pragma once
// The drawn form of one goods: an instance of the entity's template (its root and its child
// "center") and the state that shows it bright or dark, outlined, gold-coated and hidden, with the
// overlays of the hidden mark, the lock chain and the ladybug. Views are plain pooled objects that a
// goods borrows while it is drawn.
//
// This version keeps the state and the overlay objects; the shader side (materials, outline copies,
// gold masks) plugs in behind the same operations.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

class GoodsLadyBug;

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
  void Dispose();

 private:
  void PlaceHideSymbol();
  void ApplyHideSymbolScale();
  void ApplyRenderOrder();
};
