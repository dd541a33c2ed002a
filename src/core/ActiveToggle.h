#pragma once
// A scene helper that templates use as it is.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// Flips its object between active and inactive.
class ActiveToggle : public engine::Component {
 public:
  bool isActive = false;

  // Inverts the flag and sets the object active or inactive to match.
  void Toggle() {
    isActive = !isActive;
    if (gameObject()) gameObject()->SetActive(isActive);
  }
};
