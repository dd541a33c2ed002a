#pragma once
// What a floating message shows and where: the payload of GameEvents::OnMainPop and of
// UIViewRoot::ShowCommonPop (the pop itself is src/core/view/CommonPop.h).
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Args.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// What to show and where. The default value is legal: an empty text at the pop's own height.
struct PopParam {
  // Object whose world position gives the message's height (may be absent).
  engine::Ref<engine::Transform> target;
  // World position used instead of `target` when `useWorldPos` is set.
  glm::vec3 worldPos{0.f};
  bool useWorldPos = false;
  // A localisation key when `isKey` is set, else a text shown as it is (never read as markup).
  std::string text;
  bool isKey = false;
  // Format arguments of the localised text ({0}-style); texts among them are shown as they are.
  engine::Args args;
};
