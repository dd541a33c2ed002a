/*
 * Turns object paths and screen points into injected mouse input. Find and CenterOf supply the
 * point, and taps and drags are built from Press, MoveTo and Release. These three inject first and
 * then step once, so a tap takes two frames and a drag of n moves takes n + 2.
 */
#include "engine/ui/UITesting.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::uitest {

GameObject* Find(std::string_view path) {
  size_t slash = path.find('/');
  std::string_view root = path.substr(0, slash);
  for (Canvas* c : UISystem::Current().sortedCanvases()) {
    if (!c->isRootCanvas() || c->gameObject()->name != root) continue;
    if (slash == std::string_view::npos) return c->gameObject();
    // A root without the child does not end the search: a later root of the same name is tried.
    if (GameObject* g = c->gameObject()->Find(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

std::optional<glm::vec2> CenterOf(GameObject* go) {
  if (!go) return std::nullopt;
  auto* rt = dynamic_cast<RectTransform*>(&go->transform());
  if (!rt) return std::nullopt;
  // Scales the root canvases now, so the rect does not depend on an earlier frame.
  UISystem::Current().PrepareFrame();
  Rect r = rt->rect();
  glm::vec3 w = rt->TransformPoint({r.center().x, r.center().y, 0});
  return glm::vec2(w.x, w.y);
}

void Press(glm::vec2 p, const StepFn& step) {
  Input& in = Engine::Current().Service<Input>();
  in.InjectMouseMove(p);
  in.InjectMouseButton(0, true);
  step();
}

void MoveTo(glm::vec2 p, const StepFn& step) {
  Engine::Current().Service<Input>().InjectMouseMove(p);
  step();
}

void Release(glm::vec2 p, const StepFn& step) {
  Input& in = Engine::Current().Service<Input>();
  in.InjectMouseMove(p);
  in.InjectMouseButton(0, false);
  step();
}

void Tap(glm::vec2 p, const StepFn& step) {
  Press(p, step);
  Release(p, step);
}

bool Tap(std::string_view path, const StepFn& step) {
  auto c = CenterOf(Find(path));
  if (!c) return false;
  Tap(*c, step);
  return true;
}

void Drag(glm::vec2 from, glm::vec2 to, int moves, const StepFn& step) {
  Press(from, step);
  if (moves < 1) moves = 1;
  // From x 0 to 100 in 4 moves, the pointer stops at 25, 50, 75 and 100, so Release adds no
  // distance.
  for (int i = 1; i <= moves; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / moves), step);
  Release(to, step);
}

}  // namespace engine::uitest
