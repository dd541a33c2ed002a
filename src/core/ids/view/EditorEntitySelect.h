/*
 * Ties view id 7 to a tag type that declares no parameters of its own.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId EditorEntitySelect{7};
}  // namespace ViewIds

namespace UIViews {
struct EditorEntitySelect {
  static constexpr ViewId kId = ViewIds::EditorEntitySelect;
};
}  // namespace UIViews
