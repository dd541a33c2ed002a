#pragma once
// The open parameters of the views that show items (their descriptors: src/core/ids/view/).
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "src/core/ViewParams.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/CollectActivityClaim.h"
#include "src/player/items/ItemId.h"

// The awards popup: the list, then the title's and the description's text keys (none: the
// popup's own texts).
struct UIViews::Awards::Params {
  std::vector<PropConfig> awards;
  std::optional<std::string> titleKey;
  std::optional<std::string> descKey;
  VIEW_PARAMS_FIELDS(awards, titleKey, descKey)
};

// The collect activity's claim popup: how it shows, the single reward, the screen point the reward
// flies from, and the rewards of a multi-award claim.
struct UIViews::CollectActivityClaim::Params {
  int mode = 0;  // a CollectClaimMode's number
  PropConfig reward;
  glm::vec3 screenPoint{0.f};
  std::optional<std::vector<PropConfig>> list;
  VIEW_PARAMS_FIELDS(mode, reward, screenPoint, list)
};
