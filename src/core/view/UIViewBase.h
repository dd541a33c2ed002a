#pragma once
// The view half of every screen and popup: a component on the root object of the view's template.
// The UI manager drives it in a fixed order: OnInit, OnResize (at load); OnRefresh, OnOpen,
// OpenAnimation on each open; OnTick every frame while open; CloseAnimation, OnClose on each close.
//
// Binders: Bind<T>("panel_rect/title_tmpu") finds the child by slash path below the view's root
// (names may hold blanks, trailing ones too), takes or adds the component of kind T and caches it.
// A path that is missing is logged once and kept in missingBindings() (the view tests check that
// every template holds every path its view binds).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/BindCache.h"

class UIViewBase : public engine::Component {
 public:
  // The view's pointer hit-testing; set at load for layers 7-11, none on layers 1-6.
  engine::Ref<engine::GraphicRaycaster> GR;
  // The view rectangle's offsets as authored in the template (recorded at load).
  glm::vec2 OriginOffsetMin{0.f};
  glm::vec2 OriginOffsetMax{0.f};
  // The container the view was placed under.
  engine::Ref<engine::RectTransform> RootTransform;
  engine::Ref<engine::Canvas> CachedCanvas;

  // The view's canvas, added on the first call when the template has none.
  virtual engine::Canvas* GetCanvas();
  // Binds the view's children; once, right after the load.
  virtual void OnInit() {}
  // Clean-up when the view's object is destroyed (the bound children are forgotten after it).
  virtual void OnCleanup() {}
  // Tasks resumed once per frame; the base ones end at once.
  virtual engine::Routine OpenAnimation();
  virtual engine::Routine CloseAnimation();
  virtual void OnOpen() {}
  virtual void OnClose() {}
  virtual void OnRefresh() {}
  virtual void OnTick() {}
  virtual void OnResize() {}

  // Safe-area insets in the container's units (its height times the screen's inset share; the
  // container is usually stretched over the screen, so its size, not its size delta, counts).
  float GetTopInset() const;
  float GetBottomInset() const;
  // Moves the rectangle inside the safe area from the authored offsets (never accumulates).
  void ApplySafeArea();

  // The view's own rectangle (nullptr when the root has a plain transform).
  engine::RectTransform* rect() const;

  // ---- binder ----
  template <class T>
  T* Bind(std::string_view path);
  engine::GameObject* BindObject(std::string_view path);
  const std::vector<std::string>& boundPaths() const { return boundPaths_; }
  const std::vector<std::string>& missingBindings() const { return missing_; }
  void ForgetBindings();

 protected:
  void OnDestroy() override;

 private:
  engine::GameObject* FindBound(std::string_view path);

  BindCache cache_;
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> objects_;
  std::vector<std::string> boundPaths_;
  std::vector<std::string> missing_;
};

template <class T>
T* UIViewBase::Bind(std::string_view path) {
  if (T* kept = cache_.Find<T>(path)) return kept;
  engine::GameObject* go = FindBound(path);
  if (!go) return nullptr;
  T* c = UIUtil::GetOrAddComponent<T>(go);
  cache_.Keep(path, c);
  return c;
}
