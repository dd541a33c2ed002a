#pragma once
// Whether the interface a component belongs to can be seen: its object is active and no canvas on
// the way from it to its root is disabled. A closed view keeps its objects active and only disables
// its canvas, so per-frame work that only changes what the view shows can check this and skip.
namespace engine {

class Component;

bool UnderShownCanvas(const Component& c);

}  // namespace engine
