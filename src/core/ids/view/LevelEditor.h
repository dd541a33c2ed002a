/*
 * Ties view id 6 to a tag type; MapEditor, 4, is separate.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId LevelEditor{6};
}  // namespace ViewIds

namespace UIViews {
struct LevelEditor {
  static constexpr ViewId kId = ViewIds::LevelEditor;
};
}  // namespace UIViews
