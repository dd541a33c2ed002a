#pragma once
// Walks the objects of every loaded scene (and the objects that survive loads) in hierarchy order.
#include <functional>

namespace engine {

class Engine;
class GameObject;

// Calls fn for every object active in the hierarchy and not destroyed, parents before children,
// siblings in order. Inactive subtrees are skipped.
void VisitActiveObjects(Engine& engine, const std::function<void(GameObject*)>& fn);

}  // namespace engine
