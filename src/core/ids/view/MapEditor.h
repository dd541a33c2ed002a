/*
 * Links view id 4 to a tag type whose parameters carry a map id and a view id.
 */
#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId MapEditor{4};
}  // namespace ViewIds

namespace UIViews {
struct MapEditor {
  static constexpr ViewId kId = ViewIds::MapEditor;
  struct Params {
    int mapId = 0;
    // Defaults to ViewIds::None, so a caller that wants a return view must set it.
    ViewId returnView = ViewIds::None;
    VIEW_PARAMS_FIELDS(mapId, returnView)
  };
};
}  // namespace UIViews
