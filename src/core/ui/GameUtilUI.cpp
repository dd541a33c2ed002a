/*
 * Stateless helpers that place interface elements on the screen, test the pointer and pass drags
 * on to a scroll view.
 */
#include "src/core/ui/GameUtilUI.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "src/core/ui/ZEventListener.h"

namespace GameUtil {

glm::vec3 WorldToScreenPoint(engine::Canvas* canvas, engine::RectTransform* rt) {
  if (!rt) return glm::vec3(0);
  engine::UICamera* cam = canvas ? canvas->worldCamera() : nullptr;
  glm::vec3 w = rt->position();
  // Without a camera the world x and y are taken as screen coordinates.
  return cam ? cam->WorldToScreenPoint(w) : glm::vec3(w.x, w.y, 0);
}

bool IsInUpperHalf(engine::Canvas* canvas, engine::RectTransform* rt) {
  glm::vec3 p = WorldToScreenPoint(canvas, rt);
  engine::Engine* e = engine::Engine::CurrentOrNull();
  // With no engine the height is 0, so any point with y of 0 or more counts as upper.
  float h = e ? static_cast<float>(e->Service<engine::UISystem>().screenSize().y) : 0.f;
  return p.y >= h * 0.5f;
}

bool IsPointerOverUI() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) return false;
  glm::vec2 m = e->Service<engine::Input>().mousePosition();
  return e->Service<engine::UISystem>().eventSystem().IsPointOverUI(m);
}

glm::vec3 GetScaleUpTo(engine::Transform* t, engine::Transform* ancestor) {
  glm::vec3 s(1.f);
  // Local scales 2 and 0.5 below the ancestor give 1; the ancestor's own scale is left out.
  for (engine::Transform* cur = t; cur && cur != ancestor; cur = cur->parent()) s *= cur->localScale();
  return s;
}

void ForwardDragToScroll(ZEventListener* listener, engine::ScrollRect* scroll) {
  if (!listener || !scroll) return;
  // The handlers may outlive the scroll view, so they hold a Ref and do nothing once it yields
  // null.
  engine::Ref<engine::ScrollRect> ref(scroll);
  listener->OnStartDrag = [ref](engine::PointerEventData& e) {
    if (auto* s = ref.Get()) s->OnBeginDrag(e);
  };
  listener->OnDraging = [ref](engine::PointerEventData& e) {
    if (auto* s = ref.Get()) s->OnDrag(e);
  };
  listener->OnStopDrag = [ref](engine::PointerEventData& e) {
    if (auto* s = ref.Get()) s->OnEndDrag(e);
  };
}

}  // namespace GameUtil
