/*
 * Links view id 8 to a tag type whose parameters carry one map id, 0 unless the caller sets it.
 */
#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId EditorSelectMap{8};
}  // namespace ViewIds

namespace UIViews {
struct EditorSelectMap {
  static constexpr ViewId kId = ViewIds::EditorSelectMap;
  struct Params {
    int mapId = 0;
    VIEW_PARAMS_FIELDS(mapId)
  };
};
}  // namespace UIViews
