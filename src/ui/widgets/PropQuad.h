#pragma once
// The reward tile (template UI_PROP_QUAD_WIDGET: an item's icon with its amount) as views of other
// subsystems use it. The in-level interface owns the tile's class; it implements this interface,
// and a host finds it on an instance of the template with FindPropQuad.
#include "engine/core/GameObject.h"
#include "src/player/items/ItemId.h"

class IPropQuadWidget {
 public:
  virtual ~IPropQuadWidget() = default;
  // Caches the tile's own rect; called by the host right after creating the tile.
  virtual void Bind() = 0;
  // Shows the item's icon and amount (coins and timed items as a plain amount, others as "x{0}").
  virtual void SetProp(const PropConfig& prop) = 0;
};

// The tile interface among the object's components, or nullptr.
inline IPropQuadWidget* FindPropQuad(engine::GameObject* go) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (auto* q = dynamic_cast<IPropQuadWidget*>(c.get()); q && !c->IsDestroyed()) return q;
  return nullptr;
}
