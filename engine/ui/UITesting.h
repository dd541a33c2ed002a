#pragma once
// Helpers for tests and tools that drive the interface like a player: find a node by path under the
// root canvases, and tap or drag it through the Input service (so the whole event path runs).
// `step` runs one frame (for example [&] { harness.Step(); }).
#include <functional>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"

namespace engine::uitest {

using StepFn = std::function<void()>;

// The object at "RootCanvasName/Child/Grandchild" (first root canvas of that name), or null.
GameObject* Find(std::string_view path);
// Screen centre (window pixels, y up) of the object's rect.
std::optional<glm::vec2> CenterOf(GameObject* go);
// Mouse down at p, one frame, up, one frame.
void Tap(glm::vec2 p, const StepFn& step);
// Taps the centre of the object at the path; false when there is none.
bool Tap(std::string_view path, const StepFn& step);
// Press at `from`, move in `moves` equal steps (one frame each) to `to`, release there.
void Drag(glm::vec2 from, glm::vec2 to, int moves, const StepFn& step);
// Single pointer actions, one frame each.
void Press(glm::vec2 p, const StepFn& step);
void MoveTo(glm::vec2 p, const StepFn& step);
void Release(glm::vec2 p, const StepFn& step);

}  // namespace engine::uitest
