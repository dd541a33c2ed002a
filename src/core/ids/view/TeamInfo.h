/*
 * Ties view id 34 to a tag type whose Params carry a single team id, empty by default.
 */
#pragma once
#include <string>

#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId TeamInfo{34};
}  // namespace ViewIds

namespace UIViews {
struct TeamInfo {
  static constexpr ViewId kId = ViewIds::TeamInfo;
  struct Params {
    std::string teamId;
    VIEW_PARAMS_FIELDS(teamId)
  };
};
}  // namespace UIViews
