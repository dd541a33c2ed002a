#pragma once
// Small helpers the team views share.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace teamviews {

// Shows or hides a component's object (or an object); nothing for none.
inline void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
inline void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace teamviews
