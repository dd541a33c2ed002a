#pragma once
// Small helpers of the shared widgets and the views that host them.
#include <glm/vec2.hpp>

#include "engine/input/Input.h"
#include "src/core/res/PrefabTemplate.h"

namespace WidgetUtil {

// The size of a template's root rect (its size delta) as authored; (100, 100) when not given.
inline glm::vec2 TemplateSize(const PrefabTemplate* tpl) {
  glm::vec2 size{100.f, 100.f};
  if (!tpl) return glm::vec2(0.f);
  const nlohmann::json& doc = tpl->document();
  if (!doc.contains("root") || !doc["root"].contains("rect")) return size;
  const nlohmann::json& rect = doc["root"]["rect"];
  if (rect.contains("sizeDelta") && rect["sizeDelta"].is_array() && rect["sizeDelta"].size() >= 2 &&
      rect["sizeDelta"][0].is_number() && rect["sizeDelta"][1].is_number())
    size = {rect["sizeDelta"][0].get<float>(), rect["sizeDelta"][1].get<float>()};
  return size;
}

// True when the primary pointer (left mouse button or the first finger) went down this frame.
inline bool PrimaryPointerDown() {
  engine::Input& in = engine::Input::Current();
  if (in.GetMouseButtonDown(0)) return true;
  for (const engine::PointerState& p : in.touches())
    if (p.down) return true;
  return false;
}

}  // namespace WidgetUtil
